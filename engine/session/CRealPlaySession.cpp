/*
 * Shows one device channel live and records it. OpenVideo readies the decode channel behind a play
 * port, then connects the device stream with a small sink object as callback target; each packet
 * goes from the static callback through the sink to the session and into that decode channel.
 * DisconnectLink first cuts the sink off from the session and then leaves the device's slow stop
 * to CLinkCloser, so the session may go before the stop is done. The decode channel is looked up
 * by port on every use and may be missing. Manual, motion and alarm recordings share one start,
 * stop and state routine, each driven by its own set of references into the session.
 */
#include "CRealPlaySession.h"

#include "decode/CDecodeManager.h"
#include "decode/LocalRecordPath.h"
#include "global/EngineLog.h"
#include "global/ToolFunctions.h"
#include "sdkconnect/ISocketInterFace.h"
#include "session/CLinkCloser.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>

#include <algorithm>
#include <utility>

namespace {

// Voice levels run from 0 to 10 and are scaled to the channel's volume range of 0 to 65535.
constexpr int kMaxVoice = 10;
constexpr uint32_t kMaxVolume = 65535;

uint32_t NowSeconds()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

// The last message argument carries the outcome as 1 or 0, so a start event can also report that
// recording failed.
void SendRecordEvent(int32_t nEvent, int32_t lDevID, int32_t nChannel, int32_t nWnd, bool bResult)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl, nEvent, lDevID, nChannel, nWnd,
                                               nullptr, nullptr, bResult ? 1 : 0);
}

} // namespace

CRealPlaySession::CRealPlaySession(int32_t lDevID, int32_t nChannelNo, int32_t nWndId)
    : m_lDevID(lDevID), m_nChannelNo(nChannelNo), m_nWndId(nWndId)
{}

CRealPlaySession::~CRealPlaySession()
{
    // An open link still points at this object through its sink, so it has to be cut before the
    // members go.
    if (m_lPlayHandle != 0)
        CloseVideo(0, 0);
}

// Forgets the port and puts the stream number back to 0, so a caller wanting another stream must
// set m_nStream again before the next OpenVideo. The manual, motion and alarm recording fields are
// left alone.
void CRealPlaySession::ResetInfo()
{
    m_lPlayHandle = 0;
    m_nStream = 0;
    m_bRecord = false;
    m_bTour = false;
    m_nPlayPort = -1;
}

CDecodeChannel* CRealPlaySession::Channel() const
{
    return CDecodeManager::Instance()->GetDecodeChannel(m_nPlayPort);
}

// For calls that make sense only while decoding runs: a channel that exists but is not opened
// counts as none.
CDecodeChannel* CRealPlaySession::OpenChannel() const
{
    CDecodeChannel* channel = Channel();
    return channel && channel->IsOpened() ? channel : nullptr;
}

// Makes the decode side ready before the device is asked for data, and drops the previous link
// only once that has worked. Returns true only when the device handed back a positive handle;
// after a refused connect the channel is taken down again and the session has no link.
bool CRealPlaySession::OpenVideo(OlvarWindowHandle hWnd, int32_t nPlayPort)
{
    // Set first, because Channel() finds the decode channel by this port.
    m_nPlayPort = nPlayPort;
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!dev)
        return false;
    const Olvar_DeviceInfo info = *dev;
    ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType);
    CDecodeChannel* channel = Channel();
    if (!conn || !channel)
        return false;
    // Tells whether there was a link to drop; a zero handle means none is open.
    auto disconnectOld = [&] {
        if (m_lPlayHandle == 0)
            return false;
        DisconnectLink();
        return true;
    };
    // The sink must exist before ConnectChanel, since packets may arrive before that call returns.
    // From then on the link owns it, or it is deleted here when the connect is refused.
    auto connect = [&] {
        auto* sink = new SSink;
        sink->pSession = this;
        const int32_t result = conn->ConnectChanel(info.loginHandle, m_nChannelNo, m_nStream, hWnd,
                                                   RealDataCallBack, reinterpret_cast<intptr_t>(sink));
        qCDebug(lcEngineVideo) << "pSocket->ConnectChanel() result = " << result;
        // Zero and negative results are both failures, which keeps 0 free to mean "no handle".
        if (result > 0) {
            m_lPlayHandle = uint32_t(result);
            // The link keeps its own copy of the types and login handle, so it can be closed later
            // without looking the device up.
            m_link = Link{info.devcType, info.vendorType, info.loginHandle, sink};
        } else {
            delete sink;
        }
        return result > 0;
    };

    if (CDataCenter::Instance()->m_nOlvarClientType == OlvarClientType_Hevlo) {
        // The record plan service shows nothing: packets only pass the parser into the recordings.
        if (disconnectOld())
            channel->DestroyParser(0);
        // Comes before the connect, so the first packet already finds a parser.
        channel->CreateParser(0);
        if (connect())
            return true;
        channel->RegionEnlarge(hWnd, QPoint(), QPoint(), 0, 0, false);
        CDecodeManager::Instance()->DestroyDecodeChannel(m_nPlayPort);
        return false;
    }

    channel->AddHWnd(hWnd);
    channel->SetPlayTimerType(m_bTour ? 1 : 0);
    // A failure here or in StartPreview returns before the old link is touched.
    bool ok = channel->Open(0, static_cast<tagOlvar_DeviceVendor>(info.vendorType), true);
    qCDebug(lcEngineVideo) << "pChannel->open() result = " << ok;
    if (!ok)
        return false;
    ok = channel->StartPreview(0);
    qCDebug(lcEngineVideo) << "pChannel->StartPreview() result = " << ok;
    if (!ok) {
        channel->Close(0);
        return false;
    }
    // From here on the old stream is gone, even if the new connect fails.
    disconnectOld();
    channel->SetAdjustFluency(0, CDataCenter::Instance()->m_nFluencyLevel);
    if (connect()) {
        // The stream's first key frame may have come before its data had a place to go; without a new
        // one the window stays black for up to a GOP.
        conn->MakeKeyFrame(info.loginHandle, m_nChannelNo, m_nStream);
        return true;
    }
    // Undoes the preparation in reverse: the window first, then the preview, then the channel.
    channel->RegionEnlarge(hWnd, QPoint(), QPoint(), 0, 0, false);
    channel->StopPreview(0, true);
    channel->Close(0);
    return false;
}

// Ends the link from the session's side at once and returns false when there was none. The
// device's own stop runs later in CLinkCloser, which works on copies and never touches the
// session.
bool CRealPlaySession::DisconnectLink()
{
    if (!m_link)
        return false;
    // Link and handle are emptied before the closing starts, so a second call finds nothing to
    // close twice.
    const Link link = *std::exchange(m_link, std::nullopt);
    const auto handle = int32_t(m_lPlayHandle.exchange(0));
    {
        // The callback holds this mutex for the whole packet. Taking it waits for a packet in
        // progress, and later packets find a null session and are dropped.
        std::lock_guard lock(link.pSink->mutex);
        link.pSink->pSession = nullptr;
    }
    // The device may answer the stop only at its next frame: the close does not wait for it.
    const int64_t device = int64_t(link.nVendorType) << 32 | uint32_t(link.lLoginHandle);
    // The key holds the vendor in the upper 32 bits and the login handle in the lower: vendor 2
    // with handle 5 gives 0x200000005. The cast to uint32_t keeps a negative handle from
    // overwriting the vendor with sign bits.
    CLinkCloser::Close(device, [link, handle, channel = m_nChannelNo] {
        if (ISocketInterFace* conn = ISocketInterFace::CreateObject(link.nDevType, link.nVendorType))
            conn->DisconnectChannel(handle, link.lLoginHandle, channel);
        // Freed only after the disconnect call, because packets arriving until then still lock the
        // sink's mutex.
        delete link.pSink;
    });
    return true;
}

// Returns 0, or kCloseRefused when no link was open and the device turned the close down. With a
// link the answer is 0 at once, as the device's reply is not awaited.
int CRealPlaySession::CloseVideo(OlvarWindowHandle hWnd, OlvarWindowHandle)
{
    int result = 0;
    if (m_link) {
        DisconnectLink();
    } else if (const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID)) {
        // Nothing was opened; the device answers the close all the same.
        ISocketInterFace* conn = ISocketInterFace::CreateObject(dev->devcType, dev->vendorType);
        if (conn &&
            conn->DisconnectChannel(int32_t(m_lPlayHandle.load()), dev->loginHandle, m_nChannelNo) <= 0)
            result = kCloseRefused;
    }
    // The link is cut before the channel is torn down, so no packet of it is fed into a closing
    // channel.
    if (CDecodeChannel* channel = Channel()) {
        channel->RegionEnlarge(hWnd, QPoint(), QPoint(), 0, 0, false);
        channel->StopPreview(0, true);
        channel->Close(0);
        channel->DestroyParser(0);
    }
    // Has to come last: it clears the port by which Channel() found the decode channel.
    ResetInfo();
    return result;
}

void CRealPlaySession::RealDataCallBack(int32_t lRealHandle, uint32_t dwDataType, char* pBuffer,
                                        uint32_t dwBufSize, intptr_t dwUser)
{
    auto* sink = reinterpret_cast<SSink*>(dwUser);
    if (!sink)
        return;
    // Held during the whole session call, which is what lets DisconnectLink rely on the session
    // being unused once it has the lock.
    std::lock_guard lock(sink->mutex);
    if (sink->pSession)
        sink->pSession->OnRealDataCallback(lRealHandle, dwDataType, pBuffer, dwBufSize);
}

// Feeds one packet to the decode channel and announces a changed picture size. With 704 by 576
// kept, the first packet after which the channel reports 1920 by 1080 sends one message, and later
// ones of that size send none.
void CRealPlaySession::OnRealDataCallback(int32_t, uint32_t dwDataType, const char* pBuffer,
                                          uint32_t dwBufSize)
{
    CDecodeChannel* channel = Channel();
    if (!channel || !pBuffer)
        return;
    // A refused packet means the source buffer is full: either the decoder fell behind or a header
    // claimed a frame that never completes. Dropping what is held lets the stream resynchronise at the
    // next frame marker instead of freezing the window.
    if (!channel->InputData(0, reinterpret_cast<const uint8_t*>(pBuffer), dwBufSize, int(dwDataType), 0, 0,
                            0) &&
        channel->IsOpened())
        channel->ResetSourceBuffer(0);
    int width = 0;
    int height = 0;
    if (!channel->GetVideoSize(0, &width, &height) || (width == m_nVideoWidth && height == m_nVideoHeight))
        return;
    // Kept before the notice goes out, so whoever acts on it reads the new size from the session.
    m_nVideoWidth = width;
    m_nVideoHeight = height;
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl,
                                               VideoWindowControlEvent_VideoChangeSize, m_nWndId, width,
                                               height, nullptr, nullptr, 0);
}

void CRealPlaySession::AddHWnd(OlvarWindowHandle hWnd)
{
    if (CDecodeChannel* channel = OpenChannel())
        channel->AddHWnd(hWnd);
}

bool CRealPlaySession::AdjustColor(int nBrightness, int nContrast, int nSaturation, int nHue)
{
    CDecodeChannel* channel = OpenChannel();
    return channel && channel->SetColor(0, nBrightness, nContrast, nSaturation, nHue);
}

bool CRealPlaySession::CapturePicture(const QString& strPath)
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return false;
    // Either kind of slash may end the folder part. For "/shots/a.bmp" the cut is 6 and the folder
    // "/shots"; a bare file name gives -1 and needs no folder.
    const qsizetype cut = std::max(strPath.lastIndexOf('\\'), strPath.lastIndexOf('/'));
    if (cut > 0 && !CreatDir(strPath.left(cut).toLocal8Bit().constData()))
        return false;
    return channel->CapturePicture(0, strPath.toLocal8Bit().constData());
}

bool CRealPlaySession::OpenSound()
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return false;
    m_bSound = channel->PlaySoundW(0);
    return m_bSound;
}

bool CRealPlaySession::CloseSound()
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return false;
    const bool ok = channel->StopSound(0);
    // A failed stop leaves the flag true, since the sound is still on.
    m_bSound = !ok;
    return ok;
}

bool CRealPlaySession::SetVoice(int nLevel)
{
    CDecodeChannel* channel = Channel();
    // Levels outside 0 to 10 are pulled to the nearest end. Level 5 becomes 5 * 65535 / 10 =
    // 32767, and level 10 the full 65535.
    const uint32_t level = uint32_t(std::clamp(nLevel, 0, kMaxVoice));
    return channel && channel->SetAudioVolumn(0, level * kMaxVolume / kMaxVoice);
}

bool CRealPlaySession::GetVoice(int& nLevel)
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return false;
    const int level = int(channel->GetAudioVolume(0) * kMaxVoice / kMaxVolume);
    nLevel = level < kMaxVoice ? level + 1 : level;
    return true;
}

// Records into the play library folder, apart from the three kinds below and with its own flag,
// times and name. File name and begin time change only when the channel really started.
bool CRealPlaySession::StartLocalRecord(int nKind, const QString& strRecordPath)
{
    m_strFileDir = strRecordPath;
    CDecodeChannel* channel = Channel();
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!channel || !dev)
        return false;
    const QString folder = LocalRecordFolder(strRecordPath, LocalRecord_PlayLibrary, m_nWndId);
    if (!QDir().mkpath(folder))
        return false;
    const QString name =
        LocalRecordFileName(QDateTime::currentDateTime(), static_cast<tagOlvar_DeviceVendor>(dev->vendorType),
                            LocalRecord_PlayLibrary);
    m_bRecord = channel->StartRecord(0, (folder + "/" + name).toLocal8Bit().constData(), nKind);
    if (m_bRecord) {
        m_strFileName = name;
        m_lTimebegine = NowSeconds();
    }
    return m_bRecord;
}

bool CRealPlaySession::StopLocalRecord()
{
    m_bRecord = false;
    m_lTimeEnd = NowSeconds();
    CDecodeChannel* channel = Channel();
    return channel && channel->StopRecord(0);
}

// The returned fields are references to the session's members, so StartKind, StopKind and
// KindState write straight into them although they take the record as const. It is built anew for
// each call and must not outlive the session.
CRealPlaySession::RecordKind CRealPlaySession::Manual()
{
    return {LocalRecord_Manual,
            "",
            m_bRecord1,
            m_lTimebegine1,
            m_lTimeEnd1,
            m_strFileName1,
            m_strFileDir1,
            &CDecodeChannel::StartRecord1,
            &CDecodeChannel::StopRecord1,
            &CDecodeChannel::GetRecordState};
}

CRealPlaySession::RecordKind CRealPlaySession::Motion()
{
    return {LocalRecord_Motion,
            "/Motion",
            m_bMotionRecord1,
            m_lMotionTimebegine1,
            m_lMotionTimeEnd1,
            m_strMotionFileName1,
            m_strMotionFileDir1,
            &CDecodeChannel::StartMotionRecord1,
            &CDecodeChannel::StopMotionRecord1,
            &CDecodeChannel::GetMotionRecordState};
}

CRealPlaySession::RecordKind CRealPlaySession::Alarm()
{
    return {LocalRecord_Alarm,
            "/Alarm",
            m_bAlarmRecord1,
            m_lAlarmTimebegine1,
            m_lAlarmTimeEnd1,
            m_strAlarmFileName1,
            m_strAlarmFileDir1,
            &CDecodeChannel::StartAlarmRecord1,
            &CDecodeChannel::StopAlarmRecord1,
            &CDecodeChannel::GetAlarmRecordState};
}

// Starts a recording of the given kind, or does nothing but answer true when the channel is
// already recording it. In that case the name and begin time of the running file stay.
bool CRealPlaySession::StartKind(const RecordKind& kind, const QString& strRecordPath)
{
    kind.strFileDir = strRecordPath + kind.pSubFolder;
    CDecodeChannel* channel = Channel();
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!channel || !dev)
        return false;
    const auto nKind = static_cast<LocalRecordKind>(kind.nKind);
    const QString folder = LocalRecordFolder(strRecordPath, nKind, m_nWndId);
    const QString name = LocalRecordFileName(QDateTime::currentDateTime(),
                                             static_cast<tagOlvar_DeviceVendor>(dev->vendorType), nKind);
    bool result = true;
    if ((channel->*kind.state)() == 0) {
        result = (channel->*kind.start)(0, (folder + "/" + name).toLocal8Bit().constData());
        if (result) {
            kind.strFileName = name;
            kind.lBegin = NowSeconds();
        }
    }
    // Must precede the update of the flag, as it compares the old state with the new. A repeated
    // start, or a repeated failure, therefore sends no second message.
    if (result != kind.bRecord)
        SendRecordEvent(VideoWindowControlEvent_RecordStart, m_lDevID, m_nChannelNo, m_nWndId, result);
    kind.bRecord = result;
    return result;
}

bool CRealPlaySession::StopKind(const RecordKind& kind)
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return false;
    kind.bRecord = false;
    kind.lEnd = NowSeconds();
    int h265 = 0;
    const bool ok = (channel->*kind.stop)(0, &h265);
    // The channel moves an AVI recording of an H.265 stream to an .h265 file; raw files keep their name.
    if (ok && h265 && kind.strFileName.endsWith(".avi", Qt::CaseInsensitive))
        kind.strFileName = kind.strFileName.left(kind.strFileName.size() - 3) + "h265";
    if (ok)
        SendRecordEvent(VideoWindowControlEvent_RecordStop, m_lDevID, m_nChannelNo, m_nWndId, ok);
    return ok;
}

// Also brings the flag in line with the channel. If a recording ended without StopKind, this lets
// the next successful start be announced again.
int CRealPlaySession::KindState(const RecordKind& kind)
{
    CDecodeChannel* channel = Channel();
    if (!channel)
        return 0;
    const int state = (channel->*kind.state)();
    kind.bRecord = state != 0;
    return state;
}

// The number passed in is ignored; the kind is fixed as manual.
bool CRealPlaySession::StartRecord(int, const QString& strRecordPath)
{
    return StartKind(Manual(), strRecordPath);
}

bool CRealPlaySession::StopRecord()
{
    return StopKind(Manual());
}

int CRealPlaySession::GetRecordState()
{
    return KindState(Manual());
}

bool CRealPlaySession::StartMotionRecord(const QString& strRecordPath)
{
    return StartKind(Motion(), strRecordPath);
}

bool CRealPlaySession::StopMotionRecord()
{
    return StopKind(Motion());
}

int CRealPlaySession::GetMotionRecordState()
{
    return KindState(Motion());
}

bool CRealPlaySession::StartAlarmRecord(const QString& strRecordPath)
{
    return StartKind(Alarm(), strRecordPath);
}

bool CRealPlaySession::StopAlarmRecord()
{
    return StopKind(Alarm());
}

int CRealPlaySession::GetAlarmRecordState()
{
    return KindState(Alarm());
}

// Null when the port has no channel, so check it before building a string from it.
const char* CRealPlaySession::GetRecordFileName()
{
    CDecodeChannel* channel = Channel();
    return channel ? channel->GetRecordFileName() : nullptr;
}

void CRealPlaySession::DrawRectangle(OlvarWindowHandle hWnd, QPoint start, QPoint end)
{
    if (CDecodeChannel* channel = OpenChannel())
        channel->DrawRectangle(hWnd, start, end);
}

void CRealPlaySession::RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth,
                                     int nHeight, bool bEnable)
{
    if (CDecodeChannel* channel = OpenChannel())
        channel->RegionEnlarge(hWnd, start, end, nWidth, nHeight, bEnable);
}

bool CRealPlaySession::SetRenderStatus(bool bRender)
{
    CDecodeChannel* channel = Channel();
    return channel && channel->SetRenderStatus(bRender) != 0;
}

// Acts on the current channel only. OpenVideo applies the data centre's level again when it next
// opens a picture.
bool CRealPlaySession::SetFluencyLevel(int nLevel)
{
    CDecodeChannel* channel = Channel();
    return channel && channel->SetAdjustFluency(0, nLevel);
}

bool CRealPlaySession::ChangeShowType(int, const QString&, OlvarWindowHandle, OlvarWindowHandle)
{
    return false;
}
