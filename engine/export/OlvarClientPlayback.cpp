/*
 * Puts the playback, record search and download calls of the client API on top of the engine's
 * singletons. Calls that start playback or a download check the caller's data, copy it into the
 * engine's own structures and hand these to CPlaybackHandle together with the caller's callback.
 * The controls for a running playback pass the window number straight on, while play type and
 * speed are read from the window object itself. The download folder is kept by CDataCenter and has
 * to fit a fixed field of the playback module, so it is bounded when it is set and again when it
 * is used.
 */
#include "OlvarClient.h"

#include "ExportArgs.h"
#include "global/CPlaybackDataCenter.h"
#include "global/ToolFunctions.h"
#include "handler/CPlaybackHandle.h"
#include "logic/CNetManager.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CStorageManager.h"

#include <cstring>

namespace {
// The playback module carries the download folder in a field of this many bytes.
constexpr std::size_t kDownloadFolderBytes = 171;
// The engine's record holds the channel in a uint8_t, so 255 is the largest value that survives
// the cast; 256 would come out as channel 0.
constexpr int kMaxChannel = 255;

bool ValidChannel(int32_t channel)
{
    return channel >= 0 && channel <= kMaxChannel;
}

// The engine's entry of a device or local record; false when the record cannot be carried whole.
bool ToEngineRecord(const Olvar_RecordInfo& from, VG_RECORD_INFO& to)
{
    // Cleared first, so fields not set below are zero and a refused record leaves nothing of an
    // earlier one behind.
    to = VG_RECORD_INFO{};
    // The range test has to come before the cast to uint8_t further down, which would fold a bad
    // channel into a valid one.
    if (!ValidChannel(from.nChannelNo) || !CopyArgText(to.name, from.sFileName))
        return false;
    to.lID = static_cast<uint32_t>(from.lDevID);
    // The two flags run opposite ways: nSource 0, which the local search sets, becomes source 1,
    // and any other nSource becomes 0.
    to.source = from.nSource == 0 ? 1 : 0;
    to.recordType = static_cast<uint8_t>(from.nType);
    to.chn = static_cast<uint8_t>(from.nChannelNo);
    to.lstartTime = static_cast<int32_t>(from.stBeginTime);
    to.lendTime = static_cast<int32_t>(from.stEndTime);
    to.length = from.nFileSize;
    return true;
}

// The download folder as the playback module takes it; false when it would not fit whole.
bool DownloadFolder(char (&folder)[kDownloadFolderBytes])
{
    // The UTF-8 bytes need a named owner, because constData() points into them during the copy.
    const QByteArray path = CDataCenter::Instance()->GetDownloadPath().toUtf8();
    return CopyArgText(folder, path.constData());
}

CPlayWndInfo* PlaybackWindow(int nWndNo)
{
    return CGlobalAppData::Instance()->GetPlaybackWndInfo(nWndNo);
}
} // namespace

// Searches the local store and copies what fits into the caller's array. *nNum is the room in
// pInfo on entry and the number of entries written on return, while the return value is the
// store's own count. With room for 10 and 25 records found, 10 entries are written, *nNum becomes
// 10 and the call returns 25.
OLVAR_API int Olvar_Client_QureyLocalRecordByChannel(int lDeviceID, int nChannel, long long tmBegin,
                                                     long long tmEnd, int type, Olvar_RecordInfo* pInfo,
                                                     int* nNum)
{
    if (!pInfo || !nNum || *nNum < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    QList<LocalRecordFile> list;
    const int found = CStorageManager::Instance()->QueryRecordByChannel(static_cast<uint32_t>(lDeviceID),
                                                                        nChannel, tmBegin, tmEnd, list, type);
    if (found == 0)
        return 0;
    int copied = 0;
    // The bounds cover the caller's room, the reported count and the list's real length. A
    // negative result copies nothing, sets *nNum to 0 and is returned as it is.
    for (; found > 0 && copied < *nNum && copied < found && copied < list.size(); ++copied) {
        const LocalRecordFile& file = list[copied];
        Olvar_RecordInfo& out = pInfo[copied];
        out.lDevID = static_cast<int32_t>(file.lDevID);
        out.nChannelNo = file.nChannel;
        // The index handed out is the file's nWnd value, not its position in the result.
        out.nIndex = file.nWnd;
        // Marks the entry as local; Olvar_Client_PlaybackByFile reads this field to choose between
        // local and network playback.
        out.nSource = 0;
        out.nType = file.nType;
        out.nFileSize = static_cast<int32_t>(file.nSizeKiB);
        out.nProvider = file.nProvider;
        CopyFixedText(out.sFileName, file.strPath);
        out.stBeginTime = file.tmStart;
        out.stEndTime = file.tmEnd;
    }
    *nNum = copied;
    return found;
}

OLVAR_API int Olvar_Client_QureyLocalRecordByWnd(int, long long, long long, int, Olvar_RecordInfo*, int*)
{
    return 0;
}

OLVAR_API int Olvar_Client_QureyDeviceRecordByWnd(int, long long, long long, int, Olvar_RecordInfo*, int*)
{
    return 0;
}

OLVAR_API int Olvar_Client_QureyDeviceRecordByChannel(int, int, long long, long long, int,
                                                      Olvar_RecordInfo* pInfo, int* nNum)
{
    return pInfo && nNum ? 0 : OLVAR_CLIENT_ERROR_PARAM;
}

OLVAR_API int Olvar_Client_QueryDeviceRecord(int lDeviceID, int nChannel, long long tmBegin, long long tmEnd,
                                             int type, int nSearchNum)
{
    // Checked before the query is built, since the channel is narrowed to one byte there.
    if (!ValidChannel(nChannel))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The engine's record type doubles as the search filter: the two times give the range, and
    // fields not named below stay zero.
    VG_RECORD_INFO query{};
    query.lID = static_cast<uint32_t>(lDeviceID);
    query.chn = static_cast<uint8_t>(nChannel);
    query.recordType = static_cast<uint8_t>(type);
    query.lstartTime = static_cast<int32_t>(tmBegin);
    query.lendTime = static_cast<int32_t>(tmEnd);
    return CNetManager::Instance()->QueryRecord(query, nSearchNum);
}

// Plays a list of records as one series in a window. The first record supplies the device, the
// channel and the choice between local and network, so the list is treated as belonging together.
OLVAR_API int Olvar_Client_PlaybackByFile(int nVWndNo, Olvar_RecordInfo* _recordInfo, int nRecordNum,
                                          long long tmSeek, fPlayEndCallback playEndCallback, void* dwUser)
{
    if (!_recordInfo || nRecordNum < 1)
        return OLVAR_CLIENT_ERROR_PARAM;
    const CPlayWndInfo* window = PlaybackWindow(nVWndNo);
    if (!window)
        return OLVAR_CLIENT_ERROR_NO_WINDOW;
    Series_Play_Info info;
    info.nId = static_cast<uint32_t>(nVWndNo);
    info.nPlayWnd = nVWndNo;
    info.hWnd = window->GetHWND();
    info.lDevID = static_cast<uint32_t>(_recordInfo[0].lDevID);
    info.nChannelNo = static_cast<uint32_t>(_recordInfo[0].nChannelNo);
    info.tmSeekTime = tmSeek;
    // Taken from the last record, unlike the device and channel above; of three records it is the
    // one at index 2, and with a single record it is the same entry.
    info.nDevType = _recordInfo[nRecordNum - 1].nProvider;
    info.callback = playEndCallback;
    info.pUser = dwUser;
    for (int i = 0; i < nRecordNum; ++i) {
        VG_RECORD_INFO entry;
        // One record that cannot be converted fails the whole call, and nothing has been started
        // by then.
        if (!ToEngineRecord(_recordInfo[i], entry))
            return OLVAR_CLIENT_ERROR_PARAM;
        info.vecRecords.append(entry);
    }
    // Any nonzero source on the first record sends the entire list to network playback.
    if (_recordInfo[0].nSource != 0)
        CPlaybackHandle::Instance()->StartNetSeriesPlayback(&info);
    else
        CPlaybackHandle::Instance()->StartLocSeriesPlayback(info, true);
    // Says that the series was handed over, not that a picture is already showing.
    return 1;
}

OLVAR_API int Olvar_Client_StopPlayback(int nWndNo)
{
    CPlaybackHandle::Instance()->ClosePlaybackByWnd(nWndNo);
    return 1;
}

// Gives two answers: the play type through the pointer and the window's status as the return
// value. On an error *nPlayType is not written.
OLVAR_API int Olvar_Client_GetPlayStatus(int nVWndNo, int* nPlayType)
{
    if (!nPlayType)
        return OLVAR_CLIENT_ERROR_PARAM;
    const CPlayWndInfo* window = PlaybackWindow(nVWndNo);
    if (!window || window->GetPlayType() == Play_Type_None)
        return OLVAR_CLIENT_ERROR_NOTHING_PLAYING;
    *nPlayType = window->GetPlayType();
    return window->GetStatus();
}

OLVAR_API int Olvar_Client_GetPlaySpeed(int nVWndNo)
{
    const CPlayWndInfo* window = PlaybackWindow(nVWndNo);
    // Only file playback has a speed to report; a window busy with another play type is answered
    // like an empty one.
    if (!window || window->GetPlayType() != Play_Type_File)
        return OLVAR_CLIENT_ERROR_NOTHING_PLAYING;
    return window->GetPlaySpeed();
}

OLVAR_API int Olvar_Client_PasuePlayback(int nWndNo)
{
    return CPlaybackHandle::Instance()->PausePlayback(nWndNo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_FastPlayback(int nWndNo)
{
    return CPlaybackHandle::Instance()->QuickPlayback(nWndNo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_SlowPlayback(int nWndNo)
{
    return CPlaybackHandle::Instance()->SlowPlayback(nWndNo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_SeekPlayback(int nWndNo, unsigned int lPose)
{
    return CPlaybackHandle::Instance()->SeekPlayback(nWndNo, lPose) ? 1 : 0;
}

OLVAR_API int Olvar_Client_PlaybackNextFrame(int nVWndNo)
{
    return CPlaybackHandle::Instance()->PlaybackNextFrame(nVWndNo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_PlaybackPreFrame(int nVWndNo)
{
    return CPlaybackHandle::Instance()->PlaybackPreFrame(nVWndNo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_GetPlaybackStatus(int nVWndNo)
{
    // Returns the handler's value unchanged, where the controls above fold theirs to 1 or 0.
    return CPlaybackHandle::Instance()->GetPlaybackStatus(nVWndNo);
}

OLVAR_API int Olvar_Client_StartDownloadRecordFile(Olvar_RecordInfo* recordinfo,
                                                   fPlayEndCallback playEndCallback, void* dwUser)
{
    if (!recordinfo)
        return 1;
    Series_Play_Info info;
    VG_RECORD_INFO entry;
    char folder[kDownloadFolderBytes];
    // Both conversions must succeed before the request is filled in, so a record or folder that
    // does not fit starts no download.
    if (!ToEngineRecord(*recordinfo, entry) || !DownloadFolder(folder))
        return OLVAR_CLIENT_ERROR_PARAM;
    info.lDevID = static_cast<uint32_t>(recordinfo->lDevID);
    info.nChannelNo = static_cast<uint32_t>(recordinfo->nChannelNo);
    // A download draws in no window, hence -1 in place of a window number.
    info.nPlayWnd = -1;
    info.vecRecords.append(entry);
    info.callback = playEndCallback;
    info.pUser = dwUser;
    // Both info and folder live on this stack frame, so the handler must copy whatever it needs
    // after this call returns.
    CPlaybackHandle::Instance()->StartNetSeriesDownLoad(&info, folder);
    return 1;
}

OLVAR_API int Olvar_Client_StopDownloadRecordFile(int nPlayID)
{
    CPlaybackHandle::Instance()->StopNetSeriesDownLoad(nPlayID);
    return 1;
}

OLVAR_API int Olvar_Client_DownloadByTime(Olvar_TimeRecordInfo* pInfo, fPlayEndCallback callback, void* pUser)
{
    // Sized from the field it is copied from, so the two stay equal if the structure changes.
    char fileName[sizeof(Olvar_TimeRecordInfo::szFileName)];
    char folder[kDownloadFolderBytes];
    // The null test has to stay first: the checks after it read through pInfo, and the || stops
    // before them.
    if (!pInfo || !ValidChannel(pInfo->nChannelNo) || !CopyArgText(fileName, pInfo->szFileName) ||
        !DownloadFolder(folder))
        return OLVAR_CLIENT_ERROR_PARAM;
    Time_Play_Info info;
    info.lDevID = static_cast<uint32_t>(pInfo->lDevID);
    info.nChannelNo = static_cast<uint32_t>(pInfo->nChannelNo);
    info.startTime = static_cast<uint32_t>(pInfo->stBeginTime);
    info.endTime = static_cast<uint32_t>(pInfo->stEndTime);
    info.nPlayWnd = -1;
    info.callback = callback;
    info.pUser = pUser;
    CPlaybackHandle::Instance()->StartNetTimeDownLoad(&info, folder, fileName);
    return 1;
}

OLVAR_API int Olvar_Client_SetDownloadPath(const char* chPath)
{
    QByteArray path;
    // The limit is the size of the playback module's field, so an overlong path is refused here
    // and not at a later download.
    if (!ReadArgText(chPath, kDownloadFolderBytes, path) || !IsUserFolderPath(QString::fromUtf8(path)))
        return OLVAR_CLIENT_ERROR_PARAM;
    CDataCenter::Instance()->SetDownloadPath(QString::fromUtf8(path));
    // Has to follow SetDownloadPath, otherwise the settings would be saved with the previous
    // folder.
    CDataCenter::Instance()->saveSettings();
    return 1;
}

OLVAR_API int Olvar_Client_GetDownloadPath(char* path, int len)
{
    // A length of zero or less is stopped before the cast to size_t, where -1 would become a huge
    // buffer size.
    if (!path || len <= 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    CopyFixedText(path, static_cast<std::size_t>(len), CDataCenter::Instance()->GetDownloadPath().toUtf8());
    return 1;
}

// The arguments are QString objects passed by value, so a caller has to be built with a Qt that is
// binary compatible with this library's.
OLVAR_API int Olvar_Client_ChangedRecordFormatFromH264ToAVI(QString strSurFile, QString strDstFile)
{
    return CPlaybackHandle::Instance()->ChangeRecordFormatFromH264ToAVI(strSurFile, strDstFile);
}
