/*
 * Stands between the client and its stores: calls for devices, groups, users, projects and hevlo
 * records go on to the store singletons, with checks, logins and logouts added where a change
 * needs them. A background thread loads the current user's data in a fixed sequence, and adding a
 * device waits until the stored devices are in. A change of user folder or account type ends that
 * load, logs devices out and drops the per-user stores, so their next use makes them anew. Logout
 * results come back through a semaphore on which the requesting thread waits.
 */
#include "CDataCenter.h"

#include "CGlobalAppData.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "CRecordData.h"
#include "FixedText.h"
#include "global/CWriteLogThread.h"
#include "global/ILogicModule.h"
#include "global/LogicOperate.h"
#include "global/Ping.h"
#include "global/msg/DeviceMsgs.h"
#include "store/CAlarmManager.h"
#include "store/CHevloManager.h"
#include "store/CStorageManager.h"
#include "store/CTourInfoManager.h"
#include "store/CUserInfoManager.h"
#include "store/CViewProjectInfoManager.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex g_dataCenterMutex;
CDataCenter* g_dataCenter = nullptr;

constexpr int kPingTimeoutMs = 100;
constexpr int kMinFluency = 1;
constexpr int kMaxFluency = 7;

// Runs the load once per start. The plain pointer holds because the data centre waits for this
// thread before it is destroyed.
class CReadDataThread : public QThread
{
public:
    explicit CReadDataThread(CDataCenter* pDataCenter) : m_pDataCenter(pDataCenter) {}

protected:
    void run() override { m_pDataCenter->ReadAllDataInfo(); }

private:
    CDataCenter* m_pDataCenter;
};

// The returned shared pointer keeps the store alive until the calling expression ends, even if the
// singleton is dropped meanwhile. The helpers below work the same way.
std::shared_ptr<CDeviceInfoManager> Devices()
{
    return CDeviceInfoManager::Instance();
}

std::shared_ptr<CUserInfoManager> Users()
{
    return CUserInfoManager::Instance();
}

std::shared_ptr<CTourInfoManager> Tours()
{
    return CTourInfoManager::Instance();
}

std::shared_ptr<CViewProjectInfoManager> Views()
{
    return CViewProjectInfoManager::Instance();
}

std::shared_ptr<CHevloManager> Plan()
{
    return CHevloManager::Instance();
}

// Until the logic has registered its dispatcher nobody listens, and the request is dropped.
// The request is a member of one of the dispatcher's interfaces.
template <typename Interface, typename... Args, typename... Values>
void TellLogic(void (Interface::*request)(Args...), Values... values)
{
    if (ILogicModule* logic = CGlobalAppData::Instance()->Logic())
        (logic->*request)(values...);
}

void Log(const QString& text)
{
    CWriteLogThread::Instance()->AddErrorLog(text);
}

QString EngineSetting(const QString& key, const QString& defaultValue)
{
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    return ini.value(key, defaultValue).toString();
}

// Compares just what a login depends on, so a changed display name does not count as a new
// connection. The comparisons are bounded by the array sizes, since a full array may have no
// terminating zero.
bool SameConnection(const Olvar_DeviceInfo& a, const Olvar_DeviceInfo& b)
{
    return std::strncmp(a.username, b.username, sizeof(a.username)) == 0 &&
           std::strncmp(a.password, b.password, sizeof(a.password)) == 0 &&
           std::strncmp(a.IP, b.IP, sizeof(a.IP)) == 0 &&
           std::strncmp(a.cloudSn, b.cloudSn, sizeof(a.cloudSn)) == 0 && a.loginType == b.loginType &&
           a.port == b.port;
}

// Turns the flag and output record of a Copy call into an optional, so a record that was not found
// cannot be read by mistake.
std::optional<Olvar_DeviceInfo> Found(bool bFound, const Olvar_DeviceInfo& device)
{
    return bFound ? std::optional<Olvar_DeviceInfo>(device) : std::nullopt;
}

} // namespace

// The mutex is held while the constructor runs and is not recursive, so nothing the constructor
// calls on this thread may come back to Instance().
CDataCenter* CDataCenter::Instance()
{
    std::lock_guard lock(g_dataCenterMutex);
    if (!g_dataCenter)
        g_dataCenter = new CDataCenter();
    return g_dataCenter;
}

void CDataCenter::UnInstance()
{
    CDataCenter* current = nullptr;
    {
        std::lock_guard lock(g_dataCenterMutex);
        current = g_dataCenter;
    }
    // The load reaches the data centre through Instance(), so it ends while the instance still stands.
    if (current)
        current->StopReadAllDataThread();
    CDataCenter* old = nullptr;
    {
        std::lock_guard lock(g_dataCenterMutex);
        // The swap hands the object to a single caller for deletion, and a later Instance() makes
        // a new one. The delete itself runs outside the lock, because the destructor saves a file
        // and closes stores.
        std::swap(old, g_dataCenter);
    }
    delete old;
}

// Makes the load thread without starting it. The log thread comes up first so that later steps can
// write to it, and the accounts are read here because a login needs them before any user folder is
// known.
CDataCenter::CDataCenter() : m_threadReadData(std::make_unique<CReadDataThread>(this))
{
    CWriteLogThread::Instance();
    Users()->readAllUsers();
    // A handler that is already registered keeps its place; the destructor likewise removes the
    // registration only if it is its own.
    if (!IAppHandler::Registered(EAppHandler::DeviceData))
        IAppHandler::Register(EAppHandler::DeviceData, this);
}

CDataCenter::~CDataCenter()
{
    if (IAppHandler::Registered(EAppHandler::DeviceData) == this)
        IAppHandler::Register(EAppHandler::DeviceData, nullptr);
    // Saving and stopping the load can both write log lines, so they come before the log thread is
    // dropped. The stores go after the load has ended, since the load uses them.
    saveSettings();
    ClearAllPreset();
    ClearAllTourInfo();
    StopReadAllDataThread();
    CWriteLogThread::UnInstance();
    releaseUserStores();
    CUserInfoManager::Uninstance();
    ClearAllUserInfo();
}

// Drops the stores that are bound to one user's folder. CUserInfoManager is left out, so the
// account list survives a change of user; the destructor drops it separately.
void CDataCenter::releaseUserStores()
{
    CDeviceInfoManager::Uninstance();
    CAlarmManager::Uninstance();
    CViewProjectInfoManager::Uninstance();
    CHevloManager::Uninstance();
    CStorageManager::Uninstance();
    CTourInfoManager::Uninstance();
}

// Makes the given user the current one. False means the name was refused, and nothing has changed
// by then. A login with the same folder and account type replaces only the user record and leaves
// the stores and a running load alone.
bool CDataCenter::setCurrentUser(Olvar_UserInfo user)
{
    const QString name = ReadFixedText(user.name);
    QString folder;
    if (user.accountType == Account_Local || user.accountType == Account_Cloud) {
        // The name becomes a folder name, so it is checked before the path is built: the local
        // user operator1 gets /data/users/operator1 below the data root. Other account types skip
        // the check and have an empty folder.
        if (!CKorviPaths::IsSafeName(name))
            return false;
        const char* base = user.accountType == Account_Local ? "/data/users/" : "/data/cloudusers/";
        folder = CKorviPaths::DataRoot() + QLatin1String(base) + name;
    }
    // A store is bound to the folder and account type it was made under (one made before the first
    // login has no file at all), so a change of either drops them all; the load that uses them ends first.
    const bool rebind = folder != GetUserDir() || user.accountType != GetAccountType();
    if (rebind) {
        std::function<void()> leave;
        {
            std::lock_guard lock(m_mtxLogoutRequest);
            // Copied out so that the callback runs without the lock and may itself set a new
            // request.
            leave = m_userLeaveRequest;
        }
        // What the leaving user still shows or records belongs to the stores about to close.
        if (leave)
            leave();
        // The load ends before the logout walk, so it cannot add devices to the store behind that
        // walk.
        StopReadAllDataThread();
        LogoutUserDevices();
    }
    {
        std::lock_guard lock(m_mtxUser);
        // The new folder and account type are in place before the stores are dropped, so a store
        // made after that finds the new user's values.
        m_userInfo = user;
        m_nAccountType = user.accountType;
        m_strUserDir = folder;
    }
    if (rebind)
        releaseUserStores();
    return true;
}

// Returned by value, so no reference to the guarded record leaves the lock.
Olvar_UserInfo CDataCenter::GetCurrentUser() const
{
    std::lock_guard lock(m_mtxUser);
    return m_userInfo;
}

QString CDataCenter::GetUserDir() const
{
    std::lock_guard lock(m_mtxUser);
    return m_strUserDir;
}

int32_t CDataCenter::GetAccountType() const
{
    std::lock_guard lock(m_mtxUser);
    return m_nAccountType;
}

int CDataCenter::GetDevCount()
{
    return Devices()->GetDevCount();
}

bool CDataCenter::CopyDevcInfo(int32_t lDevID, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfo(lDevID, out);
}

bool CDataCenter::CopyDevcInfo(const QString& name, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfoByName(name, out);
}

bool CDataCenter::CopyDevcInfobyID(const QString& identifier, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfoByID(identifier, out);
}

bool CDataCenter::CopyDevcInfobyCloudID(const QString& cloudSn, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfoByCloudID(cloudSn, out);
}

bool CDataCenter::CopyDevcInfobyLoginID(int32_t handle, Olvar_DeviceInfo& out,
                                        const std::function<bool(const Olvar_DeviceInfo&)>& also)
{
    return Devices()->copyDeviceInfoByLoginID(handle, out, also);
}

bool CDataCenter::CopyDevcInfobyUpgradeLoginID(int32_t handle, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfoByUpgradeLoginID(handle, out);
}

bool CDataCenter::HasDevcInfo(int32_t lDevID)
{
    Olvar_DeviceInfo device;
    return CopyDevcInfo(lDevID, device);
}

// The Find calls wrap the matching Copy calls: the caller gets its own copy of the device, or
// nullopt when there is none.
std::optional<Olvar_DeviceInfo> CDataCenter::FindDevcInfo(int32_t lDevID)
{
    Olvar_DeviceInfo device;
    return Found(CopyDevcInfo(lDevID, device), device);
}

std::optional<Olvar_DeviceInfo> CDataCenter::FindDevcInfobyID(const QString& identifier)
{
    Olvar_DeviceInfo device;
    return Found(CopyDevcInfobyID(identifier, device), device);
}

std::optional<Olvar_DeviceInfo> CDataCenter::FindDevcInfobyLoginID(int32_t handle)
{
    Olvar_DeviceInfo device;
    return Found(CopyDevcInfobyLoginID(handle, device), device);
}

std::optional<Olvar_DeviceInfo> CDataCenter::FindDevcInfobyUpgradeLoginID(int32_t handle)
{
    Olvar_DeviceInfo device;
    return Found(CopyDevcInfobyUpgradeLoginID(handle, device), device);
}

std::optional<Olvar_DeviceInfo> CDataCenter::FindDevcInfoByIndex(int n)
{
    Olvar_DeviceInfo device;
    return Found(CopyDevcInfoByIndex(n, device), device);
}

std::vector<Olvar_DeviceInfo> CDataCenter::LoggedInDevices()
{
    std::vector<Olvar_DeviceInfo> logged;
    // The pointer may be null, in which case the loop does not start and the list is empty.
    // Holding it also keeps the store alive for the whole walk.
    const std::shared_ptr<CDeviceInfoManager> devices = CDeviceInfoManager::Existing();
    Olvar_DeviceInfo device;
    for (int n = 0; devices && devices->copyDeviceInfoByIndex(n, device); ++n)
        if (device.loginHandle != 0)
            logged.push_back(device);
    return logged;
}

bool CDataCenter::CopyDevcInfoByIndex(int n, Olvar_DeviceInfo& out)
{
    return Devices()->copyDeviceInfoByIndex(n, out);
}

bool CDataCenter::CopyFirstDevInfo(Olvar_DeviceInfo& out)
{
    return Devices()->copyFirstDevInfo(out);
}

bool CDataCenter::CopyNextDevInfo(Olvar_DeviceInfo& out)
{
    return Devices()->copyNextDevInfo(out);
}

int CDataCenter::CopyDeviceList(int32_t lGroupID, Olvar_DeviceInfo* pDevList, int nCapacity)
{
    return Devices()->copyDevicesOfGroup(lGroupID, pDevList, nCapacity);
}

int CDataCenter::CopyGroupList(Olvar_DeviceGroupInfo* pGroupList, int nCapacity)
{
    return Devices()->copyGroups(pGroupList, nCapacity);
}

bool CDataCenter::CopyGroupInfo(int32_t lGroupID, Olvar_DeviceGroupInfo& out)
{
    return Devices()->copyGroupInfo(lGroupID, out);
}

bool CDataCenter::ChangeDevcInfo(int32_t lDevID, const std::function<void(Olvar_DeviceInfo&)>& change)
{
    return Devices()->changeDevice(lDevID, change);
}

CDeviceHold CDataCenter::HoldDevcInfo(int32_t lDevID)
{
    return Devices()->holdDevice(lDevID);
}

Olvar_DeviceGroupInfo* CDataCenter::GetGroupInfo(int32_t lGroupID)
{
    return Devices()->getGroupInfo(lGroupID);
}

Olvar_DeviceGroupInfo* CDataCenter::GetFirstGroupInfo()
{
    return Devices()->GetFirstGroupInfo();
}

Olvar_DeviceGroupInfo* CDataCenter::GetNextGroupInfo()
{
    return Devices()->GetNextGroupInfo();
}

// Answers 1 when the device was inserted, 0 when the store refused it, and otherwise the code of
// the check that failed. The mutex stays locked from the first check to the insert, so two adds at
// once cannot both find the same name free.
int CDataCenter::checkAndInsertDevice(Olvar_DeviceInfo& device)
{
    std::unique_lock lock(m_mutexDeviceAdd);
    // The wait gives up the mutex while it sleeps, so the load can report that it is done. Without
    // the wait, the checks below would compare against a half-filled store.
    if (!m_cvDevicesLoaded.wait_for(lock, std::chrono::milliseconds(kDevicesLoadWaitMs),
                                    [this] { return !m_bDevicesLoading; })) {
        Log(QStringLiteral("Add device failed: the stored devices are still loading"));
        return OLVAR_CLIENT_ERROR_TIMEOUT;
    }
    if (GetDevCount() >= kMaxDevices) {
        Log(QStringLiteral("Add device failed: the store holds %1 devices").arg(kMaxDevices));
        return OLVAR_CLIENT_ERROR_NEED_REBOOT;
    }
    Olvar_DeviceInfo same;
    if (CopyDevcInfo(ReadFixedText(device.name), same)) {
        Log(QStringLiteral("Add device failed: OLVAR_CLIENT_ERROR_DEVICE_NAMEHASEXIST"));
        // A name or address already in use also sets the ID to -1, so the caller's record does not
        // look stored.
        device.ID = -1;
        return OLVAR_CLIENT_ERROR_NAME_USED;
    }
    const QString ip = ReadFixedText(device.IP);
    // An empty address is not compared, so several devices without one can be stored.
    if (!ip.isEmpty() && Devices()->copyDeviceInfoByIP(ip, same)) {
        Log(QStringLiteral("Add device failed: OLVAR_CLIENT_ERROR_DEVICE_IPHASEXIST"));
        device.ID = -1;
        return OLVAR_CLIENT_ERROR_ADDRESS_USED;
    }
    // The group must exist already; it is not made here.
    if (!GetGroupInfo(device.lGroupID)) {
        Log(QStringLiteral("Add device failed: OLVAR_CLIENT_ERROR_GROUP_NOTEXIST"));
        return OLVAR_CLIENT_ERROR_NO_GROUP;
    }
    return Devices()->insertDevice(device) == 1 ? 1 : 0;
}

void CDataCenter::setDevicesLoading(bool bLoading)
{
    {
        std::lock_guard lock(m_mutexDeviceAdd);
        // Changed under the mutex that the waiting add uses, so the wake-up cannot fall between
        // its check and its sleep.
        m_bDevicesLoading = bLoading;
    }
    // Several adds may be waiting, so all of them are woken.
    if (!bLoading)
        m_cvDevicesLoaded.notify_all();
}

// Pings the device once and picks the login queue by the answer. A reachable device goes to the
// Next queue when it was just added and to the First queue otherwise; an unreachable one goes to
// the Secondary queue whichever it is.
void CDataCenter::queueLogin(const Olvar_DeviceInfo& device, bool bJustAdded)
{
    // The address array may be full without a terminating zero, so its length is bounded and the
    // byte array supplies the zero.
    const bool reachable =
        Ping(QByteArray(device.IP, static_cast<qsizetype>(strnlen(device.IP, sizeof(device.IP)))).constData(),
             kPingTimeoutMs);
    Log(QStringLiteral("Add device succeed, ping result = %1").arg(reachable ? "true" : "false"));
    if (reachable && bJustAdded)
        TellLogic(&ILogicModule::addDeviceToLoginNext, static_cast<uint32_t>(device.ID));
    else if (reachable)
        TellLogic(&ILogicModule::addDeviceToLoginFirst, static_cast<uint32_t>(device.ID));
    else
        TellLogic(&ILogicModule::addDeviceToLoginSecondary, static_cast<uint32_t>(device.ID));
}

// Answers the new device's ID, or the code from checkAndInsertDevice() when the device was not
// added; a null record gives 0.
int CDataCenter::AddDevInfo(Olvar_DeviceInfo* pDevice)
{
    if (!pDevice)
        return 0;
    if (const int checked = checkAndInsertDevice(*pDevice); checked != 1)
        return checked;
    queueLogin(*pDevice, true);
    CGlobalAppData* registry = CGlobalAppData::Instance();
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        // Looks for the first live window that plays nothing, has no device and is not waiting for
        // a reconnect. If none is free, the device is still added.
        CPlayWndInfo* wnd = registry->GetPlayWndInfo(n);
        if (!wnd || wnd->GetPlayType() != Play_Type_None || wnd->GetSubType() != Real_SubType_None ||
            wnd->GetDeviceID() != 0 || wnd->IsReconnect())
            continue;
        wnd->SetSubType(Real_SubType_Manual);
        // The reconnect mark and the device ID also make the window count as taken: with windows 0
        // and 1 free, a first add takes 0 and the next one takes 1.
        wnd->SetReconnect(true);
        wnd->SetDeviceID(static_cast<uint32_t>(pDevice->ID));
        wnd->SetChannel(0);
        wnd->SetRealType(Realplay_0);
        break;
    }
    return pDevice->ID;
}

int CDataCenter::EditDevInfo(int32_t lDevID, Olvar_DeviceInfo* pDevice)
{
    return UpdateDevInfo(lDevID, pDevice, true);
}

// Answers 0 on success, -1 when another device has the name, -2 when the device is unknown and -3
// when the store refused the update. The ID in the caller's record is replaced by lDevID.
int CDataCenter::UpdateDevInfo(int32_t lDevID, Olvar_DeviceInfo* pDevice, bool bReconnect)
{
    if (!pDevice)
        return OLVAR_CLIENT_ERROR_PARAM;
    Olvar_DeviceInfo sameName;
    // Finding the device itself under this name is no conflict, so an edit may keep the name.
    if (CopyDevcInfo(ReadFixedText(pDevice->name), sameName) && sameName.ID != lDevID)
        return -1;
    // The old record is copied before the update, as it is needed afterwards to tell whether the
    // connection data changed.
    Olvar_DeviceInfo before;
    if (!CopyDevcInfo(lDevID, before))
        return -2;
    pDevice->ID = lDevID;
    if (Devices()->updateDevice(*pDevice) != 1)
        return -3;
    if (bReconnect && !SameConnection(before, *pDevice))
        TellLogic(&ILogicModule::reconnectDevice, static_cast<uint32_t>(lDevID));
    // Sent after each successful update, whether or not a reconnect was asked for.
    CGlobalAppData::Instance()->sendAppMessage(Msg_DeviceControl, DeviceControlEvent_ModifyDevice, lDevID, 0,
                                               1, nullptr, nullptr, 0);
    return 0;
}

void CDataCenter::SetLogoutRequest(std::function<void(const Olvar_DeviceInfo&)> request)
{
    std::lock_guard lock(m_mtxLogoutRequest);
    m_logoutRequest = std::move(request);
}

void CDataCenter::SetUserLeaveRequest(std::function<void()> request)
{
    std::lock_guard lock(m_mtxLogoutRequest);
    m_userLeaveRequest = std::move(request);
}

// The result is stored before the release, so the thread woken by it reads the new value.
void CDataCenter::ReportLogoutResult(int32_t nResult)
{
    m_nLogoutResult = nResult;
    m_semaphore.release();
}

// Asks for the logout and blocks until its result is reported; false after kLogoutWaitMs. Without
// a request set, only a report from elsewhere can end the wait early.
bool CDataCenter::waitLogout(const Olvar_DeviceInfo& device)
{
    // Reports left over from earlier logouts must not end this wait.
    const int stale = m_semaphore.available();
    std::function<void(const Olvar_DeviceInfo&)> request;
    {
        std::lock_guard lock(m_mtxLogoutRequest);
        // Copied so that the callback runs without the lock.
        request = m_logoutRequest;
    }
    if (request)
        request(device);
    // With two old reports lying in the semaphore this asks for three, so it takes the old ones
    // away together with the new one. A timed-out call takes none, and its late report is counted
    // as old by the next wait.
    if (m_semaphore.tryAcquire(stale + 1, kLogoutWaitMs))
        return true;
    Log(QStringLiteral("Remove device %1 failed: its logout was not reported within %2 ms")
            .arg(device.ID)
            .arg(kLogoutWaitMs));
    return false;
}

// Logs out the devices of the user who is leaving. The list is complete before the first wait, so
// the index walk is over before logouts begin to change device records.
void CDataCenter::LogoutUserDevices()
{
    // The next user's store numbers its devices anew: a login left open would stay behind its id.
    std::vector<Olvar_DeviceInfo> logged;
    for (int n = 0;; ++n) {
        const std::optional<Olvar_DeviceInfo> device = FindDevcInfoByIndex(n);
        if (!device)
            break;
        const int status = GetDevStatus(uint32_t(device->ID));
        // The record's handle and the device status are both asked, so a device that shows a login
        // in only one of them is logged out too.
        if (device->loginHandle != 0 || status == Dev_Logined || status == Dev_ReLogin)
            logged.push_back(*device);
    }
    for (const Olvar_DeviceInfo& device : logged) {
        // The answer is not used: a device that does not report in time must not hold up the
        // change of user, and its state is forgotten either way.
        waitLogout(device);
        ForgetDeviceState(uint32_t(device.ID));
    }
}

// Takes the device out of the store and forgets its status. The store hands back the record as it
// was at removal, which may be newer than the caller's copy.
bool CDataCenter::removeAndRelease(int32_t lDevID)
{
    Olvar_DeviceInfo removed;
    if (!Devices()->removeDevice(lDevID, &removed))
        return false;
    ForgetDeviceState(static_cast<uint32_t>(lDevID));
    // A login that ended between the logout and the removal left its link on the record; one still
    // running finds the record removed and closes its own.
    if (removed.loginHandle != 0)
        waitLogout(removed);
    return true;
}

// Removes a device after logging it out. A timeout or a negative logout result leaves the device
// in the store; otherwise the answer is the logout result, or 0 for a device that had no login.
int CDataCenter::RemoveDevice(int32_t lDevID)
{
    // Copies taken under the store's lock: another thread may remove the device meanwhile.
    Olvar_DeviceInfo device;
    if (!CopyDevcInfo(lDevID, device))
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    int result = 0;
    if (device.loginHandle != 0) {
        if (!waitLogout(device))
            return OLVAR_CLIENT_ERROR_TIMEOUT;
        result = m_nLogoutResult;
        if (result < 0)
            return result;
    }
    return removeAndRelease(lDevID) ? result : OLVAR_CLIENT_ERROR_PARAM;
}

// The identifier is the serial and the MAC joined by an underscore: "SN12_00aa" is split into
// "SN12" and "00aa". The split is at the first underscore, so a later one belongs to the second
// part.
bool CDataCenter::RemoveDeviceByID(const QString& identifier)
{
    const qsizetype underscore = identifier.indexOf(QLatin1Char('_'));
    // Refuses text without an underscore (index -1) and text with an empty half, such as "_00aa"
    // or "SN12_".
    if (underscore <= 0 || underscore == identifier.size() - 1)
        return false;
    const QString serial = identifier.left(underscore);
    const QString mac = identifier.mid(underscore + 1);
    Olvar_DeviceInfo device;
    bool found = false;
    // The found flag is tested before the next copy, so the record still holds the matching device
    // when the loop ends.
    for (int n = 0; !found && CopyDevcInfoByIndex(n, device); ++n)
        found = ReadFixedText(device.cloudSn) == serial && ReadFixedText(device.mac) == mac;
    if (!found)
        return false;
    if (device.loginHandle != 0 && !waitLogout(device))
        return false;
    return removeAndRelease(device.ID);
}

bool CDataCenter::RemoveAllDevice()
{
    // The IDs are gathered first because removing a device during the walk would shift the
    // indexes. The size of the list doubles as the next index.
    std::vector<int32_t> ids;
    for (Olvar_DeviceInfo device; CopyDevcInfoByIndex(static_cast<int>(ids.size()), device);)
        ids.push_back(device.ID);
    for (int32_t id : ids)
        RemoveDevice(id);
    return true;
}

// Removes just the record: no logout is requested and the device's status stays.
// DelDataInfoOnDev() forgets the status as well.
bool CDataCenter::DelDevInfo(int32_t lDevID)
{
    return Devices()->removeDevice(lDevID);
}

bool CDataCenter::DelDataInfoOnDev(int32_t lDevID)
{
    if (!Devices()->removeDevice(lDevID))
        return false;
    ForgetDeviceState(static_cast<uint32_t>(lDevID));
    return true;
}

// Answers the group's ID after the insert, 0 when the store refused it, and -1 when the name is
// taken, in which case the ID in the record is set to -1 too.
int CDataCenter::AddGroupInfo(Olvar_DeviceGroupInfo* pGroup)
{
    if (!pGroup)
        return OLVAR_CLIENT_ERROR_PARAM;
    if (Devices()->getGroupInfoByName(ReadFixedText(pGroup->name))) {
        pGroup->ID = -1;
        return -1;
    }
    return Devices()->insertGroup(*pGroup) == 1 ? pGroup->ID : 0;
}

bool CDataCenter::DelGroupInfo(int32_t lGroupID)
{
    return Devices()->removeGroup(lGroupID);
}

// Hands the stored record back to the store's update. A device removed before the notice arrived
// is skipped.
void CDataCenter::OnUpdateDevDB(int32_t lDevID)
{
    if (Olvar_DeviceInfo device; CopyDevcInfo(lDevID, device))
        Devices()->updateDevice(device);
}

void CDataCenter::OnLogicMsgAck(const Inner_Msg&, const Inner_Msg&) {}

void CDataCenter::OnLogicMsgNotify(const Inner_Msg& msg)
{
    // Other notifications are ignored here.
    if (msg.nOperate == LOT_Notify_Update_DevXml)
        OnUpdateDevDB(static_cast<int32_t>(UpdateDevXmlMsg::fromInner(msg).deviceId));
}

int CDataCenter::ExportDevicesDB(const QString& folder)
{
    return Devices()->ExportDeviceDB(folder);
}

int CDataCenter::ImportDevicesDB(const QString& folder)
{
    return Devices()->ImportDeviceDB(folder);
}

bool CDataCenter::ReadAllDevInfoFormDB()
{
    const bool read = Devices()->readAllDevicesFromDB();
    // The link check is started even if the read failed.
    TellLogic(&ILogicModule::startCheckAllDevLinkStatus);
    return read;
}

bool CDataCenter::ReadAllGroupInfoFormDB()
{
    return Devices()->readAllGroupsFromDB();
}

Olvar_UserInfo* CDataCenter::GetFirstUser()
{
    return Users()->GetFirstUserInfo();
}

Olvar_UserInfo* CDataCenter::GetNextUser()
{
    return Users()->GetNextUserInfo();
}

Olvar_UserInfo* CDataCenter::GetUserInfo(const QString& name)
{
    return Users()->getUserInfo(name);
}

bool CDataCenter::RemoveUser(const QString& name)
{
    return Users()->removeUser(name);
}

int CDataCenter::ReadAllUserInfo()
{
    return Users()->readAllUsers();
}

QString CDataCenter::UserStoreError() const
{
    return Users()->storeError();
}

int CDataCenter::AddUser(const QString& name, const QString& password, int32_t right)
{
    Olvar_UserInfo user{};
    CopyFixedText(user.name, name);
    CopyFixedText(user.password, password);
    // The type is fixed: a user added through this call is an operator, and what it may do comes
    // from the right value.
    user.type = UserType_Operator;
    user.right = right;
    return Users()->appendUser(user);
}

// The name finds the user and its id selects the record to update. An unknown name is answered
// before a null record.
int CDataCenter::UpdateUserInfo(const QString& name, const Olvar_UserInfo* pUser)
{
    const Olvar_UserInfo* user = Users()->getUserInfo(name);
    if (!user)
        return OLVAR_CLIENT_ERROR_NO_USER;
    if (!pUser)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Users()->updateUser(user->id, *pUser);
}

// Treats the user's right value as 32 switches and tests one of them. With the value 5, binary
// 101, rights 0 and 2 are granted and right 1 is not.
bool CDataCenter::GetUserRightPower(int right) const
{
    // Folds any number into 0 to 31, because a shift by a negative count or by 32 and more is
    // undefined: 33 gives 1, and -1 gives 31.
    const int bit = ((right % 32) + 32) % 32;
    return (static_cast<uint32_t>(GetCurrentUser().right) >> bit) & 1u;
}

Olvar_ProjectInfo* CDataCenter::GetProjectInfo(int id)
{
    return Tours()->getProjectInfo(id);
}

Olvar_ProjectInfo* CDataCenter::GetFirstProjectInfo()
{
    return Tours()->GetFirstProjectInfo();
}

Olvar_ProjectInfo* CDataCenter::GetNextProjectInfo()
{
    return Tours()->GetNextProjectInfo();
}

int CDataCenter::AddProjectInfo(Olvar_ProjectInfo* pProject)
{
    return Tours()->appendProject(pProject) ? 1 : 0;
}

int CDataCenter::EditProjectInfo(int id, const Olvar_ProjectInfo* pProject)
{
    return Tours()->updateProject(id, pProject) ? 1 : 0;
}

int CDataCenter::RemoveProjectInfo(int id)
{
    // The store answers yes for an id it never held.
    if (!GetProjectInfo(id))
        return 0;
    return Tours()->removeProject(id) ? 1 : 0;
}

int CDataCenter::ReadAllTourInfoFromDB()
{
    return Tours()->readAllProjects();
}

int CDataCenter::GetTourProjectsCount()
{
    return Tours()->getProjectsCount();
}

Olvar_ViewProjectInfo* CDataCenter::GetViewProjectInfo(int id)
{
    return Views()->getProjectInfo(id);
}

Olvar_ViewProjectInfo* CDataCenter::GetViewProjectInfo(const QString& name)
{
    // The temporary byte array lives until the call returns, so the pointer into it stays good
    // during the lookup.
    return Views()->getProjectInfo(name.toLocal8Bit().constData());
}

Olvar_ViewProjectInfo* CDataCenter::GetFirstViewProjectInfo()
{
    return Views()->GetFirstProjectInfo();
}

Olvar_ViewProjectInfo* CDataCenter::GetNextViewProjectInfo()
{
    return Views()->GetNextProjectInfo();
}

int CDataCenter::AddViewProjectInfo(Olvar_ViewProjectInfo* pProject)
{
    return Views()->appendProject(pProject) > 0 ? 1 : 0;
}

int CDataCenter::EditViewProjectInfo(int id, const Olvar_ViewProjectInfo* pProject)
{
    return Views()->updateProject(id, pProject) ? 1 : 0;
}

int CDataCenter::RemoveViewProjectInfo(int id)
{
    // Looked up first, as for the tour projects, so an unknown id answers 0 without asking the
    // store to remove it.
    if (!GetViewProjectInfo(id))
        return 0;
    return Views()->removeProject(id) ? 1 : 0;
}

int CDataCenter::ReadAllViewInfoFromDB()
{
    return Views()->readAllProjects();
}

int CDataCenter::GetViewProjectsCount()
{
    return Views()->getProjectsCount();
}

// The record is taken by value, so the store works on this call's own copy and the caller's stays
// unchanged.
int CDataCenter::addHevloDevice(Olvar_HevloDevice record)
{
    return Plan()->insertDevice(&record) ? 1 : 0;
}

int CDataCenter::getAllHevloDevices(Olvar_HevloDevice* buffer, int nCount)
{
    return Plan()->getAllHevloDevices(buffer, nCount);
}

bool CDataCenter::isExistingDeviceOnHevloByID(int lDeviceID, int nSource)
{
    return Plan()->isExistingDeviceOnHevloByID(lDeviceID, nSource);
}

int CDataCenter::isDeviceChannelNeedRecordByDeviceIDandChannel(int lDeviceID, int nChannel, int nSource)
{
    return Plan()->isDeviceChannelNeedRecordByDeviceIDandChannel(lDeviceID, nChannel, nSource);
}

int CDataCenter::getStreamTypeByDeviceIDandChannel(int lDeviceID, int nChannel)
{
    return Plan()->getStreamTypeByDeviceIDandChannel(lDeviceID, nChannel);
}

int CDataCenter::getHevloTimeByIDandChannel(Olvar_HevloTime* week, int lDeviceID, int nChannel, int nSource)
{
    return Plan()->getHevloTimeByIDandChannel(week, lDeviceID, nChannel, nSource);
}

int CDataCenter::addHevloTime(const Olvar_HevloTime* week)
{
    return Plan()->insertHevloTime(week) ? 1 : 0;
}

bool CDataCenter::removeHevloTime(int lDeviceID, int nChannel)
{
    // Only the device and channel are filled in; the rest of the record is zero.
    Olvar_HevloTime week{};
    week.lDevID = lDeviceID;
    week.nChannel = nChannel;
    return Plan()->removeHevloTime(&week);
}

bool CDataCenter::readAllHevloDevice()
{
    return Plan()->readAllDevices();
}

bool CDataCenter::readAllHevloTime()
{
    return Plan()->readAllHevloTime();
}

// Notes a device found on the local network and, if a stored device has the same identifier, moves
// that one to the new address. Answers 0 when no stored device matches, -1 when the update failed
// and 1 when it was updated.
int CDataCenter::MapLocalDevice(const QString& identifier, const Olvar_LanDeviceInfo& device)
{
    std::lock_guard lock(m_searchedDevMutex);
    StoreLocalDevice(identifier, device);
    Olvar_DeviceInfo moved;
    if (!CopyDevcInfobyID(identifier, moved))
        return 0;
    const QByteArray ip(device.IP, static_cast<qsizetype>(strnlen(device.IP, sizeof(device.IP))));
    // A name equal to the old address was never chosen by hand in any visible way, so it follows
    // the new one. This has to be tested before the address is overwritten below.
    if (std::strncmp(moved.name, moved.IP, sizeof(moved.name)) == 0)
        CopyFixedText(moved.name, sizeof(moved.name), ip);
    CopyFixedText(moved.IP, sizeof(moved.IP), ip);
    moved.port = device.TCPPort;
    // No reconnect is asked for here, because the login is queued below if the device needs one.
    if (UpdateDevInfo(moved.ID, &moved, false) != 0)
        return -1;
    if (GetDevStatus(static_cast<uint32_t>(moved.ID)) != Dev_Logined)
        queueLogin(moved, false);
    return 1;
}

// Does nothing while a load is running. The loading flag is set before the thread starts, so an
// add made right after this call already waits.
void CDataCenter::StartReadAllDataThread()
{
    if (m_threadReadData->isRunning())
        return;
    // Cleared because an earlier stop leaves it set, and the new load would end before its first
    // step.
    m_bStopReadData = false;
    setDevicesLoading(true);
    m_threadReadData->start(QThread::InheritPriority);
}

// The first, bounded wait serves to log a slow stop; the second has no limit. A thread that was
// never started counts as finished, so the call returns at once.
void CDataCenter::StopReadAllDataThread()
{
    m_bStopReadData = true;
    if (m_threadReadData->wait(QDeadlineTimer(kReadThreadStopWaitMs)))
        return;
    Log(QStringLiteral("The login-time loading did not stop within %1 ms; waiting for its current step")
            .arg(kReadThreadStopWaitMs));
    // The load uses the stores and this object, so neither may go before it ends.
    m_threadReadData->wait();
}

// Runs the load steps in order on the load thread. Groups are read before devices, and the loading
// flag is cleared right after the devices so that adds need not wait for the views, tours and
// plans. Recording starts last, when plans and alarms are in and open records have been recovered.
void CDataCenter::ReadAllDataInfo()
{
    // However the load ends, adds no longer wait for it.
    const std::unique_ptr<void, std::function<void(void*)>> devicesDone(
        this, [this](void*) { setDevicesLoading(false); });
    // The folders come first: a device can be used for a capture or a download as soon as it is loaded.
    const std::vector<std::function<void()>> steps = {
        [this] { initSettings(); },
        [] { Devices()->readAllGroupsFromDB(); },
        [this] { readAllHevloDevice(); },
        [this] { readAllHevloTime(); },
        [] { Devices()->readAllDevicesFromDB(); },
        [this] { setDevicesLoading(false); },
        [] { TellLogic(&ILogicModule::startCheckAllDevLinkStatus); },
        [] { Views()->readAllProjects(); },
        [] { Tours()->readAllProjects(); },
        [this] { ReadAlarmXmlInfo(); },
        [this] { ReadStorageInfo(); },
        [] { CStorageManager::Instance()->readAllPlan(); },
        [] { CStorageManager::Instance()->RecoverOpenRecords(); },
        [] { CAlarmManager::Instance()->readAllAlarm(); },
        [] { TellLogic(&ILogicModule::startAllRecordMdl); },
    };
    {
        QMutexLocker lock(&m_mutexReadData);
        for (const auto& step : steps) {
            // The stop is looked at between steps, so a step that has begun runs to its end and
            // StopReadAllDataThread() may wait that long.
            if (m_bStopReadData)
                return;
            step();
        }
    }
    // Sent only after a complete load, as a stopped one has returned above.
    CGlobalAppData::Instance()->sendAppMessage(
        Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, -1, -1, -1, nullptr, nullptr, 0);
}

// Without a user folder, as before the first login, the settings live directly in the data root.
QString CDataCenter::settingsBase() const
{
    const QString folder = GetUserDir();
    return folder.isEmpty() ? CKorviPaths::DataRoot() : folder;
}

bool CDataCenter::initSettings()
{
    const QString base = settingsBase();
    const QString file = CIniSettings::ResolveFile(base + QStringLiteral("/Config.ini"));
    QString setAsideAs;
    // A damaged file is moved away before anything reads or writes it; the defaults follow.
    if (!CDataFileCheck::ReadyIni(file, &setAsideAs))
        Log(QStringLiteral("%1 is damaged and could not be set aside").arg(file));
    else if (!setAsideAs.isEmpty())
        CSqlStore::ReportSetAside(file, setAsideAs);
    const CIniSettings ini(file);
    QString capture = ini.value(QStringLiteral("Path/CapturePath")).toString();
    QString download = ini.value(QStringLiteral("Path/DownloadPath")).toString();
    // A missing level counts as 4. Others are pulled into 1 to 7: 0 becomes 1 and 9 becomes 7.
    // Text that is no number reads as 0 and so also becomes 1.
    m_nFluencyLevel =
        std::clamp(ini.value(QStringLiteral("Local/FluencyLevel"), 4).toInt(), kMinFluency, kMaxFluency);
    // Only the default folder is made here; a configured path is taken as it stands.
    if (capture.isEmpty()) {
        capture = base + QStringLiteral("/pictures");
        QDir().mkpath(capture);
    }
    if (download.isEmpty()) {
        download = base + QStringLiteral("/downloads");
        QDir().mkpath(download);
    }
    {
        // The folders are made before the lock is taken, so path readers do not wait for the disk.
        QMutexLocker lock(&m_mtxPaths);
        szCapturePath = capture;
        szDownloadPath = download;
    }
    CRecordData::Instance()->ReadRecordSettings();
    return true;
}

bool CDataCenter::saveSettings()
{
    CIniSettings ini(settingsBase() + QStringLiteral("/Config.ini"));
    {
        // The lock covers handing over the three paths, not the sync that follows.
        QMutexLocker lock(&m_mtxPaths);
        ini.setValue(QStringLiteral("Path/CapturePath"), szCapturePath);
        ini.setValue(QStringLiteral("Path/RecordPath"), szRecordPath);
        ini.setValue(QStringLiteral("Path/DownloadPath"), szDownloadPath);
    }
    if (!ini.sync())
        Log(QStringLiteral("Saving the paths to %1 failed").arg(ini.fileName()));
    return true;
}

// Read from the data root, not the user folder, so the setting is shared by all users. The file is
// opened at each call, and a missing entry counts as on.
bool CDataCenter::getAutoSyncSystemTime() const
{
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    return ini.value(QStringLiteral("Local/AutoSyncSystemTime"), true).toBool();
}

// The path is in the local 8-bit encoding, so reportXmlLoad() converts it back the same way before
// it checks or logs it.
QByteArray CDataCenter::userFile(const char* name) const
{
    return (GetUserDir() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit();
}

void CDataCenter::reportXmlLoad(const QByteArray& path, int nResult) const
{
    // A missing file only means nothing was saved yet; one that is there but unreadable loses data.
    if (nResult != 0 && QFile::exists(QString::fromLocal8Bit(path)))
        Log(QStringLiteral("Loading %1 failed (%2): the file is damaged or not accepted")
                .arg(QString::fromLocal8Bit(path))
                .arg(nResult));
}

// Answers 0 even after a failed load, which shows only in the log.
int CDataCenter::ReadAlarmXmlInfo()
{
    // The alarm handler reads the document under this lock, so a reload must not run beside it.
    QMutexLocker lock(&m_xmlAlarmMtx);
    const QByteArray path = userFile("alarmlink.xml");
    reportXmlLoad(path, m_xmlAlarmLink.loadFile(path.constData()));
    return 0;
}

int CDataCenter::SaveAlarmXmlInfo()
{
    QMutexLocker lock(&m_xmlAlarmMtx);
    m_xmlAlarmLink.saveFile(userFile("alarmlink.xml").constData());
    return 0;
}

bool CDataCenter::ISAlarmSourceExist(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
{
    QMutexLocker lock(&m_xmlAlarmMtx);
    return m_xmlAlarmLink.isSourceExist(lDevID, nChannel, nChannelType);
}

// Each lock needs one unlock from the same thread. Until then a load, a save or
// ISAlarmSourceExist() on another thread waits.
void CDataCenter::LockAlarmLinkConfig()
{
    m_xmlAlarmMtx.lock();
}

void CDataCenter::UnLockAlarmLinkConfig()
{
    m_xmlAlarmMtx.unlock();
}

// The two files are loaded independently, so trouble with the plan does not keep the periods from
// being read.
int CDataCenter::ReadStorageInfo()
{
    const QByteArray plan = userFile("backup.xml");
    reportXmlLoad(plan, m_xmlStoragePlan.loadFile(plan.constData()));
    const QByteArray periods = userFile("backupPeriod.xml");
    reportXmlLoad(periods, m_xmlPeriodManager.loadFile(periods.constData()));
    return 0;
}

int CDataCenter::GetStorageConfig(storage_config_t*) const
{
    return 0;
}

void CDataCenter::SetSqlDatabaseUserNameAndPassword(QSqlDatabase& db) const
{
    if (!db.isValid())
        return;
    const QString credential =
        EngineSetting(QStringLiteral("Security/DatabaseCredential"), QStringLiteral("tunel"));
    db.setUserName(credential);
    db.setPassword(credential);
}

// The list owns its records. It is emptied after the deletes, so a second call finds nothing to
// free.
void CDataCenter::ClearAllUserInfo()
{
    for (Olvar_UserInfo* user : m_userList)
        delete user;
    m_userList.clear();
}

// The path getters return a copy made under the lock, because the load thread may replace the
// paths at the same time.
QString CDataCenter::GetCapturePath() const
{
    QMutexLocker lock(&m_mtxPaths);
    return szCapturePath;
}

// The path setters change memory only; saveSettings() writes the paths to the file.
void CDataCenter::SetCapturePath(const QString& path)
{
    QMutexLocker lock(&m_mtxPaths);
    szCapturePath = path;
}

QString CDataCenter::GetRecordPath() const
{
    QMutexLocker lock(&m_mtxPaths);
    return szRecordPath;
}

void CDataCenter::SetRecordPath(const QString& path)
{
    QMutexLocker lock(&m_mtxPaths);
    szRecordPath = path;
}

QString CDataCenter::GetDownloadPath() const
{
    QMutexLocker lock(&m_mtxPaths);
    return szDownloadPath;
}

void CDataCenter::SetDownloadPath(const QString& path)
{
    QMutexLocker lock(&m_mtxPaths);
    szDownloadPath = path;
}
