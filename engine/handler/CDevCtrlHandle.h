#pragma once

#include "global/IAppHandler.h"

#include <QObject>

#include <cstdint>

// The application side of talk, reboot and clock setting: posts one request per call and turns the
// device control module's notifications into host events. Lives until the process ends.
class CDevCtrlHandle : public QObject, public IAppHandler
{
    Q_OBJECT

public:
    // The exported interface always asks the device for G.711 A-law talk.
    static constexpr int32_t kTalkCodingAlaw = 2;

    static CDevCtrlHandle* Instance();

    void StartTalk(int32_t lDevID);
    void StopTalk(int32_t lDevID);
    void Reboot(int32_t lDevID);
    void SynTime(int32_t lDevID);

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

private:
    CDevCtrlHandle() = default;
};
