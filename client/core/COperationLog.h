#pragma once

#include "OlvarClientDefine.h"
#include "OlvarClientRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>

#include <optional>

enum tagOlvar_LogType
{
    LogTypeOperation = 0,
    LogTypeAlarm = 1
};

enum LogType_Operation
{
    LogType_Operation_Login = 1,
    LogType_Operation_Logout = 2,
    LogType_Operation_StartPreview = 5,
    LogType_Operation_StopPreview = 6,
    LogType_Operation_StartRecord = 7,
    LogType_Operation_StopRecord = 8,
    LogType_Operation_StartPlayback = 9,
    LogType_Operation_StopPlayback = 10,
    LogType_Operation_DownloadRecord = 11,
    LogType_Operation_OpenSound = 12,
    LogType_Operation_CloseSound = 13,
    LogType_Operation_StartTalk = 14,
    LogType_Operation_StopTalk = 15,
    LogType_Operation_PTZControl = 16,
    LogType_Operation_ChangeVideoColor = 17,
    LogType_Operation_SaveView = 18,
    LogType_Operation_RemoveView = 19,
    LogType_Operation_CallView = 20,
    LogType_Operation_DeviceManager_ModifyIP = 26
};

// The operation records of what the operator did and what the devices answered. The builders give
// the record an occasion writes (none where it writes nothing); the writers queue it in the log store.
// Writers run on the GUI thread and on engine callback threads alike.
class COperationLog
{
public:
    COperationLog() = delete;

    static Olvar_LogInfo LoginRecord();
    // Status 0 main stream, 1 sub stream, 2 stopped.
    static std::optional<Olvar_LogInfo> RealPlayRecord(long device, int channel, int status);
    static Olvar_LogInfo RecordingRecord(long device, int channel, int subType);
    // State 0 started, 1 stopped; source 0 local, 1 device, 2 unknown.
    static Olvar_LogInfo PlaybackRecord(long device, int channel, int state, int source);
    static Olvar_LogInfo DownloadRecord(long device, int channel, const QDateTime& begin,
                                        const QDateTime& end);
    static Olvar_LogInfo SoundRecord(long device, int channel, int state);
    static std::optional<Olvar_LogInfo> TalkRecord(long device, int status);
    static Olvar_LogInfo PtzRecord(long device, int channel);
    static Olvar_LogInfo ColorRecord(long device, int channel);
    static Olvar_LogInfo ViewRecord(int subType, const QString& viewName);
    static Olvar_LogInfo ModifyIpRecord(const QString& userName);

    static void updateLoginLogInfo();
    static void updateRealPlayStatus(long device, int channel, int status);
    static void updateStartOrStopRecordLogInfo(long device, int channel, int subType, int value);
    static void updatePlaybackState(long device, int channel, int state, int source);
    static void updateDownloadLogInfo(long device, int channel, const QDateTime& begin, const QDateTime& end);
    static void updateSoundResult(long device, int channel, int state, int result);
    static void onUpdateTalkStatus(long device, int status);
    static void updatePtzControlResult(long device, int channel, int value, int result);
    static void updateVideoColorResult(long device, int channel, int value);
    static void updateViewLogInfo(int subType, const QString& viewName);
    static void updateRemoveViewLoginfo(const Olvar_ViewProjectInfo* removed);
    static void updateModifyIpLogInfo(const QString& userName);

    // The device and channel of the last playback record.
    static int PlayBackDeviceID();
    static int PlayBackChannelNo();

    // Days of log to keep from a user's settings file: its "System/LogSavingdays", at least 30.
    static int LogKeepDays(const QString& userFile);

private:
    static void write(const Olvar_LogInfo& info);

    static QMutex s_playbackLock;
    static int nPlayBack_DeviceID;
    static int nPlayBack_ChannelNo;
};
