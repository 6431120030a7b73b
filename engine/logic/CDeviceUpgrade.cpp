/*
 * Checks an upgrade request, logs in to the device separately for it, starts the transfer and
 * turns the library's progress callbacks into notifications. Start enters each handle in
 * m_running; OnProgress looks it up there on each delivery and removes it when success or failure
 * is reported, so later deliveries for that handle are ignored. The mutex guards m_running and
 * m_logins and also orders the start notification before the progress. An upgrade login outlives
 * its transfer: it ends when the next upgrade of that device logs in or when the object is
 * destroyed.
 */
#include "CDeviceUpgrade.h"

#include "DornaNetSdk.h"
#include "OlvarRemoteConfigDefine.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/DeviceMsgs.h"
#include "store/CDataCenter.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kNoHandle = -1;
constexpr int32_t kLoginExType = 1;
constexpr int32_t kFullProgress = 100;
// Values the library gives in place of sizes.
constexpr int32_t kEndOfUpgrade = -1;
constexpr int32_t kAborted = -2;
// These two arrive in the total size and the two above in the sent size, so the repeated -1 and -2
// are told apart by the parameter they come in.
constexpr int32_t kFlashing = -1;
constexpr int32_t kDownloading = -2;

} // namespace

CDeviceUpgrade::CDeviceUpgrade(Notify notify) : m_notify(std::move(notify)) {}

CDeviceUpgrade::~CDeviceUpgrade()
{
    std::map<int32_t, int32_t> running;
    std::map<int32_t, int32_t> logins;
    {
        // Once the maps are swapped out, a delivery still waiting for the lock finds no handle in
        // m_running and returns without reporting.
        std::lock_guard lock(m_mutex);
        running.swap(m_running);
        logins.swap(m_logins);
    }
    // Outside the lock: a closing waits for a delivery that may be waiting for the lock.
    for (const auto& [handle, type] : running)
        Dorna_CloseUpgradeHandle(handle);
    for (const auto& [device, login] : logins)
        Dorna_Logout(login);
}

bool CDeviceUpgrade::FirmwareUsable(const QString& path, int32_t nSize)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable() || file.size() <= 0)
        return false;
    // A size of 0 or less means the caller gave none. For a file of 1000 bytes, 0 and 1000 pass
    // and 999 fails.
    return nSize <= 0 || file.size() == nSize;
}

void CDeviceUpgrade::Report(int32_t lDevID, int32_t lUpgradeHandle, int32_t nType, int32_t nProgress,
                            int32_t nStatus, int32_t nCode)
{
    Inner_Msg msg{};
    msg.nOperate = DeviceUpgradeProgressMsg::kOperate;
    msg.nMsgType = LMT_Notify;
    DeviceUpgradeProgressMsg{.deviceId = static_cast<uint32_t>(lDevID),
                             .upgradeHandle = lUpgradeHandle,
                             .type = nType,
                             .progress = nProgress,
                             .status = nStatus,
                             .code = nCode}
        .toInner(msg);
    // Start and OnProgress can get here with m_mutex held, so the receiver must not call back into
    // anything that takes it.
    m_notify(msg);
}

void CDeviceUpgrade::EndUpgradeLogin(int32_t lDevID)
{
    int32_t login = 0;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_logins.find(lDevID);
        if (it == m_logins.end())
            return;
        login = it->second;
        m_logins.erase(it);
    }
    Dorna_Logout(login);
}

void CDeviceUpgrade::Start(const Inner_Msg& request)
{
    const auto upgrade = StartUpgradeMsg::fromInner(request);
    const int32_t type = upgrade.type;
    const int32_t device = static_cast<int32_t>(upgrade.deviceId);
    const std::optional<Olvar_DeviceInfo> found = CDataCenter::Instance()->FindDevcInfo(device);
    if (!found) {
        Report(device, kNoHandle, type, 0, UpgradeStatus_UpgradeFailed,
               UpgradeResultType_DVR_DeviceUnkownError);
        return;
    }
    const Olvar_DeviceInfo record = *found;
    if (record.loginHandle <= 0) {
        Report(device, kNoHandle, type, 0, UpgradeStatus_UpgradeFailed,
               UpgradeResultType_DVR_DeviceNotConnected);
        return;
    }
    const QByteArray& path = upgrade.path;
    if (type != UpgradeType_OnlineUpgrade &&
        !FirmwareUsable(QString::fromLocal8Bit(path), upgrade.fileSize)) {
        Report(device, kNoHandle, type, 0, UpgradeStatus_UpgradeFailed, UpgradeResultType_DVR_OpenFileError);
        return;
    }

    // Done only after the checks above, so a request they refuse leaves the device's earlier
    // upgrade login in place.
    EndUpgradeLogin(device);
    _Dorna_DEVICEINFO info{};
    int32_t error = 0;
    const int32_t login = Dorna_LoginEx(record.IP, static_cast<uint16_t>(record.port), record.username,
                                        record.password, &info, kLoginExType, &error);
    if (login == 0) {
        Report(device, kNoHandle, type, 0, UpgradeStatus_UpgradeFailed,
               UpgradeResultType_DVR_DeviceNotConnected);
        return;
    }
    // OnProgress finds the device by this login, so the record must hold it before the transfer
    // starts.
    CDataCenter::Instance()->ChangeDevcInfo(device,
                                            [&](Olvar_DeviceInfo& d) { d.loginHandleForUpgrade = login; });

    std::lock_guard lock(m_mutex);
    // Entered before the transfer is tried, so that the login is still ended later when the
    // transfer fails to start.
    m_logins[device] = login;
    // The library takes a writable, terminated path, so it gets a copy of the caller's bytes in
    // their local encoding.
    std::vector<char> file(path.begin(), path.end());
    file.push_back('\0');
    const intptr_t user = reinterpret_cast<intptr_t>(this);
    int32_t handle = 0;
    if (type == UpgradeType_LocalUpgrade || type == UpgradeType_BatchUpgrade)
        handle = Dorna_Upgrade(login, file.data(), 0, &CDeviceUpgrade::UpgradeDataCallBack, user);
    else if (type == UpgradeType_OnlineUpgrade)
        handle = Dorna_Upgrade_Cloud(login, file.data(), 0, &CDeviceUpgrade::UpgradeDataCallBack, user);
    // A type that matches neither branch leaves the handle at 0 and is reported as failed here
    // too.
    if (handle < 1) {
        Report(device, kNoHandle, type, 0, UpgradeStatus_UpgradeFailed, Dorna_GetLastError());
        return;
    }
    // Progress waits for the lock, so it never arrives before the handle is known.
    m_running[handle] = type;
    Report(device, kNoHandle, type, 0, UpgradeStatus_StartUpgrade, kNoHandle);
}

void CDeviceUpgrade::UpgradeDataCallBack(int32_t lLoginID, int32_t lUpgradechannel, int32_t nTotalSize,
                                         int32_t nSendSize, intptr_t dwUser)
{
    // Start passed its own object as the user value, which is how a static callback gets back to
    // the instance.
    auto* self = reinterpret_cast<CDeviceUpgrade*>(dwUser);
    if (!self || lLoginID <= 0)
        return;
    self->OnProgress(lLoginID, lUpgradechannel, nTotalSize, nSendSize);
}

void CDeviceUpgrade::OnProgress(int32_t lLoginID, int32_t lUpgradechannel, int32_t nTotalSize,
                                int32_t nSendSize)
{
    std::unique_lock lock(m_mutex);
    auto running = m_running.find(lUpgradechannel);
    if (running == m_running.end())
        return;
    // Copied now because the entry may be erased before the type is reported.
    const int32_t type = running->second;
    const std::optional<Olvar_DeviceInfo> found =
        CDataCenter::Instance()->FindDevcInfobyUpgradeLoginID(lLoginID);
    if (!found)
        return;
    const int32_t device = found->ID;
    const int32_t state = Dorna_GetUpgradeState(lUpgradechannel);
    qCDebug(lcEngineUpgrade, "Upgrade  nStatus:%d   lUpgradechannel:%d  nTotalSize:%d  nSendSize:%d", state,
            lUpgradechannel, nTotalSize, nSendSize);

    // Failure with progress 0 and code 0 is the starting point; branches that set no status
    // therefore report a failure.
    int32_t progress = 0;
    int32_t status = UpgradeStatus_UpgradeFailed;
    int32_t code = 0;
    if (state == Dorna_UPGRADE_DONE) {
        progress = kFullProgress;
        status = UpgradeStatus_UpgradeSuccess;
    } else if (state == Dorna_UPGRADE_FAILED) {
        // With a total of 0 the sent size carries the error code. An abort is left at code 0.
        if (nSendSize != kAborted && nTotalSize == 0) {
            code = nSendSize;
            qCDebug(lcEngineUpgrade, "Upgrade Failed :%d", nSendSize);
        }
    } else if (state == Dorna_UPGRADE_RUNNING) {
        // The sent size is tested first: -1 there means the end of the transfer even when the
        // total is also negative.
        if (nSendSize == kEndOfUpgrade) {
            progress = kFullProgress;
            status = UpgradeStatus_EndUpgrade;
        } else if (nSendSize == kAborted) {
            status = UpgradeStatus_UpgradeFailed;
        } else if (nTotalSize == kFlashing || nTotalSize == kDownloading) {
            progress = std::clamp(nSendSize, 0, kFullProgress);
            status = nTotalSize == kFlashing ? UpgradeStatus_Upgrading : UpgradeStatus_Downloading;
        } else if (nTotalSize == 0) {
            code = nSendSize;
            qCDebug(lcEngineUpgrade, "Upgrade Failed :%d", nSendSize);
        } else if (nTotalSize > 0) {
            // The product is taken in 64 bits: 30000000 sent times 100 is 3000000000, too large
            // for int32_t, and over a total of 60000000 it gives 50.
            progress = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t(nSendSize) * kFullProgress / nTotalSize, 0, kFullProgress));
            status = UpgradeStatus_SendData;
        } else {
            return;
        }
    } else {
        return;
    }
    // UpgradeStatus_EndUpgrade is not an end here: the handle stays in m_running until the
    // library's state turns to done or failed.
    const bool ended = status == UpgradeStatus_UpgradeSuccess || status == UpgradeStatus_UpgradeFailed;
    // Whoever takes a handle out of m_running closes it, here or in the destructor, so it is not
    // closed by both.
    if (ended)
        m_running.erase(running);
    Report(device, lUpgradechannel, type, progress, status, code);
    lock.unlock();
    // Closing from the library's own delivery does not wait for that delivery.
    if (ended)
        Dorna_CloseUpgradeHandle(lUpgradechannel);
}
