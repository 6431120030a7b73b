/*
 * Gives the client pages one object through which they reach the engine: requests are converted to
 * the engine's argument types, passed on, and their results returned, in several cases with a
 * signal as well. The constructor creates the event queue, starts the engine with a static
 * callback and connects the object's own status and alarm signals to its slots; queued events
 * reach dispatch on this object's thread. The live view methods also keep the playing list in
 * CGlobalData in step with what they ask of the engine, and some operations leave a log record
 * once they have succeeded.
 */
#include "core/CGlobalLogic.h"

#include "FixedText.h"
#include "core/CDeviceLists.h"
#include "core/CGlobalData.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"

#include <cstring>
#include <vector>

namespace {

// Bulk reads take fixed buffers for one call; results beyond them are not read.
constexpr int kSearchRecords = 1024;
// Sizes the buffer in queryLocalRecordByChannel, is the count told to the engine there, and bounds
// the loop that reads the answer.
constexpr int kLocalRecordEntries = 1024;
// Serves both as the size told to the engine and as the limit when looking for the end of the
// returned path.
constexpr int kPathBuffer = 512;
// Configuration kind 0 carries the decoder's screen split.
constexpr int kScreenDivConfigKind = 0;

// The result owns its bytes. In a call such as Olvar_Client_AddGroup(Local(name).constData()) the
// temporary lives until that call returns, so the pointer must not be kept in a variable.
QByteArray Local(const QString& text)
{
    return text.toLocal8Bit();
}

// An invalid time has no defined second count in Qt, so it is passed on as 0.
int64_t Seconds(const QDateTime& time)
{
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

// Channels are numbered across both kinds: 4 analog and 2 digital ones give 6, which playDevice
// and stopDevice walk as 0 to 5.
int GlobalLogicChannelCount(const Olvar_DeviceInfo& device)
{
    return device.analogChanNum + device.digtalChanNum;
}

} // namespace

CGlobalLogic* CGlobalLogic::s_instance = nullptr;

// The first call also starts the engine, because the constructor does so.
CGlobalLogic* CGlobalLogic::Instance()
{
    if (!s_instance)
        s_instance = new CGlobalLogic;
    return s_instance;
}

// Deleting the object shuts the engine down. With the pointer cleared, a later Instance() would
// start it again with a new object.
void CGlobalLogic::Uninstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// The queue is made in the initializer list, before the body starts the engine, so it already
// exists when the first callback can come.
CGlobalLogic::CGlobalLogic()
    : m_events(std::make_unique<CEngineEventQueue>(this, [this](const CEngineEvent& e) { dispatch(e); }))
{
    // Qt has to know a type by name to copy it into a queued signal, which is what happens when
    // sender and receiver live on different threads.
    qRegisterMetaType<Olvar_LanDeviceInfo>("Olvar_LanDeviceInfo");
    qRegisterMetaType<Olvar_DeviceInfo>("Olvar_DeviceInfo");
    qRegisterMetaType<Olvar_DeviceGroupInfo>("Olvar_DeviceGroupInfo");
    qRegisterMetaType<Olvar_UserInfo>("Olvar_UserInfo");
    qRegisterMetaType<Olvar_ProjectInfo>("Olvar_ProjectInfo");
    qRegisterMetaType<Olvar_AIFaceInfo_CV_Face*>("Olvar_AIFaceInfo_CV_Face*");
    qRegisterMetaType<unsigned char*>("unsigned char*");
    qRegisterMetaType<Olvar_LogInfo>("Olvar_LogInfo");
    qRegisterMetaType<Olvar_RecordInfo>("Olvar_RecordInfo");
    // From here on the engine may call back from its own threads. The object's address goes along
    // with the static callback, which has no this of its own.
    Olvar_Client_Init(nullptr, &CGlobalLogic::ClientMsgCallback, this, OlvarClientType_Korvi);
    // The object listens to its own signals. As these connections are the first ones made, its
    // slots run before those of receivers that connect later on the same thread.
    connect(this, &CGlobalLogic::updateDeviceStatus, this, &CGlobalLogic::onUpdateDeviceStatus);
    connect(this, &CGlobalLogic::updateRealPlayStatus, this, &CGlobalLogic::onUpdateRealPlayStatus);
    connect(this, &CGlobalLogic::closeVideoByDeviceDisConnect, this,
            &CGlobalLogic::onCloseVideoByDeviceDisConnect);
    connect(this, &CGlobalLogic::alarmInfo, this, &CGlobalLogic::onAlarmInfo);
    connect(this, &CGlobalLogic::notifyRebootResult, this, &CGlobalLogic::onNotifyRebootResult);
}

CGlobalLogic::~CGlobalLogic()
{
    // After this no engine thread calls back; events still queued go with the queue.
    Olvar_Client_UnInit();
    // The records still queued, the closing logout among them, reach the file before the program ends.
    CSqlLogManager::Uninstance();
}

int CGlobalLogic::getVendorCap()
{
    return Olvar_Client_GetVendorCap();
}

int CGlobalLogic::getPlatformCap()
{
    return Olvar_Client_GetPlatformCap();
}

int CGlobalLogic::isSupportOpenGL()
{
    return Olvar_Client_IsSupportOpenGL();
}

int CGlobalLogic::setFluencyLevel(int level)
{
    return Olvar_Client_SetFluencylevel(level);
}

bool CGlobalLogic::checkMovari(tagOlvar_MovariInfo* info)
{
    // Only a positive result counts as a pass; 0 and negative codes both become false.
    return Olvar_Client_CheckMovari(info) > 0;
}

int CGlobalLogic::userLogin(const QString& user, const QString& password, int type, const char* cloudServer)
{
    // The name and password are converted to the local 8-bit encoding, while cloudServer goes
    // through as it is, so its encoding is up to the caller.
    return Olvar_Client_UserLogin(Local(user).constData(), Local(password).constData(), type, cloudServer);
}

int CGlobalLogic::getCurrentUser(Olvar_UserInfo* user)
{
    return Olvar_Client_GetLoginedUser(user);
}

bool CGlobalLogic::getUserPower(int right)
{
    return Olvar_Client_GetUserPower(right);
}

// Delivers the users through userAdded, one signal each, not through the return value: 0 means
// that no user could be read, 1 that at least one signal went out.
int CGlobalLogic::getUserList()
{
    Olvar_UserInfo user{};
    if (Olvar_Client_GetFirstUser(&user) <= 0)
        return 0;
    // The first user is already in the struct, so the signal comes before the next read overwrites
    // it.
    do {
        emit userAdded(user);
    } while (Olvar_Client_GetNextUser(&user) > 0);
    return 1;
}

int CGlobalLogic::addUser(const QString& user, const QString& password, int right)
{
    const int result = Olvar_Client_AddUser(Local(user).constData(), Local(password).constData(), right);
    // A positive result is the new user's ID: a result of 7 is announced as user 7. The announced
    // record is built from the arguments, not read back from the engine, and its type is set to
    // operator here.
    if (result >= 1) {
        Olvar_UserInfo info{};
        info.id = result;
        CopyFixedText(info.name, user);
        CopyFixedText(info.password, password);
        info.type = UserType_Operator;
        info.right = right;
        emit userAdded(info);
    }
    return result;
}

int CGlobalLogic::modifyUser(const QString& user, const QString& newName, const QString& newPassword,
                             int right)
{
    // Emits no signal, unlike addUser, so the caller learns of the change from the result alone.
    return Olvar_Client_EditUser(Local(user).constData(), Local(newName).constData(),
                                 Local(newPassword).constData(), right);
}

int CGlobalLogic::removeUser(const QString& user)
{
    return Olvar_Client_RemoveUser(Local(user).constData());
}

int CGlobalLogic::addGroup(const QString& name)
{
    const int result = Olvar_Client_AddGroup(Local(name).constData());
    // As with addUser, the positive result is the new ID, and the announced group carries just
    // that ID and the name; its other fields stay zero.
    if (result > 0) {
        Olvar_DeviceGroupInfo group{};
        group.ID = result;
        CopyFixedText(group.name, name);
        emit groupAdded(group);
    }
    return result;
}

// The devices are touched only after the engine has agreed to remove the group, so a refusal
// leaves them all in place. Receivers get the deviceRemoved signals before groupRemoved.
int CGlobalLogic::removeGroup(long group)
{
    const int result = Olvar_Client_RemoveGroup(static_cast<int>(group));
    if (result > 0) {
        // The loop walks a list copied from the engine beforehand, so removing devices inside it
        // does not disturb the walk.
        for (const Olvar_DeviceInfo& device : CDeviceLists::devicesOf(group))
            removeDevice(device.ID);
        emit groupRemoved(group);
    }
    return result;
}

int CGlobalLogic::getGroupList(Olvar_DeviceGroupInfo* list, int* count)
{
    // The null checks in this class answer -1, which parseError turns into "Invalid Param".
    if (!list || !count)
        return -1;
    return Olvar_Client_GetGroupList(list, count);
}

int CGlobalLogic::getGroupInfo(long group, Olvar_DeviceGroupInfo* info)
{
    if (!info)
        return -1;
    return Olvar_Client_GetGroupInfo(static_cast<int>(group), info);
}

// Announces the whole tree anew: first clearAddedDevice so that receivers can empty their view,
// then one signal with all groups and all devices. The devices form one flat list, ordered group
// by group.
int CGlobalLogic::updateDeviceList()
{
    emit clearAddedDevice();
    QList<Olvar_DeviceGroupInfo> groups;
    QList<Olvar_DeviceInfo> devices;
    for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
        groups.append(group);
        for (const Olvar_DeviceInfo& device : CDeviceLists::devicesOf(group.ID))
            devices.append(device);
    }
    emit deviceListLoaded(groups, devices);
    return 0;
}

int CGlobalLogic::GetLocalDeviceList(long group, Olvar_DeviceInfo* list, int* count)
{
    // Gives no more records than the caller's count allows; CDeviceLists::devicesOf reads a group
    // of any size.
    return Olvar_Client_GetLocalDeviceList(static_cast<int>(group), list, count);
}

int CGlobalLogic::GetFirstDeviceInfo(Olvar_DeviceInfo* info, long group)
{
    return Olvar_Client_GetFirstDevice(info, static_cast<int>(group));
}

int CGlobalLogic::GetNextDeviceInfo(Olvar_DeviceInfo* info, long group)
{
    return Olvar_Client_GetNextDevice(info, static_cast<int>(group));
}

int CGlobalLogic::getDeviceInfo(long device, Olvar_DeviceInfo* info)
{
    if (!info)
        return -1;
    return Olvar_Client_GetDeviceInfo(static_cast<int>(device), info);
}

int CGlobalLogic::getDeviceInfoByID(const char* cloudId, Olvar_DeviceInfo* info)
{
    if (!info)
        return -1;
    return Olvar_Client_GetDeviceByID(cloudId, info);
}

int CGlobalLogic::getLanDeviceInfo(const QString& address, Olvar_LanDeviceInfo* info)
{
    if (!info)
        return -1;
    return Olvar_Client_GetLanDeviceInfo(address, info);
}

// Adds a device by the kind of identity that loginType names, then announces it. The address and
// port matter only for the address types, cloudIdOrUuid only for the others. Returns the new
// device's ID, or the code of the step that failed.
int CGlobalLogic::addDevice(int group, int loginType, const QString& address, int port,
                            const QString& cloudIdOrUuid, const QString& user, const QString& password,
                            const QString& name, int vendor)
{
    // Named arrays keep the converted texts alive for whichever call the switch picks, and spare
    // each branch its own conversions.
    const QByteArray u = Local(user), p = Local(password), n = Local(name), id = Local(cloudIdOrUuid);
    int result = 0;
    switch (loginType) {
    case DeviceLoginType_Addr:
    case DeviceLoginType_IPV6:
    case DeviceLoginType_Auto:
        result = Olvar_Client_AddDeviceByIP(Local(address).constData(), port, u.constData(), p.constData(),
                                            vendor, n.constData(), group);
        break;
    case DeviceLoginType_UUID:
        result = Olvar_Client_AddDeviceByUUID(id.constData(), u.constData(), p.constData(), vendor,
                                              n.constData(), group);
        break;
    // Any type without a case above, unknown values included, is added by ID.
    default:
        result = Olvar_Client_AddDeviceByID(id.constData(), u.constData(), p.constData(), vendor,
                                            n.constData(), group);
        break;
    }
    if (result <= 0)
        return result;
    // The signal carries the record as the engine holds it, not the arguments, so it goes out only
    // once that record has been read back.
    Olvar_DeviceInfo info;
    const int read = Olvar_Client_GetDeviceInfo(result, &info);
    if (read <= 0)
        return read;
    emit deviceAdded(info);
    return result;
}

int CGlobalLogic::editDevice(long device, Olvar_DeviceInfo* info)
{
    // Must come before the edit, because stopDevice takes the channel count from the engine's
    // current record. If an edit cut 16 channels to 8, stopping afterwards would miss channels 8
    // to 15. The previews are not started again here.
    stopDevice(device);
    return Olvar_Client_EditDevice(static_cast<int>(device), info);
}

int CGlobalLogic::removeDevice(long device)
{
    // Read before the removal because deviceRemoved carries the full record. For a device the
    // engine does not know, the code of this read is returned and nothing is removed.
    Olvar_DeviceInfo info;
    int result = Olvar_Client_GetDeviceInfo(static_cast<int>(device), &info);
    if (result > 0) {
        result = Olvar_Client_RemoveDevice(static_cast<int>(device));
        // Here 0 counts as success too, unlike in removeGroup, which asks for a positive result.
        if (result >= 0)
            emit deviceRemoved(info);
    }
    return result;
}

// Runs the search to its end before any signal goes out, so the caller's thread is held for that
// long. The flag may be null; being atomic, it can be set from another thread, and it must outlive
// the call.
int CGlobalLogic::searchDevices(int timeout, bool all, int searchType, const std::atomic<bool>* cancelled)
{
    std::vector<Olvar_LanDeviceInfo> found(kSearchRecords);
    int count = kSearchRecords;
    const int result = Olvar_Client_SearchDevice(found.data(), &count, all, timeout, searchType);
    const auto stopped = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    // Cancelled during the search: receivers hear nothing, not even a start.
    if (stopped())
        return result;
    emit searchDeviceStarted();
    // The count is held to the buffer's size: if the engine reported 1500, the first 1024 would be
    // announced. The flag is read again before each device.
    for (int i = 0; i < count && i < kSearchRecords && !stopped(); ++i)
        emit searchedOneDevice(found[static_cast<std::size_t>(i)], searchType);
    // Also sent when the loop was cancelled, so every searchDeviceStarted gets its end.
    emit searchDeviceEnded();
    return result;
}

int CGlobalLogic::enableAutoModDeviceIP(bool enable)
{
    return Olvar_Client_EnableAutoModDeviceIP(enable);
}

int CGlobalLogic::modifyIPWithoutLogin(const char* id, const char* address, int port, const char* subMask,
                                       const char* gateway, const char* user, const char* password)
{
    return Olvar_Client_ModifyIPWithoutLogin(id, address, port, subMask, gateway, user, password);
}

int CGlobalLogic::getAutoGetAdress(long device, Olvar_LanDeviceInfo* info)
{
    return Olvar_Client_GetAutoGetAddress(static_cast<int>(device), info);
}

int CGlobalLogic::modifyDeviceIP(long device, tagOlvar_AddrConfig* address)
{
    return Olvar_Client_ModifyDeviceIP(static_cast<int>(device), address);
}

// Does not change the address, which is the work of modifyDeviceIP; this writes the log record for
// such a change. IDs below 1 return 0 without asking the engine.
int CGlobalLogic::modifDeviceIPInfo(long device)
{
    if (device < 1)
        return 0;
    Olvar_DeviceInfo info;
    const int result = Olvar_Client_GetDeviceInfo(static_cast<int>(device), &info);
    // The device's data is not used in the record; reading it only makes sure that the engine
    // knows the device before anything is logged.
    if (result > 0) {
        const Olvar_LogInfo record = COperationLog::ModifyIpRecord(CGlobalData::_User);
        // The same record goes to the engine's local log and to the SQL log, so both show the same
        // entry.
        Olvar_Client_WriteLocalLogInfo(record);
        CSqlLogManager::Instance()->writeLog(record);
    }
    return result;
}

int CGlobalLogic::rebootDevice(long device)
{
    return Olvar_Client_RebootDevice(static_cast<int>(device));
}

int CGlobalLogic::synDeviceTime(long device)
{
    return Olvar_Client_SycDeviceTime(static_cast<int>(device));
}

int CGlobalLogic::startDeviceUpgrade(long device, const QString& file, int size, int type)
{
    return Olvar_Client_StartDeviceUpgrade(static_cast<int>(device), Local(file).constData(), size, type);
}

int CGlobalLogic::startDeviceBatchUpgrade(const QString& file, int size, const int* devices, int count)
{
    return Olvar_Client_StartDeviceBatchUpgrade(Local(file).constData(), size, devices, count);
}

int CGlobalLogic::createPlayWindow(int window, uintptr_t handle, int type)
{
    return Olvar_Client_CreatePlayWindow(window, handle, type);
}

int CGlobalLogic::getWindowChannelInfo(int window, int* device, int* channel)
{
    return Olvar_Client_GetWndChannelInfo(window, device, channel);
}

int CGlobalLogic::displayRegion(int window, QPoint start, QPoint end, int width, int height, bool enable)
{
    return Olvar_Client_DisplayRegion(window, start, end, width, height, enable);
}

// Puts one channel into one window. The playing list is updated before the engine is asked and
// whatever it answers, so an entry means that the window was told to play, not that a picture is
// showing.
int CGlobalLogic::startRealPlay(long device, int channel, int window, int stream)
{
    CGlobalData* data = CGlobalData::Instance();
    // Drops the window's previous entry first, because the insert does not check for one and the
    // window would end up listed twice.
    data->RemoveRealPlayingDevice(window);
    data->InsertRealPlayingDevice(device, channel, window, stream, false, false);
    return Olvar_Client_StartPreview(static_cast<int>(device), window, channel, stream, false);
}

int CGlobalLogic::stopRealPlayByWnd(int window)
{
    // Does nothing for a window that is not listed, so stopping an idle window is harmless to the
    // list.
    CGlobalData::Instance()->RemoveRealPlayingDevice(window);
    return Olvar_Client_StopPreviewByWnd(window);
}

int CGlobalLogic::stopRealPlay(long device, int channel)
{
    CGlobalData::Instance()->RemoveRealPlayingDevice(device, channel);
    return Olvar_Client_StopPreview(static_cast<int>(device), channel);
}

// Plays the device's channels from 0 upwards in consecutive windows, starting at firstWindow and
// ending before windowBase + windowCount. With base 64, count 16, first window 76 and 8 channels,
// the end is 80: channels 0 to 3 go to windows 76 to 79, and the others are not started.
int CGlobalLogic::playDevice(long device, int firstWindow, int windowBase, int stream, int windowCount)
{
    Olvar_DeviceInfo info;
    const int result = Olvar_Client_GetDeviceInfo(static_cast<int>(device), &info);
    if (result <= 0)
        return result;
    CGlobalData* data = CGlobalData::Instance();
    const int channels = GlobalLogicChannelCount(info);
    const int windowEnd = windowBase + windowCount;
    // The first pass only stops: each channel wherever it plays, and whatever the target windows
    // show. Doing this before the first start keeps a channel from being started while its old
    // window is still playing it.
    for (int i = 0; i < channels; ++i) {
        data->RemoveRealPlayingDevice(device, i);
        Olvar_Client_StopPreview(static_cast<int>(device), i);
        if (firstWindow + i >= windowEnd)
            break;
        data->RemoveRealPlayingDevice(firstWindow + i);
        Olvar_Client_StopPreviewByWnd(firstWindow + i);
    }
    // The second pass ends at whichever comes first, the last window or the last channel.
    for (int i = 0; firstWindow + i < windowEnd && i < channels; ++i) {
        data->RemoveRealPlayingDevice(firstWindow + i);
        data->InsertRealPlayingDevice(device, i, firstWindow + i, stream, false, false);
        Olvar_Client_StartPreview(static_cast<int>(device), firstWindow + i, i, stream, true);
    }
    // This is the result of the device lookup above; the results of the single starts are not part
    // of it.
    return result;
}

// Stops every channel of the device and takes it off the playing list. The channel count comes
// from the engine's record, so for an unknown device nothing is stopped and the lookup's code is
// returned.
int CGlobalLogic::stopDevice(long device)
{
    Olvar_DeviceInfo info;
    const int result = Olvar_Client_GetDeviceInfo(static_cast<int>(device), &info);
    if (result <= 0)
        return result;
    for (int i = 0; i < GlobalLogicChannelCount(info); ++i) {
        CGlobalData::Instance()->RemoveRealPlayingDevice(device, i);
        Olvar_Client_StopPreview(static_cast<int>(device), i);
    }
    return result;
}

int CGlobalLogic::startTalk(long device)
{
    return Olvar_Client_StartTalk(static_cast<int>(device));
}

int CGlobalLogic::stopTalk(long device)
{
    return Olvar_Client_StopTalk(static_cast<int>(device));
}

int CGlobalLogic::captureByWnd(int window, int format, const char* path)
{
    return Olvar_Client_CaptureByWnd(window, format, path);
}

int CGlobalLogic::captureByChannel(long device, int channel, int format)
{
    return Olvar_Client_CaptureByChannel(static_cast<int>(device), channel, format, nullptr);
}

// The unit that SetWindowRecording falls back on when the engine returns none for the window. It
// is disabled but has all the weekday flags set, so switching the enabled flag alone makes it
// apply on each day.
HevloUnit CGlobalLogic::defaultHevloUnit()
{
    HevloUnit unit{};
    unit._nChannel = 0;
    unit._bEnabled = 0;
    unit._bDaysOfWeek = 1;
    unit._nBeginTime = 0;
    unit._nEndTime = 86399;
    unit._bDaysWeek = unit._bMon = unit._bTue = unit._bWedn = unit._bThur = unit._bFri = unit._bSat =
        unit._bSun = 1;
    return unit;
}

namespace {

// Switches recording by rewriting the window's unit with only the enabled flag changed, so the
// stored times and days survive turning recording off and on again.
int SetWindowRecording(int window, bool enabled)
{
    HevloUnit unit = CGlobalLogic::defaultHevloUnit();
    // Read into a copy, so that a failed call which has written part of it cannot spoil the
    // defaults.
    HevloUnit stored = unit;
    if (Olvar_Client_GetHevlo(window, &stored) >= 0)
        unit = stored;
    // Set after the copy, since a stored unit brings its own values for both fields. The window
    // number serves as the unit's channel, matching the lookup above.
    unit._nChannel = window;
    unit._bEnabled = enabled ? 1 : 0;
    return Olvar_Client_SetHevlo(&unit);
}

} // namespace

int CGlobalLogic::startRecordByWnd(int window)
{
    return SetWindowRecording(window, true);
}

int CGlobalLogic::stopRecordByWnd(int window)
{
    return SetWindowRecording(window, false);
}

int CGlobalLogic::toggleRecord(int window)
{
    // The engine's current state decides, not a remembered one, so the toggle stays right when
    // recording was switched elsewhere.
    return Olvar_Client_isRecording(window) ? stopRecordByWnd(window) : startRecordByWnd(window);
}

bool CGlobalLogic::isRecording(int window)
{
    return Olvar_Client_isRecording(window);
}

int CGlobalLogic::getRecordSetting(RecordSettings* settings)
{
    return Olvar_Client_GetRecordSettings(settings);
}

int CGlobalLogic::stopAllRecord()
{
    return Olvar_Client_StopAllRecord();
}

int CGlobalLogic::openSoundByWnd(int window)
{
    return Olvar_Client_OpenSound(window);
}

int CGlobalLogic::closeSoundByWnd(int window)
{
    return Olvar_Client_CloseSound(window);
}

int CGlobalLogic::toggleSound(int window)
{
    // Asks the engine which way to switch, as toggleRecord does.
    return Olvar_Client_isSounding(window) ? Olvar_Client_CloseSound(window) : Olvar_Client_OpenSound(window);
}

int CGlobalLogic::setVideoColorByWnd(int window, tagOlvar_ColorInfo* color)
{
    if (!color)
        return -1;
    return Olvar_Client_SetColorInfo(window, color);
}

int CGlobalLogic::getVideoColorByWnd(int window, tagOlvar_ColorInfo* color)
{
    if (!color)
        return -1;
    return Olvar_Client_GetColorInfo(window, color);
}

int CGlobalLogic::ptzControl(int window, int command, int step, int param)
{
    return Olvar_Client_SendPTZCommand(window, command, step, param);
}

int CGlobalLogic::setPlaySDKRender(int firstWindow, int endWindow, int show)
{
    return Olvar_Client_SetPlayRenderStatus(firstWindow, endWindow, show);
}

int CGlobalLogic::setFishEyeMode(int window, int mode)
{
    // The engine sets the mode by device and channel, so the window is first translated into what
    // it shows.
    int device = 0, channel = 0;
    Olvar_Client_GetWndChannelInfo(window, &device, &channel);
    return Olvar_Client_SetFishEyeMode(device, channel, mode);
}

int CGlobalLogic::getTourProjectCount()
{
    return Olvar_Client_GetTourProjectsCount();
}

int CGlobalLogic::getTourProjectInfo(int index, Olvar_ProjectInfo* project)
{
    return Olvar_Client_GetTourProject(index, project);
}

int CGlobalLogic::editTourProjectInfo(int index, Olvar_ProjectInfo* project)
{
    return Olvar_Client_EditTourProject(index, project);
}

int CGlobalLogic::startTour(int baseWindow)
{
    return Olvar_Client_StartTour(baseWindow);
}

int CGlobalLogic::stopTour()
{
    return Olvar_Client_StopTour();
}

bool CGlobalLogic::isTouring()
{
    return Olvar_Client_IsTouring();
}

// Announces the tour projects one signal each. The result is 1 even when there are none, unlike
// getUserList, so it does not tell whether anything was found.
int CGlobalLogic::getTourProjectList()
{
    Olvar_ProjectInfo project{};
    for (int r = Olvar_Client_GetFirstTourProject(&project); r > 0;
         r = Olvar_Client_GetNextTourProject(&project))
        emit projectAdded(project);
    return 1;
}

int CGlobalLogic::appendTourProject(Olvar_ProjectInfo* project)
{
    const int result = Olvar_Client_AppendTourProject(project);
    // The signal carries the caller's struct as it is after the call, including anything the
    // engine wrote into it. A null project is never dereferenced here.
    if (result > 0 && project)
        emit projectAdded(*project);
    return result;
}

int CGlobalLogic::removeTourProject(int id)
{
    const int result = Olvar_Client_RemoveTourProject(id);
    if (result > 0)
        emit projectRemoved(id);
    return result;
}

// Receivers are told to clear first, then get one signal per project, so a repeated call refreshes
// the list. The result is 1 whether or not there are any projects.
int CGlobalLogic::updateViewProjectList()
{
    emit clearViewProjects();
    Olvar_ViewProjectInfo project{};
    for (int r = Olvar_Client_GetFirstViewProject(&project); r > 0;
         r = Olvar_Client_GetNextViewProject(&project))
        emit viewProjectAdded(project.id, ReadFixedText(project.name));
    return 1;
}

int CGlobalLogic::createViewProject(const char* name, int baseWindow, int windowCount)
{
    const int result = Olvar_Client_CreateViewProject(name, baseWindow, windowCount);
    // A positive result is the new project's ID. It is announced and logged under the same text,
    // decoded from the local 8-bit name.
    if (result >= 1) {
        const QString text = QString::fromLocal8Bit(name);
        emit viewProjectAdded(result, text);
        COperationLog::updateViewLogInfo(LogType_Operation_SaveView, text);
    }
    return result;
}

// Reading a view project counts as calling it up: each successful read with a non-null struct
// writes a log record. Using this for a mere lookup would add entries that no one caused.
int CGlobalLogic::getViewProjectInfo(int id, Olvar_ViewProjectInfo* project)
{
    const int result = Olvar_Client_GetViewProject(id, project);
    if (result >= 1 && project)
        COperationLog::updateViewLogInfo(LogType_Operation_CallView, ReadFixedText(project->name));
    return result;
}

int CGlobalLogic::removeViewProject(int id)
{
    return Olvar_Client_RemoveViewProject(id);
}

// The engine fills the caller's buffer later, so the buffer has to stay alive until the remote
// configuration event for this request arrives, not just until the call returns.
int CGlobalLogic::getDeviceConfig(long device, int channel, int type, char* buffer, int size, int alarmType)
{
    return Olvar_Client_GetDeviceConfig(static_cast<int>(device), channel, type, buffer, size, alarmType);
}

int CGlobalLogic::getDeviceConfig_By_Sync(long device, int channel, int type,
                                          tagOlvar_DigitalChannelConfig* config, int size, int alarmType)
{
    return Olvar_Client_GetDeviceConfig_V2(static_cast<int>(device), channel, type, config, size, alarmType);
}

int CGlobalLogic::saveDeviceConfig_By_Sync(long device, int channel, int type,
                                           tagOlvar_DigitalChannelConfig* config, int size)
{
    return Olvar_Client_SetDeviceConfig_V2(static_cast<int>(device), channel, type, config, size);
}

int CGlobalLogic::getCodeStreamValue(long device, int channel, char* encode, int channelCount, int encodeType,
                                     int* qualify)
{
    return Olvar_Client_GetDeviceEncodeConfigBitRateValue(static_cast<int>(device), channel, encode,
                                                          channelCount, encodeType, qualify);
}

int CGlobalLogic::getCodeStreamValueByFrameChanged(long device, int channel, char* encode, int channelCount,
                                                   char* format, int encodeType, int* qualify)
{
    return Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(
        static_cast<int>(device), channel, encode, channelCount, format, encodeType, qualify);
}

int CGlobalLogic::searchWifiDevices(long device, int channel, char* result)
{
    return Olvar_Client_SearchWifiDevices(static_cast<int>(device), channel, result);
}

int CGlobalLogic::getAlarmArmConfig(long device, int channel, int type, Olvar_AlarmArmConfig* config)
{
    return Olvar_Client_GetAlarmArmConfig(static_cast<int>(device), channel, type, config);
}

int CGlobalLogic::setAlarmArmConfig(long device, int channel, int type, Olvar_AlarmArmConfig* config)
{
    return Olvar_Client_SetAlarmArmConfig(static_cast<int>(device), channel, type, config);
}

// No connection announcement here: a save says nothing about whether the device is online.
int CGlobalLogic::saveDeviceConfig(long device, int channel, int type, char* buffer, int size)
{
    return Olvar_Client_SetDeviceConfig(static_cast<int>(device), channel, type, buffer, size);
}

// Maps a window count to the code for the smallest split that holds it. The tests run from large
// to small, so each needs only its lower bound: 4 windows give 2, 8 give 3, 16 give 5, 17 give 6
// and 26 give 7. One window, 0 and negative counts give 1.
int CGlobalLogic::screenDivCode(int windowCount)
{
    if (windowCount >= 26)
        return 7;
    if (windowCount >= 17)
        return 6;
    if (windowCount >= 10)
        return 5;
    // An equality is enough, as 10 and more have already returned.
    if (windowCount == 9)
        return 4;
    if (windowCount >= 5)
        return 3;
    if (windowCount >= 2)
        return 2;
    return 1;
}

int CGlobalLogic::setDevScreenDiv(long device, int windowCount, int state)
{
    // The members are filled in order, first the code and then the state: 16 windows with state 1
    // become {5, 1}. The struct is sent as raw bytes, so its layout is what the engine reads.
    DeviceScreenDiv div{screenDivCode(windowCount), state};
    return Olvar_Client_SetDeviceConfig(static_cast<int>(device), 0, kScreenDivConfigKind,
                                        reinterpret_cast<char*>(&div), sizeof(div));
}

// Starts the query and emits nothing itself; an entry arrives as an engine event whose record is
// copied while the callback runs. Invalid times are sent as 0.
int CGlobalLogic::queryDeviceLogInfo(const QString& deviceName, int channel, int type, const QDateTime& begin,
                                     const QDateTime& end, int searchType)
{
    return Olvar_Client_QueryDeviceLogInfo(deviceName, channel, type, Seconds(begin), Seconds(end),
                                           searchType);
}

// Answers from the local records before it returns, with one recordSearched per entry and 0 as the
// last argument.
int CGlobalLogic::queryLocalRecordByChannel(long device, int channel, const QDateTime& begin,
                                            const QDateTime& end, int type)
{
    std::vector<Olvar_RecordInfo> entries(kLocalRecordEntries, Olvar_RecordInfo{});
    int count = kLocalRecordEntries;
    const int result = Olvar_Client_QureyLocalRecordByChannel(
        static_cast<int>(device), channel, Seconds(begin), Seconds(end), type, entries.data(), &count);
    // No result and an error look the same to receivers: a single signal with an empty record and
    // -1, so a waiting page hears something in either case.
    if (result <= 0) {
        emit recordSearched(device, channel, Olvar_RecordInfo{}, -1);
        return result;
    }
    // Held to the buffer's size, as the count comes back from the engine.
    for (int i = 0; i < count && i < kLocalRecordEntries; ++i)
        emit recordSearched(device, channel, entries[static_cast<std::size_t>(i)], 0);
    return result;
}

int CGlobalLogic::queryDeviceRecordByChannel(long device, int channel, const QDateTime& begin,
                                             const QDateTime& end, int type, int searchNumber)
{
    // Unlike the local query, this emits no recordSearched here; the engine reports a device's
    // records through its events.
    return Olvar_Client_QueryDeviceRecord(static_cast<int>(device), channel, Seconds(begin), Seconds(end),
                                          type, searchNumber);
}

int CGlobalLogic::startPlayback(int window, const QList<Olvar_RecordInfo>& records, const QDateTime& seek)
{
    // The engine takes a writable array with a length, so the records are copied and the caller's
    // list stays unchanged. The copy lasts until this method returns.
    std::vector<Olvar_RecordInfo> list(records.begin(), records.end());
    // Without a usable seek time, 0 is passed instead.
    const int64_t seekTime = seek.isNull() || !seek.isValid() ? 0 : seek.toSecsSinceEpoch();
    return Olvar_Client_PlaybackByFile(window, list.data(), static_cast<int>(list.size()), seekTime,
                                       &CGlobalLogic::PlayEndCallBack, this);
}

int CGlobalLogic::stopPlaybackByWnd(int window)
{
    const int result = Olvar_Client_StopPlayback(window);
    // The window is named, so that its page lets the channel play again.
    if (result > 0)
        emit playbackStoped(true, 0, 0, window);
    return result;
}

int CGlobalLogic::pausePlaybackByWnd(int window)
{
    const int result = Olvar_Client_PasuePlayback(window);
    // The new state is asked of the engine after the call instead of being assumed, and only
    // status 2 shows the paused style. When the call fails, the window is shown as stopped.
    if (result > 0)
        emit emitChangedPausedStyle(Olvar_Client_GetPlaybackStatus(window) == 2);
    else
        emit emitChangedStopedStyle(true);
    return result;
}

int CGlobalLogic::fastPlaybackByWnd(int window)
{
    return Olvar_Client_FastPlayback(window);
}

int CGlobalLogic::slowPlaybackByWnd(int window)
{
    return Olvar_Client_SlowPlayback(window);
}

int CGlobalLogic::seekPlaybackByWnd(int window, unsigned int position)
{
    return Olvar_Client_SeekPlayback(window, position);
}

int CGlobalLogic::getPlaybackStaus(int window)
{
    return Olvar_Client_GetPlaybackStatus(window);
}

int CGlobalLogic::playbackNextFrame(int window)
{
    return Olvar_Client_PlaybackNextFrame(window);
}

int CGlobalLogic::playbackPreFrame(int window)
{
    return Olvar_Client_PlaybackPreFrame(window);
}

int CGlobalLogic::getPlayStatus(int window, int* playType)
{
    return Olvar_Client_GetPlayStatus(window, playType);
}

int CGlobalLogic::getPlaySpeed(int window)
{
    return Olvar_Client_GetPlaySpeed(window);
}

int CGlobalLogic::startDownloadRecordFile(Olvar_RecordInfo* record)
{
    const int result = Olvar_Client_StartDownloadRecordFile(record, &CGlobalLogic::PlayEndCallBack, this);
    // Logged only once the engine has accepted the download. The record's times are seconds since
    // the epoch and are turned into local date and time for the log.
    if (result >= 1 && record)
        COperationLog::updateDownloadLogInfo(record->lDevID, record->nChannelNo,
                                             QDateTime::fromSecsSinceEpoch(record->stBeginTime),
                                             QDateTime::fromSecsSinceEpoch(record->stEndTime));
    return result;
}

int CGlobalLogic::downloadRecordByTime(tarOlvar_TimeRecordInfo* request)
{
    // Writes no log record here, unlike startDownloadRecordFile.
    return Olvar_Client_DownloadByTime(request, &CGlobalLogic::PlayEndCallBack, this);
}

int CGlobalLogic::stopDownloadRecordFile(int handle)
{
    return Olvar_Client_StopDownloadRecordFile(handle);
}

int CGlobalLogic::setCapturePath(const QString& path)
{
    return Olvar_Client_SetCapturePath(Local(path).constData());
}

int CGlobalLogic::setDownloadPath(const QString& path)
{
    return Olvar_Client_SetDownloadPath(Local(path).constData());
}

QString CGlobalLogic::getCapturePath()
{
    // Zero-filled, so the path reads as empty if the engine writes nothing.
    char path[kPathBuffer] = {};
    Olvar_Client_GetCapturePath(path, kPathBuffer);
    // The bounded length keeps the read inside the buffer even when the path fills it without a
    // terminator.
    return QString::fromLocal8Bit(path, static_cast<qsizetype>(strnlen(path, kPathBuffer)));
}

QString CGlobalLogic::getDownloadPath()
{
    char path[kPathBuffer] = {};
    Olvar_Client_GetDownloadPath(path, kPathBuffer);
    return QString::fromLocal8Bit(path, static_cast<qsizetype>(strnlen(path, kPathBuffer)));
}

int CGlobalLogic::ChangedRecordFormH264ToAVI(const QString& source, const QString& target)
{
    return Olvar_Client_ChangedRecordFormatFromH264ToAVI(source, target);
}

int CGlobalLogic::addHevloDevice(tagOlvar_HevloDevice device)
{
    return Olvar_Client_AddHevloDevice(device);
}

int CGlobalLogic::getAllHevloDevices(tagOlvar_HevloDevice* devices, int count)
{
    return Olvar_Client_GetAllHevloDevices(devices, count);
}

int CGlobalLogic::addHevloTime(const Olvar_HevloTime* time)
{
    return Olvar_Client_AddHevloTime(time);
}

int CGlobalLogic::removeHevloTime(long device, int channel)
{
    return Olvar_Client_RemoveHevloTime(static_cast<int>(device), channel);
}

int CGlobalLogic::getHevloTimeByIDandChannel(Olvar_HevloTime* time, long device, int channel)
{
    return Olvar_Client_GetHevloTimeByIDandChannel(time, static_cast<int>(device), channel);
}

int CGlobalLogic::setAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char* image, int width,
                                int height)
{
    // Only the pointers travel with the signal, not the faces or the image. Whoever calls this
    // must keep both alive until the receivers are done, which for a queued connection is after
    // this method has returned.
    emit emitSetAiFaceInfo(count, faces, image, width, height);
    return 0;
}

void CGlobalLogic::onGetChannelName(long device, char* names)
{
    // No size goes with the buffer, so the caller must provide room for all the names the engine
    // writes.
    Olvar_Client_GetChannelName(static_cast<int>(device), names);
}

void CGlobalLogic::onGetDecoderStatus(long device, char* status)
{
    // As with the channel names, the buffer's size is not passed, and the caller has to make it
    // large enough.
    Olvar_Client_GetDecoderStatus(static_cast<int>(device), status);
}

void CGlobalLogic::onUpdateTalkStatus(long device, int status)
{
    COperationLog::onUpdateTalkStatus(device, status);
}

// Wraps the engine's own explanation of a stopped login, decoded from the local 8-bit encoding, in
// a translated sentence.
QString CGlobalLogic::loginProblem()
{
    char text[1024] = {};
    Olvar_Client_GetLoginProblem(text, int(sizeof(text)));
    return tr("Login stopped: %1").arg(QString::fromLocal8Bit(text));
}

// Turns an engine result into text for the user. Codes without a case become "Unknown error".
// Methods such as addGroup return a new ID on success, so check for success before passing their
// result: an ID of 3 is no code.
QString CGlobalLogic::parseError(int code)
{
    switch (code) {
    case 1:
        return tr("Success");
    case OLVAR_CLIENT_ERROR_NEED_REBOOT:
        return tr("Saved; it takes effect after the device restarts");
    case -1:
        return tr("Invalid Param");
    case -2:
        return tr("The device does not exist");
    case -3:
        return tr("Offline");
    case -4:
        return tr("Timeout");
    case -5:
        return tr("Could not connect to the server");
    case -6:
        return tr("The group does not exist");
    case -7:
        return tr("Invalid Password");
    case -8:
        return tr("The user does not exist");
    case -12:
        return tr("A device with this name already exists");
    case -13:
        return tr("A device with this IP already exists");
    case -14:
        return tr("The group already exists");
    case -15:
        return tr("No permission");
    case -25:
        return tr("This function is not supported");
    case -27:
        return tr("The user is locked");
    case -28:
        return tr("In the blacklist");
    // The one text that is not fixed: the details are fetched from the engine when the code is
    // translated, not when the login failed.
    case OLVAR_CLIENT_ERROR_DATA_FILE:
        return loginProblem();
    case OLVAR_CLIENT_ERROR_NOT_ONVIF:
        return tr("Not an ONVIF device (HTTP 404)");
    case OLVAR_CLIENT_ERROR_DEVICE_FAULT:
        return tr("The device answered with a fault");
    default:
        return tr("Unknown error");
    }
}

// Upgrades need their own table because the same number can mean something else: -1 is "Invalid
// Param" in parseError but "Device is not connected" here.
QString CGlobalLogic::getUpgradeError(int code)
{
    switch (code) {
    case 1:
        return tr("Success");
    case -1:
        return tr("Device is not connected");
    case -2:
        return tr("The device does not exist");
    case -10008:
        return tr("Could not open the file");
    case -11804:
        return tr("Not enough memory");
    case -11805:
        return tr("Invalid Format");
    case -11806:
        return tr("Updating a part failed");
    case -11807:
        return tr("Invalid hardware");
    case -11808:
        return tr("Invalid vendor");
    case -11809:
        return tr("Incompatible file");
    case -11810:
        return tr("Invalid version");
    case -11811:
        return tr("Invalid Wi-Fi driver");
    default:
        return tr("Unknown error");
    }
}
