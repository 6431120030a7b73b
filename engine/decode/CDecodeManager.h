#pragma once

#include "CDecodeChannel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

using AudioRecordFun = void (*)(const uint8_t* pBuf, uint32_t nLen, intptr_t nUser);
using ConvertProgressFun = void (*)(uint32_t nDone, uint32_t nTotal, intptr_t nUser);

// The PC's talk capture: the play library's microphone unless replaced (tests talk without one).
struct TalkCaptureSource
{
    std::function<bool(AudioRecordFun fun, int nBits, int nSampleRate, int nBlockLen, intptr_t nUser)> start;
    std::function<bool()> stop;
};

// Owner of the decode channels: slot n serves window n on play port n; slot 490 is the spare.
// Also the talk port, talk capture, raw-to-AVI conversion and the throttled decode-error report.
class CDecodeManager
{
public:
    static constexpr int kMaxChannels = 320;
    static constexpr int kSpareChannel = 490;
    static constexpr int kFreePorts = 64;
    static constexpr uint32_t kTalkPoolBytes = 1024000;
    static constexpr int kTalkDisplayBuf = 6;
    static constexpr int64_t kErrorRepeatSeconds = 10;

    static CDecodeManager* Instance();
    static void UnInstance();

    bool CreateDecodeChannels(int nCount);
    CDecodeChannel* GetDecodeChannel(int index);
    void DestroyDecodeChannel(int index);
    void DestroyAllDecodeChannels();
    void SetParentWndId(OlvarWindowHandle hWnd) { m_hwnd = hWnd; }
    int GetFreeDecPort(int& nPort);
    int SetDecPort(int nPort, bool bFree);

    bool OpenTalkPort(int nPort, int nDevType);
    bool CloseTalkPort(int nPort, int nDevType);
    bool InputTalkData(int nPort, int nDevType, uint8_t* pBuf, uint32_t nLen);
    bool OpenAudioRecord(AudioRecordFun fun, int nBits, int nSampleRate, int nBlockLen, int nUnused,
                         intptr_t nUser, tagOlvar_DeviceVendor nDevType);
    bool CloseAudioRecord(tagOlvar_DeviceVendor nDevType);
    // An empty source restores the play library's.
    void SetTalkCaptureSource(TalkCaptureSource source);
    // Waits, bounded, for the end of the conversion: 1 only once the AVI is complete.
    int ChangedRecordFormatFromH264ToAVI(char* szSurPath, char* szDstPath, int nRecordType,
                                         ConvertProgressFun fun, intptr_t nUser);
    int ChangedDecodePort(int a, int b);

    static void NeedPasswordCallback(int nPort, int nStatus, intptr_t nUser);
    void OnNeedPasswordCallback(int nPort, int nStatus);
    // The same with the time of the report given, in seconds since 1970.
    void OnNeedPasswordCallbackAt(int nPort, int nStatus, int64_t nNow);

private:
    struct __PortStatus
    {
        int32_t nStatus;
        int32_t lTime;
    };

    CDecodeManager();
    ~CDecodeManager();

    std::array<CDecodeChannel*, kMaxChannels> m_pDecodeChannels{};
    CDecodeChannel* m_pTmpDecodeChannel = nullptr;
    int m_nDecodeCount = 0;
    OlvarWindowHandle m_hwnd = 0;
    std::array<bool, kFreePorts> m_nFreePort;
    std::mutex m_mtxPort;
    std::mutex m_mtxDecodeChannel;
    std::array<__PortStatus, kMaxChannels> m_PortStatus{};
    std::mutex m_mtxCapture;
    TalkCaptureSource m_capture;
};
