/*
 * Resets and copies the play state of one window, and looks up the name of the device it shows. A
 * new play-state field needs a line in both Reset and Copy, or it outlives the playback it belongs
 * to.
 */
#include "CPlayWndInfo.h"

#include "CDataCenter.h"
#include "FixedText.h"

#include <QCoreApplication>

CPlayWndInfo::CPlayWndInfo(int32_t nWndNo) : m_nWndNo(nWndNo) {}

void CPlayWndInfo::Reset()
{
    m_nStatus = Play_Status_None;
    // IsPlaying tests this field and m_nSubType, so both must be cleared for the window to count
    // as idle.
    m_nType = Play_Type_None;
    m_nSubType = Real_SubType_None;
    m_bReconnect = false;
    m_nAlarmType = 0;
    m_lDevID = 0;
    m_nChannelNo = 0;
    // Normal speed is 1024, not 0, which lies below kSlowestSpeed.
    m_nPlaySpeed = kNormalSpeed;
    m_nSource = 0;
    m_nFileLength = 0;
    m_nReceiveLength = 0;
    m_lPlayHandle = 0;
    m_lPlayID = 0;
    m_lStartTime = 0;
    m_lEndTime = 0;
    m_lTimePos = 0;
    m_bTimePlay = false;
    m_bRecAck = false;
    m_bRecord = false;
    m_bAudioSwitch = false;
    m_nWndState = 0;
    m_nTimeOpen = 0;
    m_nTimeLast = 0;
    m_bMain = false;
}

void CPlayWndInfo::Copy(const CPlayWndInfo& other)
{
    m_nStatus = other.m_nStatus;
    m_nType = other.m_nType;
    m_nSubType = other.m_nSubType;
    m_realType = other.m_realType;
    m_bReconnect = other.m_bReconnect;
    m_nAlarmType = other.m_nAlarmType;
    m_lDevID = other.m_lDevID;
    m_nChannelNo = other.m_nChannelNo;
    m_nReceiveLength = other.m_nReceiveLength;
    m_nPlaySpeed = other.m_nPlaySpeed;
    m_nSource = other.m_nSource;
    m_nFileLength = other.m_nFileLength;
    m_lPlayHandle = other.m_lPlayHandle;
    m_lPlayID = other.m_lPlayID;
    m_lStartTime = other.m_lStartTime;
    m_lEndTime = other.m_lEndTime;
    m_lTimePos = other.m_lTimePos;
    m_bTimePlay = other.m_bTimePlay;
    m_bRecAck = other.m_bRecAck;
    m_nTimeOpen = other.m_nTimeOpen;
    m_nTimeLast = other.m_nTimeLast;
}

// On false, name keeps its old value.
bool CPlayWndInfo::GetPlayDevname(QString& name) const
{
    Olvar_DeviceInfo device{};
    if (!CDataCenter::Instance()->CopyDevcInfo(static_cast<int32_t>(m_lDevID), device))
        return false;
    // The device name itself is the translation key; Qt returns it unchanged when no translation
    // exists.
    name = QCoreApplication::translate("CPlayWndInfo", ReadFixedText(device.name).toUtf8().constData());
    return true;
}
