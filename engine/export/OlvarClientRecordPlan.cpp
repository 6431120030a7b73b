/*
 * Carries the recording plan, the record and alarm settings and the update check between the
 * client API and the stores behind it. Device slots and recording times go to Data(), HevloUnit
 * entries and record settings to CRecordData, and alarm settings to CAlarmData under the device
 * and channel of a play window. Arguments are checked here first, and in most calls the store's
 * own result is then returned. The update check keeps nothing: it sends the caller's data to the
 * cloud library and copies the answer back into the same structure.
 */
#include "OlvarClient.h"

#include "ExportArgs.h"
#include "ExportData.h"
#include "FixedText.h"
#include "OlvCloudClient.h"
#include "global/DeviceFields.h"
#include "store/CAlarmData.h"
#include "store/CGlobalAppData.h"
#include "store/CPlayWndInfo.h"
#include "store/CRecordData.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {
// The client's own picture build stamp, which the update service compares.
constexpr char kPictureName[] = "1";
constexpr char kPictureTime[] = "2015-06-23-15";
constexpr int kPictureAnswers = 64;

// Copies text between fixed fields and cuts it to fit. At most N - 1 bytes are taken, which leaves
// one for the terminator: from a 64-byte source holding 40 characters, a 32-byte target gets 31.
template <std::size_t N, std::size_t M> void CopyField(char (&dst)[N], const char (&src)[M])
{
    // With N no larger than M, strnlen stays inside src even when that field has no terminator.
    static_assert(N <= M);
    CopyFixedText(dst, N, QByteArray(src, static_cast<qsizetype>(strnlen(src, N - 1))));
}
} // namespace

OLVAR_API int Olvar_Client_GetRecordDriveState()
{
    const auto data = CRecordData::Instance();
    // The drive value is shared with other users of CRecordData; the guard is released only after
    // the return value has been copied.
    std::lock_guard lock(data->m_mutex);
    return data->nWritableDrive;
}

// Stores one slot of the plan, either cleared or with a checked device. Both tests must hold for a
// slot to count as empty: device 0 with channel -1 is cleared, while device 0 with channel 2 goes
// on to the field checks.
OLVAR_API int Olvar_Client_AddHevloDevice(Olvar_HevloDevice device)
{
    // An empty slot names no device: it is stored cleared, whatever else the record held.
    if (device.lDeviceID < 1 && device.nChannel < 0) {
        Olvar_HevloDevice empty{};
        // lID is the one value kept from the caller, so the store still gets the entry's own id
        // along with the cleared content.
        empty.lID = device.lID;
        empty.lDeviceID = -1;
        empty.nChannel = -1;
        return Data()->addHevloDevice(empty);
    }
    // The plan's copy of a device is held to what the device list holds.
    if (!IsPrintableText(ArgField(device.szDeviceName)) || !IsArgNameField(device.szUserName) ||
        !IsArgNameField(device.szChannelName) || !IsDevicePort(device.nPort) ||
        !IsOfferedVendor(device.nVendorType) || !IsDeviceAddressFor(device.nLoginType, ArgField(device.szIP)))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The service logs in with the slot's vendor: for a device of the list it is the device's own.
    const std::optional<Olvar_DeviceInfo> listed = Data()->FindDevcInfo(device.lDeviceID);
    // A device that is not in the list has nothing to be compared with and passes this test.
    if (listed && listed->vendorType != device.nVendorType)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->addHevloDevice(device);
}

OLVAR_API int Olvar_Client_GetAllHevloDevices(Olvar_HevloDevice* pDevice, int nNum)
{
    // Only a negative count is refused, because 0 has a meaning of its own below.
    if (!pDevice || nNum < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The desktop program passes 0 with a buffer of all the slots.
    return Data()->getAllHevloDevices(pDevice, nNum == 0 ? kHevloSlotCount : nNum);
}

OLVAR_API int Olvar_Client_AddHevloTime(const Olvar_HevloTime* pHevloTime)
{
    if (!pHevloTime)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->addHevloTime(pHevloTime);
}

OLVAR_API int Olvar_Client_RemoveHevloTime(int lDeviceID, int nChannel)
{
    return Data()->removeHevloTime(lDeviceID, nChannel) ? 1 : 0;
}

OLVAR_API int Olvar_Client_GetHevloTimeByIDandChannel(Olvar_HevloTime* pHevloTime, int lDeviceID,
                                                      int nChannel)
{
    if (!pHevloTime)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->getHevloTimeByIDandChannel(pHevloTime, lDeviceID, nChannel, 0);
}

OLVAR_API int Olvar_Client_SetHevlo(const HevloUnit* pHevlo)
{
    if (!pHevlo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CRecordData::Instance()->SetHevlo(*pHevlo);
}

OLVAR_API int Olvar_Client_GetHevlo(int nChannel, HevloUnit* pHevlo)
{
    if (!pHevlo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CRecordData::Instance()->GetHevlo(nChannel, *pHevlo);
}

OLVAR_API int Olvar_Client_SetRecordSettings(const RecordSettings* pRecordSettings)
{
    if (!pRecordSettings)
        return OLVAR_CLIENT_ERROR_PARAM;
    CRecordData::Instance()->SetRecordSettings(*pRecordSettings);
    return 1;
}

OLVAR_API int Olvar_Client_GetRecordSettings(RecordSettings* pRecordSettings)
{
    if (!pRecordSettings)
        return 0;
    CRecordData::Instance()->GetRecordSettings(*pRecordSettings);
    return 1;
}

// Saves alarm settings for whatever device and channel the window holds now. The ids in the
// caller's structure are overwritten with the window's, so values the caller put there have no
// effect.
OLVAR_API int Olvar_Client_SetAlarmSettings(int nWndNo, AlarmSettings* pAlarmSettings)
{
    const CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(nWndNo);
    if (!pAlarmSettings || !wnd)
        return OLVAR_CLIENT_ERROR_PARAM;
    pAlarmSettings->_nDevID = int32_t(wnd->GetDeviceID());
    pAlarmSettings->_nChannel = wnd->GetChannel();
    return CAlarmData::Instance()->SetAlarmSettings(pAlarmSettings->_nDevID, pAlarmSettings->_nChannel,
                                                    *pAlarmSettings);
}

OLVAR_API int Olvar_Client_GetAlarmSettings(int nWndNo, AlarmSettings* pAlarmSetting)
{
    const CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(nWndNo);
    if (!pAlarmSetting || !wnd)
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    // Kept in locals because the structure that also carries these ids is handed over to be filled
    // in the same call.
    const int32_t device = int32_t(wnd->GetDeviceID());
    const int32_t channel = wnd->GetChannel();
    pAlarmSetting->_nDevID = device;
    pAlarmSetting->_nChannel = channel;
    return CAlarmData::Instance()->GetAlarmSettings(device, channel, *pAlarmSetting);
}

// Asks the update service about the caller's version and returns its SignUpdate value. movariInfo
// is both question and answer: APPVision is read from it first and replaced at the end.
OLVAR_API int Olvar_Client_CheckMovari(Olvar_MovariInfo* movariInfo)
{
    if (!movariInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The update service has an address of its own; the account server's stays as the last login set it.
    Movari request{};
    // The rest of the request stays zero, so the answer fields start out empty.
    CopyField(request.APPVision, movariInfo->APPVision);
    // Room for 64 entries, although only the first is filled in and the count passed along is 1.
    std::vector<PicUpdate> pictures(kPictureAnswers);
    std::strcpy(pictures[0].PicName, kPictureName);
    // strcpy does not check the target: PicTime must hold the 13 characters of the stamp and its
    // terminator, 14 bytes in all.
    std::strcpy(pictures[0].PicTime, kPictureTime);
    // On a failure the call returns before any copy, so the caller's structure keeps its old
    // content.
    if (OlvCloudClient_TestUpdate(&request, pictures.data(), 1) < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    CopyField(movariInfo->APPDownloadPath, request.APPDownloadPath);
    CopyField(movariInfo->MovariTip, request.MovariTip);
    // This field is copied in both directions, and the size check in CopyField therefore compiles
    // only while both structures give it the same length.
    CopyField(movariInfo->APPVision, request.APPVision);
    return request.SignUpdate;
}

OLVAR_API int Olvar_Client_WriteLocalLogInfo(Olvar_LogInfo)
{
    return 0;
}
