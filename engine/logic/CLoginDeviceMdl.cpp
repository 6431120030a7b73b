/*
 * Logs devices in and out and turns what the vendor libraries report into messages for the
 * application side. Logins come from requests or from the relogin thread, which serves two waiting
 * lists; both go through LoginDevice, where a gate admits one login per device. Library callbacks
 * find the module through a process-wide set: a disconnect marks the device for relogin, while an
 * alarm is queued for a second thread that sends it on. Device records and statuses live in the
 * data centre; waiting lists and backoff share one mutex here, and alarm status has its own.
 */
#include "CLoginDeviceMdl.h"

#include "FixedText.h"
#include "IAppSide.h"
#include "global/CWriteLogThread.h"
#include "global/DataCenterRecords.h"
#include "global/DeviceFields.h"
#include "global/LogicOperate.h"
#include "global/PeerCounts.h"
#include "global/msg/AlarmMsgs.h"
#include "global/msg/DeviceMsgs.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The vendors whose libraries report disconnects and alarms to this module.
constexpr int32_t kCallbackVendors[] = {DeviceVendor_Olv, DeviceVendor_HK, DeviceVendor_DH,
                                        DeviceVendor_Onvif};

// The vendor types served by one library, and so by one numbering of logins.
int32_t LibraryOf(int32_t vendor)
{
    // Two vendor types fold into a third and the rest stand for themselves. Comparisons run both
    // sides through this, so a callback registered for the third type also finds devices stored
    // under the other two.
    return vendor == DeviceVendor_Yadrel || vendor == DeviceVendor_Yadrel_Harlo ? DeviceVendor_Olv : vendor;
}

// The module's callbacks for one vendor library, which tell the module whose login number it is given.
template <int32_t Vendor> std::pair<void*, void*> CallbacksFor()
{
    // Each vendor gets its own instantiation, so two libraries that both hand out login 5 arrive
    // in different functions. Both function types are passed on as untyped pointers because
    // RegisterAllCallback takes either kind in the same parameter.
    return {reinterpret_cast<void*>(&CLoginDeviceMdl::DevDisconnectCallback<Vendor>),
            reinterpret_cast<void*>(&CLoginDeviceMdl::DevAlarmMsgCallback<Vendor>)};
}

// A template argument must be a constant, so the switch turns the run-time vendor into one. A
// vendor without a case gets the default pair, and the first entry of kCallbackVendors relies on
// that.
std::pair<void*, void*> CallbacksOf(int32_t vendor)
{
    switch (vendor) {
    case DeviceVendor_HK:
        return CallbacksFor<DeviceVendor_HK>();
    case DeviceVendor_DH:
        return CallbacksFor<DeviceVendor_DH>();
    case DeviceVendor_Onvif:
        return CallbacksFor<DeviceVendor_Onvif>();
    default:
        return CallbacksFor<DeviceVendor_Olv>();
    }
}

// Callbacks from library threads reach only a module that still stands.
std::mutex g_liveMutex;
// Guarded by g_liveMutex. The lookup and the call into the module happen under one lock, so the
// destructor's erase waits for a callback already running and later ones find nothing.
std::set<CLoginDeviceMdl*> g_liveModules;

CDataCenter* Data()
{
    return CDataCenter::Instance();
}

// Walks the same vendors for both directions, so what was switched on is also switched off. A
// vendor without a connector is skipped.
void RegisterCallbacks(bool on, intptr_t user)
{
    for (int32_t vendor : kCallbackVendors) {
        if (ISocketInterFace* connector = ISocketInterFace::CreateObject(0, vendor)) {
            // Switching off yields a pair of null pointers, registered under the same two callback
            // kinds.
            const auto [disconnect, alarm] = on ? CallbacksOf(vendor) : std::pair<void*, void*>{};
            connector->RegisterAllCallback(CALLBACK_DEVC_DISCONNECT, disconnect, user);
            connector->RegisterAllCallback(CALLBACK_ALARM_INFO, alarm, user);
        }
    }
}

// Goes through the registry's application message and not through SendNotify. The value depends on
// the event: an error number after a login attempt, or 1, 0 or -1 after an address change.
void SendDeviceEvent(int32_t event, int32_t lDevID, int32_t value)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_DeviceControl, event, lDevID, 0, value, nullptr, nullptr,
                                               0);
}

// A word of the alarm data; words the device did not send read as 0.
int32_t AlarmWord(const AlarmMessageInfo& info, int index)
{
    const int offset = index * 4;
    // The whole word must lie inside the data: with bufLen 10, word 1 ends at byte 8 and is read,
    // while word 2 would end at 12 and reads as 0. The clamp keeps a negative or oversized length
    // from widening the range.
    if (offset + 4 > std::clamp(info.bufLen, 0, AlarmMessageInfo::kMaxData))
        return 0;
    int32_t word;
    // Copied and not read through a cast pointer, which would need the bytes to be aligned for an
    // int32_t.
    std::memcpy(&word, info.buf + offset, sizeof word);
    return word;
}

// The device's local date and time in seconds since 1970; 0 when they name no time a field can hold.
uint32_t AlarmTime(const AlarmMessageInfo& info)
{
    // Words 3 to 5 are year, month and day, words 7 to 9 hour, minute and second; word 6 is not
    // used. Qt takes the result in this machine's time zone. Words missing from a short alarm read
    // as 0, and month 0 makes the date invalid.
    const QDateTime time(QDate(AlarmWord(info, 3), AlarmWord(info, 4), AlarmWord(info, 5)),
                         QTime(AlarmWord(info, 7), AlarmWord(info, 8), AlarmWord(info, 9)));
    if (!time.isValid())
        return 0;
    // The message field is 32 bits unsigned: a date in 1969 gives a negative count and one after
    // early 2106 exceeds the maximum, so both become 0 and do not wrap to a wrong time.
    const qint64 seconds = time.toSecsSinceEpoch();
    return seconds < 0 || seconds > qint64(UINT32_MAX) ? 0 : uint32_t(seconds);
}

} // namespace

// The module enters the live set before its callbacks are registered, because a callback that
// arrives first would be dropped as unknown.
CLoginDeviceMdl::CLoginDeviceMdl(CProcessBase* receiver) : CProcessBase(receiver, false)
{
    {
        std::lock_guard lock(g_liveMutex);
        g_liveModules.insert(this);
    }
    RegisterCallbacks(true, reinterpret_cast<intptr_t>(this));
    m_threadRelogin = std::thread([this] { ReloginThread(); });
    m_threadAlarm = std::thread([this] { AlarmThread(); });
}

// Tears down in a fixed order: callbacks first, so nothing new comes in, then the module's own
// threads, and the base class's processing last.
CLoginDeviceMdl::~CLoginDeviceMdl()
{
    RegisterCallbacks(false, 0);
    {
        std::lock_guard lock(g_liveMutex);
        g_liveModules.erase(this);
    }
    {
        // Set under the mutex the relogin thread holds between testing the flag and going to
        // sleep; otherwise the notification could fall into that gap and the join would wait on.
        std::lock_guard lock(m_mutexRelogin);
        m_bExitReloginThread = true;
    }
    m_cvRelogin.notify_all();
    m_threadRelogin.join();
    // The flag goes up before the wake, so the thread finds it set when it comes out of
    // WaitForItem.
    m_bExitAlarmThread = true;
    m_alarmMsgQue.Wake();
    m_threadAlarm.join();
    // The link pass tests this flag once per device, so the join lasts as long as the device in
    // hand.
    m_bGetDevLinkExit = true;
    {
        std::lock_guard lock(m_mtxGetDevLink);
        if (m_threadGetDevLink.joinable())
            m_threadGetDevLink.join();
    }
    // Called here because in the base destructor the overrides that deal with messages would
    // already be gone.
    StopAndJoin();
}

// A handler that returns 0 has already sent its own acknowledgement; with any other value none was
// sent from here.
int CLoginDeviceMdl::DealWithOneRequest(Logic_Msg& msg)
{
    switch (msg.innerMsg.nOperate) {
    case LOT_Login_Device:
        return HandelLoginDevice(msg);
    case LOT_Del_Device:
        return HandelDelDevice(msg);
    default:
        return -1;
    }
}

// The return value says nothing about the outcome. Logouts report theirs through
// ReportLogoutResult, the address operations through device events.
int CLoginDeviceMdl::DealWithOneNotify(Logic_Msg& msg)
{
    switch (msg.innerMsg.nOperate) {
    case LOT_LoginOut_Device:
        HandelLogoutDevice(msg);
        break;
    case LOT_LoginOut_Device_ByLoginHandle:
        HandelLogoutDeviceByLgoinHandle(msg);
        break;
    case LOT_GetAutoGetIPAddressInfo:
        HandleGetNetworkInfo(msg);
        break;
    case LOT_ModifyDeviceIP:
        HandleModifyDeviceIP(msg);
        break;
    default:
        break;
    }
    return 0;
}

// Waits up to kLoginGateWaitMs while another thread logs the same device in; different devices do
// not block each other. True obliges the caller to call LeaveLogin. After false it must not, since
// that would open the gate for a login still running elsewhere.
bool CLoginDeviceMdl::EnterLogin(int32_t lDevID)
{
    std::unique_lock lock(m_mtxLoggingIn);
    if (!m_cvLoggingIn.wait_for(lock, std::chrono::milliseconds(kLoginGateWaitMs),
                                [&] { return !m_setLoggingIn.contains(lDevID); }))
        return false;
    m_setLoggingIn.insert(lDevID);
    return true;
}

void CLoginDeviceMdl::LeaveLogin(int32_t lDevID)
{
    {
        std::lock_guard lock(m_mtxLoggingIn);
        m_setLoggingIn.erase(lDevID);
    }
    // Wakes every waiter, since they share one condition variable but wait for different devices;
    // a single wake could go to one whose device is still busy.
    m_cvLoggingIn.notify_all();
}

int CLoginDeviceMdl::LoginDevice(int32_t lDevID, bool& bChanged)
{
    bChanged = false;
    // The record is held for the whole login, and read and changed only under the store's lock.
    const CDeviceHold device = Data()->HoldDevcInfo(lDevID);
    if (!device)
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    const Olvar_DeviceInfo entered = device.copy();
    // Stands when no connector serves the device's type and vendor.
    int result = OLVAR_CLIENT_ERROR_PARAM;
    if (ISocketInterFace* connector = ISocketInterFace::CreateObject(entered.devcType, entered.vendorType)) {
        // Two threads logging one device in at once would each get a login and leak one.
        if (EnterLogin(lDevID)) {
            result = ConnectOnce(device, *connector, bChanged);
            LeaveLogin(lDevID);
        } else {
            result = OLVAR_CLIENT_ERROR_TIMEOUT;
        }
    }
    return result;
}

// Expects the caller to be inside the EnterLogin gate. A second caller that waited there finds
// Dev_Logined at the top and returns without connecting again.
int CLoginDeviceMdl::ConnectOnce(const CDeviceHold& held, ISocketInterFace& connector, bool& bChanged)
{
    Olvar_DeviceInfo device = held.copy();
    const uint32_t id = uint32_t(device.ID);
    const int before = Data()->GetDevStatus(id);
    // For one client type a device that is already logged in gives the same result as a fresh
    // login, so the relogin thread announces it again.
    if (before == Dev_Logined)
        return Data()->m_nOlvarClientType == OlvarClientType_Hevlo ? kLoggedInNow : kAlreadyLoggedIn;

    // The connector fills in this copy, while device keeps the state from before the login for the
    // comparison of channel numbers.
    Olvar_DeviceInfo copy = device;
    Data()->SetDevStatus(id, Dev_Logining);
    const int32_t handle = connector.ConnectDevice(copy, &copy);

    int result;
    // Valid login handles start at 1; anything lower is a failure, with its reason in
    // copy.errorno.
    if (handle < 1) {
        held.change([&](Olvar_DeviceInfo& d) { d.errorno = copy.errorno; });
        device.errorno = copy.errorno;
        // A failed attempt ends the login in progress; a lost device stays marked for relogin.
        Data()->SetDevStatus(id, before == Dev_ReLogin ? Dev_ReLogin : Dev_LoginOut);
        result = device.errorno;
    } else {
        if (Data()->getAutoSyncSystemTime())
            connector.SynDeviceTime(handle);
        connector.SetAlarmEnable(handle, true);
        // Runs before the comparison and the store, so both work with the same counts.
        PeerCounts::BoundDevice(copy);
        // For example, 8 analog channels on record and 16 reported sets this. HandelLoginDevice
        // then asks the application side to update its saved device data.
        bChanged = device.analogChanNum != copy.analogChanNum || device.digtalChanNum != copy.digtalChanNum ||
                   device.alarmChannelNum != copy.alarmChannelNum;
        // The holders' count and the store's removal mark are the record's own, not the connector's;
        // what the operator entered may have been edited while the login ran and stays as it is now.
        bool removed = false;
        // The removal mark is tested in the same locked change that writes the record, so the
        // device cannot be removed between the two.
        held.change([&](Olvar_DeviceInfo& d) {
            removed = d.bRemove != 0;
            if (removed)
                return;
            const Olvar_DeviceInfo entered = d;
            // Copies just the fields laid out before atomicInt; that one and those behind it keep
            // the record's values. A field added to the structure is taken from the connector or
            // kept according to which side of atomicInt it stands on.
            std::memcpy(static_cast<void*>(&d), &copy, offsetof(Olvar_DeviceInfo, atomicInt));
            d.lGroupID = entered.lGroupID;
            std::memcpy(d.name, entered.name, sizeof d.name);
            std::memcpy(d.username, entered.username, sizeof d.username);
            std::memcpy(d.password, entered.password, sizeof d.password);
            d.loginHandle = handle;
        });
        if (removed) {
            // The device left the store while it logged in: nobody would ever log this login out.
            connector.DisconnectDevice(handle);
            Data()->DelDevStatus(id);
            return OLVAR_CLIENT_ERROR_NOT_EXIST;
        }
        // Read back so that the update and the event below carry the merged record, including
        // edits made during the login.
        device = held.copy();
        if (bChanged)
            held.update(device);
        {
            std::lock_guard lock(m_mutexRelogin);
            m_reloginBackoff.LoggedIn(device.ID, CReloginBackoff::Clock::now());
        }
        // Set after the record has its handle, so whoever sees Dev_Logined finds the login handle
        // already stored.
        Data()->SetDevStatus(id, Dev_Logined);
        ResetDevAlarmStatus(id);
        result = kLoggedInNow;
    }
    // Sent after failures as well as successes; the already logged in and removed cases return
    // earlier without it.
    SendDeviceEvent(DeviceControlEvent_Connect, device.ID, device.errorno);
    return result;
}

// The handle selects between two operations. A nonzero one names a lost login: it is closed and
// the device queued for relogin. Zero is a deliberate logout: the current login is closed and
// retrying stops. Returns 1 when done, 0 when the device was logged out already, -1 on failure.
int CLoginDeviceMdl::LogoutDevice(int32_t lDevID, int32_t lLoginHandle)
{
    Olvar_DeviceInfo device;
    if (!Data()->CopyDevcInfo(lDevID, device))
        return -1;
    ISocketInterFace* connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType);
    if (!connector)
        return -1;
    const uint32_t id = uint32_t(lDevID);
    if (Data()->GetDevStatus(id) == Dev_LoginOut)
        return 0;
    if (lLoginHandle != 0) {
        if (!connector->DisconnectDevice(lLoginHandle))
            return -1;
        Data()->ChangeDevcInfo(lDevID, [](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
        // ConnectOnce depends on this status: with Dev_Logined left in place the relogin would
        // return at once without connecting, and after a failed attempt Dev_ReLogin is what it
        // restores.
        Data()->SetDevStatus(id, Dev_ReLogin);
        Data()->SetDevChanStatus(id, __CHANEL_STATUS{0, 0});
        {
            // The scope ends before AddDeviceToLoginFirst, which locks the same mutex itself.
            std::lock_guard lock(m_mutexRelogin);
            m_reloginBackoff.Lost(lDevID, CReloginBackoff::Clock::now());
        }
        AddDeviceToLoginFirst(lDevID);
    } else {
        // A device lost and waiting for its relogin has no link left to close; it only stops retrying.
        if (device.loginHandle != 0 && !connector->DisconnectDevice(device.loginHandle))
            return -1;
        // An entry left on a list would make the relogin thread log the device straight back in.
        ForgetRelogin(lDevID);
        {
            std::lock_guard lock(m_mutexRelogin);
            m_reloginBackoff.Forget(lDevID);
        }
        Data()->ChangeDevcInfo(lDevID, [](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
        Data()->SetDevStatus(id, Dev_LoginOut);
        NotifyDevStatus(lDevID, Proc_Type_App, 0);
    }
    ResetDevAlarmStatus(id);
    NotifyDevClearDeviceConfigSeesion(lDevID, Proc_Type_App);
    return 1;
}

// Creates the entry as well as clearing it, so GetDevAlarmStatus finds a device from its first
// completed login or logout on.
void CLoginDeviceMdl::ResetDevAlarmStatus(uint32_t lDevID)
{
    DeviceAlarmStatus cleared{};
    cleared.lDevID = lDevID;
    std::lock_guard lock(m_mutexDevAlarmStatus);
    m_mapDevAlarmStatus[lDevID] = cleared;
}

bool CLoginDeviceMdl::GetDevAlarmStatus(uint32_t lDevID, DeviceAlarmStatus& out)
{
    std::lock_guard lock(m_mutexDevAlarmStatus);
    auto it = m_mapDevAlarmStatus.find(lDevID);
    if (it == m_mapDevAlarmStatus.end())
        return false;
    out = it->second;
    return true;
}

// Removing the id from both lists first keeps it from being listed twice. With 3 and 5 waiting,
// adding 3 gives 5, 3, while adding 5 with bNext also gives 5, 3. Being in front does not override
// the backoff: TakeNextRelogin passes over an entry that is not due.
void CLoginDeviceMdl::AddDeviceToLoginFirst(int32_t lDevID, bool bNext)
{
    {
        std::lock_guard lock(m_mutexRelogin);
        m_VecReloginIDFirst.remove(lDevID);
        m_VecReloginIDSecondary.remove(lDevID);
        if (bNext)
            m_VecReloginIDFirst.push_front(lDevID);
        else
            m_VecReloginIDFirst.push_back(lDevID);
    }
    // One wake is enough, as the waits on this variable are all made by the relogin thread.
    m_cvRelogin.notify_one();
}

// Also moves an id down from the first list, so this call can put off a device that was already
// waiting.
void CLoginDeviceMdl::AddDeviceToLoginSecondary(int32_t lDevID)
{
    {
        std::lock_guard lock(m_mutexRelogin);
        m_VecReloginIDFirst.remove(lDevID);
        m_VecReloginIDSecondary.remove(lDevID);
        m_VecReloginIDSecondary.push_back(lDevID);
    }
    m_cvRelogin.notify_one();
}

void CLoginDeviceMdl::StartCheckAllDevLinkStatus()
{
    // Held across the join, so two requests cannot both replace the thread. The pass itself does
    // not take this mutex, and the caller blocks until the old pass has ended.
    std::lock_guard lock(m_mtxGetDevLink);
    // One pass at a time: a new request ends the running pass first.
    m_bGetDevLinkExit = true;
    if (m_threadGetDevLink.joinable())
        m_threadGetDevLink.join();
    m_bGetDevLinkExit = false;
    m_threadGetDevLink = std::thread([this] { readAllDevLink(); });
}

void CLoginDeviceMdl::addDeviceToLoginFirst(uint32_t lDevID)
{
    AddDeviceToLoginFirst(int32_t(lDevID));
}

void CLoginDeviceMdl::addDeviceToLoginSecondary(uint32_t lDevID)
{
    AddDeviceToLoginSecondary(int32_t(lDevID));
}

void CLoginDeviceMdl::addDeviceToLoginNext(uint32_t lDevID)
{
    AddDeviceToLoginFirst(int32_t(lDevID), true);
}

// The order matters: LogoutDevice with handle 0 takes the device off the waiting lists, so queuing
// it first would undo the reconnect. The device is queued even when the logout fails.
void CLoginDeviceMdl::reconnectDevice(uint32_t lDevID)
{
    LogoutDevice(int32_t(lDevID), 0);
    AddDeviceToLoginFirst(int32_t(lDevID));
}

void CLoginDeviceMdl::startCheckAllDevLinkStatus()
{
    StartCheckAllDevLinkStatus();
}

void CLoginDeviceMdl::EnableAutoModDevIP(bool bEnable)
{
    m_bAutoModifyDeviceIP = bEnable;
}

// Marks the device and passes the lost handle on; closing that login and queuing the relogin
// happen when LogoutDevice is called with the handle.
void CLoginDeviceMdl::DealWithDevDisConnect(int32_t nVendor, int32_t lLoginHandle)
{
    Olvar_DeviceInfo device;
    // The number alone is ambiguous, since login 5 may exist in two libraries at once; the filter
    // accepts only a device served by the library that called.
    if (lLoginHandle <= 0 ||
        !Data()->CopyDevcInfobyLoginID(lLoginHandle, device, [&](const Olvar_DeviceInfo& d) {
            return LibraryOf(d.vendorType) == LibraryOf(nVendor);
        }))
        return;
    Data()->SetDevStatus(uint32_t(device.ID), Dev_ReLogin);
    NotifyDevStatus(device.ID, Proc_Type_App, uint32_t(lLoginHandle));
}

void CLoginDeviceMdl::ForwardDisconnect(int32_t nVendor, int32_t lLoginID, intptr_t dwUser)
{
    std::lock_guard lock(g_liveMutex);
    // Not dereferenced until the set confirms it, since a late callback may still carry the
    // address of a destroyed module.
    auto* self = reinterpret_cast<CLoginDeviceMdl*>(dwUser);
    if (g_liveModules.contains(self))
        self->DealWithDevDisConnect(nVendor, lLoginID);
}

void CLoginDeviceMdl::ForwardAlarm(int32_t nVendor, int32_t lLoginID, int32_t nCommand, const uint8_t* pBuf,
                                   uint32_t dwBufLen, intptr_t dwUser)
{
    std::lock_guard lock(g_liveMutex);
    auto* self = reinterpret_cast<CLoginDeviceMdl*>(dwUser);
    if (g_liveModules.contains(self))
        self->QueueAlarm(nVendor, lLoginID, nCommand, pBuf, dwBufLen);
}

// Overwrites the message type and the destination; operation, source and payload must already be
// in place.
void CLoginDeviceMdl::SendNotify(Logic_Msg& msg, int nDestType)
{
    msg.innerMsg.nMsgType = LMT_Notify;
    msg.nDestType = nDestType;
    SendMsg(msg);
}

// The value is the handle of a lost login when DealWithDevDisConnect calls this, and 0 from the
// other callers.
void CLoginDeviceMdl::NotifyDevStatus(int32_t lDevID, int nDestType, uint32_t nValue)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = DevStatusMsg::kOperate;
    DevStatusMsg{.deviceId = uint32_t(lDevID), .lostLoginHandle = nValue}.toInner(msg.innerMsg);
    msg.nSrcType = Proc_Type_Login;
    SendNotify(msg, nDestType);
}

void CLoginDeviceMdl::NotifyDevClearDeviceConfigSeesion(int32_t lDevID, int nDestType)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = LogoutClearConfigSessionMsg::kOperate;
    LogoutClearConfigSessionMsg{uint32_t(lDevID)}.toInner(msg.innerMsg);
    msg.nSrcType = Proc_Type_Config;
    SendNotify(msg, nDestType);
}

// Word 0 of the data is the channel and word 2 the description type, while the alarm type is the
// callback's command. An alarm with too little data still goes out, with zeros for the missing
// words.
void CLoginDeviceMdl::NotifyDevAlarmStatus(const AlarmMessageInfo& info)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = DevAlarmMsg::kOperate;
    DevAlarmMsg alarm;
    alarm.deviceId = uint32_t(info.lDevID);
    alarm.channel = AlarmWord(info, 0);
    alarm.alarmType = info.command;
    alarm.descriptionType = AlarmWord(info, 2);
    alarm.time = AlarmTime(info);
    alarm.toInner(msg.innerMsg);
    msg.nSrcType = Proc_Type_Login;
    SendNotify(msg, Proc_Type_App);
}

int CLoginDeviceMdl::HandelLoginDevice(Logic_Msg& msg)
{
    const auto id = int32_t(LoginDeviceMsg::fromInner(msg.innerMsg).deviceId);
    bool bChanged = false;
    const int result = LoginDevice(id, bChanged);
    // Sent ahead of the result, whichever way the function leaves afterwards.
    if (bChanged) {
        Logic_Msg update{};
        update.innerMsg.nOperate = UpdateDevXmlMsg::kOperate;
        UpdateDevXmlMsg{uint32_t(id)}.toInner(update.innerMsg);
        update.nSrcType = Proc_Type_Login;
        SendNotify(update, Proc_Type_App);
    }
    if (result != 0 && result != kAlreadyLoggedIn)
        return result;
    Logic_Msg ack{};
    CreateMsgAck(msg, ack, result);
    SendMsg(ack);
    NotifyDevStatus(id, Proc_Type_App, 0);
    return 0;
}

// Deletes only a device that is logged out or waiting for relogin; one logged in or logging in is
// refused with -1. An id still on a waiting list does no harm, because the relogin thread skips
// ids the store no longer has.
int CLoginDeviceMdl::HandelDelDevice(Logic_Msg& msg)
{
    const auto id = int32_t(DelDeviceMsg::fromInner(msg.innerMsg).deviceId);
    // Held from the status test to the deletion, so the relogin thread cannot take the device off
    // a list in between.
    std::lock_guard lock(m_mutexRelogin);
    const int status = Data()->GetDevStatus(uint32_t(id));
    if (status != Dev_LoginOut && status != Dev_ReLogin)
        return -1;
    m_reloginBackoff.Forget(id);
    Data()->DelDataInfoOnDev(id);
    Logic_Msg ack{};
    CreateMsgAck(msg, ack, 0);
    SendMsg(ack);
    return 0;
}

void CLoginDeviceMdl::HandelLogoutDevice(const Logic_Msg& msg)
{
    // A message that arrives with a failure already in it skips the logout, and that failure is
    // reported unchanged.
    int result = msg.innerMsg.nResult;
    if (result == 0) {
        const auto logout = LogoutDeviceMsg::fromInner(msg.innerMsg);
        result = LogoutDevice(int32_t(logout.deviceId), logout.loginHandle);
    }
    Data()->ReportLogoutResult(result);
}

// Type, vendor and handle come with the message, so a login can be closed without a stored device
// record.
void CLoginDeviceMdl::HandelLogoutDeviceByLgoinHandle(const Logic_Msg& msg)
{
    const auto logout = LogoutByLoginHandleMsg::fromInner(msg.innerMsg);
    ISocketInterFace* connector = ISocketInterFace::CreateObject(logout.deviceType, logout.vendorType);
    if (connector && logout.loginHandle != 0)
        connector->DisconnectDevice(logout.loginHandle);
    // The remover waits for this report either way.
    Data()->ReportLogoutResult(connector ? 0 : -1);
}

// Hands out the first entry that is due, going through the first list before the secondary one. If
// device 7 on the first list is due in 4 seconds and device 9 on the secondary list is due now, 9
// is taken. The id leaves its list here, so a failed login has to be listed again by the caller.
bool CLoginDeviceMdl::TakeNextRelogin(int32_t& lDevID)
{
    std::unique_lock lock(m_mutexRelogin);
    while (!m_bExitReloginThread) {
        const CReloginBackoff::Clock::time_point now = CReloginBackoff::Clock::now();
        // Collects the earliest due time of the entries passed over; max means that both lists are
        // empty. Both lists are read again after each wake, so early or spurious wakes do no harm.
        auto next = CReloginBackoff::Clock::time_point::max();
        for (std::list<int32_t>* list : {&m_VecReloginIDFirst, &m_VecReloginIDSecondary}) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                const auto due = m_reloginBackoff.DueAt(*it);
                if (due <= now) {
                    lDevID = *it;
                    list->erase(it);
                    return true;
                }
                next = std::min(next, due);
            }
        }
        // Nothing listed: asleep until a device is lost or added, not polling.
        if (next == CReloginBackoff::Clock::time_point::max())
            m_cvRelogin.wait(lock);
        else
            m_cvRelogin.wait_until(lock, next);
    }
    return false;
}

// Spaces login attempts by kReloginIdleMs. The predicate looks at the exit flag alone, so adding a
// device does not cut the pause short, but shutting down does.
void CLoginDeviceMdl::PauseRelogin()
{
    std::unique_lock lock(m_mutexRelogin);
    m_cvRelogin.wait_for(lock, std::chrono::milliseconds(kReloginIdleMs),
                         [this] { return m_bExitReloginThread.load(); });
}

// Takes m_mutexRelogin itself, so the caller must not hold it.
void CLoginDeviceMdl::ForgetRelogin(int32_t lDevID)
{
    std::lock_guard lock(m_mutexRelogin);
    m_VecReloginIDFirst.remove(lDevID);
    m_VecReloginIDSecondary.remove(lDevID);
}

void CLoginDeviceMdl::ReloginThread()
{
    int32_t id = 0;
    while (TakeNextRelogin(id)) {
        // HandleModifyDeviceIP can queue 0 when the store has no device under the key.
        if (id == 0)
            continue;
        Olvar_DeviceInfo snapshot;
        if (!Data()->CopyDevcInfo(id, snapshot))
            continue;
        if (Data()->m_nOlvarClientType == OlvarClientType_Hevlo &&
            !Data()->isExistingDeviceOnHevloByID(id, 1)) {
            // The id has already left its list, so the device is not tried again until something
            // adds it.
            continue;
        }
        // Comes before the login because LoginDevice reads the record afresh and so connects to an
        // address the repair has just stored.
        if (m_bAutoModifyDeviceIP && IsOwnVendor(snapshot.vendorType) && snapshot.IP[0] != '\0')
            RepairAddress(snapshot);

        bool bChanged = false;
        const int result = LoginDevice(id, bChanged);
        if (result > 0 || result == OLVAR_CLIENT_ERROR_NOT_EXIST) {
            if (result == kLoggedInNow)
                NotifyDevStatus(id, Proc_Type_App, 0);
            // The id was taken off its list before the attempt; this removes one that was added
            // again while the login ran.
            ForgetRelogin(id);
        } else if (result == OLVAR_CLIENT_ERROR_PASSWORD || result == OLVAR_CLIENT_ERROR_NO_USER) {
            // Retrying a wrong account only locks it; the device waits for new credentials.
            if (Data()->GetDevStatus(uint32_t(id)) == Dev_ReLogin)
                Data()->SetDevStatus(uint32_t(id), Dev_LoginOut);
        } else {
            {
                std::lock_guard lock(m_mutexRelogin);
                m_reloginBackoff.Failed(id, CReloginBackoff::Clock::now());
            }
            // Failing devices wait on the secondary list, behind those on the first list that are
            // due.
            AddDeviceToLoginSecondary(id);
        }
        PauseRelogin();
    }
}

// Moves a device to a free address when several local devices share its address, or when it is
// known locally but does not answer. Every other outcome leaves the device as it is, and the login
// goes ahead with the old address.
void CLoginDeviceMdl::RepairAddress(const Olvar_DeviceInfo& device)
{
    Olvar_LanDeviceInfo byAddress{};
    // One byte less than the field is copied into a zeroed record, so the text stays terminated.
    std::memcpy(byAddress.IP, device.IP, sizeof byAddress.IP - 1);
    byAddress.TCPPort = device.port;
    const QString key = QStringLiteral("%1_%2").arg(ReadFixedText(device.cloudSn), ReadFixedText(device.mac));
    Olvar_LanDeviceInfo found{};
    const bool bFound = Data()->FindLocalDevice(key, &found) == 1;
    const bool bConflict = Data()->CountLocalDeviceAddr(byAddress) > 1;
    // The ping is made only without a conflict and for a device found locally; a conflict alone is
    // reason enough for the repair.
    if (!bConflict && !(bFound && !m_addressTools.Answers(ReadFixedText(device.IP))))
        return;
    const std::optional<SLocalNetwork> net = m_addressTools.LocalNetwork();
    if (!net)
        return;
    // The predicate calls a candidate taken when the list of local devices already holds it.
    const std::optional<uint32_t> free = m_addressTools.FindFreeForRepair(*net, [](uint32_t candidate) {
        Olvar_LanDeviceInfo probe{};
        CopyFixedText(probe.IP, CAddressTools::Dotted(candidate));
        return Data()->CountLocalDeviceAddr(probe) > 0;
    });
    if (!free)
        return;
    tagOlvar_AddrConfig config{};
    config.lanDevInfo = found;
    CopyFixedText(config.lanDevInfo.IP, CAddressTools::Dotted(*free));
    CopyFixedText(config.lanDevInfo.submask, CAddressTools::Dotted(net->Netmask()));
    // The gateway is taken to be the first host of the network: a network ending in .0 gives a
    // gateway ending in .1.
    CopyFixedText(config.lanDevInfo.gateway, CAddressTools::Dotted(net->Network() + 1));
    CopyFixedText(config.UserName, ReadFixedText(Olvar_DeviceInfo().username));
    CopyFixedText(config.LocalMac, net->mac);
    ISocketInterFace* connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType);
    // The local entry changes only once the device has accepted the new address.
    if (connector && connector->ModifyIPWithoutLogin(&config) >= 1)
        Data()->MapLocalDevice(key, config.lanDevInfo);
}

// Walks the store by index until no device is left and sorts devices by reachability: those that
// answer go to the first list, silent ones to the secondary. A device with neither an address nor
// a cloud number is not queued.
void CLoginDeviceMdl::readAllDevLink()
{
    for (int n = 0; !m_bGetDevLinkExit; ++n) {
        Olvar_DeviceInfo device;
        if (!Data()->CopyDevcInfoByIndex(n, device))
            break;
        const int32_t id = device.ID;
        const QString address = ReadFixedText(device.IP);
        const bool bCloud = device.cloudSn[0] != '\0';
        if (!address.isEmpty()) {
            if (m_addressTools.Answers(address, kReachabilityPingMs))
                AddDeviceToLoginFirst(id);
            else
                AddDeviceToLoginSecondary(id);
        } else if (bCloud) {
            // There is no address to ping, so the device is queued as if it had answered.
            AddDeviceToLoginFirst(id);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kReachabilityStepMs));
    }
}

// Runs on the library's thread while g_liveMutex is held, so it only resolves the login to a
// device, copies the data and queues it; sending is left to AlarmThread. An alarm for an unknown
// login is dropped.
void CLoginDeviceMdl::QueueAlarm(int32_t nVendor, int32_t lLoginID, int32_t nCommand, const uint8_t* pBuf,
                                 uint32_t dwBufLen)
{
    Olvar_DeviceInfo device;
    if (!Data()->CopyDevcInfobyLoginID(lLoginID, device, [&](const Olvar_DeviceInfo& d) {
            return LibraryOf(d.vendorType) == LibraryOf(nVendor);
        }))
        return;
    AlarmMessageInfo info{};
    info.lDevID = device.ID;
    info.loginHandle = lLoginID;
    info.command = nCommand;
    // Data beyond kMaxData is cut off, and a null buffer counts as empty whatever length came with
    // it.
    info.bufLen = pBuf ? int32_t(std::min<uint32_t>(dwBufLen, AlarmMessageInfo::kMaxData)) : 0;
    if (info.bufLen > 0)
        std::memcpy(info.buf, pBuf, size_t(info.bufLen));
    m_alarmMsgQue.Push(info);
}

void CLoginDeviceMdl::AlarmThread()
{
    CGlobalAppData* registry = CGlobalAppData::Instance();
    while (!m_bExitAlarmThread) {
        // Checked on each round before the backlog test, so dropped alarms are logged even while
        // forwarding is held up.
        if (const QString report = m_alarmMsgQue.TakeDropReport(); !report.isEmpty())
            CWriteLogThread::Instance()->AddErrorLog(report);
        // The pump's queue stays short; a flood then waits, bounded, in this queue instead.
        if (registry->InnerMsgCount() >= CGlobalAppData::kAlarmForwardBacklog) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const std::optional<AlarmMessageInfo> info = m_alarmMsgQue.Pop();
        // Pop comes back empty when nothing is queued; the wait then blocks, and the loop tests
        // the exit flag again before the next Pop.
        if (!info) {
            m_alarmMsgQue.WaitForItem();
            continue;
        }
        DealWithOneAlarm(*info);
    }
}

void CLoginDeviceMdl::DealWithOneAlarm(const AlarmMessageInfo& info)
{
    // The alarm handler comes into being with the first alarm.
    if (IAppSide* app = IAppSide::Registered())
        app->prepareAlarmHandler();
    NotifyDevAlarmStatus(info);
}

// Fills the requester's own record through the pointer in the message, so the record must stay
// alive until the event arrives. Without a record or a local network it returns and sends no
// event.
void CLoginDeviceMdl::HandleGetNetworkInfo(const Logic_Msg& msg)
{
    const auto request = GetNetworkInfoMsg::fromInner(msg.innerMsg);
    Olvar_LanDeviceInfo* record = request.record;
    const std::optional<SLocalNetwork> net = m_addressTools.LocalNetwork();
    if (!record || !net)
        return;
    CopyFixedText(record->mac, net->mac);
    CopyFixedText(record->submask, CAddressTools::Dotted(net->Netmask()));
    CopyFixedText(record->gateway, CAddressTools::Dotted(net->Network() + 1));
    const std::optional<uint32_t> free = m_addressTools.FindFreeAbove(*net);
    // If this machine ends in .20 and no free address is found above it, .21 is proposed
    // unchecked, provided it is a host of the network; otherwise the text stays empty. The event
    // value tells the cases apart: 1 for a free address found, 0 for the rest.
    QString proposal;
    if (free)
        proposal = CAddressTools::Dotted(*free);
    else if (net->IsHost(net->address + 1))
        proposal = CAddressTools::Dotted(net->address + 1);
    CopyFixedText(record->IP, proposal);
    SendDeviceEvent(DeviceControlEvent_GetAutoGetAddressInfo, int32_t(request.deviceId), free ? 1 : 0);
}

// Ends in one result event on each path: 1 when the device and the local entry both changed, 0
// when MapLocalDevice returned 0, -1 for a failure.
void CLoginDeviceMdl::HandleModifyDeviceIP(const Logic_Msg& msg)
{
    const auto request = ModifyDeviceIpMsg::fromInner(msg.innerMsg);
    const auto id = int32_t(request.deviceId);
    tagOlvar_AddrConfig* config = request.config;
    Olvar_DeviceInfo device;
    ISocketInterFace* connector = Data()->CopyDevcInfo(id, device)
                                      ? ISocketInterFace::CreateObject(device.devcType, device.vendorType)
                                      : nullptr;
    if (id == 0 || !config || !connector) {
        SendDeviceEvent(DeviceControlEvent_UpdateModifyDeviceIPResult, id, -1);
        return;
    }
    const QString key = QStringLiteral("%1_%2").arg(ReadFixedText(config->lanDevInfo.cloudSn),
                                                    ReadFixedText(config->lanDevInfo.mac));
    if (const std::optional<SLocalNetwork> net = m_addressTools.LocalNetwork())
        CopyFixedText(config->LocalMac, net->mac);
    config->nPasswordType = 1;
    if (connector->ModifyIPWithoutLogin(config) < 1) {
        SendDeviceEvent(DeviceControlEvent_UpdateModifyDeviceIPResult, id, -1);
        return;
    }
    Olvar_DeviceInfo stored;
    // Looked up by the key and not by the requested id, because the stored device under that key
    // is the one to log in again; 0 when there is none.
    const int32_t storedID = Data()->CopyDevcInfobyID(key, stored) ? stored.ID : 0;
    // Also moves the stored device of that identifier to the new address, renaming one named by it.
    const int mapped = Data()->MapLocalDevice(key, config->lanDevInfo);
    // The device has already accepted its new address here; only the local entry was not updated,
    // so no relogin follows.
    if (mapped <= 0) {
        SendDeviceEvent(DeviceControlEvent_UpdateModifyDeviceIPResult, id, mapped < 0 ? -1 : 0);
        return;
    }
    SendDeviceEvent(DeviceControlEvent_UpdateModifyDeviceIPResult, id, 1);
    // Closes the login made at the old address and then queues a new one, in the same order as
    // reconnectDevice and for the same reason.
    LogoutDevice(storedID, 0);
    AddDeviceToLoginFirst(storedID);
}
