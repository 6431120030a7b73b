/*
 * Creates decode channels on demand and hands out non-owning pointers to them, and wraps the play
 * library's talk, capture and file conversion calls. CreateDecodeChannels has to come first, since
 * it sets how many slots GetDecodeChannel will serve. Channels report password and decode trouble
 * back through NeedPasswordCallback, which throttles repeats before they go out as inner messages.
 * Ports, channels, capture and conversions have separate mutexes.
 */
#include "CDecodeManager.h"

#include "CDecodeSoftChannel.h"
#include "global/LogicOperate.h"
#include "global/msg/LiveViewMsgs.h"
#include "store/CGlobalAppData.h"

#include "Lumba.h"

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <map>

namespace {

CDecodeManager* g_pManager = nullptr;

// The play library converts on a thread of its own; the caller waits this long for its end.
constexpr auto kConversionTimeout = std::chrono::minutes(10);

// State of one running conversion: nResult is -1 while it runs, 0 after a failure and 1 after
// success.
struct PendingConversion
{
    ConvertProgressFun fun = nullptr;
    intptr_t nUser = 0;
    int nResult = -1;
};

// Conversions are keyed by a token, so a report that arrives after its caller gave up finds nothing.
std::mutex g_conversionMtx;
// Shared by all waiting callers, so each one wakes and checks the result under its own token.
std::condition_variable g_conversionEnded;
std::map<intptr_t, PendingConversion> g_conversions;
intptr_t g_nLastConversion = 0;

// Called by the library with its progress. A report of 50 of 200 only reaches the caller's
// function, 200 of 200 also sets the result to 1, and a total of 0 with the failure code sets it
// to 0. The caller's function runs with the conversion mutex held, so it must not start another
// conversion.
void ConversionProgress(uint32_t nDone, uint32_t nTotal, intptr_t nToken)
{
    std::lock_guard lock(g_conversionMtx);
    const auto it = g_conversions.find(nToken);
    if (it == g_conversions.end())
        return;
    if (it->second.fun)
        it->second.fun(nDone, nTotal, it->second.nUser);
    if (nTotal == 0 && nDone == LUMBA_CONVERT_FAILED)
        it->second.nResult = 0;
    else if (nTotal > 0 && nDone == nTotal)
        it->second.nResult = 1;
    else
        return;
    g_conversionEnded.notify_all();
}

bool IsTalkVendor(int nDevType)
{
    return nDevType == DeviceVendor_Olv || nDevType == DeviceVendor_Onvif ||
           nDevType == DeviceVendor_Yadrel || nDevType == DeviceVendor_Yadrel_Harlo;
}

// The talk vendors without Onvif: such a device can have a talk port here, but no audio capture.
bool IsCaptureVendor(tagOlvar_DeviceVendor nDevType)
{
    return nDevType == DeviceVendor_Olv || nDevType == DeviceVendor_Yadrel ||
           nDevType == DeviceVendor_Yadrel_Harlo;
}

} // namespace

CDecodeManager* CDecodeManager::Instance()
{
    if (!g_pManager)
        g_pManager = new CDecodeManager;
    return g_pManager;
}

void CDecodeManager::UnInstance()
{
    delete g_pManager;
    g_pManager = nullptr;
}

CDecodeManager::CDecodeManager()
{
    // The array has no initializer of its own, so every port has to be marked free here.
    m_nFreePort.fill(true);
    SetTalkCaptureSource({});
}

CDecodeManager::~CDecodeManager()
{
    DestroyAllDecodeChannels();
    // The spare is not in the slot array, so DestroyAllDecodeChannels does not reach it.
    delete m_pTmpDecodeChannel;
}

// Sets the limit and creates the spare channel; ordinary ones wait for GetDecodeChannel. A count
// of 16 opens slots 0 to 15, and 0 is accepted and opens none. Lowering the count deletes nothing:
// channels above it stay out of reach until all are destroyed.
bool CDecodeManager::CreateDecodeChannels(int nCount)
{
    if (nCount > kMaxChannels || nCount < 0)
        return false;
    std::lock_guard lock(m_mtxDecodeChannel);
    m_nDecodeCount = nCount;
    if (!m_pTmpDecodeChannel) {
        m_pTmpDecodeChannel = new CDecodeSoftChannel(kSpareChannel);
        m_pTmpDecodeChannel->SetNeedDecodePasswordCallback(0, NeedPasswordCallback,
                                                           reinterpret_cast<intptr_t>(this));
    }
    return true;
}

CDecodeChannel* CDecodeManager::GetDecodeChannel(int index)
{
    std::lock_guard lock(m_mtxDecodeChannel);
    // Tested before the range, because 490 lies above any permitted count. The result is null
    // until CreateDecodeChannels has run.
    if (index == kSpareChannel)
        return m_pTmpDecodeChannel;
    if (index < 0 || index >= m_nDecodeCount)
        return nullptr;
    // A reference, so the new channel is stored in the array itself.
    CDecodeChannel*& slot = m_pDecodeChannels[std::size_t(index)];
    if (!slot) {
        slot = new CDecodeSoftChannel(index);
        slot->SetNeedDecodePasswordCallback(0, NeedPasswordCallback, reinterpret_cast<intptr_t>(this));
    }
    return slot;
}

// Pointers handed out earlier for this slot become invalid; the next GetDecodeChannel creates a
// new channel.
void CDecodeManager::DestroyDecodeChannel(int index)
{
    if (index < 0 || index >= m_nDecodeCount)
        return;
    CDecodeChannel*& slot = m_pDecodeChannels[std::size_t(index)];
    delete slot;
    slot = nullptr;
}

void CDecodeManager::DestroyAllDecodeChannels()
{
    // Walks the whole array and not just the current count, so channels left above a lowered count
    // are deleted too.
    for (CDecodeChannel*& slot : m_pDecodeChannels) {
        delete slot;
        slot = nullptr;
    }
}

// Finds the lowest free port but does not reserve it; the caller marks it with SetDecPort(nPort,
// false). With 0 and 1 taken it gives 2. When none is free it returns -1 and leaves nPort as it
// was.
int CDecodeManager::GetFreeDecPort(int& nPort)
{
    std::lock_guard lock(m_mtxPort);
    for (int i = 0; i < kFreePorts; ++i) {
        if (m_nFreePort[std::size_t(i)]) {
            nPort = i;
            return 0;
        }
    }
    return -1;
}

int CDecodeManager::SetDecPort(int nPort, bool bFree)
{
    std::lock_guard lock(m_mtxPort);
    if (nPort >= 0 && nPort < kFreePorts)
        m_nFreePort[std::size_t(nPort)] = bFree;
    return 0;
}

bool CDecodeManager::OpenTalkPort(int nPort, int nDevType)
{
    if (!IsTalkVendor(nDevType))
        return false;
    if (!Lumba_OpenStream(nPort, nullptr, 0, kTalkPoolBytes))
        return false;
    // Mode and buffer are set before playing starts. Each failure undoes the steps that succeeded,
    // in reverse order, so no half-open port remains.
    if (!Lumba_SetStreamOpenMode(nPort, LUMBA_STREAM_REALTIME) ||
        !Lumba_SetDisplayBuf(nPort, kTalkDisplayBuf) || !Lumba_Play(nPort, 0)) {
        Lumba_CloseStream(nPort);
        return false;
    }
    if (!Lumba_PlaySoundShare(nPort)) {
        Lumba_Stop(nPort);
        Lumba_CloseStream(nPort);
        return false;
    }
    return true;
}

bool CDecodeManager::CloseTalkPort(int nPort, int nDevType)
{
    if (!IsTalkVendor(nDevType))
        return false;
    // Only the talk port falls silent; live windows keep their sound.
    const bool sound = Lumba_StopSoundShare(nPort) != 0;
    const bool stop = Lumba_Stop(nPort) != 0;
    const bool close = Lumba_CloseStream(nPort) != 0;
    // The three results were taken beforehand, so a failure in one step does not skip the later
    // ones.
    return sound && stop && close;
}

bool CDecodeManager::InputTalkData(int nPort, int nDevType, uint8_t* pBuf, uint32_t nLen)
{
    return IsTalkVendor(nDevType) && Lumba_InputData(nPort, pBuf, nLen) != 0;
}

bool CDecodeManager::OpenAudioRecord(AudioRecordFun fun, int nBits, int nSampleRate, int nBlockLen, int,
                                     intptr_t nUser, tagOlvar_DeviceVendor nDevType)
{
    if (!IsCaptureVendor(nDevType))
        return false;
    std::lock_guard lock(m_mtxCapture);
    return m_capture.start(fun, nBits, nSampleRate, nBlockLen, nUser);
}

bool CDecodeManager::CloseAudioRecord(tagOlvar_DeviceVendor nDevType)
{
    if (!IsCaptureVendor(nDevType))
        return false;
    std::lock_guard lock(m_mtxCapture);
    return m_capture.stop();
}

void CDecodeManager::SetTalkCaptureSource(TalkCaptureSource source)
{
    // A source needs both functions; if one is missing, both are replaced, so start and stop
    // always belong together.
    if (!source.start || !source.stop) {
        source.start = [](AudioRecordFun fun, int nBits, int nSampleRate, int nBlockLen, intptr_t nUser) {
            return Lumba_StartAudioCapture(fun, nBits, nSampleRate, nBlockLen, nUser) != 0;
        };
        source.stop = [] { return Lumba_StopAudioCapture() != 0; };
    }
    std::lock_guard lock(m_mtxCapture);
    m_capture = std::move(source);
}

int CDecodeManager::ChangedRecordFormatFromH264ToAVI(char* szSurPath, char* szDstPath, int,
                                                     ConvertProgressFun fun, intptr_t nUser)
{
    std::unique_lock lock(g_conversionMtx);
    const intptr_t token = ++g_nLastConversion;
    // Registered before the conversion starts, because a report may arrive before
    // Lumba_ConvertFile returns. The lock is released for that call, since ConversionProgress
    // needs it.
    g_conversions[token] = PendingConversion{fun, nUser};
    lock.unlock();
    const bool started =
        Lumba_ConvertFile(szSurPath, szDstPath, LUMBA_CONVERT_TO_AVI, &ConversionProgress, token) != 0;
    lock.lock();
    // The condition is checked before waiting, so an end reported earlier is not missed. If the
    // start failed there is no wait, and both that and a timeout give 0.
    const bool ended = started && g_conversionEnded.wait_for(lock, kConversionTimeout, [&] {
        return g_conversions[token].nResult >= 0;
    });
    const int result = ended ? g_conversions[token].nResult : 0;
    g_conversions.erase(token);
    return result;
}

int CDecodeManager::ChangedDecodePort(int a, int b)
{
    CDecodeChannel* first = GetDecodeChannel(a);
    CDecodeChannel* second = GetDecodeChannel(b);
    if (!first || !second)
        return 1;
    // Both ports stop before their slots change places and restart afterwards. With 2 and 5, slot
    // 2 then holds the channel that was in 5; the channels' own port numbers are not changed here.
    Lumba_Stop(first->GetCurPort());
    Lumba_Stop(second->GetCurPort());
    std::swap(m_pDecodeChannels[std::size_t(a)], m_pDecodeChannels[std::size_t(b)]);
    first->StartPreview(0);
    second->StartPreview(0);
    return 1;
}

void CDecodeManager::NeedPasswordCallback(int nPort, int nStatus, intptr_t nUser)
{
    if (nUser)
        reinterpret_cast<CDecodeManager*>(nUser)->OnNeedPasswordCallback(nPort, nStatus);
}

void CDecodeManager::OnNeedPasswordCallback(int nPort, int nStatus)
{
    OnNeedPasswordCallbackAt(nPort, nStatus, QDateTime::currentSecsSinceEpoch());
}

void CDecodeManager::OnNeedPasswordCallbackAt(int nPort, int nStatus, int64_t now)
{
    if (nPort < 0 || nPort >= kMaxChannels)
        return;
    __PortStatus& entry = m_PortStatus[std::size_t(nPort)];
    // Drops a repeat of the same status on a port for 10 seconds: first reported at 100, it is
    // dropped at 110 and passes at 111. A different status passes at once. Dropped reports do not
    // renew the time, so a lasting error is still repeated.
    if (entry.nStatus == nStatus && now - entry.lTime <= kErrorRepeatSeconds)
        return;
    entry.nStatus = nStatus;
    entry.lTime = int32_t(now);
    CGlobalAppData::Instance()->PushInnerMsg(
        MakeInnerNotify(DecodeErrorMsg{.port = nPort, .status = nStatus}));
}
