/*
 * Turns the callbacks of the client engine into Qt signals, operation log records and operator
 * messages. The callbacks capture their arguments as a CEngineEvent and push it to m_events;
 * dispatch sorts an event by kind, and the method for that kind decodes it with a fromCallback and
 * passes the result on. The on... methods act on results: they restart previews, log alarms and
 * play their sounds, and tell the operator how a command went. m_playbackLogs, guarded by
 * m_playbackLock, keeps what a window plays, so that a playback's end can still write its stop
 * record. Windows lost with a device go to a reconnect list in CGlobalData, from which
 * resumeDevice restarts them.
 */
#include "core/CAlarmSound.h"

#include "FixedText.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/ClientLog.h"
#include "core/events/AlarmEvents.h"
#include "core/events/AppEvents.h"
#include "core/events/ConfigureEvents.h"
#include "core/events/DeviceEvents.h"
#include "core/events/LiveViewEvents.h"
#include "core/events/PlaybackEvents.h"
#include "core/events/RecordEvents.h"
#include "ini/CMainIni.h"
#include "ini/DamagedFileNotice.h"

#include "CDataFileCheck.h"

#include <QDebug>

namespace {

// The playback button state of a window whose device was lost.
constexpr int32_t kPlaybackLost = 2;
// Set-config answers for this kind change the channel names.
constexpr int32_t kOutputModeConfigKind = 42;

// The window parameter: the channel in the top 8 bits, the device id in the low 24.
long WindowParam(int32_t device, int32_t channel)
{
    // Both values become unsigned first, so that a channel of 128 or more does not shift into a
    // sign bit and a negative device id cannot spill into the channel bits. Device 5 with channel
    // 2 gives 0x02000005.
    return static_cast<long>((static_cast<uint32_t>(channel) << 24) |
                             (static_cast<uint32_t>(device) & 0xFFFFFFu));
}

// Decodes with the system's 8-bit encoding. Text that is UTF-8 whatever the system, such as the
// name in onNotifySynTimeResult, must not go through here.
QString LocalText(const QByteArray& text)
{
    return QString::fromLocal8Bit(text);
}

// A type without a case counts as switched off, so dispatchAlarm drops it. A new alarm type needs
// a case here before it can reach the list, the log or the sound.
bool AlarmEnabled(int type)
{
    switch (type) {
    case AlarmType_Motion:
        return CMainIni::isEnableMotionDetect();
    case AlarmType_Loss:
        return CMainIni::isEnableVideoLoss();
    case AlarmType_Blind:
        return CMainIni::isEnableBlindDetect();
    case AlarmType_Sensor:
        return CMainIni::isEnableIOAlarm();
    default:
        return false;
    }
}

// The alarm's time is in seconds since the epoch and is split into local date and time parts, with
// the month counted from 1. Fields not set here stay zero, so the description is empty until
// dispatchAlarm fills it for a folded alarm.
Olvar_LogInfo AlarmRecord(const AlarmEvent& alarm)
{
    Olvar_LogInfo info{};
    info.type = LogTypeAlarm;
    info.subType = alarm.type;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(alarm.time);
    info.time.year = at.date().year();
    info.time.month = at.date().month();
    info.time.day = at.date().day();
    info.time.hour = at.time().hour();
    info.time.minute = at.time().minute();
    info.time.second = at.time().second();
    info.lDevID = alarm.device;
    info.nChannel = alarm.channel;
    info.nNo = -1;
    info.DescrType = alarm.descrType;
    return info;
}

// The sound file of an alarm type, empty when its sound is off.
QString AlarmSoundFile(int type)
{
    switch (type) {
    case AlarmType_Loss:
        return CMainIni::isEnableSoundVL() ? QStringLiteral("lost.wav") : QString();
    case AlarmType_Sensor:
        return CMainIni::isEnableSoundIOAlarm() ? QStringLiteral("outAlarm.wav") : QString();
    case AlarmType_Motion:
        return CMainIni::isEnableSoundMD() ? QStringLiteral("motion.wav") : QString();
    case AlarmType_Blind:
        return CMainIni::isEnableSoundBD() ? QStringLiteral("cover.wav") : QString();
    default:
        return {};
    }
}

} // namespace

// The engine knows no object, so user carries the CGlobalLogic to deliver to; with a null user the
// event is dropped. Searches, user configuration and record queries are left out here and never
// reach dispatch. No signal is emitted on this path: the arguments are only captured and queued.
void CGlobalLogic::ClientMsgCallback(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b,
                                     char* data, char* data2, uint32_t c, void* user)
{
    auto* self = static_cast<CGlobalLogic*>(user);
    if (!self || kind == Msg_SearchDevice || kind == Msg_UserConfig || kind == Msg_QueryRecords)
        return;
    self->m_events->push(CEngineEvent::capture(kind, event, device, a, b, data, data2, c));
}

// Borrows the general event layout: the window travels in the device place, the position in the
// first value and the time in the unsigned 32-bit value, which keeps only its low 32 bits.
// PlaybackPositionEvent::fromCallback must read them from the same places.
void CGlobalLogic::PlayEndCallBack(int32_t window, int32_t position, int64_t time, void* user)
{
    auto* self = static_cast<CGlobalLogic*>(user);
    if (!self)
        return;
    self->m_events->push(CEngineEvent::capture(PlaybackPositionEvent::kKind, 0, window, position, 0, nullptr,
                                               nullptr, static_cast<uint32_t>(time)));
}

// Gives 0 for a window without an entry, 2 for a playback from source 0 and 1 for one from another
// source, as stepPlaybackLogState stored it.
int CGlobalLogic::playbackLogState(int window) const
{
    QMutexLocker lock(&m_playbackLock);
    const auto it = m_playbackLogs.find(window);
    return it == m_playbackLogs.end() ? 0 : it->second.state;
}

// Routes one captured event by its kind; kinds without a case are dropped silently. The
// dispatchers it calls do the same with event numbers they do not know, so a new engine event has
// no effect until it gets a case.
void CGlobalLogic::dispatch(const CEngineEvent& e)
{
    switch (e.kind) {
    case PlaybackPositionEvent::kKind: {
        const auto played = PlaybackPositionEvent::fromCallback(e);
        emit playbackTimePos(played.window, played.position, played.time);
        // Position -1 marks the end of the playback. Listeners get it through the signal first,
        // then the window's log entry is closed.
        if (played.position == -1)
            playbackEnded(played.window);
        break;
    }
    case Msg_DeviceControl:
        dispatchDeviceControl(e);
        break;
    case Msg_ChannelControl:
        dispatchChannelControl(e);
        break;
    case Msg_VideoWindowControl:
        dispatchVideoWindowControl(e);
        break;
    case Msg_DeviceRemoteConfig:
        dispatchRemoteConfig(e);
        break;
    case AppMessageEvent::kKind:
        // Event 1 is the engine's message to the operator; event 0 a failure of its stores, which the
        // operator must hear of too.
        if (e.event == 0 || e.event == 1)
            emit operatorMessage(LocalText(AppMessageEvent::fromCallback(e).text));
        else if (e.event == CDataFileCheck::kSetAsideEvent)
            ShowDamagedFileNotice(LocalText(AppMessageEvent::fromCallback(e).text));
        break;
    case AlarmEvent::kKind:
        dispatchAlarm(e);
        break;
    default:
        break;
    }
}

// info has no initial value, so it may be sent on only when getDeviceInfo reports success with a
// result above 0.
void CGlobalLogic::emitDeviceInfo(long device)
{
    Olvar_DeviceInfo info;
    if (getDeviceInfo(device, &info) > 0)
        emit updateDeviceInfo(info);
}

// Handles what concerns a device as a whole: its connection, talk, reboot, clock, logs, record
// search and address. Most cases decode and emit; talk and clock results go straight to the
// handler methods, and recording starts and stops go to the operation log.
void CGlobalLogic::dispatchDeviceControl(const CEngineEvent& e)
{
    switch (e.event) {
    case DeviceControlEvent_ModifyDevice:
        emitDeviceInfo(e.device);
        break;
    case DeviceConnectEvent::kEvent: {
        const auto connect = DeviceConnectEvent::fromCallback(e);
        // Every positive status is folded to 1, since onUpdateDeviceStatus takes exactly 1 as
        // connected. A status of 3 is sent as 1, while 0 and negative values pass unchanged.
        emit updateDeviceStatus(connect.device, connect.status > 0 ? 1 : connect.status);
        emitDeviceInfo(connect.device);
        break;
    }
    case DeviceControlEvent_Disconnent:
        emit updateDeviceStatus(e.device, 0);
        break;
    case DeviceControlEvent_StartTalk:
        onUpdateTalkStatus(e.device, 1);
        break;
    case DeviceControlEvent_StopTalk:
        onUpdateTalkStatus(e.device, 0);
        break;
    case DeviceResultEvent::kRebootEvent: {
        const auto reboot = DeviceResultEvent::fromCallback(e);
        emit notifyRebootResult(reboot.device, reboot.result);
        break;
    }
    case DeviceResultEvent::kSynTimeEvent: {
        const auto synced = DeviceResultEvent::fromCallback(e);
        onNotifySynTimeResult(synced.device, synced.result);
        break;
    }
    case DeviceLogEvent::kEvent: {
        const auto found = DeviceLogEvent::fromCallback(e);
        // An answer without a log entry is dropped together with its result.
        if (found.hasLog)
            emit deviceLogInfoSearch(found.log, found.result);
        break;
    }
    case DeviceLogButtonsEvent::kEvent: {
        const auto buttons = DeviceLogButtonsEvent::fromCallback(e);
        emit emitLoginfoDeviceBtnState(buttons.device, buttons.previous, buttons.next);
        break;
    }
    case RecordSearchEvent::kEvent: {
        // A found record carries its entry; the search's end carries none and the count found (or
        // the failure) as its result.
        const auto found = RecordSearchEvent::fromCallback(e);
        emit recordSearched(found.device, found.channel, found.record, found.result);
        break;
    }
    case RecordLogEvent::kStartEvent: {
        const auto started = RecordLogEvent::fromCallback(e);
        COperationLog::updateStartOrStopRecordLogInfo(started.device, started.channel,
                                                      LogType_Operation_StartRecord, started.value);
        break;
    }
    case RecordLogEvent::kStopEvent: {
        const auto stopped = RecordLogEvent::fromCallback(e);
        COperationLog::updateStartOrStopRecordLogInfo(stopped.device, stopped.channel,
                                                      LogType_Operation_StopRecord, stopped.value);
        break;
    }
    case DeviceResultEvent::kAutoAddressEvent: {
        const auto address = DeviceResultEvent::fromCallback(e);
        emit updateGetAutoGetAddressInfo(address.device, address.result);
        break;
    }
    case DeviceResultEvent::kModifyIpEvent: {
        const auto modified = DeviceResultEvent::fromCallback(e);
        // Two signals carry the same answer, so a change to what is sent must be made in both.
        emit updateModifyDeviceIPResult(modified.device, modified.result);
        emit updateModifyDeviceIPResultOnTableView(modified.device, modified.result);
        break;
    }
    default:
        break;
    }
}

void CGlobalLogic::dispatchChannelControl(const CEngineEvent& e)
{
    switch (e.event) {
    case ChannelConnectEvent::kEvent: {
        const auto connect = ChannelConnectEvent::fromCallback(e);
        // On success the stream itself serves as the status, 0 for the main and 1 for the sub
        // stream. Any negative result becomes -1, for which COperationLog::RealPlayRecord makes no
        // record.
        emit updateRealPlayStatus(connect.device, connect.channel, connect.result < 0 ? -1 : connect.stream);
        break;
    }
    case ChannelDisconnectEvent::kEvent: {
        const auto disconnect = ChannelDisconnectEvent::fromCallback(e);
        emit updateRealPlayStatus(disconnect.device, disconnect.channel, StreamType_Close);
        break;
    }
    case ChannelLostEvent::kEvent: {
        const auto lost = ChannelLostEvent::fromCallback(e);
        emit closeVideoByDeviceDisConnect(lost.device, lost.channel, lost.window, lost.stream);
        break;
    }
    default:
        break;
    }
}

// Handles what happens in a video window: previews, snapshots, recording, playback, downloads and
// picture data. It also feeds the operation log with playback, PTZ, sound, colour, login and view
// records.
void CGlobalLogic::dispatchVideoWindowControl(const CEngineEvent& e)
{
    switch (e.event) {
    case VideoWindowEvent::kShowEvent: {
        const auto shown = VideoWindowEvent::fromCallback(e);
        // The device id loses all but its low 24 bits in the packed parameter, while the fish-eye
        // signal after it carries device and channel whole.
        emit showVideoRsp(shown.window, WindowParam(shown.device, shown.channel));
        emit showFishEyeEnable(shown.window, shown.device, shown.channel);
        break;
    }
    case VideoWindowEvent::kCloseEvent: {
        const auto closed = VideoWindowEvent::fromCallback(e);
        emit closeVideoRsp(closed.window);
        emit showFishEyeEnable(closed.window, closed.device, closed.channel);
        break;
    }
    case CaptureEvent::kEvent: {
        const auto capture = CaptureEvent::fromCallback(e);
        // A missing path means that the snapshot failed. Otherwise the window picks the signal:
        // window 3 gives capturePicture, window -1 gives capturePictureByDeviceConfig.
        if (!capture.path)
            emit operatorMessage(tr("Could not take the snapshot"));
        else if (capture.window >= 0)
            emit capturePicture(capture.device, capture.channel, capture.window, LocalText(*capture.path));
        else
            emit capturePictureByDeviceConfig(capture.device, capture.channel, capture.window,
                                              LocalText(*capture.path));
        break;
    }
    // The engine gives the state or result in the text place or, as ours does, in value 3.
    case RecordStateEvent::kStartEvent: {
        const auto started = RecordStateEvent::fromCallback(e);
        // The flag tells whether the window records now, so one non-zero value in either place is
        // enough to make it true.
        emit updateRecordStatus(started.device, started.channel, started.window,
                                started.textResult || started.result);
        break;
    }
    case RecordStateEvent::kStopEvent: {
        const auto stopped = RecordStateEvent::fromCallback(e);
        // Here a non-zero value means that the stop worked, hence the negation: 1 in either place
        // sends false, not recording. Only when both are zero did the stop fail, and the window is
        // still reported as recording.
        emit updateRecordStatus(stopped.device, stopped.channel, stopped.window,
                                !stopped.textResult && !stopped.result);
        break;
    }
    case VideoSizeEvent::kEvent: {
        const auto size = VideoSizeEvent::fromCallback(e);
        emit resolutionChanged(size.window, size.width, size.height);
        break;
    }
    case PlaybackWindowEvent::kOpenEvent: {
        const auto opened = PlaybackWindowEvent::fromCallback(e);
        emit openPlaybackRsp(opened.window, WindowParam(opened.device, opened.channel));
        break;
    }
    case PlaybackWindowEvent::kCloseEvent:
        emit closePlayBackRsp(PlaybackWindowEvent::fromCallback(e).window);
        break;
    case DownloadPosEvent::kFileEvent: {
        // Not const, because data() has to give writable pointers. They point into pos and end
        // with this case, so a receiver must use or copy the texts during the emit and cannot be
        // reached through a queued connection.
        auto pos = DownloadPosEvent::fromCallback(e);
        emit updateDownloadFilesPos(pos.device, pos.channel, pos.id, pos.record.data(), pos.download.data(),
                                    static_cast<long>(pos.progress));
        break;
    }
    case DownloadPosEvent::kTimeEvent: {
        const auto pos = DownloadPosEvent::fromCallback(e);
        // Sends QString copies, so unlike the file signal above it holds no pointers into the
        // event. The order differs as well: pos.download comes before pos.record here.
        emit downloadByTimePosChanged(pos.device, pos.channel, pos.id, LocalText(pos.download),
                                      LocalText(pos.record), static_cast<long>(pos.progress));
        break;
    }
    case DownloadStateEvent::kFileEvent: {
        const auto state = DownloadStateEvent::fromCallback(e);
        // An event without a file name sends a null pointer, which receivers must expect. The name
        // is valid only while the signal is being delivered. The download by time below sends an
        // empty string instead.
        emit updateDownloadFileState(state.device, state.channel,
                                     state.file ? state.file->constData() : nullptr, state.state);
        break;
    }
    case DownloadStateEvent::kTimeEvent: {
        const auto state = DownloadStateEvent::fromCallback(e);
        emit downloadByTimeState(state.device, state.channel, LocalText(state.file.value_or(QByteArray())),
                                 state.state);
        break;
    }
    case PlaybackPausedEvent::kEvent: {
        const auto paused = PlaybackPausedEvent::fromCallback(e);
        // A pause passes started as false, so an entry that the window already has keeps its
        // source, device and channel.
        stepPlaybackLogState(paused.window, paused.device, paused.channel, paused.source, false);
        break;
    }
    case PlaybackButtonEvent::kEvent: {
        const auto button = PlaybackButtonEvent::fromCallback(e);
        // State 0 means that playback runs; any other state means that it has stopped. The first
        // signal therefore carries state != 0 and the second the opposite.
        emit playbackStoped(button.state != 0, button.device, button.channel, button.window);
        emit emitChangedPausedStyle(button.state == 0);
        if (button.state == kPlaybackLost) {
            Olvar_DeviceInfo device;
            getDeviceInfo(button.device, &device);
            // Channels count from 0 in the code and from 1 for the operator, so channel 0 is shown
            // as 1.
            emit operatorMessage(tr("Device %1 channel %2 stopped answering: its playback has stopped")
                                     .arg(ReadFixedText(device.name))
                                     .arg(button.channel + 1));
        }
        // State 0 writes a start record and any other state, a lost device included, a stop
        // record. This has to stay paired with the entry kept below: a start adds one, a stop
        // removes it.
        COperationLog::updatePlaybackState(button.device, button.channel, button.state,
                                           static_cast<int>(button.source));
        // stepPlaybackLogState takes m_playbackLock itself, so the lock is held only in the other
        // branch and not around both.
        if (button.state == 0) {
            stepPlaybackLogState(button.window, button.device, button.channel, button.source, true);
        } else {
            // Its stop record is written: the end of the file that may follow writes none again.
            QMutexLocker lock(&m_playbackLock);
            m_playbackLogs.erase(button.window);
        }
        break;
    }
    case PlaybackSpeedEvent::kEvent: {
        const auto speed = PlaybackSpeedEvent::fromCallback(e);
        // The engine reports one speed whether it rose or fell, so both signals get the same
        // value.
        emit playbackFastedSpeed(speed.speed);
        emit playbackSlowedSpeed(speed.speed);
        break;
    }
    case ChangeSplitEvent::kEvent:
        // The split change matters only to a running tour; without a tour widget the event is
        // ignored.
        if (_widgetPlayTour)
            emit tourChangeWindowMode(ChangeSplitEvent::fromCallback(e).windowMode);
        break;
    case PtzControlResultEvent::kEvent: {
        const auto ptz = PtzControlResultEvent::fromCallback(e);
        COperationLog::updatePtzControlResult(ptz.device, ptz.channel, ptz.value, ptz.result);
        break;
    }
    case SoundStateEvent::kEvent: {
        const auto sound = SoundStateEvent::fromCallback(e);
        COperationLog::updateSoundResult(sound.device, sound.channel, sound.state, sound.result);
        break;
    }
    case VideoColorEvent::kEvent: {
        const auto color = VideoColorEvent::fromCallback(e);
        COperationLog::updateVideoColorResult(color.device, color.channel, color.value);
        break;
    }
    case VideoWindowControlEvent_GetLoginLogInfo:
        COperationLog::updateLoginLogInfo();
        break;
    case RemovedViewEvent::kEvent: {
        auto removed = RemovedViewEvent::fromCallback(e);
        // The address of removed.project is never null, so the null check in
        // updateRemoveViewLoginfo cannot tell that the project is missing. This flag has to.
        if (removed.hasProject)
            COperationLog::updateRemoveViewLoginfo(&removed.project);
        break;
    }
    case VideoPictureEvent::kEvent: {
        auto shown = VideoPictureEvent::fromCallback(e);
        // The picture pointer is null when the event brought no data, and otherwise points into
        // shown. Receivers must check it and copy the bytes before they return.
        emit showVideoPicture(shown.device, shown.picture ? shown.picture->data() : nullptr, shown.size,
                              shown.channel, shown.value, shown.result);
        break;
    }
    default:
        break;
    }
}

// Handles answers to reading and writing a device's configuration, and the progress of upgrades.
// Results are passed on unjudged, so receivers have to check them.
void CGlobalLogic::dispatchRemoteConfig(const CEngineEvent& e)
{
    switch (e.event) {
    case ConfigReadEvent::kEvent: {
        const auto read = ConfigReadEvent::fromCallback(e);
        emit deviceConfigUpdated(read.device, read.channel, read.type, read.config, read.size, read.result);
        break;
    }
    case ConfigSavedEvent::kEvent: {
        const auto saved = ConfigSavedEvent::fromCallback(e);
        // A save of this kind sends two signals, first the one for the changed names, then the
        // general one that every kind gets with its result.
        if (saved.type == kOutputModeConfigKind)
            emit outputModeConfigChanged(saved.device, saved.channel);
        emit deviceConfigSaved(saved.device, saved.channel, saved.type, saved.result);
        break;
    }
    case QualifiedRateEvent::kEvent: {
        // The rates are passed as a pointer into this local, or as null when there are none, so
        // they must be read during the emit. The bit rate event below works the same way but puts
        // the count after the pointer.
        auto rate = QualifiedRateEvent::fromCallback(e);
        emit getQualifiedRate(rate.device, rate.channel, rate.count,
                              rate.rates ? rate.rates->data() : nullptr);
        break;
    }
    case EncodeBitRateEvent::kEvent: {
        auto rate = EncodeBitRateEvent::fromCallback(e);
        emit deviceConfigGetEncodeBitRateValue(rate.device, rate.channel, rate.type,
                                               rate.rates ? rate.rates->data() : nullptr, rate.count);
        break;
    }
    case ChannelNamesEvent::kEvent: {
        const auto names = ChannelNamesEvent::fromCallback(e);
        emit updateChannelNames(names.device, names.names, names.result);
        break;
    }
    case DecoderStatusEvent::kEvent: {
        const auto status = DecoderStatusEvent::fromCallback(e);
        emit updateDecoderStatus(status.device, status.status, status.result);
        break;
    }
    case FishEyeEnableEvent::kEvent: {
        const auto fishEye = FishEyeEnableEvent::fromCallback(e);
        emit updateFishEyeEnable(fishEye.device, fishEye.enabled, fishEye.mode, fishEye.result);
        break;
    }
    case UpgradeProgressEvent::kEvent: {
        const auto upgrade = UpgradeProgressEvent::fromCallback(e);
        // Type 2 goes to the batch upgrade's signal, every other type to the single device's
        // signal with its type passed along.
        if (upgrade.type == 2)
            emit updateDeviceBatchUpgradeProgress(upgrade.device, static_cast<long>(upgrade.progress), 2,
                                                  upgrade.result, upgrade.value1, upgrade.value2);
        else
            emit updateDeviceUpgradeProgress(upgrade.device, static_cast<long>(upgrade.progress),
                                             upgrade.type, upgrade.result, upgrade.value1, upgrade.value2);
        break;
    }
    default:
        break;
    }
}

// The enable check comes first, so a switched-off alarm type is neither listed nor logged, and
// makes no sound.
void CGlobalLogic::dispatchAlarm(const CEngineEvent& e)
{
    const auto alarm = AlarmEvent::fromCallback(e);
    if (!AlarmEnabled(alarm.type))
        return;
    // With a count of 1 the description stays empty. With a count of 5 it holds the folded text
    // for 5, while time, device and channel are those of this event.
    Olvar_LogInfo record = AlarmRecord(alarm);
    // A flood of one source reaches the list and the log as its latest alarm, saying how many it stands for.
    if (e.nCount > 1)
        CopyFixedText(record.DescrInfo, CSqlLogManager::foldedText(e.nCount));
    emit alarmInfo(record);
}

// Remembers what a window plays so that playbackEnded can write the matching stop record. The
// source is stored as a state, 2 for source 0 and 1 for any other, because 0 already means that
// nothing is known of the window.
void CGlobalLogic::stepPlaybackLogState(int window, long device, int channel, uint32_t source, bool started)
{
    QMutexLocker lock(&m_playbackLock);
    // A playback's start sets what the window plays, whatever it played before; a pause keeps it.
    SPlaybackLog& log = m_playbackLogs[window];
    // A window without an entry has just got one with state 0, so a pause that arrives before any
    // start still fills it in. A later pause changes nothing.
    if (started || log.state == 0)
        log = {source == 0 ? 2 : 1, device, channel};
}

// Writes the stop record of a playback that ran to its end. A window without an entry was already
// closed by a button event or by an earlier end, so a second record is never written for the same
// entry.
void CGlobalLogic::playbackEnded(int window)
{
    SPlaybackLog log;
    {
        // The entry is copied and removed under one lock, so two ends of the same window cannot
        // both find it. The lock is released before the record is written, which keeps the log's
        // work out of it.
        QMutexLocker lock(&m_playbackLock);
        const auto it = m_playbackLogs.find(window);
        if (it == m_playbackLogs.end())
            return;
        log = it->second;
        m_playbackLogs.erase(it);
    }
    // Source 0 is a local recording, 1 a device's.
    COperationLog::updatePlaybackState(log.device, log.channel, 1, log.state == 2 ? 0 : 1);
}

// Only 1 counts as connected; 0 and negative values all take the disconnect path. Listeners hear
// of the connection before resumeDevice starts any preview.
void CGlobalLogic::onUpdateDeviceStatus(long device, int status)
{
    if (status == 1) {
        emit deviceConnected(device);
        resumeDevice(device);
    } else {
        emit deviceDisconected(device);
    }
    emit updateDeviceDisconnectStatus(device, status);
}

// Drops whatever entry the window had before adding the new one, so the table does not keep the
// old preview beside it. Mind the argument order: the table takes the channel before the window,
// the engine call the window before the channel.
void CGlobalLogic::restartWindow(long device, int channel, int window, int stream)
{
    CGlobalData* data = CGlobalData::Instance();
    data->RemoveRealPlayingDevice(window);
    data->InsertRealPlayingDevice(device, channel, window, stream, false, false);
    Olvar_Client_StartPreview(static_cast<int>(device), window, channel, stream, false);
}

// Restarts the previews of a device that is back. For each channel a saved preview to resume goes
// first; only without one is the reconnect list asked. A window that already plays is left alone
// in both cases.
void CGlobalLogic::resumeDevice(long device)
{
    Olvar_DeviceInfo info;
    if (getDeviceInfo(device, &info) <= 0)
        return;
    CGlobalData* data = CGlobalData::Instance();
    // Analog and digital channels share one numbering from 0: with 4 analog and 2 digital channels
    // the loop covers 0 to 5.
    for (int i = 0; i < info.analogChanNum + info.digtalChanNum; ++i) {
        int window = 0, stream = 0;
        bool record = false, audio = false;
        if (data->IsResumePreview() &&
            data->NeedResumePreview(device, i, &window, &stream, &record, &audio)) {
            if (!Olvar_Client_IsWindowPlaying(window))
                restartWindow(device, i, window, stream);
            continue;
        }
        const bool found = data->IsRealPlayReconnectItem(device, i, &window, &stream);
        qCDebug(lcClientVideo) << "device " << device << "channel " << i << "WndNo " << window
                               << "need reconnect real play = " << found;
        if (!found)
            continue;
        // The item is removed even if its window turns out to be playing. Left in the list, it
        // would be found again at the next reconnect and could restart a preview nobody waits for.
        data->RemoveRealPlayReconnectItem(device, i);
        if (Olvar_Client_IsWindowPlaying(window)) {
            qCDebug(lcClientVideo) << "window playing " << window;
        } else {
            restartWindow(device, i, window, stream);
            qCDebug(lcClientVideo) << "start real play window no = " << window;
        }
    }
}

// Status 0 and 1 are the two streams starting, StreamType_Close is the stop. Any other status
// returns early, so neither a signal nor a log record results from it.
void CGlobalLogic::onUpdateRealPlayStatus(long device, int channel, int status)
{
    if (status == 0 || status == 1)
        emit realPlayStarted(device, channel, status);
    else if (status == StreamType_Close)
        emit realPlayStoped(device, channel);
    else
        return;
    COperationLog::updateRealPlayStatus(device, channel, status);
}

// Takes the window out of the playing table, stops its preview and puts it on the reconnect list.
// resumeDevice finds the item there by device and channel when the device connects again, and
// restarts the same window and stream.
void CGlobalLogic::onCloseVideoByDeviceDisConnect(long device, int channel, int window, int stream)
{
    CGlobalData* data = CGlobalData::Instance();
    data->RemoveRealPlayingDevice(window);
    Olvar_Client_StopPreviewByWnd(window);
    data->AddRealPlayReconnectItem(
        new REAL_PLAY_INFO{static_cast<int32_t>(device), channel, window, stream, false, false});
}

// Motion alarms are not written to the log but still sound. The file name is empty when the type's
// sound is off or when it has none, and then nothing is played.
void CGlobalLogic::onAlarmInfo(Olvar_LogInfo info)
{
    if (info.subType != AlarmType_Motion)
        CSqlLogManager::Instance()->writeLog(info);
    const QString file = AlarmSoundFile(info.subType);
    if (!file.isEmpty())
        CAlarmSound::Instance()->play(CGlobalData::Instance()->GetSoundPath() + file);
}

void CGlobalLogic::onNotifySynTimeResult(long device, int result)
{
    // If the device cannot be looked up, its id stands in for the name, so the operator still
    // learns which device the message is about.
    Olvar_DeviceInfo info{};
    const QString name =
        getDeviceInfo(device, &info) > 0 ? QString::fromUtf8(info.name) : QString::number(device);
    if (result > 0)
        emit operatorMessage(tr("%1: the device's time is set to this computer's time").arg(name));
    else
        emit operatorMessage(tr("%1: could not set the device's time").arg(name));
}

// Only a result above 0 counts as success; 0 and negative values go to parseError for the reason
// shown.
void CGlobalLogic::onNotifyRebootResult(long, int result)
{
    if (result > 0)
        emit operatorMessage(tr("Device rebooted"));
    else
        emit operatorMessage(tr("Could not reboot: %1").arg(parseError(result)));
}
