#pragma once

#include "OlvarClientRecords.h"
#include "global/CSingleton.h"
#include "store/CSqlStore.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>

// Values of "Hevlo/HevloType" in the global config.ini: the plan-change handshake between the
// desktop client and the record plan service.
enum HevloInfoChangeType
{
    HevloInfoChangeType_UnChange = 0,
    HevloInfoChangeType_Devcies = 1,
    HevloInfoChangeType_Disk = 2,
    HevloInfoChangeType_Time = 3,
    HevloInfoChangeType_FinishReadChange = 4,
};

// The record plan in "hevlo.db": 36 slots of device channels with their stream, and the week of each
// planned channel, mirrored in caches the record plan service reads without file access. The thread
// itself is the worker that writes queued plan changes.
class CHevloManager : public QThread, public CSingleton<CHevloManager>
{
public:
    // Queued records wait for the record plan service to take the last change; the key is read this often.
    static constexpr int kHandshakePollMs = 200;
    static constexpr int kWorkerStopMs = 2000;
    static constexpr int kCheckStopMs = 1000;

    bool insertDevice(Olvar_HevloDevice* record);
    bool updateDevice(Olvar_HevloDevice* record);
    bool removeDevice(const Olvar_HevloDevice* record);
    bool readAllDevices();
    // Copies at most nNum (and at most 36) planned slots into the buffer; the number copied.
    int getAllHevloDevices(Olvar_HevloDevice* buffer, int nNum);
    // Source 0 reads the file, 1 the caches; any other source answers false or 0.
    bool isExistingDeviceOnHevloByID(int lDeviceID, int nSource);
    int isDeviceChannelNeedRecordByDeviceIDandChannel(int lDeviceID, int nChannel, int nSource);
    int getStreamTypeByDeviceIDandChannel(int lDeviceID, int nChannel);

    bool insertHevloTime(const Olvar_HevloTime* week);
    // Weekday 0 to 6, or -1 for all seven.
    bool updateHevloTime(const Olvar_HevloTime* week, int nIndex);
    bool removeHevloTime(const Olvar_HevloTime* week);
    bool readAllHevloTime();
    int getHevloTimeByIDandChannel(Olvar_HevloTime* week, int lDeviceID, int nChannel, int nSource);

    void CreateTable(int nKind);

    static int GetHevloType();
    static bool SetHevloType(int nValue);
    void CheckRecordChangeType();
    static int CheckRecordChangeTypeThread(void* param);
    // Each start runs one check on a thread of its own.
    void StartCheckRecordChangeTypeThread();
    // False when the check did not end within its bound.
    bool StopCheckRecordChangeTypeThread();
    // False when the worker did not end within its bound.
    bool stop();

    // Records for the worker, written in queue order.
    void QueueDevice(const Olvar_HevloDevice& record);
    void QueueTime(const Olvar_HevloTime& week);
    // The slot table DealDevicesAboutLoginAndLogout makes the cache equal to.
    void SetBackupDevices(const std::map<int, Olvar_HevloDevice>& plan);
    void DealDevicesInfoByReadAllAgain(const Olvar_HevloDevice* oldRecord,
                                       const Olvar_HevloDevice* newRecord);
    void DealDevicesAboutLoginAndLogout();

protected:
    void run() override;

private:
    friend class CSingleton<CHevloManager>;
    CHevloManager();
    ~CHevloManager() override;

    bool writeDevice(const Olvar_HevloDevice& record, bool insert);
    void cacheDevice(int slot, const Olvar_HevloDevice& record);
    bool hasQueued();
    void wakeWorker();

    CSqlStore _db;
    std::atomic<bool> m_bExit{false};
    std::mutex m_mutexWake;
    std::condition_variable m_wake;
    std::list<Olvar_HevloDevice> m_deviceList;
    std::mutex m_mutexDeviceList;
    std::list<Olvar_HevloTime> m_timeList;
    std::mutex m_mutexTimeList;
    std::map<int, std::unique_ptr<Olvar_HevloDevice>> m_recordDevInfoMapForBackup;
    std::map<int, std::unique_ptr<Olvar_HevloDevice>> m_recordDevInfoMap;
    std::mutex m_mutexDevice;
    std::map<QString, std::unique_ptr<Olvar_HevloTime>> m_recordTimeInfoMap;
    std::mutex m_mutexTime;
    std::unique_ptr<QThread> m_threadCheckRecordChangeType;
};
