/*
 * Turns camera control requests into connector calls on behalf of a module. Each handler fills a
 * parameter block, and for presets and tour points also a binary record, and Command finds the
 * device and passes them on. The store is changed and success acknowledged only after the
 * connector has accepted; otherwise the handler returns -1. One request can outlast its call: a
 * tour run on a logged-out device is parked while a login is asked for, and OnLoginDeviceResponse
 * takes it up again.
 */
#include "CPtzControl.h"

#include "CProcessBase.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/LiveViewMsgs.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

#include <algorithm>
#include <iterator>

namespace {

// Fixed values of the parameter block that the connector gives their meaning.
constexpr int32_t kPointParam2 = 2;
constexpr int32_t kPointParam3 = 3;
constexpr int32_t kTourRunParam2 = 1;
constexpr int32_t kTourRunParam3 = 3;
// A tour entry removed by its preset rather than by its position.
constexpr int kByPreset = -1;

// A tour clear record: channel and tour number.
struct TourClear
{
    uint16_t channel;
    uint16_t tour;
};
// The struct is handed to the connector as raw bytes together with its size, so padding or a wider
// field would change what is sent.
static_assert(sizeof(TourClear) == 4);

// Fields not set here stay zero. What the three numbers carry depends on the command: a preset
// number comes first for preset commands, a tour number first for tour commands.
PtzCfgParam Block(int32_t p1, int32_t p2, int32_t p3, bool stop)
{
    PtzCfgParam param{};
    param.lParam1 = p1;
    param.lParam2 = p2;
    param.lParam3 = p3;
    param.bStop = stop;
    return param;
}

// Channel and preset are narrowed to eight bits, while the parameter block takes the preset at
// full width, so the two agree only for presets from 0 to 255.
VG_PRESET_INFO PointRecord(const Inner_Msg& in)
{
    VG_PRESET_INFO preset{};
    preset.ucChannel = static_cast<uint8_t>(PtzTargetMsg::fromInner(in).channel);
    preset.ucPresetID = static_cast<uint8_t>(PtzPresetMsg::fromInner(in).preset);
    return preset;
}

// The stored preset when the store holds it, else a record with only its number.
VG_PTZ_TOUR_PRESET TourRecord(const QString& key, const PtzTourPointMsg& point)
{
    VG_PTZ_TOUR_PRESET record{};
    record.ucIndex = static_cast<uint8_t>(point.tour);
    // Zeroed first, so a lookup that fills in nothing leaves a count of 0 and the loop is skipped.
    VG_PTZ_PRESET_SCHEDULE schedule{};
    CDataCenter::Instance()->GetPresetInfo(key, &schedule);
    // The count comes from the data, so it is capped at the array's length to keep the loop inside
    // it.
    const uint32_t stored = std::min<uint32_t>(schedule.dwCount, std::size(schedule.struPreset));
    for (uint32_t i = 0; i < stored; ++i) {
        if (schedule.struPreset[i].ucPresetID == static_cast<uint8_t>(point.preset)) {
            record.struPreset = schedule.struPreset[i];
            return record;
        }
    }
    record.struPreset.ucPresetID = static_cast<uint8_t>(point.preset);
    return record;
}

} // namespace

CPtzControl::CPtzControl(CProcessBase& module) : m_module(module) {}

// Device 12 with channel 3 gives "12:3". Presets, tours and stations are all stored under this
// key, so adding and deleting must both build it here.
QString CPtzControl::CameraKey(const Inner_Msg& in)
{
    const auto target = PtzTargetMsg::fromInner(in);
    return QString("%1:%2").arg(target.deviceId).arg(target.channel);
}

int CPtzControl::Handle(Logic_Msg& msg)
{
    switch (msg.innerMsg.nOperate) {
    case LOT_PTZ_AddPoint:
        return HandleAddDevPoint(msg);
    case LOT_PTZ_DelPoint:
        return HandleDelDevPoint(msg);
    case LOT_PTZ_MovePoint:
        return HandleMoveDevPoint(msg);
    case LOT_PTZ_AddCruisePoint:
        return HandleAddCruisePoint(msg);
    case LOT_PTZ_DeleteCruisePoint:
        return HandleDelCruisePoint(msg);
    case LOT_PTZ_ClearCruise:
        return HandleClearCruise(msg);
    case LOT_PTZ_Direction:
        return HandlePtzDirection(msg);
    case LOT_PTZ_Camera:
        return HandlePtzCamera(msg);
    case LOT_PTZ_FuncExtern:
        return HandlePtzFunctionExtern(msg, true);
    default:
        return -1;
    }
}

// False covers an unknown device, a missing login, no connector for the device's type and vendor,
// and a refusal by the connector; callers can't tell them apart. The record may be null with size
// 0 for commands that need none.
bool CPtzControl::Command(const Inner_Msg& in, PtzCfgParam& param, char* pRecord, uint32_t nSize, bool bFlag)
{
    const auto target = PtzTargetMsg::fromInner(in);
    const std::optional<Olvar_DeviceInfo> found =
        CDataCenter::Instance()->FindDevcInfo(static_cast<int32_t>(target.deviceId));
    if (!found)
        return false;
    const Olvar_DeviceInfo device = *found;
    if (device.loginHandle <= 0)
        return false;
    ISocketInterFace* connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType);
    return connector && connector->PtzCmdCtrl(device.loginHandle, target.command, target.channel, &param,
                                              pRecord, nSize, bFlag);
}

void CPtzControl::Acknowledge(const Logic_Msg& msg)
{
    Logic_Msg ack{};
    CProcessBase::CreateMsgAck(msg, ack, 0);
    // Only requests are renumbered on sending, so the acknowledgement keeps the number its
    // requester waits for.
    m_module.SendMsg(ack);
}

int CPtzControl::HandleAddDevPoint(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    VG_PRESET_INFO preset = PointRecord(in);
    PtzCfgParam param = Block(PtzPresetMsg::fromInner(in).preset, kPointParam2, kPointParam3, false);
    if (!Command(in, param, reinterpret_cast<char*>(&preset), sizeof preset, true))
        return -1;
    // Stored only once the device has accepted, so a refused preset never shows up in the store.
    CDataCenter::Instance()->AddPreset(CameraKey(in), &preset);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandleDelDevPoint(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    VG_PRESET_INFO preset = PointRecord(in);
    PtzCfgParam param = Block(PtzPresetMsg::fromInner(in).preset, kPointParam2, kPointParam3, false);
    if (!Command(in, param, reinterpret_cast<char*>(&preset), sizeof preset, true))
        return -1;
    const QString key = CameraKey(in);
    CDataCenter::Instance()->DelPreset(key, &preset);
    // A tour entry holds its own copy of the preset record, so removing the preset from the list
    // alone would leave that copy behind.
    CDataCenter::Instance()->DelTourPreset(key, &preset);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandleMoveDevPoint(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    VG_PRESET_INFO preset = PointRecord(in);
    PtzCfgParam param = Block(PtzPresetMsg::fromInner(in).preset, kPointParam2, kPointParam3, false);
    // Calling a preset moves the camera; the preset stays stored.
    if (!Command(in, param, reinterpret_cast<char*>(&preset), sizeof preset, true))
        return -1;
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandleAddCruisePoint(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const QString key = CameraKey(in);
    const auto point = PtzTourPointMsg::fromInner(in);
    // One record serves both the device and the store. The block carries the preset's number as
    // well, so the command does not depend on the preset being stored.
    VG_PTZ_TOUR_PRESET record = TourRecord(key, point);
    PtzCfgParam param = Block(point.tour, point.preset, point.extra, false);
    if (!Command(in, param, reinterpret_cast<char*>(&record), sizeof record, true))
        return -1;
    CDataCenter::Instance()->AddTourPreset(key, &record);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandleDelCruisePoint(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const QString key = CameraKey(in);
    const auto point = PtzTourPointMsg::fromInner(in);
    VG_PTZ_TOUR_PRESET record = TourRecord(key, point);
    // The third value is fixed here, whereas adding a point passes the request's extra value.
    PtzCfgParam param = Block(point.tour, point.preset, kPointParam3, false);
    if (!Command(in, param, reinterpret_cast<char*>(&record), sizeof record, true))
        return -1;
    CDataCenter::Instance()->DelTourPreset(key, &record, kByPreset);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandleClearCruise(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const int32_t tour = PtzTourMsg::fromInner(in).tour;
    // The channel travels only in this record and in Command's own argument; the tour number is
    // also the block's first value.
    TourClear clear{static_cast<uint16_t>(PtzTargetMsg::fromInner(in).channel), static_cast<uint16_t>(tour)};
    PtzCfgParam param = Block(tour, kPointParam2, kPointParam3, false);
    if (!Command(in, param, reinterpret_cast<char*>(&clear), sizeof clear, true))
        return -1;
    CDataCenter::Instance()->DelTour(CameraKey(in), tour);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandlePtzDirection(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const auto target = PtzTargetMsg::fromInner(in);
    const auto move = PtzMoveMsg::fromInner(in);
    const bool stop = move.stop != 0;
    // The step fills the first two values for a direction but only the second for a camera
    // command: step 5 gives 5, 5, 0 here and 0, 5, 0 there.
    PtzCfgParam param = Block(move.step, move.step, 0, stop);
    // The result is kept rather than acted on at once, because a refused start must still send its
    // notification, with -1, before the handler fails.
    const bool accepted = Command(in, param, nullptr, 0, false);
    // Only a started move reports back; a stop is silent.
    if (!stop) {
        Logic_Msg notify{};
        notify.innerMsg = MakeInnerNotify(PtzControlResultMsg{.deviceId = target.deviceId,
                                                              .channel = target.channel,
                                                              .command = target.command,
                                                              .result = accepted ? 0 : -1});
        notify.nSrcType = Proc_Type_Config;
        notify.nDestType = Proc_Type_App;
        m_module.SendMsg(notify);
    }
    if (!accepted)
        return -1;
    Acknowledge(msg);
    return 0;
}

int CPtzControl::HandlePtzCamera(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const auto move = PtzMoveMsg::fromInner(in);
    // Start and stop are both answered by the acknowledgement alone, without the notification that
    // a direction move sends.
    PtzCfgParam param = Block(0, move.step, 0, move.stop != 0);
    if (!Command(in, param, nullptr, 0, false))
        return -1;
    Acknowledge(msg);
    return 0;
}

// Runs a tour, logging the device in first if needed. A return of 0 means either done and
// acknowledged, or parked with the answer still to come.
int CPtzControl::HandlePtzFunctionExtern(Logic_Msg& msg, bool bMayLogin)
{
    const Inner_Msg& in = msg.innerMsg;
    const uint32_t deviceId = PtzTargetMsg::fromInner(in).deviceId;
    const int32_t device = static_cast<int32_t>(deviceId);
    if (!CDataCenter::Instance()->HasDevcInfo(device))
        return -1;
    if (CDataCenter::Instance()->GetDevStatus(deviceId) == Dev_LoginOut) {
        // Asked once: a device still logged out after its login answer fails the run.
        if (!bMayLogin)
            return -1;
        // The login request starts as a copy, so it keeps the target device. The untouched
        // original is parked and its id travels in the context field; sending renumbers only the
        // login, so the original keeps its own sequence number.
        Logic_Msg login = msg;
        login.innerMsg.nContext = m_module.PushOriginalMsg(msg);
        login.innerMsg.nOperate = LOT_Login_Device;
        login.innerMsg.nMsgType = LMT_Request;
        login.nSrcType = Proc_Type_Config;
        login.nDestType = Proc_Type_Login;
        m_module.SendMsg(login);
        return 0;
    }
    PtzCfgParam param = Block(PtzTourMsg::fromInner(in).tour, kTourRunParam2, kTourRunParam3, false);
    if (!Command(in, param, nullptr, 0, false))
        return -1;
    const QString key = CameraKey(in);
    _PTZ_Station station{};
    // Read before writing, so that replacing the first value keeps whatever else the store holds
    // for this station.
    CDataCenter::Instance()->GetPtzStation(key, &station);
    station.lParam1 = device;
    CDataCenter::Instance()->SetPtzStation(key, station);
    Acknowledge(msg);
    return 0;
}

int CPtzControl::OnLoginDeviceResponse(const Logic_Msg& response, const Logic_Msg& request)
{
    if (response.innerMsg.nOperate != LOT_Login_Device)
        return 0;
    Logic_Msg kept{};
    // The parking id is taken from the remembered login request, not from the response. Popping
    // removes the entry, so a parked request is resumed at most once.
    if (m_module.PopOriginalMsg(request.innerMsg.nContext, kept) != 0)
        return -1;
    int result = -1;
    // Results 0 and 1 both let the run go on. It is tried with login disallowed, so a device that
    // still reads as logged out gives -1 instead of another login round.
    if (response.innerMsg.nResult == 0 || response.innerMsg.nResult == 1) {
        result = HandlePtzFunctionExtern(kept, false);
        // The run has already acknowledged the request, so going on would answer it twice.
        if (result == 0)
            return 0;
    }
    // Built from the parked message, so the failure reaches the original requester under its own
    // number. The function then returns 0, as the answer has been sent.
    Logic_Msg ack{};
    CProcessBase::CreateMsgAck(kept, ack, result);
    m_module.SendMsg(ack);
    return 0;
}
