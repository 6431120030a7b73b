#pragma once

#include "OlvarClientDefine.h"
#include "OlvarClientRecords.h"
#include "global/CDeviceRuntimeMaps.h"
#include "global/CLanDeviceList.h"
#include "global/CPtzCache.h"
#include "global/IAppHandler.h"
#include "global/SystemConfig.h"
#include "store/CDeviceInfoManager.h"
#include "xml/CXmlBackUpManager.h"
#include "xml/CXmlBackupPeriodTimeManager.h"
#include "xml/XMLAlarmLink.h"
#include "xml/XMLDriveManage.h"
#include "xml/XMLMonitorScheme.h"
#include "xml/XMLUserInfo.h"
#include "xml/XMLUserList.h"

#include <QMutex>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

// The engine's single data facade: the logged-in user and that user's folder, the client type, the
// devices and groups with their life cycle, the run-time device maps, the PTZ cache, the login-time
// loading and the stores reached through it.
class CDataCenter : public CDeviceRuntimeMaps, public CLanDeviceList, public CPtzCache, public IAppHandler
{
public:
    // How long a removal waits for the login module to report the device's logout.
    static constexpr int kLogoutWaitMs = 5000;
    // How long the destructor waits for a login-time load before it waits for its end regardless.
    static constexpr int kReadThreadStopWaitMs = 1000;
    // The most devices the store takes.
    static constexpr int kMaxDevices = 1000;
    // How long an add waits for the login-time load to bring the stored devices in.
    static constexpr int kDevicesLoadWaitMs = 30000;

    static CDataCenter* Instance();
    static void UnInstance();

    // Records the logged-in user and chooses the user folder: "data/users/<name>" for a local account,
    // "data/cloudusers/<name>" for a cloud account (under the data root), empty for any other type.
    // A name that would leave its folder is refused: nothing changes and false is returned. When the
    // folder or the account type changes, a running login-time load is stopped and every store of the
    // user folder is dropped, to bind to the new folder at its next use.
    bool setCurrentUser(Olvar_UserInfo user);
    Olvar_UserInfo GetCurrentUser() const;
    QString GetUserDir() const;
    int32_t GetAccountType() const;

    int GetDevCount();
    // Copies of stored devices and groups taken under the store's lock; a device removed at the same
    // time is never half read. False (or 0 copied) when there is none. No stored record leaves the lock
    // other than as a copy or a hold.
    bool CopyDevcInfo(int32_t lDevID, Olvar_DeviceInfo& out);
    bool CopyDevcInfo(const QString& name, Olvar_DeviceInfo& out);
    bool CopyDevcInfobyID(const QString& identifier, Olvar_DeviceInfo& out);
    bool CopyDevcInfobyCloudID(const QString& cloudSn, Olvar_DeviceInfo& out);
    bool CopyDevcInfobyLoginID(int32_t handle, Olvar_DeviceInfo& out,
                               const std::function<bool(const Olvar_DeviceInfo&)>& also = {});
    bool CopyDevcInfobyUpgradeLoginID(int32_t handle, Olvar_DeviceInfo& out);
    bool HasDevcInfo(int32_t lDevID);
    // The same copies, empty when there is none.
    std::optional<Olvar_DeviceInfo> FindDevcInfo(int32_t lDevID);
    std::optional<Olvar_DeviceInfo> FindDevcInfobyID(const QString& identifier);
    std::optional<Olvar_DeviceInfo> FindDevcInfobyLoginID(int32_t handle);
    std::optional<Olvar_DeviceInfo> FindDevcInfobyUpgradeLoginID(int32_t handle);
    std::optional<Olvar_DeviceInfo> FindDevcInfoByIndex(int n);
    // The devices that hold a login now; none when the device store is not open, which this never opens.
    std::vector<Olvar_DeviceInfo> LoggedInDevices();
    bool CopyDevcInfoByIndex(int n, Olvar_DeviceInfo& out);
    bool CopyFirstDevInfo(Olvar_DeviceInfo& out);
    bool CopyNextDevInfo(Olvar_DeviceInfo& out);
    int CopyDeviceList(int32_t lGroupID, Olvar_DeviceInfo* pDevList, int nCapacity);
    int CopyGroupList(Olvar_DeviceGroupInfo* pGroupList, int nCapacity);
    bool CopyGroupInfo(int32_t lGroupID, Olvar_DeviceGroupInfo& out);
    // Changes the run-time fields of a stored device (login handles, error, channel counts reported at
    // login) under the store's lock, without writing the file; false when there is no such device.
    bool ChangeDevcInfo(int32_t lDevID, const std::function<void(Olvar_DeviceInfo&)>& change);
    // The stored record held for a long operation (a login); empty when there is no such device.
    CDeviceHold HoldDevcInfo(int32_t lDevID);

    Olvar_DeviceGroupInfo* GetGroupInfo(int32_t lGroupID);
    Olvar_DeviceGroupInfo* GetFirstGroupInfo();
    Olvar_DeviceGroupInfo* GetNextGroupInfo();

    // The new id, or -12 (name used), -13 (address used), -6 (no such group), -100 (kMaxDevices
    // reached), -4 (the stored devices did not finish loading in time), 0 (not stored). Adds are
    // checked one at a time against the whole store, so one made during the login-time load waits
    // for its devices.
    int AddDevInfo(Olvar_DeviceInfo* pDevice);
    // 0, or -1 (name used by another device), -2 (no such device), -3 (not stored).
    int EditDevInfo(int32_t lDevID, Olvar_DeviceInfo* pDevice);
    // 0 or the logout's result when removed; -2 for an unknown id, -4 when the logout was not reported
    // in time, -1 when the store could not remove it; a negative logout result keeps the device too. The
    // device's windows and talk end with its logout; a login that ends after the removal is undone.
    int RemoveDevice(int32_t lDevID);
    bool RemoveDeviceByID(const QString& identifier);
    bool RemoveAllDevice();
    bool DelDevInfo(int32_t lDevID);
    bool DelDataInfoOnDev(int32_t lDevID);
    int AddGroupInfo(Olvar_DeviceGroupInfo* pGroup);
    bool DelGroupInfo(int32_t lGroupID);
    void OnUpdateDevDB(int32_t lDevID);
    int ExportDevicesDB(const QString& folder);
    int ImportDevicesDB(const QString& folder);
    bool ReadAllDevInfoFormDB();
    bool ReadAllGroupInfoFormDB();

    // The live view handler closes a device's windows and logs it out on request, by the record given
    // (which may have left the store); the login module reports the end of every logout here.
    void SetLogoutRequest(std::function<void(const Olvar_DeviceInfo& device)> request);
    void ReportLogoutResult(int32_t nResult);
    // Asked before the stores of the next user open: the live view handler ends the leaving user's
    // windows, recordings and talk.
    void SetUserLeaveRequest(std::function<void()> request);

    Olvar_UserInfo* GetFirstUser();
    Olvar_UserInfo* GetNextUser();
    Olvar_UserInfo* GetUserInfo(const QString& name);
    bool RemoveUser(const QString& name);
    int ReadAllUserInfo();
    QString UserStoreError() const;
    int AddUser(const QString& name, const QString& password, int32_t right);
    int UpdateUserInfo(const QString& name, const Olvar_UserInfo* pUser);
    bool GetUserRightPower(int right) const;

    // Tour and view projects; additions, edits and removals give 1 or 0.
    Olvar_ProjectInfo* GetProjectInfo(int id);
    Olvar_ProjectInfo* GetFirstProjectInfo();
    Olvar_ProjectInfo* GetNextProjectInfo();
    int AddProjectInfo(Olvar_ProjectInfo* pProject);
    int EditProjectInfo(int id, const Olvar_ProjectInfo* pProject);
    int RemoveProjectInfo(int id);
    int ReadAllTourInfoFromDB();
    int GetTourProjectsCount();
    Olvar_ViewProjectInfo* GetViewProjectInfo(int id);
    Olvar_ViewProjectInfo* GetViewProjectInfo(const QString& name);
    Olvar_ViewProjectInfo* GetFirstViewProjectInfo();
    Olvar_ViewProjectInfo* GetNextViewProjectInfo();
    int AddViewProjectInfo(Olvar_ViewProjectInfo* pProject);
    int EditViewProjectInfo(int id, const Olvar_ViewProjectInfo* pProject);
    int RemoveViewProjectInfo(int id);
    int ReadAllViewInfoFromDB();
    int GetViewProjectsCount();

    // The record plan: 1 or 0 for an addition, the store's own results otherwise.
    int addHevloDevice(Olvar_HevloDevice record);
    // Copies at most nCount (and at most 36) planned slots; the number copied.
    int getAllHevloDevices(Olvar_HevloDevice* buffer, int nCount);
    bool isExistingDeviceOnHevloByID(int lDeviceID, int nSource);
    int isDeviceChannelNeedRecordByDeviceIDandChannel(int lDeviceID, int nChannel, int nSource);
    int getStreamTypeByDeviceIDandChannel(int lDeviceID, int nChannel);
    int getHevloTimeByIDandChannel(Olvar_HevloTime* week, int lDeviceID, int nChannel, int nSource);
    int addHevloTime(const Olvar_HevloTime* week);
    bool removeHevloTime(int lDeviceID, int nChannel);
    bool readAllHevloDevice();
    bool readAllHevloTime();

    // Stores the identifier's LAN record and moves the stored device of that identifier to its address:
    // 1 when that device was saved, 0 when no stored device has the identifier, -1 when saving failed
    // (the stored device then stays as it was).
    int MapLocalDevice(const QString& identifier, const Olvar_LanDeviceInfo& device);

    void StartReadAllDataThread();
    void StopReadAllDataThread();
    void ReadAllDataInfo();
    bool initSettings();
    bool saveSettings();
    bool getAutoSyncSystemTime() const;
    int GetStorageConfig(storage_config_t* pConfig) const;
    // The alarm linkage of the user folder; loads and saves give 0 whatever the file did. These take the
    // linkage lock themselves, so a holder of LockAlarmLinkConfig must not call them.
    int ReadAlarmXmlInfo();
    int SaveAlarmXmlInfo();
    bool ISAlarmSourceExist(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);
    // Held while the linkage document is read through GetXmlAlarmLink.
    void LockAlarmLinkConfig();
    void UnLockAlarmLinkConfig();
    // The backup task and then its periods from the user folder; 0 whatever the files did.
    int ReadStorageInfo();
    XMLAlarmLink* GetXmlAlarmLink() { return &m_xmlAlarmLink; }
    CXmlBackUpManager* GetXmlBackupManager() { return &m_xmlStoragePlan; }
    CXmlBackupPeriodTimeManager* GetXmlBackupTimeManager() { return &m_xmlPeriodManager; }
    XMLMonitorScheme* GetXmlMonitorScheme() { return &m_xmlMonitorScheme; }
    XMLUserList* GetXmlUserList() { return &m_xmlUserList; }
    XMLUserInfo* GetXmlUserInfo() { return &m_xmlUserInfo; }
    XMLDriveManage* GetXmlDriveManager() { return &m_xmlDriveManger; }

    void SetSqlDatabaseUserNameAndPassword(QSqlDatabase& db) const;
    void ClearAllUserInfo();

    QString GetCapturePath() const;
    void SetCapturePath(const QString& path);
    QString GetRecordPath() const;
    void SetRecordPath(const QString& path);
    QString GetDownloadPath() const;
    void SetDownloadPath(const QString& path);

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

    std::atomic<int32_t> m_nOlvarClientType{OlvarClientType_Korvi};
    std::atomic<int32_t> m_nFluencyLevel{4};
    std::atomic<bool> m_bAutoModifyIP{false};
    std::atomic<int32_t> m_nSupportOpenGL{-1};

    // Stored for the host by the register-callbacks export; the engine never calls them.
    std::atomic<int32_t> m_realplayParam{0};
    std::atomic<void*> m_pCallbackDraw{nullptr};
    std::atomic<void*> m_pCallbackDiskplay_Aiface{nullptr};

    // Records owned by the data centre; the engine itself never fills the list.
    std::vector<Olvar_UserInfo*> m_userList;
    int32_t m_curUserIndex = 0;

private:
    // A mapping only tells where a device now answers, so it stores the address without a reconnect.
    int UpdateDevInfo(int32_t lDevID, Olvar_DeviceInfo* pDevice, bool bReconnect);
    CDataCenter();
    ~CDataCenter() override;

    QString settingsBase() const;
    // The stores of the user folder, which bind to it when first used.
    static void releaseUserStores();
    // The named file of the user folder in the local 8-bit code page.
    QByteArray userFile(const char* name) const;
    void reportXmlLoad(const QByteArray& path, int nResult) const;
    // Queues the device for login by whether its address answers; one the operator has just added and
    // that answers goes before the devices already waiting.
    void queueLogin(const Olvar_DeviceInfo& device, bool bJustAdded);
    // Waits for one logout report beyond those already in; false on time-out.
    bool waitLogout(const Olvar_DeviceInfo& device);
    // Removes the device from the store and its state; a login it still had is closed.
    bool removeAndRelease(int32_t lDevID);
    // Logs out every device of the leaving user that is logged in or waits to be again.
    void LogoutUserDevices();

    QSemaphore m_semaphore;
    std::atomic<int32_t> m_nLogoutResult{-1};
    std::mutex m_mtxLogoutRequest;
    std::function<void(const Olvar_DeviceInfo&)> m_logoutRequest;
    std::function<void()> m_userLeaveRequest;

    // Guards the three below, which a login changes while other threads read them.
    mutable std::mutex m_mtxUser;
    Olvar_UserInfo m_userInfo{};
    QString m_strUserDir;
    int32_t m_nAccountType = Account_Local;

    SYSTEM_CONFIG m_systemConfigInfo;

    XMLMonitorScheme m_xmlMonitorScheme;
    XMLAlarmLink m_xmlAlarmLink;
    QMutex m_xmlAlarmMtx;
    CXmlBackUpManager m_xmlStoragePlan;
    CXmlBackupPeriodTimeManager m_xmlPeriodManager;
    XMLUserList m_xmlUserList;
    XMLUserInfo m_xmlUserInfo;
    XMLDriveManage m_xmlDriveManger;

    mutable QMutex m_mtxPaths;
    QString szCapturePath;
    QString szRecordPath;
    QString szDownloadPath;

    // Whether a login-time load has yet to bring the stored devices in.
    void setDevicesLoading(bool bLoading);
    int checkAndInsertDevice(Olvar_DeviceInfo& device);

    QMutex m_mutexReadData;
    std::unique_ptr<QThread> m_threadReadData;
    std::mutex m_mutexDeviceAdd;
    std::condition_variable m_cvDevicesLoaded;
    bool m_bDevicesLoading = false;
    std::atomic<bool> m_bStopReadData{false};
};
