#pragma once

#include "OlvarClientDefine.h"
#include "global/CSingleton.h"
#include "store/CDeviceKeyIndex.h"
#include "store/CSqlStore.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CDeviceInfoManager;

// A cached device held by reference across a long operation such as a login: the record outlives its
// removal from the store until the hold ends. Its fields are read and changed under the store's lock only.
class CDeviceHold
{
public:
    CDeviceHold() = default;
    ~CDeviceHold();
    CDeviceHold(CDeviceHold&& other) noexcept;
    CDeviceHold& operator=(CDeviceHold&& other) noexcept;
    CDeviceHold(const CDeviceHold&) = delete;
    CDeviceHold& operator=(const CDeviceHold&) = delete;

    explicit operator bool() const { return m_pRecord != nullptr; }
    Olvar_DeviceInfo copy() const;
    void change(const std::function<void(Olvar_DeviceInfo&)>& change) const;
    // Stores the record through the store that holds it (see CDeviceInfoManager::updateDevice), so a
    // record whose store was dropped meanwhile never reaches the next user's store.
    int update(Olvar_DeviceInfo& device) const;

private:
    friend class CDeviceInfoManager;
    CDeviceHold(std::shared_ptr<CDeviceInfoManager> store, Olvar_DeviceInfo* record);
    void release();

    std::shared_ptr<CDeviceInfoManager> m_pStore;
    Olvar_DeviceInfo* m_pRecord = nullptr;
};

// The logged-in user's devices and groups: two caches keyed by id, mirrored in "devices.db" of the
// user folder for a local account and kept in memory only for any other account type. A cached device
// leaves the store's lock only as a copy or through a hold (see Olvar_DeviceInfo for holders).
class CDeviceInfoManager : public QObject,
                           public CSingleton<CDeviceInfoManager>,
                           public std::enable_shared_from_this<CDeviceInfoManager>
{
    Q_OBJECT

public:
    struct SImportResult
    {
        int nImported = 0;
        // Lines in the backup's grammar that the table refused (an id already present, say).
        int nSkipped = 0;
        // Lines that are not an insert of the export's own form; they are never run.
        int nRefused = 0;
    };

    int getDeviceIndex(int32_t id);

    // Copies taken under the device lock, so a device added, changed or removed meanwhile is copied
    // whole or not at all. A copy is nobody's holder (see Olvar_DeviceInfo).
    bool copyDeviceInfo(int32_t id, Olvar_DeviceInfo& out);
    bool copyDeviceInfoByName(const QString& name, Olvar_DeviceInfo& out);
    bool copyDeviceInfoByIP(const QString& ip, Olvar_DeviceInfo& out);
    bool copyDeviceInfoByID(const QString& identifier, Olvar_DeviceInfo& out);
    bool copyDeviceInfoByCloudID(const QString& cloudSn, Olvar_DeviceInfo& out);
    // Handles are only unique within one vendor library; `also` narrows the match to that library's devices.
    bool copyDeviceInfoByLoginID(int32_t handle, Olvar_DeviceInfo& out,
                                 const std::function<bool(const Olvar_DeviceInfo&)>& also = {});
    bool copyDeviceInfoByUpgradeLoginID(int32_t handle, Olvar_DeviceInfo& out);
    bool copyDeviceInfoByIndex(int n, Olvar_DeviceInfo& out);
    bool copyFirstDevInfo(Olvar_DeviceInfo& out);
    bool copyNextDevInfo(Olvar_DeviceInfo& out);
    // Up to capacity devices of the group in list order, from one consistent state of the list; the
    // number copied.
    int copyDevicesOfGroup(int32_t groupId, Olvar_DeviceInfo* out, int capacity);
    // Up to capacity groups in list order; the number copied.
    int copyGroups(Olvar_DeviceGroupInfo* out, int capacity);
    bool copyGroupInfo(int32_t id, Olvar_DeviceGroupInfo& out);
    // Applies the change to the cached record under the device lock; the file is not written. False
    // when the id is not cached.
    bool changeDevice(int32_t id, const std::function<void(Olvar_DeviceInfo&)>& change);
    // A reference to the cached record taken under the device lock; empty when the id is not cached.
    CDeviceHold holdDevice(int32_t id);

    Olvar_DeviceGroupInfo* getGroupInfo(int32_t id);
    Olvar_DeviceGroupInfo* getGroupInfoByName(const QString& name);
    int getGroupInfoFromDB(int32_t id, Olvar_DeviceGroupInfo* pGroup);

    Olvar_DeviceGroupInfo* GetFirstGroupInfo();
    Olvar_DeviceGroupInfo* GetNextGroupInfo();
    int GetDevCount() const { return m_nDevCount; }

    int insertDevice(Olvar_DeviceInfo& device);
    // Writes the file first and the cache only when that worked, so a failed update leaves both as they
    // were.
    int updateDevice(Olvar_DeviceInfo& device);
    // False when the row could not be deleted; the cache then still holds the device. The record as it
    // was when it left the cache goes to `removed` when given.
    bool removeDevice(int32_t id, Olvar_DeviceInfo* removed = nullptr);
    int insertGroup(Olvar_DeviceGroupInfo& group);
    int updateGroup(int32_t id, const Olvar_DeviceGroupInfo& group);
    bool removeGroup(int32_t id);
    bool readAllDevicesFromDB();
    bool readAllGroupsFromDB();

    int ExportDeviceDB(const QString& folder);
    // The whole file is imported in one transaction; -1 also when it could not be committed.
    int ImportDeviceDB(const QString& folder, SImportResult* pResult = nullptr);

private:
    friend class CSingleton<CDeviceInfoManager>;
    friend class CDeviceHold;
    CDeviceInfoManager();
    ~CDeviceInfoManager() override;

    bool isLocal() const;
    void openDatabase();
    void CreateTable();
    bool runDeviceStatement(const QString& sql, Olvar_DeviceInfo& device, bool bInsert);
    // Pointers into the cache, for use under the device lock only.
    Olvar_DeviceInfo* getDeviceInfo(int32_t id);
    Olvar_DeviceInfo* getDeviceInfoByIndex(int n);
    Olvar_DeviceInfo* GetNextDevInfo();
    Olvar_DeviceInfo* findDevice(const std::function<bool(const Olvar_DeviceInfo&)>& match);
    Olvar_DeviceInfo* findIndexed(CDeviceKeyIndex::Key key, const QByteArray& text,
                                  const std::function<bool(const Olvar_DeviceInfo&)>& match);
    bool copyFound(const std::function<Olvar_DeviceInfo*()>& find, Olvar_DeviceInfo& out);
    bool copyMatch(const std::function<bool(const Olvar_DeviceInfo&)>& match, Olvar_DeviceInfo& out);
    void cacheDevice(int32_t id, const Olvar_DeviceInfo& device);
    // The same with m_mutexDevice held.
    void cacheDeviceLocked(int32_t id, const Olvar_DeviceInfo& device);
    void dropDevice(std::map<int32_t, Olvar_DeviceInfo*>::iterator it);
    void resetGroups();
    // The same with m_mutexGroup held.
    void resetGroupsLocked();
    int32_t nextFreeId(int count, const std::function<bool(int32_t)>& used) const;

    std::map<int32_t, Olvar_DeviceInfo*> m_devInfoMap;
    CDeviceKeyIndex m_keys; // under m_mutexDevice
    std::recursive_mutex m_mutexDevice;
    std::map<int32_t, Olvar_DeviceGroupInfo*> m_groupInfoMap;
    std::recursive_mutex m_mutexGroup;
    std::map<int32_t, Olvar_DeviceInfo*>::iterator m_curIterDevInfo;
    std::map<int32_t, Olvar_DeviceGroupInfo*>::iterator m_curIterGroupInfo;
    CSqlStore _dbase;
    std::atomic<int> m_nDevCount{0};
    // The account type at construction decides for the store's whole life: a login that changes it
    // makes a new store, and until then this one must not switch to a file it never opened.
    const bool m_bLocal;
};
