/*
 * Offers device configuration, firmware upgrade, log query and simple device commands as exported
 * functions that return an int. Arguments are mostly checked here, then the work goes to the
 * singleton handlers for configuration, device control and monitoring. Input records that are
 * passed on as bare pointers go through CConfigureMdl::KeepCallerCopy first, while buffers meant
 * for results are passed on as the caller's own pointer. Where a function ends in a plain return
 * of 1, that value says the request was handed over and not how it ended.
 */
#include "OlvarClient.h"

#include "ExportArgs.h"
#include "OlvarConfigEncode.h"
#include "OlvarConfigTypes.h"
#include "OlvarRemoteConfigDefine.h"
#include "handler/CConfigureHandle.h"
#include "handler/CDevCtrlHandle.h"
#include "handler/CMonitorHandle.h"
#include "logic/CConfigureMdl.h"
#include "store/CDataCenter.h"

namespace {
// The upgrade request carries the path in a fixed field; a longer path would name another file.
constexpr std::size_t kMaxFirmwarePathBytes = 256;
// Highest accepted nSearchType in the log query: 0, 1 and 2 pass and 3 is refused.
constexpr int kLastLogPageAction = 2;
// No configuration record comes near this; a larger size is a wrong size, not a record.
constexpr int kMaxConfigBytes = 16 * 1024 * 1024;

CConfigureHandle* Configure()
{
    return CConfigureHandle::Instance();
}

// The module reads the caller's record whole, so a buffer shorter than the kind's record is refused here
// instead of being read past its end.
bool RecordFits(int nConfigType, const char* config, int size)
{
    // A negative size has to stop here because the setter later casts size to std::size_t, where
    // -1 would turn into an enormous length.
    if (!config || size < 0 || size > kMaxConfigBytes)
        return false;
    // A result of zero or less sets no minimum for that kind, so sizes from 0 up to the general
    // limit pass. With a record size of 100, a size of 99 is refused while 100 and 200 are
    // accepted.
    const int32_t recordSize = olvarConfigRecordSize(nConfigType);
    return recordSize <= 0 || size >= recordSize;
}

// There is no size argument to check, so encodeConfig must point to a whole
// tagOlvar_EncodeMediaConfig. Both callers refuse null before they come here.
void* KeepEncodeRecord(const char* encodeConfig)
{
    return CConfigureMdl::KeepCallerCopy(encodeConfig, sizeof(tagOlvar_EncodeMediaConfig));
}

// Sets path only on success. An empty name is a failure too, so an upgrade is not started without
// a file name.
bool ReadFirmwarePath(const char* filename, QString& path)
{
    QByteArray bytes;
    if (!ReadArgText(filename, kMaxFirmwarePathBytes, bytes) || bytes.isEmpty())
        return false;
    // The bytes are taken to be in the system's local encoding, not necessarily UTF-8.
    path = QString::fromLocal8Bit(bytes);
    return true;
}
} // namespace

// The handler gets the caller's buffer itself, not a copy, because the answer is meant to land
// there.
OLVAR_API int Olvar_Client_GetDeviceConfig(int lDevID, int nChannel, int nConfigType, char* config, int size,
                                           int nAlarmType)
{
    if (!config || size < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    Configure()->getDeviceConfig(lDevID, nChannel, nConfigType, config, size, nAlarmType);
    return 1;
}

OLVAR_API int Olvar_Client_SetDeviceConfig(int lDevID, int nChannel, int nConfigType, char* config, int size)
{
    // Must run before the copy below, which is asked for size bytes of config.
    if (!RecordFits(nConfigType, config, size))
        return OLVAR_CLIENT_ERROR_PARAM;
    // Negative sizes are already refused, so the cast keeps the value. The handler receives the
    // kept copy and not the caller's pointer.
    Configure()->setDeviceConfig(lDevID, nChannel, nConfigType,
                                 CConfigureMdl::KeepCallerCopy(config, std::size_t(size)), size);
    return 1;
}

// Nothing is checked at this level, and the handler's own result goes back to the caller in place
// of a fixed 1.
OLVAR_API int Olvar_Client_GetDeviceConfig_V2(int lDevID, int nChannel, int nConfigType,
                                              tagOlvar_DigitalChannelConfig* config, int size, int nAlarmType)
{
    return Configure()->getDeviceConfig_V2(lDevID, nChannel, nConfigType, config, size, nAlarmType);
}

OLVAR_API int Olvar_Client_SetDeviceConfig_V2(int lDevID, int nChannel, int nConfigType,
                                              tagOlvar_DigitalChannelConfig* config, int size)
{
    return Configure()->setDeviceConfig_V2(lDevID, nChannel, nConfigType, config, size);
}

// The unnamed second argument is ignored; the channel count comes from nChannelNum.
OLVAR_API int Olvar_Client_GetDeviceEncodeConfigBitRateValue(int lDeviceID, int, char* encodeConfig,
                                                             int nChannelNum, int nEncodeType,
                                                             int* pQualifyValue)
{
    if (!encodeConfig || !pQualifyValue)
        return OLVAR_CLIENT_ERROR_PARAM;
    // pQualifyValue must point to at least kCallerRateValues 32-bit integers, since the copy is
    // sized by that constant and not by anything the caller says.
    void* table =
        CConfigureMdl::KeepCallerCopy(pQualifyValue, sizeof(int32_t) * CConfigureMdl::kCallerRateValues);
    Configure()->getDeviceConfigEncodeBitRateValue(lDeviceID, KeepEncodeRecord(encodeConfig), nChannelNum,
                                                   nEncodeType, static_cast<int32_t*>(table));
    return 1;
}

// strFormat is typed as char* but is no text: a whole tagOlvar_VIDEO_FORMAT is taken from it. The
// last pointer is ignored, so nothing is returned through it.
OLVAR_API int Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(int lDeviceID, int,
                                                                           char* encodeConfig,
                                                                           int nChannelNum, char* strFormat,
                                                                           int nEncodeType, int*)
{
    if (!encodeConfig || !strFormat)
        return OLVAR_CLIENT_ERROR_PARAM;
    Configure()->getDeviceConfigEncodeBitRateValueByFrameChanged(
        lDeviceID, KeepEncodeRecord(encodeConfig), nChannelNum,
        CConfigureMdl::KeepCallerCopy(strFormat, sizeof(tagOlvar_VIDEO_FORMAT)), nEncodeType);
    return 1;
}

OLVAR_API int Olvar_Client_SearchWifiDevices(int lDeviceID, int nChannel, char* searchwifi)
{
    if (!searchwifi)
        return OLVAR_CLIENT_ERROR_PARAM;
    Configure()->searchWifiDevices(lDeviceID, nChannel, searchwifi);
    return 1;
}

OLVAR_API int Olvar_Client_GetChannelName(int lDeviceID, char* pNames)
{
    if (!pNames)
        return OLVAR_CLIENT_ERROR_PARAM;
    Configure()->getChannelNameByDevice(lDeviceID, pNames);
    return 1;
}

OLVAR_API int Olvar_Client_GetDecoderStatus(int lDeviceID, char* pDecoderStatus)
{
    if (!pDecoderStatus)
        return OLVAR_CLIENT_ERROR_PARAM;
    Configure()->getDecoderStatusByDevice(lDeviceID, pDecoderStatus);
    return 1;
}

OLVAR_API int Olvar_Client_SetFishEyeMode(int lDeviceID, int nChannel, int nMode)
{
    if (nChannel < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Configure()->setFishEyeMode(lDeviceID, nChannel, nMode);
}

OLVAR_API int Olvar_Client_StartDeviceUpgrade(int lDeviceID, const char* filename, int nSize, int nType)
{
    QString path;
    // Both ends of the type range are accepted, and a size of 0 passes. The path is read first, so
    // a bad file name is refused whatever the other values are.
    if (!ReadFirmwarePath(filename, path) || nSize < 0 || nType < UpgradeType_LocalUpgrade ||
        nType > UpgradeType_BatchUpgrade)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Configure()->startDeviceUpgrade(lDeviceID, path, nSize, nType);
}

OLVAR_API int Olvar_Client_StartDeviceBatchUpgrade(const char* filename, int nSize, const int* lDeviceID,
                                                   int nDeviceNum)
{
    QString path;
    // lDeviceID is an array of nDeviceNum entries and may be null only when that count is 0.
    if (!ReadFirmwarePath(filename, path) || nSize < 0 || nDeviceNum < 0 ||
        nDeviceNum > CConfigureHandle::kMaxBatchDevices || (nDeviceNum > 0 && !lDeviceID))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Configure()->startDeviceBatchUpgrade(path, nSize, lDeviceID, nDeviceNum);
}

OLVAR_API int Olvar_Client_QueryDeviceLogInfo(QString DeviceName, int nChannel, int Type, int64_t tmBegin,
                                              int64_t tmEnd, int nSearchType)
{
    if (nSearchType < 0 || nSearchType > kLastLogPageAction)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The query needs the numeric ID, so the name is looked up first. The function returns 0
    // whether or not a device of that name exists.
    if (Olvar_DeviceInfo device; CDataCenter::Instance()->CopyDevcInfo(DeviceName, device))
        Configure()->queryDeviceLogInfo(device.ID, nChannel, Type, tmBegin, tmEnd, nSearchType);
    return 0;
}

// Turns the handler's yes or no into the export convention, so a refusal of whatever kind is
// reported as a parameter error.
OLVAR_API int Olvar_Client_SendPTZCommand(int nVWndNo, int command, int step, int param)
{
    return CMonitorHandle::Instance()->SendPTZCOmmand(nVWndNo, command, step, param)
               ? 1
               : OLVAR_CLIENT_ERROR_PARAM;
}

OLVAR_API int Olvar_Client_RebootDevice(int lDeviceID)
{
    CDevCtrlHandle::Instance()->Reboot(lDeviceID);
    return 1;
}

OLVAR_API int Olvar_Client_SycDeviceTime(int lDeviceID)
{
    CDevCtrlHandle::Instance()->SynTime(lDeviceID);
    return 1;
}

OLVAR_API int Olvar_Client_GetAlarmArmConfig(int, int, int, Olvar_AlarmArmConfig*)
{
    return 0;
}

OLVAR_API int Olvar_Client_SetAlarmArmConfig(int, int, int, Olvar_AlarmArmConfig*)
{
    return 0;
}
