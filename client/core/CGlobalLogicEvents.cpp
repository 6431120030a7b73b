#include "core/CAlarmSound.h"

#include "FixedText.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/ClientLog.h"
#include "ini/CMainIni.h"
#include "ini/DamagedFileNotice.h"

#include "CDataFileCheck.h"

#include <QDebug>

#include <cstring>

namespace {

// Progress of playbacks and downloads travels through the event queue under a kind of its own.
constexpr int32_t kPlayEndKind = -1;
// The playback button state of a window whose device was lost.
constexpr int32_t kPlaybackLost = 2;
// Set-config answers for this kind change the channel names.
constexpr int32_t kOutputModeConfigKind = 42;

// The window parameter: the channel in the top 8 bits, the device id in the low 24.
long WindowParam(int32_t device, int32_t channel)
{
    return static_cast<long>((static_cast<uint32_t>(channel) << 24) |
                             (static_cast<uint32_t>(device) & 0xFFFFFFu));
}

int AsInt(intptr_t value)
{
    return static_cast<int>(value);
}

QString LocalText(const QByteArray& text)
{
    return QString::fromLocal8Bit(text);
}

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

Olvar_LogInfo AlarmRecord(const CEngineEvent& e)
{
    Olvar_LogInfo info{};
    info.type = LogTypeAlarm;
    info.subType = e.event;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(e.b);
    info.time.year = at.date().year();
    info.time.month = at.date().month();
    info.time.day = at.date().day();
    info.time.hour = at.time().hour();
    info.time.minute = at.time().minute();
    info.time.second = at.time().second();
    info.lDevID = e.device;
    info.nChannel = e.a;
    info.nNo = -1;
    info.DescrType = AsInt(e.data);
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

void CGlobalLogic::ClientMsgCallback(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b,
                                     char* data, char* data2, uint32_t c, void* user)
{
    auto* self = static_cast<CGlobalLogic*>(user);
    if (!self || kind == Msg_SearchDevice || kind == Msg_UserConfig || kind == Msg_QueryRecords)
        return;
    self->m_events->push(CEngineEvent::capture(kind, event, device, a, b, data, data2, c));
}

void CGlobalLogic::PlayEndCallBack(int32_t window, int32_t position, int64_t time, void* user)
{
    auto* self = static_cast<CGlobalLogic*>(user);
    if (!self)
        return;
    CEngineEvent e;
    e.kind = kPlayEndKind;
    e.device = window;
    e.a = position;
    e.c = static_cast<uint32_t>(time);
    self->m_events->push(std::move(e));
}

int CGlobalLogic::playbackLogState() const
{
    QMutexLocker lock(&m_playbackLock);
    return nOnePlayBack;
}

void CGlobalLogic::dispatch(const CEngineEvent& e)
{
    switch (e.kind) {
    case kPlayEndKind:
        emit playbackTimePos(e.device, e.a, static_cast<int32_t>(e.c));
        if (e.a == -1)
            playbackEnded();
        break;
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
    case Msg_AppError:
        // Event 1 is the engine's message to the operator; event 0 a failure of its stores, which the
        // operator must hear of too.
        if (e.event == 0 || e.event == 1)
            emit operatorMessage(LocalText(e.copy));
        else if (e.event == CDataFileCheck::kSetAsideEvent)
            ShowDamagedFileNotice(LocalText(e.copy));
        break;
    case Msg_Alarm:
        dispatchAlarm(e);
        break;
    default:
        break;
    }
}

void CGlobalLogic::emitDeviceInfo(long device)
{
    Olvar_DeviceInfo info;
    if (getDeviceInfo(device, &info) > 0)
        emit updateDeviceInfo(info);
}

void CGlobalLogic::dispatchDeviceControl(const CEngineEvent& e)
{
    switch (e.event) {
    case DeviceControlEvent_ModifyDevice:
        emitDeviceInfo(e.device);
        break;
    case DeviceControlEvent_Connect:
        emit updateDeviceStatus(e.device, e.b > 0 ? 1 : e.b);
        emitDeviceInfo(e.device);
        break;
    case DeviceControlEvent_Disconnent:
        emit updateDeviceStatus(e.device, 0);
        break;
    case DeviceControlEvent_StartTalk:
        onUpdateTalkStatus(e.device, 1);
        break;
    case DeviceControlEvent_StopTalk:
        onUpdateTalkStatus(e.device, 0);
        break;
    case DeviceControlEvent_Reboot:
        emit notifyRebootResult(e.device, e.b);
        break;
    case DeviceControlEvent_SynSystemTime:
        onNotifySynTimeResult(e.device, e.b);
        break;
    case DeviceControlEvent_QueryDeviceLog:
        if (e.copy.size() == static_cast<qsizetype>(sizeof(Olvar_LogInfo))) {
            Olvar_LogInfo info;
            std::memcpy(&info, e.copy.constData(), sizeof(info));
            emit deviceLogInfoSearch(info, e.b);
        }
        break;
    case DeviceControlEvent_QueryDeviceLog_GetBtnState:
        emit emitLoginfoDeviceBtnState(e.device, e.a, e.b);
        break;
    case DeviceControlEvent_QueryDeviceRecord: {
        // A found record carries its entry; the search's end carries none and the count found (or
        // the failure) in b.
        Olvar_RecordInfo record{};
        if (e.copy.size() == static_cast<qsizetype>(sizeof(record)))
            std::memcpy(&record, e.copy.constData(), sizeof(record));
        emit recordSearched(e.device, e.a, record, e.b);
        break;
    }
    case DeviceControlEvent_GetStartRecordLogInfo:
        COperationLog::updateStartOrStopRecordLogInfo(e.device, e.a, LogType_Operation_StartRecord, e.b);
        break;
    case DeviceControlEvent_GetStopRecordLogInfo:
        COperationLog::updateStartOrStopRecordLogInfo(e.device, e.a, LogType_Operation_StopRecord, e.b);
        break;
    case DeviceControlEvent_GetAutoGetAddressInfo:
        emit updateGetAutoGetAddressInfo(e.device, e.b);
        break;
    case DeviceControlEvent_UpdateModifyDeviceIPResult:
        emit updateModifyDeviceIPResult(e.device, e.b);
        emit updateModifyDeviceIPResultOnTableView(e.device, e.b);
        break;
    default:
        break;
    }
}

void CGlobalLogic::dispatchChannelControl(const CEngineEvent& e)
{
    switch (e.event) {
    case ChannelControlEvent_Connect:
        emit updateRealPlayStatus(e.device, e.a, static_cast<int32_t>(e.c) < 0 ? -1 : e.b);
        break;
    case ChannelControlEvent_DisConnect:
        emit updateRealPlayStatus(e.device, e.a, StreamType_Close);
        break;
    case ChannelControlEvent_DisConnectByDevice:
        emit closeVideoByDeviceDisConnect(e.device, e.a, e.b, static_cast<int>(e.c));
        break;
    default:
        break;
    }
}

void CGlobalLogic::dispatchVideoWindowControl(const CEngineEvent& e)
{
    switch (e.event) {
    case VideoWindowControlEvent_ShowVideo:
        emit showVideoRsp(e.b, WindowParam(e.device, e.a));
        emit showFishEyeEnable(e.b, e.device, e.a);
        break;
    case VideoWindowControlEvent_CloseVideo:
        emit closeVideoRsp(e.b);
        emit showFishEyeEnable(e.b, e.device, e.a);
        break;
    case VideoWindowControlEvent_Caputure:
        if (!e.hasData())
            emit operatorMessage(tr("Could not take the snapshot"));
        else if (e.b >= 0)
            emit capturePicture(e.device, e.a, e.b, LocalText(e.copy));
        else
            emit capturePictureByDeviceConfig(e.device, e.a, e.b, LocalText(e.copy));
        break;
    // The engine gives the state or result in the text place or, as ours does, in value 3.
    case VideoWindowControlEvent_RecordStart:
        emit updateRecordStatus(e.device, e.a, e.b, e.hasData() || e.c != 0);
        break;
    case VideoWindowControlEvent_RecordStop:
        emit updateRecordStatus(e.device, e.a, e.b, !e.hasData() && e.c == 0);
        break;
    case VideoWindowControlEvent_VideoChangeSize:
        emit resolutionChanged(e.device, e.a, e.b);
        break;
    case VideoWindowControlEvent_OpenPlayBackVideo:
        emit openPlaybackRsp(e.b, WindowParam(e.device, e.a));
        break;
    case VideoWindowControlEvent_ClosePlayBackVideo:
        emit closePlayBackRsp(e.b);
        break;
    case VideoWindowControlEvent_GetDownloadFilePos: {
        QByteArray record = e.copy, download = e.copy2;
        emit updateDownloadFilesPos(e.device, e.a, e.b, record.data(), download.data(),
                                    static_cast<long>(e.c));
        break;
    }
    case VideoWindowControlEvent_DownloadByTimePos:
        emit downloadByTimePosChanged(e.device, e.a, e.b, LocalText(e.copy2), LocalText(e.copy),
                                      static_cast<long>(e.c));
        break;
    case VideoWindowControlEvent_UpdateDownloadState:
        emit updateDownloadFileState(e.device, e.a, e.dataCopy(), e.b);
        break;
    case VideoWindowControlEvent_DownloadByTimeState:
        emit downloadByTimeState(e.device, e.a, LocalText(e.copy), e.b);
        break;
    case VideoWindowControlEvent_PlaybackPaused:
        stepPlaybackLogState(e.c);
        break;
    case VideoWindowControlEvent_ChangeBtnState:
        emit playbackStoped(e.b != 0, e.device, e.a, AsInt(e.data2));
        emit emitChangedPausedStyle(e.b == 0);
        if (e.b == kPlaybackLost) {
            Olvar_DeviceInfo device;
            getDeviceInfo(e.device, &device);
            emit operatorMessage(tr("Device %1 channel %2 stopped answering: its playback has stopped")
                                     .arg(ReadFixedText(device.name))
                                     .arg(e.a + 1));
        }
        COperationLog::updatePlaybackState(e.device, e.a, e.b, static_cast<int>(e.c));
        stepPlaybackLogState(e.c);
        break;
    case VideoWindowControlEvent_SetChanegdPlayBackSpeed:
        emit playbackFastedSpeed(e.b);
        emit playbackSlowedSpeed(e.b);
        break;
    case VideoWindowControlEvent_ChangeSplit:
        if (_widgetPlayTour)
            emit tourChangeWindowMode(e.b);
        break;
    case VideoWindowControlEvent_GetPtzControlResult:
        COperationLog::updatePtzControlResult(e.device, e.a, e.b, e.dataCopy());
        break;
    case VideoWindowControlEvent_GetSoundState:
        COperationLog::updateSoundResult(e.device, e.a, e.b, e.dataCopy());
        break;
    case VideoWindowControlEvent_GetVideoColor:
        COperationLog::updateVideoColorResult(e.device, e.a, e.b);
        break;
    case VideoWindowControlEvent_GetLoginLogInfo:
        COperationLog::updateLoginLogInfo();
        break;
    case VideoWindowControlEvent_GetRemoveViewLogInfo:
        if (e.copy.size() == static_cast<qsizetype>(sizeof(Olvar_ViewProjectInfo))) {
            Olvar_ViewProjectInfo removed;
            std::memcpy(&removed, e.copy.constData(), sizeof(removed));
            COperationLog::updateRemoveViewLoginfo(&removed);
        }
        break;
    case VideoWindowControlEvent_ShowVideoPicture: {
        QByteArray picture = e.copy;
        emit showVideoPicture(e.device, e.hasData() ? picture.data() : nullptr, e.c, e.a, AsInt(e.data2),
                              e.b);
        break;
    }
    default:
        break;
    }
}

void CGlobalLogic::dispatchRemoteConfig(const CEngineEvent& e)
{
    switch (e.event) {
    case DeviceRemoteConfig_GetConfig:
        emit deviceConfigUpdated(e.device, e.a, e.b, reinterpret_cast<const char*>(e.data), AsInt(e.data2),
                                 static_cast<int>(e.c));
        break;
    case DeviceRemoteConfig_SetConfig:
        if (e.b == kOutputModeConfigKind)
            emit outputModeConfigChanged(e.device, e.a);
        emit deviceConfigSaved(e.device, e.a, e.b, AsInt(e.data));
        break;
    case DeviceRemoteConfig_GetQualifiedRate: {
        QByteArray rates = e.copy;
        emit getQualifiedRate(e.device, e.a, static_cast<int>(e.c), e.hasData() ? rates.data() : nullptr);
        break;
    }
    case DeviceRemoteConfig_GetConfigEncodeBitRateValue: {
        QByteArray rates = e.copy;
        emit deviceConfigGetEncodeBitRateValue(e.device, e.a, e.b, e.hasData() ? rates.data() : nullptr,
                                               static_cast<int>(e.c));
        break;
    }
    case DeviceRemoteConfig_GetChannelNameByDevice:
        emit updateChannelNames(e.device, reinterpret_cast<char*>(e.data), e.b);
        break;
    case DeviceRemoteConfig_GetDecoderStatusByDevice:
        emit updateDecoderStatus(e.device, reinterpret_cast<char*>(e.data), e.b);
        break;
    case DeviceRemoteConfig_GetFishEyeEnableByDevice:
        emit updateFishEyeEnable(e.device, e.c != 0, e.a, e.b);
        break;
    case DeviceRemoteConfig_Upgrade:
        if (e.a == 2)
            emit updateDeviceBatchUpgradeProgress(e.device, static_cast<long>(e.c), 2, e.b, AsInt(e.data),
                                                  AsInt(e.data2));
        else
            emit updateDeviceUpgradeProgress(e.device, static_cast<long>(e.c), e.a, e.b, AsInt(e.data),
                                             AsInt(e.data2));
        break;
    default:
        break;
    }
}

void CGlobalLogic::dispatchAlarm(const CEngineEvent& e)
{
    // A flood of one source reaches the list as its latest alarm; the trace keeps how many it stood for.
    if (e.nCount > 1)
        qCDebug(lcClientAlarm) << e.nCount << "alarms of type" << e.event << "from device" << e.device
                               << "channel" << e.a << "coalesced";
    if (AlarmEnabled(e.event))
        emit alarmInfo(AlarmRecord(e));
}

void CGlobalLogic::stepPlaybackLogState(uint32_t source)
{
    QMutexLocker lock(&m_playbackLock);
    if (nOnePlayBack == 0)
        nOnePlayBack = 1;
    if (source == 0)
        nOnePlayBack = 2;
}

void CGlobalLogic::playbackEnded()
{
    int state = 0;
    {
        QMutexLocker lock(&m_playbackLock);
        state = nOnePlayBack;
        nOnePlayBack = 0;
    }
    // Source 0 is a local recording, 1 a device's.
    if (state == 2)
        COperationLog::updatePlaybackState(COperationLog::PlayBackDeviceID(),
                                           COperationLog::PlayBackChannelNo(), 1, 0);
    else if (state == 1)
        COperationLog::updatePlaybackState(COperationLog::PlayBackDeviceID(),
                                           COperationLog::PlayBackChannelNo(), 1, 1);
}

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

void CGlobalLogic::restartWindow(long device, int channel, int window, int stream)
{
    CGlobalData* data = CGlobalData::Instance();
    data->RemoveRealPlayingDevice(window);
    data->InsertRealPlayingDevice(device, channel, window, stream, false, false);
    Olvar_Client_StartPreview(static_cast<int>(device), window, channel, stream, false);
}

void CGlobalLogic::resumeDevice(long device)
{
    Olvar_DeviceInfo info;
    if (getDeviceInfo(device, &info) <= 0)
        return;
    CGlobalData* data = CGlobalData::Instance();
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
        data->RemoveRealPlayReconnectItem(device, i);
        if (Olvar_Client_IsWindowPlaying(window)) {
            qCDebug(lcClientVideo) << "window playing " << window;
        } else {
            restartWindow(device, i, window, stream);
            qCDebug(lcClientVideo) << "start real play window no = " << window;
        }
    }
}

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

void CGlobalLogic::onCloseVideoByDeviceDisConnect(long device, int channel, int window, int stream)
{
    CGlobalData* data = CGlobalData::Instance();
    data->RemoveRealPlayingDevice(window);
    Olvar_Client_StopPreviewByWnd(window);
    data->AddRealPlayReconnectItem(
        new REAL_PLAY_INFO{static_cast<int32_t>(device), channel, window, stream, false, false});
}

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
    Olvar_DeviceInfo info{};
    const QString name =
        getDeviceInfo(device, &info) > 0 ? QString::fromUtf8(info.name) : QString::number(device);
    if (result > 0)
        emit operatorMessage(tr("%1: the device's time is set to this computer's time").arg(name));
    else
        emit operatorMessage(tr("%1: could not set the device's time").arg(name));
}

void CGlobalLogic::onNotifyRebootResult(long, int result)
{
    if (result > 0)
        emit operatorMessage(tr("Device rebooted"));
    else
        emit operatorMessage(tr("Could not reboot: %1").arg(parseError(result)));
}
