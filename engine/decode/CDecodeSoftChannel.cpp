/*
 * Drives one play port through the vendor library that fits its stream. Open or OpenFile stores
 * the vendor in m_nDevType, and the playback calls that follow choose Lumba, dhplay or PlayCtrl by
 * it, answering false or 0 for a vendor they do not serve. InputData hands a packet to the library
 * first and then to the recorders, and Lumba packets pass through the parser on the way to an AVI
 * file. Lumba's callbacks bring pictures back to the fisheye thread, which the first usable
 * callback creates and StopPreview or the destructor removes. m_openGLMutex guards that thread and
 * its window, _recordMutex the record files and writers; neither lock may be taken twice by one
 * thread.
 */
#include "CDecodeSoftChannel.h"

#include "Lumba.h"
#include "PlayM4.h"
#include "dhplay.h"
#include "global/EngineLog.h"
#include "store/CDataCenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <utility>

namespace {

// The system header that starts a Hikvision stream: 16 000 Hz audio, 352 x 288 picture.
constexpr uint8_t kHikStreamHeader[PLAYM4_HEADER_SIZE] = {
    0x34, 0x48, 0x4B, 0x48, 0xFE, 0xB3, 0xD0, 0xD6, 0x08, 0x03, 0x04, 0x20, 0x00, 0x00,
    0x00, 0x00, 0x03, 0x10, 0x01, 0x10, 0x01, 0x10, 0x10, 0x00, 0x80, 0x3E, 0x00, 0x00,
    0x60, 0x01, 0x20, 0x01, 0x11, 0x10, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
constexpr int kQueryPlayTime = 1;
// Year, month, day, hour, minute and second as 32-bit integers: 6 * 4 = 24 bytes.
constexpr int kQueryPlayTimeBytes = 6 * int(sizeof(int32_t));
// Open refuses a vendor number above this before it touches a library.
constexpr int kMaxVendor = 9;

// Compares plain integer values, so a vendor number outside the listed constants simply matches
// nothing.
bool In(tagOlvar_DeviceVendor t, std::initializer_list<int> set)
{
    for (int v : set) {
        if (v == int(t))
            return true;
    }
    return false;
}

// The vendors whose streams Lumba decodes and Tovrin parses.
bool IsLumba(tagOlvar_DeviceVendor t)
{
    return In(t, {DeviceVendor_Olv, DeviceVendor_Onvif, DeviceVendor_Yadrel, DeviceVendor_Yadrel_Harlo});
}

bool IsDahua(tagOlvar_DeviceVendor t)
{
    return t == DeviceVendor_DH;
}

// Creates the folder of a file path: everything before the last '/'.
bool MakeFolderOf(const char* pPath)
{
    const QString path = QString::fromLocal8Bit(pPath);
    const qsizetype slash = path.lastIndexOf('/');
    // A path without '/' gives -1 and a file directly under the root gives 0; neither has a folder
    // to create, so both succeed. For "D:/rec/a.avi" the slash is at 6 and "D:/rec" is created.
    return slash <= 0 || QDir().mkpath(path.left(slash));
}

// Copies the path with its terminator, so at most 255 characters fit. A longer path is refused
// rather than cut, and the output is left untouched.
bool CopyPath(char (&out)[256], const char* pPath)
{
    const std::size_t len = std::strlen(pPath);
    if (len >= sizeof(out))
        return false;
    std::memcpy(out, pPath, len + 1);
    return true;
}

} // namespace

// Methods that leave their port argument unnamed work on m_nPort instead, so one object serves one
// port.
CDecodeSoftChannel::CDecodeSoftChannel(int nPort) : CDecodeChannel(nPort) {}

CDecodeSoftChannel::~CDecodeSoftChannel()
{
    DestroyParser(m_nPort);
    deleteOpenGLThread();
}

bool CDecodeSoftChannel::bIsAviFormat(const char* pPath)
{
    return pPath && QByteArray(pPath).toLower().endsWith(".avi");
}

// Type 1 becomes Lumba's timer type 2, and every other value becomes 1. The call goes to Lumba
// without looking at the vendor.
void CDecodeSoftChannel::SetPlayTimerType(int nType)
{
    Lumba_SetTimerType(m_nPort, nType == 1 ? 2 : 1);
}

// ONVIF is left out here although it is a Lumba vendor elsewhere, so IsLumba cannot replace this
// list.
void CDecodeSoftChannel::RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth,
                                       int nHeight, bool bEnable)
{
    if (In(m_nDevType, {DeviceVendor_Olv, DeviceVendor_Yadrel, DeviceVendor_Yadrel_Harlo}))
        CDecodeChannel::RegionEnlarge(hWnd, start, end, nWidth, nHeight, bEnable);
}

// Opens a live or pushed stream. Opening an open channel succeeds without a second library call,
// and a vendor without a branch below gets false. iCatch has no branch here, only in OpenFile.
bool CDecodeSoftChannel::Open(int, tagOlvar_DeviceVendor nDevType, bool bRealTime)
{
    m_nDevType = nDevType;
    if (m_bOpen)
        return true;
    if (int(nDevType) > kMaxVendor)
        return false;
    // The libraries take 0 for real-time play and 1 for stream files.
    const uint32_t mode = bRealTime ? 0 : 1;
    bool ok = false;
    if (IsLumba(nDevType) || nDevType == DeviceVendor_JC) {
        // Lumba is opened with a single zero byte as its header, while PlayCtrl further down needs
        // a full system header before it can decode.
        const uint8_t header = 0;
        ok = Lumba_OpenStream(m_nPort, &header, 1, kStreamPoolBytes) != 0;
        if (ok)
            ok = Lumba_SetStreamOpenMode(m_nPort, mode) != 0;
        // Stream recording needs the parser to cut packets into frames. OpenFile creates none.
        CreateParser(m_nPort);
    } else if (IsDahua(nDevType)) {
        PLAY_SetStreamOpenMode(m_nPort, mode);
        ok = PLAY_OpenStream(m_nPort, nullptr, 0, kStreamPoolBytes) != 0;
    } else if (nDevType == DeviceVendor_HK) {
        ok = PlayM4_OpenStream(m_nPort, kHikStreamHeader, PLAYM4_HEADER_SIZE, kStreamPoolBytes) != 0;
        PlayM4_SetStreamOpenMode(m_nPort, mode);
    } else if (nDevType == DeviceVendor_YuShi) {
        // YuShi has no library behind it: StartPreview and InputData also just report success, so
        // callers can treat it like the others.
        ok = true;
    }
    // Set only on success, so a failed Open can be tried again.
    if (ok)
        m_bOpen = true;
    return ok;
}

// Closes what Open opened; a file opened with OpenFile needs CloseFile, because the libraries have
// separate calls for the two. Closing a channel that is not open counts as success.
bool CDecodeSoftChannel::Close(int)
{
    if (!m_bOpen)
        return true;
    bool ok = false;
    if (IsLumba(m_nDevType) || m_nDevType == DeviceVendor_JC) {
        ok = Lumba_CloseStream(m_nPort) != 0;
        DestroyParser(m_nPort);
    } else if (IsDahua(m_nDevType)) {
        ok = PLAY_CloseStream(m_nPort) != 0;
    } else if (m_nDevType == DeviceVendor_HK) {
        ok = PlayM4_CloseStream(m_nPort) != 0;
    }
    // Cleared whatever the library answered, so that a later Open does not stop at its
    // already-open check.
    m_bOpen = false;
    return ok;
}

// Opens a recorded file for playback. A null path, or one longer than 255 characters, is refused
// before any library is called.
bool CDecodeSoftChannel::OpenFile(int, tagOlvar_DeviceVendor nDevType, const char* pPath)
{
    m_nDevType = nDevType;
    char path[256] = {};
    if (!pPath || !CopyPath(path, pPath))
        return false;
    bool ok = false;
    if (IsLumba(nDevType) || In(nDevType, {DeviceVendor_JC, DeviceVendor_iCatch})) {
        Lumba_SetFileRefCallBack(m_nPort, nullptr, this);
        ok = Lumba_OpenFile(m_nPort, path) != 0;
    } else if (IsDahua(nDevType)) {
        PLAY_SetFileRefCallBackEx(m_nPort, nullptr, this);
        ok = PLAY_OpenFile(m_nPort, path) != 0;
    } else if (nDevType == DeviceVendor_HK) {
        ok = PlayM4_OpenFile(m_nPort, path) != 0;
    }
    // Assigned rather than only set, so a failed open also clears the state left by an earlier
    // one.
    m_bOpen = ok;
    return ok;
}

// Unlike Close, this does not look at m_bOpen first, so the library is asked even when nothing is
// open and its answer is returned.
bool CDecodeSoftChannel::CloseFile(int)
{
    bool ok = false;
    if (IsLumba(m_nDevType) || In(m_nDevType, {DeviceVendor_JC, DeviceVendor_iCatch}))
        ok = Lumba_CloseFile(m_nPort) != 0;
    else if (IsDahua(m_nDevType))
        ok = PLAY_CloseFile(m_nPort) != 0;
    else if (m_nDevType == DeviceVendor_HK)
        ok = PlayM4_CloseFile(m_nPort) != 0;
    m_bOpen = false;
    return ok;
}

// PlayCtrl and dhplay draw into the window themselves and need one call. The Lumba path also
// registers callbacks before Play, so that the first pictures can reach them, and probes OpenGL
// after it.
bool CDecodeSoftChannel::StartPreview(int)
{
    if (m_nDevType == DeviceVendor_HK)
        return PlayM4_Play(m_nPort, m_hWnd) != 0;
    if (IsDahua(m_nDevType))
        return PLAY_Play(m_nPort, m_hWnd) != 0;
    if (m_nDevType == DeviceVendor_YuShi)
        return true;
    if (!IsLumba(m_nDevType) && !In(m_nDevType, {DeviceVendor_JC, DeviceVendor_iCatch}))
        return false;
    m_lTimeCount = 0;
    // A reference, not a copy: the probe below may change the value from -1 to 0 or 1, and the
    // second test has to see the new one.
    const std::atomic<int32_t>& openGL = CDataCenter::Instance()->m_nSupportOpenGL;
    // The display callback feeds OpenGL drawing only, and the library copies every picture for it:
    // once OpenGL is known to be missing, the callback could only drop them.
    if (openGL != 0)
        RegisterAllCallbackByType(1, nullptr, 0);
    // Registered whether or not OpenGL works; CALLBACK_InfoFrame_V2 itself drops the frames when
    // it does not.
    RegisterAllCallbackByType(3, nullptr, 0);
    Lumba_SetDisplayBuf(m_nPort, 8);
    const bool ok = Lumba_Play(m_nPort, m_hWnd) != 0;
    IsSupportOpenGL(m_nPort, m_hWnd);
    // Also drops a callback the port kept from before the probe.
    if (openGL == 0)
        Lumba_SetDisplayCallBack(m_nPort, nullptr, nullptr);
    if (!ok)
        qCDebug(lcEngineVideo, "Lumba_Play:%d", int(Lumba_GetLastError(m_nPort)));
    return ok;
}

bool CDecodeSoftChannel::StopPreview(int, bool)
{
    if (IsLumba(m_nDevType) || In(m_nDevType, {DeviceVendor_JC, DeviceVendor_iCatch})) {
        // Playback stops before the fisheye thread goes, because a callback arriving after the
        // deletion would create the thread again through findOpenGLThread.
        const bool ok = Lumba_Stop(m_nPort) != 0;
        deleteOpenGLThread();
        return ok;
    }
    if (IsDahua(m_nDevType))
        return PLAY_Stop(m_nPort) != 0;
    if (m_nDevType == DeviceVendor_HK)
        return PlayM4_Stop(m_nPort) != 0;
    return false;
}

// Gives one packet to the vendor's library and then to the recorders. The result is the library's
// alone and says nothing about whether the packet was recorded.
bool CDecodeSoftChannel::InputData(int, const uint8_t* pBuf, uint32_t nLen, int, int nWidth, int nHeight,
                                   int bYuv)
{
    if (m_bPause)
        return false;
    if (IsLumba(m_nDevType)) {
        // With bYuv the buffer is a finished picture of nWidth x nHeight and skips decoding;
        // otherwise it is nLen bytes of stream.
        const bool ok = bYuv ? Lumba_RenderYUV420(m_nPort, pBuf, nWidth, nHeight) != 0
                             : Lumba_InputData(m_nPort, pBuf, nLen) != 0;
        // Runs even when the library refused the packet, so a decoder that takes no more input
        // leaves no gap in the recording.
        SaveRecordDataAll(pBuf, nLen);
        return ok;
    }
    bool ok;
    if (IsDahua(m_nDevType))
        ok = PLAY_InputData(m_nPort, pBuf, nLen) != 0;
    else if (m_nDevType == DeviceVendor_HK)
        ok = PlayM4_InputData(m_nPort, pBuf, nLen) != 0;
    else
        return m_nDevType == DeviceVendor_YuShi;
    // Dahua and Hikvision packets are recorded as they arrive, without a parser, so reaching this
    // line needs one of those two vendors.
    SaveRawPacket(pBuf, nLen);
    return ok;
}

bool CDecodeSoftChannel::PlaySoundW(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_PlaySoundShare(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_PlaySoundShare(m_nPort) != 0;
}

bool CDecodeSoftChannel::StopSound(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_StopSoundShare(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_StopSoundShare(m_nPort) != 0;
}

bool CDecodeSoftChannel::CapturePicture(int, const char* pPath)
{
    if (IsLumba(m_nDevType) || m_nDevType == DeviceVendor_JC)
        return Lumba_CatchPic(m_nPort, pPath) != 0;
    return IsDahua(m_nDevType) && PLAY_CatchPic(m_nPort, pPath) != 0;
}

bool CDecodeSoftChannel::SetColor(int, int nBrightness, int nContrast, int nSaturation, int nHue)
{
    if (IsLumba(m_nDevType))
        return Lumba_SetColor(m_nPort, 0, nBrightness, nContrast, nSaturation, nHue) != 0;
    return IsDahua(m_nDevType) && PLAY_SetColor(m_nPort, 0, nBrightness, nContrast, nSaturation, nHue) != 0;
}

bool CDecodeSoftChannel::GetColor(int, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)
{
    if (IsLumba(m_nDevType))
        return Lumba_GetColor(m_nPort, 0, pBrightness, pContrast, pSaturation, pHue) != 0;
    return IsDahua(m_nDevType) && PLAY_GetColor(m_nPort, 0, pBrightness, pContrast, pSaturation, pHue) != 0;
}

bool CDecodeSoftChannel::Fast(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_Fast(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_Fast(m_nPort) != 0;
}

bool CDecodeSoftChannel::Slow(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_Slow(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_Slow(m_nPort) != 0;
}

// Returns the library's answer to the pause call itself. For Lumba a resume is followed by
// Lumba_Play with a window of 0, whose result is not reported.
bool CDecodeSoftChannel::Pause(int, bool bPause)
{
    if (IsLumba(m_nDevType)) {
        const bool ok = Lumba_Pause(m_nPort, bPause ? 1 : 0) != 0;
        if (!bPause)
            Lumba_Play(m_nPort, 0);
        return ok;
    }
    return IsDahua(m_nDevType) && PLAY_Pause(m_nPort, bPause ? 1 : 0) != 0;
}

bool CDecodeSoftChannel::SetPlayPos(int, float fPos)
{
    if (IsLumba(m_nDevType))
        return Lumba_SetPlayPos(m_nPort, fPos) != 0;
    return IsDahua(m_nDevType) && PLAY_SetPlayPos(m_nPort, fPos) != 0;
}

float CDecodeSoftChannel::GetPlayPos(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_GetPlayPos(m_nPort);
    return IsDahua(m_nDevType) ? PLAY_GetPlayPos(m_nPort) : 0.0f;
}

// Only Lumba supplies a stamp here, in seconds since the epoch as QueryPlayInfo uses it; other
// vendors give 0.
int64_t CDecodeSoftChannel::GetCurStamp(int)
{
    return IsLumba(m_nDevType) ? int64_t(Lumba_GetCurTimeStamp(m_nPort)) : 0;
}

bool CDecodeSoftChannel::PlayOneByOne(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_NextFrame(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_OneByOne(m_nPort) != 0;
}

bool CDecodeSoftChannel::PlayOneByOneBack(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_PrevFrame(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_OneByOneBack(m_nPort) != 0;
}

uint32_t CDecodeSoftChannel::GetBufferValue(int, int nKind)
{
    if (IsLumba(m_nDevType))
        return Lumba_GetBufferValue(m_nPort, uint32_t(nKind));
    return IsDahua(m_nDevType) ? PLAY_GetBufferValue(m_nPort, uint32_t(nKind)) : 0;
}

uint32_t CDecodeSoftChannel::GetSourceBufferRemain(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_GetSourceBufferRemain(m_nPort);
    return IsDahua(m_nDevType) ? PLAY_GetSourceBufferRemain(m_nPort) : 0;
}

bool CDecodeSoftChannel::ResetSourceBuffer(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_ResetSourceBuffer(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_ResetSourceBuffer(m_nPort) != 0;
}

// Clears the render buffer and then the source buffer. The first result is kept in a variable and
// tested last, so a failure there does not keep the second reset from running; true means both
// worked.
bool CDecodeSoftChannel::ResetBuffer(int)
{
    if (IsLumba(m_nDevType)) {
        const bool render = Lumba_ResetBuffer(m_nPort, LUMBA_BUF_VIDEO_RENDER) != 0;
        return Lumba_ResetBuffer(m_nPort, LUMBA_BUF_VIDEO_SRC) != 0 && render;
    }
    if (!IsDahua(m_nDevType))
        return false;
    const bool render = PLAY_ResetBuffer(m_nPort, 3) != 0;
    return PLAY_ResetBuffer(m_nPort, 1) != 0 && render;
}

bool CDecodeSoftChannel::RefreshPlay(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_RefreshPlay(m_nPort) != 0;
    return IsDahua(m_nDevType) && PLAY_RefreshPlay(m_nPort) != 0;
}

// Answers only the play time query. dhplay fills the buffer itself, while for Lumba the same kind
// of answer is built here from the time stamp.
bool CDecodeSoftChannel::QueryPlayInfo(int, int nKind, char* pBuf, int nBufLen, int* pOutLen)
{
    if (nKind != kQueryPlayTime || !pOutLen)
        return false;
    if (IsDahua(m_nDevType))
        return PLAY_QueryInfo(m_nPort, uint32_t(nKind), pBuf, nBufLen, pOutLen) != 0;
    if (!IsLumba(m_nDevType))
        return false;
    *pOutLen = kQueryPlayTimeBytes;
    // The needed length is already stored at this point, so a caller may pass a null buffer, get
    // false, and read 24 from pOutLen.
    if (!pBuf || nBufLen < kQueryPlayTimeBytes)
        return false;
    // The stamp is turned into local time. One that falls at 07:08:09 puts 7, 8 and 9 in the last
    // three integers.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(Lumba_GetCurTimeStamp(m_nPort));
    const int32_t fields[6] = {t.date().year(), t.date().month(),  t.date().day(),
                               t.time().hour(), t.time().minute(), t.time().second()};
    std::memcpy(pBuf, fields, sizeof(fields));
    return true;
}

// Lets the library write the recording, unlike StartRecord1 and its motion and alarm versions,
// whose files this class writes. For JC it only opens m_pRecordFile, and a second start is refused
// until StopRecord closes it.
bool CDecodeSoftChannel::StartRecord(int, const char* pPath, int nKind)
{
    if (!pPath)
        return false;
    if (IsLumba(m_nDevType))
        return m_bOpen && Lumba_StartDataRecord(m_nPort, pPath, nKind) != 0;
    if (IsDahua(m_nDevType))
        return PLAY_StartDataRecord(m_nPort, pPath, nKind) != 0;
    if (m_nDevType != DeviceVendor_JC)
        return false;
    std::lock_guard lock(_recordMutex);
    if (m_pRecordFile)
        return false;
    // Append mode keeps what an existing file already holds.
    m_pRecordFile = std::fopen(pPath, "ab+");
    return m_pRecordFile != nullptr;
}

// Ends a recording begun by StartRecord; for JC it returns false when no file is open.
bool CDecodeSoftChannel::StopRecord(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_StopDataRecord(m_nPort) != 0;
    if (IsDahua(m_nDevType))
        return PLAY_StopDataRecord(m_nPort) != 0;
    if (m_nDevType != DeviceVendor_JC)
        return false;
    std::lock_guard lock(_recordMutex);
    if (!m_pRecordFile)
        return false;
    std::fclose(m_pRecordFile);
    m_pRecordFile = nullptr;
    return true;
}

bool CDecodeSoftChannel::SetAudioVolumn(int, uint32_t nVolume)
{
    // The libraries take 16 bits. Without the limit a volume of 70000 would wrap to 4464; with it
    // the value becomes 65535.
    const uint16_t volume = uint16_t(std::min<uint32_t>(nVolume, 0xFFFF));
    if (IsLumba(m_nDevType))
        return Lumba_SetVolume(m_nPort, volume) != 0;
    return IsDahua(m_nDevType) && PLAY_SetVolume(m_nPort, volume) != 0;
}

uint32_t CDecodeSoftChannel::GetAudioVolume(int)
{
    if (IsLumba(m_nDevType))
        return Lumba_GetVolume(m_nPort) & 0xFFFF;
    return IsDahua(m_nDevType) ? PLAY_GetVolume(m_nPort) : 0;
}

bool CDecodeSoftChannel::GetVideoSize(int, int* pWidth, int* pHeight)
{
    if (!pWidth || !pHeight)
        return false;
    // ONVIF pictures reach Lumba in the private frame header like the own devices', so Lumba knows
    // their size too.
    if (IsLumba(m_nDevType))
        return Lumba_GetPictureSize(m_nPort, pWidth, pHeight) != 0;
    return IsDahua(m_nDevType) && PLAY_GetPictureSize(m_nPort, pWidth, pHeight) != 0;
}

bool CDecodeSoftChannel::SetPlayTime(int, uint32_t nSeconds)
{
    const bool ok = Lumba_SetPlayedTimeEx(m_nPort, nSeconds) != 0;
    Lumba_GetLastError(m_nPort);
    return ok;
}

bool CDecodeSoftChannel::SetPlayParam(int, int, void*)
{
    return false;
}

bool CDecodeSoftChannel::SetAdjustFluency(int, int nLevel)
{
    return IsLumba(m_nDevType) && Lumba_AdjustFluency(m_nPort, nLevel) != 0;
}

bool CDecodeSoftChannel::SetFileEndCallBack(int, DecodeFileEndFun fun, void* pUser)
{
    if (IsLumba(m_nDevType))
        return Lumba_SetFileEndCallBack(m_nPort, fun, pUser) != 0;
    return IsDahua(m_nDevType) && PLAY_SetFileEndCallBack(m_nPort, fun, pUser) != 0;
}

bool CDecodeSoftChannel::SetNeedDecodePasswordCallback(int, DecodePasswordFun, intptr_t)
{
    // The play libraries here never ask for a decode password.
    return true;
}

// Kind 1 registers the display callback, 2 the draw callback and 3 the information frames; any
// other kind returns 0. The object passes itself as the user pointer, which the static callbacks
// cast back, so it has to outlive the registration.
int CDecodeSoftChannel::RegisterAllCallbackByType(int nKind, void* pFun, int nParam)
{
    m_nCurFrame = -1;
    switch (nKind) {
    case 1:
        return Lumba_SetDisplayCallBack(m_nPort, CALLBACK_Display, this);
    case 2:
        m_funCallbackDraw = pFun;
        m_realplayParam = nParam;
        // The host draws through its own callback; the library is given one that draws nothing.
        return Lumba_RigisterDrawFun(
            m_nPort, [](int, void*, void*) {}, this);
    case 3:
        return Lumba_SetInfoFrameCallBack_V2(m_nPort, CALLBACK_InfoFrame_V2, this);
    default:
        return 0;
    }
}

// Passes a decoded picture to the fisheye thread. The value tested below is -1 before the probe, 0
// without OpenGL and 1 with it, so pictures are dropped until support is confirmed.
void CDecodeSoftChannel::CALLBACK_Display(int nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                                          uint32_t nStamp, int nType, void* pUser)
{
    auto* channel = static_cast<CDecodeSoftChannel*>(pUser);
    if (!channel || CDataCenter::Instance()->m_nSupportOpenGL <= 0)
        return;
    // Held during the whole hand-over, so deleteOpenGLThread cannot take the thread away while it
    // is being fed.
    std::lock_guard lock(channel->m_openGLMutex);
    if (COpenGLThread* thread = channel->findOpenGLThread())
        thread->inputYUVDataInfo(nPort, pBuf, nSize, nWidth, nHeight, nStamp, nType);
}

// Works like CALLBACK_Display and shares its thread; whichever of the two comes first creates it.
void CDecodeSoftChannel::CALLBACK_InfoFrame_V2(int nPort, int nValue, int nKind, const uint8_t* pData,
                                               int nLength, void* pUser)
{
    auto* channel = static_cast<CDecodeSoftChannel*>(pUser);
    if (!channel || CDataCenter::Instance()->m_nSupportOpenGL <= 0)
        return;
    std::lock_guard lock(channel->m_openGLMutex);
    if (COpenGLThread* thread = channel->findOpenGLThread())
        thread->inputInfoFrame(nPort, nValue, nKind, pData, nLength);
}

COpenGLThread* CDecodeSoftChannel::findOpenGLThread()
{
    if (m_openGLThread)
        return m_openGLThread.get();
    // Qt lets an object be moved only from the thread it lives in, so the move follows directly on
    // the creation here.
    const OlvarWindowHandle hWnd = GetHWnd();
    m_fisheyeWindow = std::make_shared<CFisheyeWindow>(m_nPort, hWnd);
    m_openGLThread = std::make_unique<COpenGLThread>(m_nPort, hWnd);
    // The decode thread that creates it ends with the port; the GUI thread outlives it.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_openGLThread->moveToThread(app->thread());
    // The window's access is set and the two are linked before Reset, so the thread is fully
    // connected when it is first used.
    m_openGLThread->SetWindowAccess(m_fisheyeWindow->Access());
    m_fisheyeWindow->Link(m_openGLThread.get());
    m_openGLThread->Reset();
    // The frame that caused the creation is dropped; the next callback finds the thread and feeds
    // it.
    return nullptr;
}

// Takes both pointers out under the lock and tears them down after releasing it. A slot run
// directly by the signal could not lock m_openGLMutex again if it were still held here. The result
// is 1 whether or not there was a thread, so repeated calls do no harm.
int CDecodeSoftChannel::deleteOpenGLThread()
{
    std::unique_ptr<COpenGLThread> thread;
    std::shared_ptr<CFisheyeWindow> window;
    {
        std::lock_guard lock(m_openGLMutex);
        thread = std::move(m_openGLThread);
        window = std::move(m_fisheyeWindow);
    }
    if (!thread)
        return 1;
    emit sig_setVRFishType(0, 0, 0);
    // Link gave the window a plain pointer to the thread, so the link is cut before the thread is
    // destroyed. The window itself is released last.
    window->Unlink();
    thread.reset();
    window->Release();
    return 1;
}

void CDecodeSoftChannel::IsSupportOpenGL(int nPort, OlvarWindowHandle hWnd)
{
    std::atomic<int32_t>& support = CDataCenter::Instance()->m_nSupportOpenGL;
    // Any value but -1 means the answer is known, and this first test spares later previews the
    // lock.
    if (support != -1)
        return;
    // Channels open on several threads at once; one probe answers for all of them.
    static std::mutex probing;
    std::lock_guard lock(probing);
    // Tested again because another channel may have finished the probe while this one waited for
    // the lock.
    if (support != -1)
        return;
    COpenGLThread probe(nPort, hWnd);
    support = probe.IsSupportOpenGL() ? 1 : 0;
}

// Runs no detection: it only keeps an RGB buffer of the right size and returns 0. Sides from 1 to
// 8192 are accepted; 1920 x 1080 needs 1920 * 1080 * 3 = 6220800 bytes.
int CDecodeSoftChannel::WorkAiFaceDetection(int, const char*, int, int nWidth, int nHeight, int, int)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 8192 || nHeight > 8192)
        return 0;
    // The buffer is tested as well as the size, because the size fields start at 1920 x 1080 with
    // nothing allocated, and a first call with that size would otherwise get no buffer.
    if (!m_pRgb24 || nWidth != m_nWidth || nHeight != m_nHeight)
        m_pRgb24 = std::make_unique<uint8_t[]>(std::size_t(nWidth) * std::size_t(nHeight) * 3);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 0;
}

int CDecodeSoftChannel::UnInitAiFaceDetection()
{
    return 0;
}

// Switches Lumba's rendering on or off. The parameter is passed by address as a 32-bit integer.
int CDecodeSoftChannel::SetRenderStatus(bool bRender)
{
    if (!IsLumba(m_nDevType) && !In(m_nDevType, {DeviceVendor_JC, DeviceVendor_iCatch}))
        return 0;
    const int32_t flag = bRender ? 1 : 0;
    return Lumba_SetParam(m_nPort, LUMBA_PARAM_RENDER, &flag);
}

int CDecodeSoftChannel::CreateParser(int nPort)
{
    // An earlier parser is destroyed first so that it does not leak, which also sets
    // m_nEncoderType back to -1, the codec not being known yet.
    DestroyParser(nPort);
    m_frameParser = H264_PARSER_CreateEx(nullptr, 0, kParserBytes);
    return 1;
}

// Replaces the parser to drop half-parsed data from before the recording. Unlike CreateParser it
// keeps the known encoder type, and it does nothing on a channel without a parser.
void CDecodeSoftChannel::RestartParser()
{
    if (!m_frameParser)
        return;
    H264_PARSER_Destroy(m_frameParser);
    m_frameParser = H264_PARSER_CreateEx(nullptr, 0, kParserBytes);
    m_bFindIFrame = 0;
}

// True while some kind has an open file or an AVI writer. It locks _recordMutex itself, so the
// caller must not hold it.
bool CDecodeSoftChannel::Recording()
{
    std::lock_guard lock(_recordMutex);
    for (int kind : {Record_Manual, Record_Motion, Record_Alarm}) {
        if (KindFile(kind) || KindAvi(kind))
            return true;
    }
    return false;
}

int CDecodeSoftChannel::DestroyParser(int)
{
    if (m_frameParser)
        H264_PARSER_Destroy(m_frameParser);
    m_frameParser = nullptr;
    m_nEncoderType = -1;
    return 1;
}

// Returns a reference, so callers can open, close and clear the file of a kind through it. Any
// value other than motion or alarm selects the manual recording, here and in the two functions
// below.
std::FILE*& CDecodeSoftChannel::KindFile(int nKind)
{
    return nKind == Record_Motion  ? m_pMotionRecordFile1
           : nKind == Record_Alarm ? m_pAlarmRecordFile1
                                   : m_pRecordFile1;
}

char* CDecodeSoftChannel::KindPath(int nKind)
{
    return nKind == Record_Motion  ? m_szMotionFileName
           : nKind == Record_Alarm ? m_szAlarmFileName
                                   : m_szFileName;
}

AviConvHandle& CDecodeSoftChannel::KindAvi(int nKind)
{
    return nKind == Record_Motion ? m_aviconvMotion : nKind == Record_Alarm ? m_aviconvAlarm : m_aviconv;
}

// Starts a recording that this class writes. If the kind already has an open file, that file is
// closed and the result is false, so a new recording takes another call. The folder is created
// before the lock is taken, which keeps slow disk work from holding up the data thread.
bool CDecodeSoftChannel::StartKindRecord(const char* pPath, int nKind)
{
    if (!pPath || std::strlen(pPath) >= sizeof(m_szFileName) || !MakeFolderOf(pPath))
        return false;
    std::lock_guard lock(_recordMutex);
    std::FILE*& file = KindFile(nKind);
    if (file) {
        std::fflush(file);
        std::fclose(file);
        file = nullptr;
        KindPath(nKind)[0] = 0;
        return false;
    }
    file = std::fopen(pPath, "ab+");
    const bool avi = bIsAviFormat(pPath);
    if (nKind == Record_Manual) {
        m_bAVIRecord = avi;
        // A packet held back for an earlier manual recording must not end up in the new file.
        m_nCurRecordSize = 0;
        if (file && !avi && !m_DataBuffer)
            m_DataBuffer = std::make_unique<uint8_t[]>(kDataBufferBytes);
    }
    // SaveRecordDataAll reads this path to recognise an AVI recording that has to change to raw
    // H.265.
    if (file && (avi || nKind != Record_Manual))
        std::strcpy(KindPath(nKind), pPath);
    // An AVI recording has both an open file and a writer on the same path. The file marks the
    // kind as active for KindState, and the frames go through the writer.
    if (file && avi)
        KindAvi(nKind) = aviConv_init(pPath);
    return file != nullptr;
}

// Ends the recording of one kind and returns true if there was a file or a writer to close. pbH265
// is filled in either case, from the encoder type seen last, and may be null.
bool CDecodeSoftChannel::StopKindRecord(int nKind, int* pbH265)
{
    std::lock_guard lock(_recordMutex);
    if (pbH265)
        *pbH265 = m_nEncoderType == 5 ? 1 : 0;
    bool ok = false;
    std::FILE*& file = KindFile(nKind);
    if (file) {
        // The packet still held belongs to this recording.
        if (nKind == Record_Manual && m_nCurRecordSize > 0)
            std::fwrite(m_DataBuffer.get(), 1, std::size_t(m_nCurRecordSize), file);
        std::fclose(file);
        file = nullptr;
        ok = true;
    }
    if (nKind == Record_Manual)
        m_nCurRecordSize = 0;
    AviConvHandle& avi = KindAvi(nKind);
    if (avi) {
        aviConv_free(avi);
        avi = nullptr;
        ok = true;
    }
    return ok;
}

// Looks at the file alone, which is open for AVI and raw recordings alike.
int CDecodeSoftChannel::KindState(int nKind)
{
    std::lock_guard lock(_recordMutex);
    return KindFile(nKind) ? 1 : 0;
}

bool CDecodeSoftChannel::StartRecord1(int, const char* pPath)
{
    return StartKindRecord(pPath, Record_Manual);
}

bool CDecodeSoftChannel::StopRecord1(int, int* pbH265)
{
    return StopKindRecord(Record_Manual, pbH265);
}

int CDecodeSoftChannel::GetRecordState()
{
    return KindState(Record_Manual);
}

bool CDecodeSoftChannel::StartMotionRecord1(int, const char* pPath)
{
    return StartKindRecord(pPath, Record_Motion);
}

bool CDecodeSoftChannel::StopMotionRecord1(int, int* pbH265)
{
    return StopKindRecord(Record_Motion, pbH265);
}

int CDecodeSoftChannel::GetMotionRecordState()
{
    return KindState(Record_Motion);
}

bool CDecodeSoftChannel::StartAlarmRecord1(int, const char* pPath)
{
    return StartKindRecord(pPath, Record_Alarm);
}

bool CDecodeSoftChannel::StopAlarmRecord1(int, int* pbH265)
{
    return StopKindRecord(Record_Alarm, pbH265);
}

int CDecodeSoftChannel::GetAlarmRecordState()
{
    return KindState(Record_Alarm);
}

// Routes one Lumba packet to the recordings. Streams of encoder type 2 are split into frames for
// the AVI writers, and type 5 is written raw to the files. Returns 1 when frames were handed to a
// writer or the type is 5, otherwise 0.
int CDecodeSoftChannel::SaveRecordDataAll(const uint8_t* pBuf, uint32_t nLen)
{
    if (!pBuf || nLen == 0)
        return 0;
    // The parser serves recordings only; one started mid-stream gets a fresh parser that waits for
    // the next key frame.
    const bool recording = Recording();
    if (!recording) {
        m_bParserFed = false;
        return 0;
    }
    // exchange returns the old value: false for the first packet of a recording, which restarts
    // the parser, and true for the packets after it.
    if (!std::exchange(m_bParserFed, true))
        RestartParser();
    int handed = 0;
    // Once the type is known to be 5, the parser is no longer fed, because raw writing needs no
    // frames.
    if (m_frameParser && (m_nEncoderType == -1 || m_nEncoderType == 2)) {
        H264_PARSER_InputData(m_frameParser, pBuf, nLen);
        while (m_frameParser) {
            H264_FRAME_INFO* frame = H264_PARSER_GetNextFrame(m_frameParser);
            if (!frame)
                break;
            if (frame->nLength == 0)
                continue;
            // An entry without frame data breaks the sequence, so nothing more is handed on until
            // the next key frame.
            if (frame->nFrameLength == 0) {
                m_bFindIFrame = 0;
                continue;
            }
            if (frame->nType == H264_FRAME_TYPE_VIDEO) {
                m_bHasChangedFileName = false;
                // The codec is learned from the video frames, so it stays -1 until the first one
                // has been parsed.
                m_nEncoderType = int(frame->nEncodeType);
                if (frame->nSubType == H264_FRAME_SUBTYPE_KEY)
                    m_bFindIFrame = 1;
            }
            // An AVI starts at a key frame, since frames before it could not be decoded. Frame
            // types outside the range from video to other are skipped as well.
            if (!m_bFindIFrame || m_nEncoderType != 2 || frame->nType < H264_FRAME_TYPE_VIDEO ||
                frame->nType > H264_FRAME_TYPE_OTHER)
                continue;
            // Locked frame by frame, and the writers are read under the lock because
            // StopKindRecord may free them between two frames.
            std::lock_guard lock(_recordMutex);
            for (AviConvHandle avi : {m_aviconv, m_aviconvMotion, m_aviconvAlarm}) {
                if (avi) {
                    aviConv_addFrame(avi, frame->pHeader, int(frame->nLength), frame);
                    ++handed;
                }
            }
        }
        if (handed)
            return 1;
    }
    // A packet whose own parsing has just revealed type 5 also gets here, so it is written in full
    // and not lost.
    if (m_nEncoderType != 5)
        return 0;
    // Held over the whole loop; the functions called in it rely on this lock and do not take it
    // themselves.
    std::lock_guard lock(_recordMutex);
    for (int kind : {Record_Manual, Record_Motion, Record_Alarm}) {
        if (!KindFile(kind))
            continue;
        // Runs once per recording: after the change the stored path ends in ".h265" and no longer
        // matches.
        if (bIsAviFormat(KindPath(kind)))
            changedAviToH265(KindPath(kind), kind);
        // The change may have failed and left no file. SaveRecordData checks for that itself, and
        // the other branch looks the file up again.
        if (kind == Record_Manual)
            SaveRecordData(pBuf, nLen, kind);
        else if (KindFile(kind))
            std::fwrite(pBuf, 1, nLen, KindFile(kind));
    }
    return 1;
}

void CDecodeSoftChannel::SaveRawPacket(const uint8_t* pBuf, uint32_t nLen)
{
    std::lock_guard lock(_recordMutex);
    for (int kind : {Record_Manual, Record_Motion, Record_Alarm})
        SaveRecordData(pBuf, nLen, kind);
}

// The caller holds _recordMutex. Motion and alarm packets are written at once, while a manual
// recording stays one packet behind: with A, B and C, the arrival of B writes A, the arrival of C
// writes B, and StopKindRecord writes C.
void CDecodeSoftChannel::SaveRecordData(const uint8_t* pBuf, uint32_t nLen, int nKind)
{
    std::FILE* file = KindFile(nKind);
    if (!pBuf || nLen == 0 || !file)
        return;
    if (nKind != Record_Manual) {
        std::fwrite(pBuf, 1, nLen, file);
        return;
    }
    // A manual recording started as AVI has no buffer yet when it changes to raw writing.
    if (!m_DataBuffer)
        m_DataBuffer = std::make_unique<uint8_t[]>(kDataBufferBytes);
    // The held packet goes out before the new one is looked at, which keeps the file in stream
    // order.
    if (m_nCurRecordSize > 0)
        std::fwrite(m_DataBuffer.get(), 1, std::size_t(m_nCurRecordSize), file);
    m_nCurRecordSize = 0;
    if (nLen > uint32_t(kDataBufferBytes)) {
        // Too large to hold: written now, in order.
        std::fwrite(pBuf, 1, nLen, file);
        return;
    }
    std::memcpy(m_DataBuffer.get(), pBuf, nLen);
    m_nCurRecordSize = int(nLen);
}

// Replaces an AVI recording by a raw one beside it and deletes the AVI with what it held. Called
// with _recordMutex held.
bool CDecodeSoftChannel::changedAviToH265(const char* pPath, int nKind)
{
    if (!bIsAviFormat(pPath))
        return false;
    // pPath may be the stored path of the kind itself, which StartRecordOfH265 overwrites, so the
    // new name is built in a copy.
    char path[256];
    if (!CopyPath(path, pPath))
        return false;
    CloseFileAndFreeAviOrRemoveFile(path, true, nKind);
    const std::size_t len = std::strlen(path);
    // Replacing "avi" by "h265" adds one character, and the terminator needs another. "a.avi" has
    // length 5, so the text from position 2 on is replaced, giving "a.h265".
    if (len < 3 || len + 2 > sizeof(path))
        return false;
    std::strcpy(path + len - 3, "h265");
    return StartRecordOfH265(m_nPort, path, nKind);
}

// Expects _recordMutex to be held. File and writer are closed before the removal, since Windows
// does not delete a file that is still open. The result is true even if nothing was open or
// removed.
bool CDecodeSoftChannel::CloseFileAndFreeAviOrRemoveFile(const char* pPath, bool bRemove, int nKind)
{
    std::FILE*& file = KindFile(nKind);
    if (file)
        std::fclose(file);
    file = nullptr;
    AviConvHandle& avi = KindAvi(nKind);
    if (avi)
        aviConv_free(avi);
    avi = nullptr;
    if (bRemove && pPath) {
        std::remove(pPath);
        // The ".idx" file beside the AVI goes with it.
        std::remove((std::string(pPath) + ".idx").c_str());
    }
    return true;
}

// Opens the raw file of a kind under the caller's lock. CloseFileAndFreeAviOrRemoveFile has
// normally cleared the old file by then; if one is still open, it is closed and the result is
// false.
bool CDecodeSoftChannel::StartRecordOfH265(int, const char* pPath, int nKind)
{
    if (!MakeFolderOf(pPath) || nKind < Record_Manual || nKind > Record_Alarm)
        return false;
    std::FILE*& file = KindFile(nKind);
    if (file) {
        std::fflush(file);
        std::fclose(file);
        file = nullptr;
        KindPath(nKind)[0] = 0;
        return false;
    }
    file = std::fopen(pPath, "ab+");
    // The path changes only once the file is open. After a failure the kind has no file, and
    // SaveRecordDataAll passes over it.
    if (file)
        std::strcpy(KindPath(nKind), pPath);
    return file != nullptr;
}
