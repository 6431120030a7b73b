#pragma once

// The engine's exported interface. Calls that need a device return at once; results arrive through
// the callback given to Olvar_Client_Init.

#include "OlvarClientDefine.h"
#include "OlvarClientRecords.h"

#include <QPoint>
#include <QString>

// Starts the engine (or, when it runs, replaces the callback, user pointer and client type). Returns 0.
OLVAR_API int Olvar_Client_Init(const char* xmlCfgPath, fClientMsgCallback ClientMsgCallBack, void* dwUser,
                                int nClientType);
// Stops the engine and clears the callback. Returns 0.
OLVAR_API int Olvar_Client_UnInit();

// Bit v set: vendor type v can be added.
OLVAR_API int Olvar_Client_GetVendorCap();
// Bit a set: login account type a is offered.
OLVAR_API int Olvar_Client_GetPlatformCap();

// Stores a drawing (type 0) or face display (type 1) callback; other types store nothing. Returns 1.
OLVAR_API int Olvar_Client_RegisterAllCallback(int nType, void* pCallBack, int unParam);

// Devices, groups, LAN search and addresses. Lists take their capacity in the count and return the
// number copied. Additions return the new id, or -12 (name used), -13 (address used), -6 (no such
// group), -100 (1000 devices reached), -1 (bad argument); a cloud account's changes are mirrored on
// its server first, and a cloud failure changes nothing here.
OLVAR_API int Olvar_Client_SearchDevice(Olvar_LanDeviceInfo* pDevList, int* nCount, bool bAll, int timeout,
                                        int nSearchType);
OLVAR_API int Olvar_Client_ExportDevicesDB(QString strPath);
OLVAR_API int Olvar_Client_ImportDevicesDB(QString strPath);
OLVAR_API int Olvar_Client_GetGroupList(Olvar_DeviceGroupInfo* pGroupList, int* nRetNum);
OLVAR_API int Olvar_Client_AddGroup(const char* name);
OLVAR_API int Olvar_Client_EditGroup(int lGroupID, const char* name);
OLVAR_API int Olvar_Client_RemoveGroup(int lGroupID);
OLVAR_API int Olvar_Client_RemoveGroupByName(const char* name);
OLVAR_API int Olvar_Client_GetGroupInfo(int lGroupID, Olvar_DeviceGroupInfo* group);
OLVAR_API int Olvar_Client_GetLocalDeviceList(int lGroupID, Olvar_DeviceInfo* pDevList, int* nRetNum);
OLVAR_API int Olvar_Client_GetCloudDeviceList(void* infoCallBack, void* user);
OLVAR_API int Olvar_Client_GetDeviceInfo(int lDevID, Olvar_DeviceInfo* pDevInfo);
OLVAR_API int Olvar_Client_GetDeviceByID(const char* szID, Olvar_DeviceInfo* pDevInfo);
OLVAR_API int Olvar_Client_GetDeviceByCloudID(const char* szID, Olvar_DeviceInfo* pDevInfo);
OLVAR_API int Olvar_Client_GetFirstDevice(Olvar_DeviceInfo* pDevInfo, int lGroupID);
OLVAR_API int Olvar_Client_GetNextDevice(Olvar_DeviceInfo* pDevInfo, int lGroupID);
OLVAR_API int Olvar_Client_AddDeviceByIP(const char* szIP, int port, const char* userName,
                                         const char* password, int nVendor, const char* devname,
                                         int lGroupID);
// szID is "<cloud serial>_<MAC>".
OLVAR_API int Olvar_Client_AddDeviceByID(const char* szID, const char* userName, const char* password,
                                         int nVendor, const char* devname, int lGroupID);
OLVAR_API int Olvar_Client_AddDeviceByUUID(const char* szUUID, const char* userName, const char* password,
                                           int nVendor, const char* devname, int lGroupID);
// 0 when stored; -1 when another device has the name, -2 for an unknown device, -3 not stored.
OLVAR_API int Olvar_Client_EditDevice(int lDevID, const Olvar_DeviceInfo* newDevInfo);
// 1 when stored, -2 for an unknown device, the store's refusal otherwise.
OLVAR_API int Olvar_Client_EditDeviceByID(const char* szID, const char* userName, const char* password,
                                          const char* devname, int lGroupID);
// Waits for the log-out of a logged-in device.
OLVAR_API int Olvar_Client_RemoveDevice(int lDevID);
OLVAR_API int Olvar_Client_RemoveDeviceByID(const char* szID);
OLVAR_API int Olvar_Client_RemoveAllDevice();
OLVAR_API int Olvar_Client_GetLanDeviceInfo(QString szID, Olvar_LanDeviceInfo* lanDeviceInfo);
OLVAR_API int Olvar_Client_SetAutoModifyIP(bool bAutoModifyIP);
OLVAR_API int Olvar_Client_EnableAutoModDeviceIP(bool bEnable);
// The engine fills the record later and reports it with event (1, 15); keep it until then.
OLVAR_API int Olvar_Client_GetAutoGetAddress(int lDeviceID, Olvar_LanDeviceInfo* ipAddressInfo);
// The engine uses the record later and reports the change with event (1, 16); keep it until then.
OLVAR_API int Olvar_Client_ModifyDeviceIP(int lDeviceID, tagOlvar_AddrConfig* addrInfo);
OLVAR_API int Olvar_Client_ModifyIPWithoutLogin(const char* szID, const char* sIP, int port,
                                                const char* subMask, const char* gateway,
                                                const char* sUserName, const char* sPassword);
OLVAR_API int Olvar_Client_TestIP(const char* host);
// Raw configuration blocks of the n-th device: -2 no such device, -3 not logged in, 0 no vendor library.
OLVAR_API int Olvar_Client_DevGetConfig(int nVWndNo, int cfgType, char* pCfgBuf, int bufSize);
OLVAR_API int Olvar_Client_DevSetConfig(int nVWndNo, int cfgType, char* pCfgBuf, int bufSize);

// Users and login. Adding, removing and changing other users needs a logged-in administrator (-15
// otherwise); a user may change their own password. A name that cannot be a folder name is refused (-1).
// 1, or 0 at the end or for a null record.
OLVAR_API int Olvar_Client_GetFirstUser(Olvar_UserInfo* user);
OLVAR_API int Olvar_Client_GetNextUser(Olvar_UserInfo* user);
// -38 when the name exists.
OLVAR_API int Olvar_Client_AddUser(const char* szUserName, const char* szPassword, int rignt);
OLVAR_API int Olvar_Client_RemoveUser(const char* szUserName);
OLVAR_API int Olvar_Client_EditUser(const char* szUserName, const char* szNewName, const char* szNewPassword,
                                    int right);
OLVAR_API bool Olvar_Client_GetUserPower(int nRightType);
OLVAR_API bool Olvar_Client_CheckUserExist(const char* pName);
OLVAR_API int Olvar_Client_GetLoginedUser(Olvar_UserInfo* user);
OLVAR_API int Olvar_Client_AddDeviceToUser(const char* szUserName, int lDevID);
OLVAR_API int Olvar_Client_RemoveDeviceFromUser(const char* szUserName, int lDevID);
// type 0 local (-8 no such user, -7 wrong password, -42 a data file cannot be opened: see
// Olvar_Client_GetLoginProblem), 1 cloud account at pCloudIp (brings the account's
// devices; the account becomes current only when the server accepted it), 2 not supported (-25). After
// a new login the user's data is loaded on a thread of its own, ending with event (3, 21).
OLVAR_API int Olvar_Client_UserLogin(const char* szUserName, const char* szPassword, int type,
                                     const char* pCloudIp);
// Why the last local login was stopped (the file and the reason), cut to fit; its length, 0 when none,
// -1 without a buffer.
OLVAR_API int Olvar_Client_GetLoginProblem(char* text, int size);

// The record plan service's devices and weeks, the live windows' record plans, the record settings, the
// windows' alarm handling and the update check.
OLVAR_API int Olvar_Client_AddHevloDevice(Olvar_HevloDevice device);
// Whether the record module's last look at the chosen record drives found one it can record to (room
// above the reserve, the file system it was chosen on): 1, 0 when none, -1 before its first look and in
// any engine but the record plan service's.
OLVAR_API int Olvar_Client_GetRecordDriveState();
// Copies at most nNum planned slots; the number copied.
OLVAR_API int Olvar_Client_GetAllHevloDevices(Olvar_HevloDevice* pDevice, int nNum);
OLVAR_API int Olvar_Client_AddHevloTime(const Olvar_HevloTime* pHevloTime);
OLVAR_API int Olvar_Client_RemoveHevloTime(int lDeviceID, int nChannel);
OLVAR_API int Olvar_Client_GetHevloTimeByIDandChannel(Olvar_HevloTime* pHevloTime, int lDeviceID,
                                                      int nChannel);
OLVAR_API int Olvar_Client_SetHevlo(const HevloUnit* pHevlo);
// -1 when the window has no plan.
OLVAR_API int Olvar_Client_GetHevlo(int nChannel, HevloUnit* pHevlo);
OLVAR_API int Olvar_Client_SetRecordSettings(const RecordSettings* pRecordSettings);
// 1, or 0 for a null record.
OLVAR_API int Olvar_Client_GetRecordSettings(RecordSettings* pRecordSettings);
// Kept per device channel of the live window; -1 for a window that does not exist.
OLVAR_API int Olvar_Client_SetAlarmSettings(int nWndNo, AlarmSettings* pAlarmSettings);
// -2 for a window that does not exist or a null record, -1 when its channel has no settings.
OLVAR_API int Olvar_Client_GetAlarmSettings(int nWndNo, AlarmSettings* pAlarmSetting);
// Asks the update service named in config.ini: 1 when a newer version exists (the record then holds
// it), 0 when not, -1 when the service could not be asked (the record is unchanged).
OLVAR_API int Olvar_Client_CheckMovari(Olvar_MovariInfo* movariInfo);
OLVAR_API int Olvar_Client_WriteLocalLogInfo(Olvar_LogInfo logInfo);

// Record search, playback, download and AVI conversion. Device searches report each record found
// with event (1, 12); downloads report progress with events (3, 10) and (3, 11) and refusals with
// (3, 12) and (3, 13). -1 bad argument, -23 not playing, -37 no such playback window.
// Copies at most *nNum entries and sets *nNum to the number copied; returns the number found.
OLVAR_API int Olvar_Client_QureyLocalRecordByChannel(int lDeviceID, int nChannel, long long tmBegin,
                                                     long long tmEnd, int type, Olvar_RecordInfo* pInfo,
                                                     int* nNum);
OLVAR_API int Olvar_Client_QureyLocalRecordByWnd(int nWndNo, long long tmBegin, long long tmEnd, int type,
                                                 Olvar_RecordInfo* pInfo, int* nNum);
OLVAR_API int Olvar_Client_QureyDeviceRecordByWnd(int nWndNo, long long tmBegin, long long tmEnd, int type,
                                                  Olvar_RecordInfo* pInfo, int* nNum);
OLVAR_API int Olvar_Client_QureyDeviceRecordByChannel(int lDeviceID, int nChannel, long long tmBegin,
                                                      long long tmEnd, int type, Olvar_RecordInfo* pInfo,
                                                      int* nNum);
// A new search number drops the stored results of the previous search.
OLVAR_API int Olvar_Client_QueryDeviceRecord(int lDeviceID, int nChannel, long long tmBegin, long long tmEnd,
                                             int type, int nSearchNum);
// Plays the list from the device, or from the PC's disks when the first record is local (then waits
// for the window's previous playback to stop). Times travel as their low 32 bits.
OLVAR_API int Olvar_Client_PlaybackByFile(int nVWndNo, Olvar_RecordInfo* _recordInfo, int nRecordNum,
                                          long long tmSeek, fPlayEndCallback playEndCallback, void* dwUser);
OLVAR_API int Olvar_Client_StopPlayback(int nWndNo);
// The window's play state, with its play type written out.
OLVAR_API int Olvar_Client_GetPlayStatus(int nVWndNo, int* nPlayType);
// The speed of a window playing a local file.
OLVAR_API int Olvar_Client_GetPlaySpeed(int nVWndNo);
// The controls return 1 when done, 0 when refused.
OLVAR_API int Olvar_Client_PasuePlayback(int nWndNo);
OLVAR_API int Olvar_Client_FastPlayback(int nWndNo);
OLVAR_API int Olvar_Client_SlowPlayback(int nWndNo);
// lPose in per mille of the file.
OLVAR_API int Olvar_Client_SeekPlayback(int nWndNo, unsigned int lPose);
OLVAR_API int Olvar_Client_PlaybackNextFrame(int nVWndNo);
OLVAR_API int Olvar_Client_PlaybackPreFrame(int nVWndNo);
OLVAR_API int Olvar_Client_GetPlaybackStatus(int nVWndNo);
// Into the download folder; a null record does nothing. The callback of a download runs on an engine
// thread with (-1, position in per mille, 0, user) as it progresses and (-1, -1, 0, user) once when it
// has ended or was refused.
OLVAR_API int Olvar_Client_StartDownloadRecordFile(Olvar_RecordInfo* recordinfo,
                                                   fPlayEndCallback playEndCallback, void* dwUser);
OLVAR_API int Olvar_Client_StopDownloadRecordFile(int nPlayID);
OLVAR_API int Olvar_Client_DownloadByTime(Olvar_TimeRecordInfo* pInfo, fPlayEndCallback callback,
                                          void* pUser);
// At most 170 bytes.
OLVAR_API int Olvar_Client_SetDownloadPath(const char* chPath);
OLVAR_API int Olvar_Client_GetDownloadPath(char* path, int len);
// 1 when the AVI file was written, 0 when not.
OLVAR_API int Olvar_Client_ChangedRecordFormatFromH264ToAVI(QString strSurFile, QString strDstFile);

struct tagOlvar_DigitalChannelConfig;
struct Olvar_AlarmArmConfig;

// Device configuration, PTZ, device logs, reboot, clock, firmware upgrade and fisheye. The asynchronous
// calls return 1 and report through the callback. What a set or a bit-rate request reads is copied when
// it is called, so its buffers are free again on return. A get fills the caller's buffer later, on an
// engine thread, and its event ((4, 0), (4, 4) or (4, 5)) carries that buffer: keep it allocated and
// untouched until the event. A set whose size is smaller than the kind's record is refused (-1).
OLVAR_API int Olvar_Client_GetDeviceConfig(int lDevID, int nChannel, int nConfigType, char* config, int size,
                                           int nAlarmType);
OLVAR_API int Olvar_Client_SetDeviceConfig(int lDevID, int nChannel, int nConfigType, char* config, int size);
// The digital channel record, on the caller's thread: the library's result, -1 for another kind.
OLVAR_API int Olvar_Client_GetDeviceConfig_V2(int lDevID, int nChannel, int nConfigType,
                                              tagOlvar_DigitalChannelConfig* config, int size,
                                              int nAlarmType);
OLVAR_API int Olvar_Client_SetDeviceConfig_V2(int lDevID, int nChannel, int nConfigType,
                                              tagOlvar_DigitalChannelConfig* config, int size);
// pQualifyValue: a table of at least 8 values whose 8th asks for the extra stream's rates; the rates
// arrive with event (4, 3).
OLVAR_API int Olvar_Client_GetDeviceEncodeConfigBitRateValue(int lDeviceID, int nChannel, char* encodeConfig,
                                                             int nChannelNum, int nEncodeType,
                                                             int* pQualifyValue);
OLVAR_API int Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(int lDeviceID, int nChannel,
                                                                           char* encodeConfig,
                                                                           int nChannelNum, char* strFormat,
                                                                           int nEncodeType,
                                                                           int* pQualifyValue);
OLVAR_API int Olvar_Client_SearchWifiDevices(int lDeviceID, int nChannel, char* searchwifi);
OLVAR_API int Olvar_Client_GetChannelName(int lDeviceID, char* pNames);
OLVAR_API int Olvar_Client_GetDecoderStatus(int lDeviceID, char* pDecoderStatus);
OLVAR_API int Olvar_Client_SetFishEyeMode(int lDeviceID, int nChannel, int nMode);
// The path is local 8-bit text of at most 255 bytes; progress arrives as event (4, 7).
OLVAR_API int Olvar_Client_StartDeviceUpgrade(int lDeviceID, const char* filename, int nSize, int nType);
// One device after the other; a last event (4, 7) with device -1 ends the batch.
OLVAR_API int Olvar_Client_StartDeviceBatchUpgrade(const char* filename, int nSize, const int* lDeviceID,
                                                   int nDeviceNum);
// Times in seconds since 1970; nSearchType 0 new search, 1 previous page, 2 next page. Returns 0, and
// nothing is reported for a name no device has.
OLVAR_API int Olvar_Client_QueryDeviceLogInfo(QString DeviceName, int nChannel, int Type, int64_t tmBegin,
                                              int64_t tmEnd, int nSearchType);
// -1 for a window that shows no live video or a command that is not handled.
OLVAR_API int Olvar_Client_SendPTZCommand(int nVWndNo, int command, int step, int param);
OLVAR_API int Olvar_Client_RebootDevice(int lDeviceID);
OLVAR_API int Olvar_Client_SycDeviceTime(int lDeviceID);
// Accepted and ignored: 0.
OLVAR_API int Olvar_Client_GetAlarmArmConfig(int lDeviceID, int nChannel, int type,
                                             Olvar_AlarmArmConfig* armConfig);
OLVAR_API int Olvar_Client_SetAlarmArmConfig(int lDeviceID, int nChannel, int type,
                                             Olvar_AlarmArmConfig* armConfig);

// Live view, tours, view projects, capture, recording, sound and colour. Live windows are 0 to 255,
// playback windows 256 on; results of device work arrive as events.
typedef struct tagOlvar_ColorInfo
{
    int32_t nBrightness;
    int32_t nContrast;
    int32_t nSatuation;
    int32_t nHue;
} Olvar_ColorInfo;
static_assert(sizeof(Olvar_ColorInfo) == 16);

enum tagOlvar_PictureFormat
{
    PictureFormat_BMP = 0,
    PictureFormat_JPG = 1,
};

enum tagOlvar_RecordFormat
{
    RecordFormat_H264 = 0,
    RecordFormat_AVI = 1,
    RecordFormat_MP4 = 2,
};

// nType 0 live, 1 playback; 0, or -1 for a negative number or a live number outside 0 to 255.
OLVAR_API int Olvar_Client_CreatePlayWindow(int nVWndNo, uintptr_t hWnd, int nType);
// Events (2, 0) and (3, 0), or (3, 1) on failure; bDeviceOpen false closes the window's video first.
OLVAR_API int Olvar_Client_StartPreview(int lDeviceID, int nWndNo, int nChannel, int stream,
                                        bool bDeviceOpen);
// Channel 0 of each device, in device order, into the live windows in order.
OLVAR_API int Olvar_Client_StartPreviewAll(int streamType);
OLVAR_API int Olvar_Client_StopPreviewByWnd(int nWndNo);
OLVAR_API int Olvar_Client_StopPreview(int lDeviceID, int nChannel);
OLVAR_API bool Olvar_Client_IsWindowPlaying(int nWndNo);
// 1 playing, 0 not, -37 no such window.
OLVAR_API int Olvar_Client_GetWndChannelInfo(int nVWndNo, int* lDeviceID, int* nChannelNo);
OLVAR_API int Olvar_Client_DisplayRegion(int nWndNum, QPoint start, QPoint end, int nWidth, int nHeight,
                                         bool bEnable);
OLVAR_API int Olvar_Client_GetVideoSize(int nWndWnd, int* pWidth, int* pHeight);
OLVAR_API int Olvar_Client_SetPlayRenderStatus(int nBeginWnd, int nEndWnd, int bShow);
OLVAR_API int Olvar_Client_SetFluencylevel(int nLevel);
OLVAR_API int Olvar_Client_IsSupportOpenGL();
// Each new tour project shows after event (3, 17); stopping waits for the tour thread. A base window
// outside the live windows is refused (-1).
OLVAR_API int Olvar_Client_StartTour(int nBaseVWndNo);
OLVAR_API int Olvar_Client_StopTour();
OLVAR_API bool Olvar_Client_IsTouring();
OLVAR_API int Olvar_Client_GetTourProjectsCount();
// 1, or -2 at the end.
OLVAR_API int Olvar_Client_GetFirstTourProject(Olvar_ProjectInfo* project);
OLVAR_API int Olvar_Client_GetNextTourProject(Olvar_ProjectInfo* project);
// Projects are named by their id; 0 when absent.
OLVAR_API int Olvar_Client_GetTourProject(int index, Olvar_ProjectInfo* project);
// 1 stored (the record then holds the new id), 0 not.
OLVAR_API int Olvar_Client_AppendTourProject(Olvar_ProjectInfo* project);
OLVAR_API int Olvar_Client_EditTourProject(int index, const Olvar_ProjectInfo* project);
OLVAR_API int Olvar_Client_RemoveTourProject(int index);
// Keeps what the playing windows baseIndex to baseIndex + count - 1 show: 1 stored, 0 not, -33 name
// used, -23 nothing playing there, -1 bad argument (count above 64 included).
OLVAR_API int Olvar_Client_CreateViewProject(const char* name, int baseIndex, int count);
OLVAR_API int Olvar_Client_GetFirstViewProject(Olvar_ViewProjectInfo* viewProject);
OLVAR_API int Olvar_Client_GetNextViewProject(Olvar_ViewProjectInfo* viewProject);
OLVAR_API int Olvar_Client_GetViewProject(int id, Olvar_ViewProjectInfo* viewProject);
// Event (3, 22) carries the removed project during the call.
OLVAR_API int Olvar_Client_RemoveViewProject(int id);
// The picture arrives as event (3, 2); a null path lets the engine name the file.
OLVAR_API int Olvar_Client_CaptureByWnd(int nWndID, int picFormat, const char* chPath);
OLVAR_API int Olvar_Client_CaptureByChannel(int lDeviceID, int nChannel, int picFormat, const char* chPath);
OLVAR_API int Olvar_Client_SetCapturePath(const char* chPath);
// Copies at most len bytes, cut to end in a zero.
OLVAR_API int Olvar_Client_GetCapturePath(char* path, int len);
// Not supported: -25.
OLVAR_API int Olvar_Client_SaveCaptureInfo(const void* pCaptureInfo);
OLVAR_API int Olvar_Client_QueryCaptureInfo(int64_t lStartTime, int64_t lEndTime, void* pCaptureInfos,
                                            int* nCount);
// A negative window: every playing live window. -1 when a window already records, -37 no such window.
OLVAR_API int Olvar_Client_StartManualRecord(int nWndNo, int recordFormat, const char* chPath);
OLVAR_API int Olvar_Client_StopManualRecord(int nWndNo);
OLVAR_API bool Olvar_Client_isRecording(int nWndNo);
// Reading needs a buffer of 260 bytes; 0 for a null buffer or an empty text to set.
OLVAR_API int Olvar_Client_RecordPath(char* chPath, bool bSet);
OLVAR_API int Olvar_Client_StartAlarmRecord(int lDeviceID, int nChannel, int nAlarmType, uint32_t lStartTime,
                                            uint32_t lEndTime);
OLVAR_API int Olvar_Client_StopAlarmRecord(int lDeviceID, int nChannel, int nAlarmType, uint32_t lStartTime,
                                           uint32_t lEndTime);
OLVAR_API int Olvar_Client_StopAllRecord();
// A negative window: every live window.
OLVAR_API int Olvar_Client_OpenSound(int nWndNo);
OLVAR_API int Olvar_Client_CloseSound(int nWndNo);
OLVAR_API bool Olvar_Client_isSounding(int nVWndNo);
OLVAR_API int Olvar_Client_GetColorInfo(int nWndNo, Olvar_ColorInfo* pColorInfo);
// The answer arrives as event (3, 20).
OLVAR_API int Olvar_Client_SetColorInfo(int nWndNo, const Olvar_ColorInfo* pColorInfo);
// Events (1, 5) and (1, 6).
OLVAR_API int Olvar_Client_StartTalk(int lDeviceID);
OLVAR_API int Olvar_Client_StopTalk(int lDeviceID);
