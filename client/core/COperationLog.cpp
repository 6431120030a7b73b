/*
 * Builds the operation log's records and hands them to CSqlLogManager. The ...Record methods only
 * fill an Olvar_LogInfo, and the update... methods pass it to write, so a record's content can be
 * checked without touching the log. A builder that returns an optional gives nothing for a status
 * that is no loggable action, and its caller then writes nothing. The device and channel of the
 * latest playback are kept in two statics under s_playbackLock.
 */
#include "core/COperationLog.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FixedText.h"
#include "OlvarClient.h"
#include "core/CSqlLogManager.h"
#include "core/LogTime.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

namespace {

// The log page shows this much of a description; a download's range gets the whole field.
constexpr std::size_t kShortDescription = 64;
// Lower limit for how long the log is kept; a user's setting can only lengthen it.
constexpr int kMinKeepDays = 30;

// The context is fixed to CGlobalLogic, so the translations of these texts must be filed under
// that name to be found.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CGlobalLogic", text);
}

// Stamps the record with the current time. The cut counts UTF-8 bytes, not characters, and one
// more is added for the end of the text: 64 gives a limit of 65 bytes. The field's own size caps
// it, so a cut of the full size cannot run past the field.
Olvar_LogInfo Record(int subType, long device, int channel, const QString& description = QString(),
                     std::size_t cut = kShortDescription)
{
    Olvar_LogInfo info{};
    info.type = LogTypeOperation;
    info.subType = subType;
    info.time = ToLogTime(QDateTime::currentDateTime());
    info.lDevID = static_cast<int32_t>(device);
    info.nChannel = channel;
    CopyFixedText(info.DescrInfo, std::min(cut + 1, sizeof info.DescrInfo), description.toUtf8());
    return info;
}

QString ViewDescription(const QString& name)
{
    return QStringLiteral("%1 : %2").arg(Tr("View Name"), name);
}

} // namespace

QMutex COperationLog::s_playbackLock;
// Both stay 0 until updatePlaybackState accepts its first playback.
int COperationLog::nPlayBack_DeviceID = 0;
int COperationLog::nPlayBack_ChannelNo = 0;

// Device and channel -1 mark a record that belongs to no device; view and address records do the
// same.
Olvar_LogInfo COperationLog::LoginRecord()
{
    return Record(LogType_Operation_Login, -1, -1);
}

// Status 0 and 1 start the main or sub stream and 2 stops the preview, which needs no description.
// Other values, such as the -1 of a failed connection, give no record.
std::optional<Olvar_LogInfo> COperationLog::RealPlayRecord(long device, int channel, int status)
{
    if (status == 0 || status == 1) {
        const QString stream = status == 0 ? Tr("Main Stream") : Tr("Sub Stream");
        return Record(LogType_Operation_StartPreview, device, channel, Tr("Stream Type:") + stream);
    }
    if (status == 2)
        return Record(LogType_Operation_StopPreview, device, channel);
    return std::nullopt;
}

Olvar_LogInfo COperationLog::RecordingRecord(long device, int channel, int subType)
{
    return Record(subType, device, channel);
}

// Any state but 0 is a stop, so both a normal stop (1) and a lost device (2) give a stop record.
// The source only chooses the description.
Olvar_LogInfo COperationLog::PlaybackRecord(long device, int channel, int state, int source)
{
    QString where = Tr("Unknow");
    if (source == 0)
        where = Tr("Local Playback");
    else if (source == 1)
        where = Tr("Device Playback");
    const int subType = state == 0 ? LogType_Operation_StartPlayback : LogType_Operation_StopPlayback;
    return Record(subType, device, channel, where);
}

Olvar_LogInfo COperationLog::DownloadRecord(long device, int channel, const QDateTime& begin,
                                            const QDateTime& end)
{
    // The end is written without its date, so the text is 28 characters for a four-digit year.
    const QString range = begin.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('-') +
                          end.toString(QStringLiteral("hh:mm:ss"));
    return Record(LogType_Operation_DownloadRecord, device, channel, range, sizeof(Olvar_LogInfo::DescrInfo));
}

// A state other than 0 or 1 still gives a record, with subtype 0.
Olvar_LogInfo COperationLog::SoundRecord(long device, int channel, int state)
{
    int subType = 0;
    if (state == 0)
        subType = LogType_Operation_CloseSound;
    else if (state == 1)
        subType = LogType_Operation_OpenSound;
    return Record(subType, device, channel);
}

// Talk is with the device and not with one of its channels, so the channel is set to 0. A status
// other than 0 or 1 gives no record.
std::optional<Olvar_LogInfo> COperationLog::TalkRecord(long device, int status)
{
    if (status == 1)
        return Record(LogType_Operation_StartTalk, device, 0);
    if (status == 0)
        return Record(LogType_Operation_StopTalk, device, 0);
    return std::nullopt;
}

Olvar_LogInfo COperationLog::PtzRecord(long device, int channel)
{
    return Record(LogType_Operation_PTZControl, device, channel);
}

Olvar_LogInfo COperationLog::ColorRecord(long device, int channel)
{
    return Record(LogType_Operation_ChangeVideoColor, device, channel);
}

Olvar_LogInfo COperationLog::ViewRecord(int subType, const QString& viewName)
{
    return Record(subType, -1, -1, ViewDescription(viewName));
}

// The user goes into the record's own name field, and the description stays empty.
Olvar_LogInfo COperationLog::ModifyIpRecord(const QString& userName)
{
    Olvar_LogInfo info = Record(LogType_Operation_DeviceManager_ModifyIP, -1, -1);
    CopyFixedText(info.UserName, userName);
    return info;
}

void COperationLog::write(const Olvar_LogInfo& info)
{
    CSqlLogManager::Instance()->writeLog(info);
}

// The login is logged first, so its record is written even if the user cannot be read. In that
// case the number of days to keep the log is left as it was.
void COperationLog::updateLoginLogInfo()
{
    write(LoginRecord());
    Olvar_UserInfo user{};
    if (Olvar_Client_GetLoginedUser(&user) != 1)
        return;
    const QString name = ReadFixedText(user.name);
    // The name becomes a folder in the path, so it is checked first. A refused name gives an empty
    // path, for which LogKeepDays answers 30.
    const QString file =
        CKorviPaths::IsSafeName(name)
            ? CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + name + QStringLiteral("/config.ini")
            : QString();
    CSqlLogManager::Instance()->SetLogMaxSaveDays(LogKeepDays(file));
}

// Takes the larger of the setting and 30: 90 stays 90, while 7 becomes 30. A missing or unreadable
// number counts as 0 and so gives 30 too.
int COperationLog::LogKeepDays(const QString& userFile)
{
    if (userFile.isEmpty())
        return kMinKeepDays;
    const CIniSettings ini(userFile);
    return std::max(kMinKeepDays, ini.value(QStringLiteral("System/LogSavingdays"), 0).toInt());
}

void COperationLog::updateRealPlayStatus(long device, int channel, int status)
{
    if (const auto info = RealPlayRecord(device, channel, status))
        write(*info);
}

// The last value is ignored, so the record is written whatever the engine reported.
void COperationLog::updateStartOrStopRecordLogInfo(long device, int channel, int subType, int)
{
    write(RecordingRecord(device, channel, subType));
}

// An id of 0 or below is no device and leaves both the log and the remembered playback untouched.
// Stops update the remembered pair as starts do. The lock covers just the two values and is
// released before the write.
void COperationLog::updatePlaybackState(long device, int channel, int state, int source)
{
    if (device <= 0)
        return;
    {
        QMutexLocker lock(&s_playbackLock);
        nPlayBack_DeviceID = static_cast<int>(device);
        nPlayBack_ChannelNo = channel;
    }
    write(PlaybackRecord(device, channel, state, source));
}

void COperationLog::updateDownloadLogInfo(long device, int channel, const QDateTime& begin,
                                          const QDateTime& end)
{
    write(DownloadRecord(device, channel, begin, end));
}

// The result is not looked at, so the record tells what was asked for and not whether it worked.
// The PTZ and colour records below are written in the same way.
void COperationLog::updateSoundResult(long device, int channel, int state, int)
{
    write(SoundRecord(device, channel, state));
}

void COperationLog::onUpdateTalkStatus(long device, int status)
{
    if (const auto info = TalkRecord(device, status))
        write(*info);
}

void COperationLog::updatePtzControlResult(long device, int channel, int, int)
{
    write(PtzRecord(device, channel));
}

void COperationLog::updateVideoColorResult(long device, int channel, int)
{
    write(ColorRecord(device, channel));
}

void COperationLog::updateViewLogInfo(int subType, const QString& viewName)
{
    write(ViewRecord(subType, viewName));
}

// A null pointer means that there is no view to name, and nothing is written.
void COperationLog::updateRemoveViewLoginfo(const Olvar_ViewProjectInfo* removed)
{
    if (removed)
        write(ViewRecord(LogType_Operation_RemoveView, ReadFixedText(removed->name)));
}

void COperationLog::updateModifyIpLogInfo(const QString& userName)
{
    write(ModifyIpRecord(userName));
}

// Gives the device of the last playback start or stop that updatePlaybackState accepted.
int COperationLog::PlayBackDeviceID()
{
    QMutexLocker lock(&s_playbackLock);
    return nPlayBack_DeviceID;
}

int COperationLog::PlayBackChannelNo()
{
    QMutexLocker lock(&s_playbackLock);
    return nPlayBack_ChannelNo;
}
