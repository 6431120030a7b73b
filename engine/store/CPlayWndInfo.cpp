/*
 * Makes the bulk changes to a play window's state, on top of the single-field accessors in the
 * header. Reset and Copy hold the window's mutex so that they never interleave, while the
 * accessors take no lock and can see a half-changed window. The device name is not stored with the
 * state but looked up by id on each request.
 */
#include "CPlayWndInfo.h"

#include "CDataCenter.h"
#include "FixedText.h"

#include <QCoreApplication>

CPlayWndInfo::CPlayWndInfo(int32_t nWndNo) : m_nWndNo(nWndNo) {}

void CPlayWndInfo::Reset()
{
    std::lock_guard lock(m_mutex);
    m_nStatus = Play_Status_None;
    m_nType = Play_Type_None;
    m_nSubType = Real_SubType_None;
    m_bReconnect = false;
    m_nAlarmType = 0;
    m_lDevID = 0;
    m_nChannelNo = 0;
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
    // Locking one std::mutex twice is undefined, so a copy onto itself ends here, before the open
    // count rises.
    if (&other == this)
        return;
    // Takes both mutexes without deadlock, even when two threads copy A to B and B to A at once.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    // The count rises here and is not taken over: 4 opens here and 9 there give 5.
    NoteOpen();
    m_nStatus.store(other.m_nStatus.load());
    m_nType.store(other.m_nType.load());
    m_nSubType.store(other.m_nSubType.load());
    m_realType.store(other.m_realType.load());
    m_bReconnect.store(other.m_bReconnect.load());
    m_nAlarmType.store(other.m_nAlarmType.load());
    m_lDevID.store(other.m_lDevID.load());
    m_nChannelNo.store(other.m_nChannelNo.load());
    m_nReceiveLength.store(other.m_nReceiveLength.load());
    m_nPlaySpeed.store(other.m_nPlaySpeed.load());
    m_nSource.store(other.m_nSource.load());
    m_nFileLength.store(other.m_nFileLength.load());
    m_lPlayHandle.store(other.m_lPlayHandle.load());
    m_lPlayID.store(other.m_lPlayID.load());
    m_lStartTime.store(other.m_lStartTime.load());
    m_lEndTime.store(other.m_lEndTime.load());
    m_lTimePos.store(other.m_lTimePos.load());
    m_bTimePlay.store(other.m_bTimePlay.load());
    m_bRecAck.store(other.m_bRecAck.load());
    m_nTimeOpen.store(other.m_nTimeOpen.load());
    m_nTimeLast.store(other.m_nTimeLast.load());
}

bool CPlayWndInfo::GetPlayDevname(QString& name) const
{
    Olvar_DeviceInfo device{};
    if (!CDataCenter::Instance()->CopyDevcInfo(static_cast<int32_t>(m_lDevID), device))
        return false;
    // The stored name is itself the translation key, so a name without a translation comes back
    // unchanged.
    name = QCoreApplication::translate("CPlayWndInfo", ReadFixedText(device.name).toUtf8().constData());
    return true;
}
