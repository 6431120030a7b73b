/*
 * Controls live video windows and what hangs on them: tours, saved view layouts, snapshots,
 * recording, sound, colour and talk. In the calls that serve both kinds of window, numbers from
 * kLiveWindowCount upward go to the playback handler and lower ones to the monitor handler. Window
 * state is read from CGlobalAppData, while projects and folder paths live in the data store. The
 * first and next calls for projects rely on a position kept by the store, so a walk has to begin
 * with the first call.
 */
#include "OlvarClient.h"

#include "ExportArgs.h"
#include "ExportData.h"
#include "FixedText.h"
#include "global/ToolFunctions.h"
#include "handler/CDevCtrlHandle.h"
#include "handler/CMonitorHandle.h"
#include "handler/CPlaybackHandle.h"
#include "logic/CLogicMdl.h"
#include "store/CGlobalAppData.h"
#include "store/CPlayWndInfo.h"

#include <climits>
#include <cstring>

namespace {
// Live windows take the numbers 0 to kLiveWindowCount - 1, so playback numbering starts right
// after them.
constexpr int kFirstPlaybackWindow = CGlobalAppData::kLiveWindowCount;
// Exclusive upper bound for baseIndex + count when a view project is created.
constexpr int kViewWindowLimit = 500;
// Room that Olvar_Client_RecordPath assumes behind the caller's pointer, since that call has no
// length argument.
constexpr int kRecordPathCapacity = 260;

CGlobalAppData* AppData()
{
    return CGlobalAppData::Instance();
}

CMonitorHandle* Monitor()
{
    return CMonitorHandle::Instance();
}

bool IsLiveWindow(int nWndNo)
{
    return nWndNo >= 0 && nWndNo < CGlobalAppData::kLiveWindowCount;
}

// Paths are read no further than the longest path the system accepts.
bool ReadPath(const char* path, QString& out)
{
    // The result goes to out only after the read succeeds, so callers never see part of a path.
    QByteArray bytes;
    if (!ReadArgText(path, PATH_MAX, bytes))
        return false;
    out = QString::fromLocal8Bit(bytes);
    return true;
}

// A null path leaves the choice to the handler; an over-long one is refused.
bool ReadOptionalPath(const char* path, QString& out)
{
    // For null, out is left untouched, so the handler receives the empty QString that the callers
    // start with.
    return !path || ReadPath(path, out);
}

// The store keeps what it is given; a name the caller left unterminated is cut to its field.
template <typename Record> Record Bounded(const Record& record)
{
    Record copy = record;
    // strnlen stops at the end of the field, so a name that fills it completely is not read into
    // the members behind it.
    CopyFixedText(copy.name, sizeof copy.name,
                  QByteArray(record.name, qsizetype(strnlen(record.name, sizeof record.name))));
    return copy;
}

// Leaves out unchanged when there is nothing to copy. The value for that case is chosen by the
// caller: walks pass OLVAR_CLIENT_ERROR_NOT_EXIST and lookups by number pass 0.
template <typename Record> int CopyOut(const Record* found, Record* out, int absent)
{
    if (!found)
        return absent;
    *out = *found;
    return 1;
}

void SwitchSound(int nWndNo, bool bOpen)
{
    // The window number alone decides which handler is asked, and the early return keeps a
    // playback window from reaching the monitor handler as well.
    if (nWndNo >= kFirstPlaybackWindow) {
        CPlaybackHandle* playback = CPlaybackHandle::Instance();
        const bool done = bOpen ? playback->OpenAudio(nWndNo) : playback->CloseAudio(nWndNo);
        // The stored flag follows what happened and not what was asked. If opening fails the flag
        // becomes false; if closing fails, done is false and !done records the sound as still on.
        if (CPlayWndInfo* wnd = AppData()->GetPlaybackWndInfo(nWndNo))
            wnd->SetAudioSwitch(bOpen ? done : !done);
        return;
    }
    const bool done = bOpen ? Monitor()->OpenAudio(nWndNo) : Monitor()->CloseAudio(nWndNo);
    if (CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nWndNo))
        wnd->SetAudioSwitch(bOpen ? done : !done);
}

// A negative number stands for all live windows. Playback windows are not part of that and must be
// named one by one.
int SwitchAllSound(int nWndNo, bool bOpen)
{
    if (nWndNo >= 0) {
        SwitchSound(nWndNo, bOpen);
        return 1;
    }
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(n);
        // Windows already in the wanted state are skipped, so their sound is not opened or closed
        // a second time.
        if (wnd && wnd->IsAudioSwitch() != bOpen)
            SwitchSound(n, bOpen);
    }
    return 1;
}
} // namespace

OLVAR_API int Olvar_Client_CreatePlayWindow(int nVWndNo, uintptr_t hWnd, int nType)
{
    // Type 0 accepts only live window numbers, while other types need only a non-negative one. A
    // type other than 0 or 1 stores nothing and still returns 0.
    if (nVWndNo < 0 || (nType == 0 && !IsLiveWindow(nVWndNo)))
        return OLVAR_CLIENT_ERROR_PARAM;
    if (nType == 0)
        AppData()->SetPlayWndHWnd(hWnd, nVWndNo);
    else if (nType == 1)
        AppData()->SetPlayBackWndHWnd(hWnd, nVWndNo);
    return 0;
}

OLVAR_API int Olvar_Client_StartPreview(int lDeviceID, int nWndNo, int nChannel, int stream, bool bDeviceOpen)
{
    // bDeviceOpen is passed inverted, so a caller's true reaches the handler as false. The
    // handler's result is not looked at.
    Monitor()->OpenVideo(uint32_t(lDeviceID), nChannel, nWndNo, stream, Real_SubType_Manual, 1, 0,
                         !bDeviceOpen);
    return 1;
}

OLVAR_API int Olvar_Client_StartPreviewAll(int streamType)
{
    Olvar_DeviceInfo device;
    bool more = Data()->CopyFirstDevInfo(device);
    // Pairs devices with windows in order, one device per window on channel 0, and ends when
    // either runs out. With three devices and enough windows, three previews are opened.
    for (int n = 0; more && n < CGlobalAppData::kLiveWindowCount; ++n) {
        // The next device is fetched only after an open, so a missing window does not use one up.
        // If window 0 is absent, the first device goes to window 1.
        if (!AppData()->GetPlayWndInfo(n))
            continue;
        Monitor()->OpenVideo(uint32_t(device.ID), 0, n, streamType, Real_SubType_Manual, 1, 0, true);
        more = Data()->CopyNextDevInfo(device);
    }
    return 1;
}

OLVAR_API int Olvar_Client_StopPreviewByWnd(int nWndNo)
{
    Monitor()->CloseVideobyWnd(nWndNo, 0);
    return 1;
}

OLVAR_API int Olvar_Client_StopPreview(int lDeviceID, int nChannel)
{
    Monitor()->CloseVideo(uint32_t(lDeviceID), nChannel);
    return 1;
}

OLVAR_API bool Olvar_Client_IsWindowPlaying(int nWndNo)
{
    const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nWndNo);
    return wnd && wnd->IsPlaying();
}

// Both outputs are written whenever the window exists, even if it is idle. The return value tells
// the cases apart: 1 for a window with some play status and 0 for one without.
OLVAR_API int Olvar_Client_GetWndChannelInfo(int nVWndNo, int* lDeviceID, int* nChannelNo)
{
    if (!lDeviceID || !nChannelNo)
        return OLVAR_CLIENT_ERROR_PARAM;
    const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nVWndNo);
    if (!wnd)
        return OLVAR_CLIENT_ERROR_NO_WINDOW;
    *lDeviceID = int(wnd->GetDeviceID());
    *nChannelNo = wnd->GetChannel();
    return wnd->GetStatus() != Play_Status_None ? 1 : 0;
}

OLVAR_API int Olvar_Client_DisplayRegion(int nWndNum, QPoint start, QPoint end, int nWidth, int nHeight,
                                         bool bEnable)
{
    if (nWndNum >= kFirstPlaybackWindow)
        return CPlaybackHandle::Instance()->DisplayRegion(nWndNum, start, end, nWidth, nHeight, bEnable);
    return Monitor()->DisplayRegion(nWndNum, start.x(), start.y(), end.x(), end.y(), nWidth, nHeight,
                                    bEnable);
}

OLVAR_API int Olvar_Client_GetVideoSize(int nWndWnd, int* pWidth, int* pHeight)
{
    if (!pWidth || !pHeight)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Negative numbers are below the playback range, so they go to the monitor handler. The
    // playback call takes pointers and the monitor call takes the values behind them, which is why
    // null is refused for both.
    if (nWndWnd >= kFirstPlaybackWindow)
        return CPlaybackHandle::Instance()->GetVideoSize(nWndWnd, pWidth, pHeight);
    return Monitor()->GetVideoSize(nWndWnd, *pWidth, *pHeight);
}

OLVAR_API int Olvar_Client_SetPlayRenderStatus(int nBeginWnd, int nEndWnd, int bShow)
{
    return Monitor()->SetRenderStatus(nBeginWnd, nEndWnd, bShow != 0);
}

OLVAR_API int Olvar_Client_SetFluencylevel(int nLevel)
{
    return Monitor()->SetFluencyLevel(nLevel);
}

OLVAR_API int Olvar_Client_IsSupportOpenGL()
{
    return Monitor()->IsSupportOpenGL();
}

OLVAR_API int Olvar_Client_StartTour(int nBaseVWndNo)
{
    if (!IsLiveWindow(nBaseVWndNo))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Monitor()->StartProject(nBaseVWndNo);
}

OLVAR_API int Olvar_Client_StopTour()
{
    return Monitor()->StopProject();
}

OLVAR_API bool Olvar_Client_IsTouring()
{
    // Touring is not a separate flag but one value of the overall run status, so it ends as soon
    // as that status changes.
    return Monitor()->GetSysRunStatus() == Sys_Status_MonProj;
}

OLVAR_API int Olvar_Client_GetTourProjectsCount()
{
    return Data()->GetTourProjectsCount();
}

OLVAR_API int Olvar_Client_GetFirstTourProject(Olvar_ProjectInfo* project)
{
    if (!project)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetFirstProjectInfo(), project, OLVAR_CLIENT_ERROR_NOT_EXIST);
}

// Whatever *project holds on entry has no influence; the place in the walk comes from the store.
OLVAR_API int Olvar_Client_GetNextTourProject(Olvar_ProjectInfo* project)
{
    if (!project)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetNextProjectInfo(), project, OLVAR_CLIENT_ERROR_NOT_EXIST);
}

OLVAR_API int Olvar_Client_GetTourProject(int index, Olvar_ProjectInfo* project)
{
    if (!project)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetProjectInfo(index), project, 0);
}

OLVAR_API int Olvar_Client_AppendTourProject(Olvar_ProjectInfo* project)
{
    if (!project || !IsArgNameField(project->name))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The store gets a local copy with a bounded name, so the caller's record is not changed
    // unless the project is stored.
    Olvar_ProjectInfo copy = Bounded(*project);
    const int stored = Data()->AddProjectInfo(&copy);
    // The copy's id is handed back only on success, so that the caller can refer to the new
    // project later.
    if (stored == 1)
        project->id = copy.id;
    return stored;
}

// The project is selected by index; the id inside the record is not consulted here.
OLVAR_API int Olvar_Client_EditTourProject(int index, const Olvar_ProjectInfo* project)
{
    if (!project || !IsArgNameField(project->name))
        return OLVAR_CLIENT_ERROR_PARAM;
    const Olvar_ProjectInfo copy = Bounded(*project);
    return Data()->EditProjectInfo(index, &copy);
}

OLVAR_API int Olvar_Client_RemoveTourProject(int index)
{
    return Data()->RemoveProjectInfo(index);
}

OLVAR_API int Olvar_Client_CreateViewProject(const char* name, int baseIndex, int count)
{
    // Zeroed so that slots without a playing window keep bValid at 0.
    Olvar_ViewProjectInfo project{};
    QByteArray text;
    // The window limit is written as a subtraction because baseIndex + count could overflow for
    // huge arguments. With a count of 4 it accepts a baseIndex up to 495 and refuses 496. The
    // limit on count also bounds the index into videoList below.
    if (!ReadArgName(name, sizeof project.name, text) || baseIndex < 0 || count < 0 ||
        baseIndex >= kViewWindowLimit - count || count > kProjectWindowCount)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Names must be unique, and this is settled before any window is looked at.
    if (Data()->GetViewProjectInfo(QString::fromLocal8Bit(text)))
        return OLVAR_CLIENT_ERROR_SAME_NAME;
    CopyFixedText(project.name, sizeof project.name, text);
    project.nCount = count;
    int bound = 0;
    for (int i = 0; i < count; ++i) {
        const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(baseIndex + i);
        // A skipped window leaves a gap and the others do not move up, so slot i always belongs to
        // window baseIndex + i. With a count of 4 and only the first and third windows playing,
        // slots 0 and 2 are filled and nCount remains 4.
        if (!wnd || wnd->GetStatus() != Play_Status_Play)
            continue;
        Olvar_ProjectVideoInfo& slot = project.videoList[i];
        slot.bValid = 1;
        slot.lDevID = int32_t(wnd->GetDeviceID());
        slot.nChannel = wnd->GetChannel();
        slot.nStream = wnd->GetRealType();
        ++bound;
    }
    // A layout without a single playing window is not stored. A count of 0 ends here too, since
    // the loop never runs.
    if (bound == 0)
        return OLVAR_CLIENT_ERROR_NOTHING_PLAYING;
    return Data()->AddViewProjectInfo(&project);
}

OLVAR_API int Olvar_Client_GetFirstViewProject(Olvar_ViewProjectInfo* viewProject)
{
    if (!viewProject)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetFirstViewProjectInfo(), viewProject, OLVAR_CLIENT_ERROR_NOT_EXIST);
}

OLVAR_API int Olvar_Client_GetNextViewProject(Olvar_ViewProjectInfo* viewProject)
{
    if (!viewProject)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetNextViewProjectInfo(), viewProject, OLVAR_CLIENT_ERROR_NOT_EXIST);
}

OLVAR_API int Olvar_Client_GetViewProject(int id, Olvar_ViewProjectInfo* viewProject)
{
    if (!viewProject)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CopyOut(Data()->GetViewProjectInfo(id), viewProject, 0);
}

OLVAR_API int Olvar_Client_RemoveViewProject(int id)
{
    return Data()->RemoveViewProjectInfo(id);
}

OLVAR_API int Olvar_Client_CaptureByWnd(int nWndID, int, const char* chPath)
{
    QString path;
    // A null chPath is valid and reaches the handler as an empty path; only text that cannot be
    // read is refused.
    if (!ReadOptionalPath(chPath, path))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Monitor()->CaptureByWnd(nWndID, path);
}

OLVAR_API int Olvar_Client_CaptureByChannel(int lDeviceID, int nChannel, int, const char* chPath)
{
    QString path;
    if (!ReadOptionalPath(chPath, path))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Monitor()->CaptureByChannel(uint32_t(lDeviceID), nChannel, path);
}

OLVAR_API int Olvar_Client_SetCapturePath(const char* chPath)
{
    QString path;
    // Unlike the capture calls, this one needs a path, as there is no default to fall back on when
    // setting one.
    if (!ReadPath(chPath, path) || !IsUserFolderPath(path))
        return OLVAR_CLIENT_ERROR_PARAM;
    // Must come before saveSettings, which would otherwise run with the old path.
    Data()->SetCapturePath(path);
    Data()->saveSettings();
    return 1;
}

OLVAR_API int Olvar_Client_GetCapturePath(char* path, int len)
{
    // A len of zero or less is refused because the cast below would turn a negative value into a
    // huge capacity.
    if (!path || len <= 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    CopyFixedText(path, std::size_t(len), Data()->GetCapturePath().toLocal8Bit());
    return 1;
}

OLVAR_API int Olvar_Client_SaveCaptureInfo(const void*)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

OLVAR_API int Olvar_Client_QueryCaptureInfo(int64_t, int64_t, void*, int*)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

OLVAR_API int Olvar_Client_StartManualRecord(int nWndNo, int, const char* chPath)
{
    QString folder;
    // The folder is tested only when the caller names one, because a null chPath leaves it empty
    // and hands the choice to the handler.
    if (!ReadOptionalPath(chPath, folder) || (chPath && !IsUserFolderPath(folder)))
        return OLVAR_CLIENT_ERROR_PARAM;
    // One named window must exist, be playing and not be recording yet, and each failed condition
    // has its own point of return.
    if (nWndNo >= 0) {
        const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nWndNo);
        if (!wnd)
            return OLVAR_CLIENT_ERROR_NO_WINDOW;
        if (wnd->GetStatus() != Play_Status_Play)
            return OLVAR_CLIENT_ERROR_NOTHING_PLAYING;
        if (wnd->IsRecord())
            return OLVAR_CLIENT_ERROR_PARAM;
        Monitor()->StartLocalRecord(nWndNo, folder);
        return 1;
    }
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(n);
        // In the form for all windows, missing or idle ones are passed over without an error, so
        // the result can be 1 with nothing started.
        if (!wnd || wnd->GetStatus() != Play_Status_Play)
            continue;
        if (wnd->IsRecord())
            return OLVAR_CLIENT_ERROR_PARAM;
        Monitor()->StartLocalRecord(n, folder);
    }
    return 1;
}

OLVAR_API int Olvar_Client_StopManualRecord(int nWndNo)
{
    // A negative number widens the range to all live windows. For window 5, first and last are
    // both 5 and the loop runs once.
    const int first = nWndNo < 0 ? 0 : nWndNo;
    const int last = nWndNo < 0 ? CGlobalAppData::kLiveWindowCount - 1 : nWndNo;
    for (int n = first; n <= last; ++n) {
        const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(n);
        // Windows that do not record are skipped, so stopping twice does no more than stopping
        // once and still returns 1.
        if (wnd && wnd->IsRecord())
            Monitor()->StopLocalRecord(n);
    }
    return 1;
}

OLVAR_API bool Olvar_Client_isRecording(int nWndNo)
{
    const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nWndNo);
    CLogicMdl* logic = CLogicMdl::Shared();
    // The question is put by device and channel and not by window, so two windows showing the same
    // channel get the same answer. A missing window or logic object gives false.
    return wnd && logic && logic->isRecording(wnd->GetDeviceID(), wnd->GetChannel());
}

// chPath is input when bSet is true and output otherwise. Failures are reported as 0 here and not
// as OLVAR_CLIENT_ERROR_PARAM.
OLVAR_API int Olvar_Client_RecordPath(char* chPath, bool bSet)
{
    if (!chPath)
        return 0;
    if (!bSet) {
        // The caller's buffer must hold at least kRecordPathCapacity bytes, because its real size
        // is not known here.
        CopyFixedText(chPath, kRecordPathCapacity, Data()->GetRecordPath().toLocal8Bit());
        return 1;
    }
    QString path;
    if (!ReadPath(chPath, path) || !IsUserFolderPath(path))
        return 0;
    Data()->SetRecordPath(path);
    return 1;
}

OLVAR_API int Olvar_Client_StartAlarmRecord(int lDeviceID, int nChannel, int nAlarmType, uint32_t lStartTime,
                                            uint32_t lEndTime)
{
    Monitor()->StartAlarmRecord(uint32_t(lDeviceID), nChannel, nAlarmType, lStartTime, lEndTime);
    return 1;
}

OLVAR_API int Olvar_Client_StopAlarmRecord(int lDeviceID, int nChannel, int nAlarmType, uint32_t lStartTime,
                                           uint32_t lEndTime)
{
    Monitor()->StopAlarmRecord(uint32_t(lDeviceID), nChannel, nAlarmType, lStartTime, lEndTime);
    return 1;
}

OLVAR_API int Olvar_Client_StopAllRecord()
{
    Monitor()->StopAllRecord();
    return 1;
}

OLVAR_API int Olvar_Client_OpenSound(int nWndNo)
{
    return SwitchAllSound(nWndNo, true);
}

OLVAR_API int Olvar_Client_CloseSound(int nWndNo)
{
    return SwitchAllSound(nWndNo, false);
}

// Reads the flag that SwitchSound maintains, so a failed close still shows as sounding.
OLVAR_API bool Olvar_Client_isSounding(int nVWndNo)
{
    const CPlayWndInfo* wnd = AppData()->GetPlayWndInfo(nVWndNo);
    return wnd && wnd->IsAudioSwitch();
}

OLVAR_API int Olvar_Client_GetColorInfo(int nWndNo, Olvar_ColorInfo* pColorInfo)
{
    // A null pColorInfo skips the request. The return value is 0 in either case and does not show
    // whether the handler was called.
    if (pColorInfo)
        Monitor()->getColor(nWndNo, pColorInfo->nBrightness, pColorInfo->nContrast, pColorInfo->nSatuation,
                            pColorInfo->nHue);
    return 0;
}

OLVAR_API int Olvar_Client_SetColorInfo(int nWndNo, const Olvar_ColorInfo* pColorInfo)
{
    if (pColorInfo)
        Monitor()->SetColor(nWndNo, pColorInfo->nBrightness, pColorInfo->nContrast, pColorInfo->nSatuation,
                            pColorInfo->nHue);
    return 0;
}

// Talk is tied to a device and not to a window, so no preview is looked for, and the handler's
// outcome is not part of the returned 1.
OLVAR_API int Olvar_Client_StartTalk(int lDeviceID)
{
    CDevCtrlHandle::Instance()->StartTalk(lDeviceID);
    return 1;
}

OLVAR_API int Olvar_Client_StopTalk(int lDeviceID)
{
    CDevCtrlHandle::Instance()->StopTalk(lDeviceID);
    return 1;
}
