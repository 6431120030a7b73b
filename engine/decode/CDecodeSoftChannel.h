#pragma once

#include "CDecodeChannel.h"
#include "CFisheyeWindow.h"

#include <memory>
#include <mutex>

// The decode channel over the vendors' play libraries: Lumba (with the Tovrin parser for recording)
// for the own, ONVIF and Yadrel devices, PlayCtrl for Hikvision, dhplay for Dahua; vendor type 7
// opens and shows without a decoder and type 4 is refused.
class CDecodeSoftChannel : public CDecodeChannel
{
    Q_OBJECT
public:
    static constexpr int kDataBufferBytes = 1048576;
    static constexpr uint32_t kStreamPoolBytes = 4096000;
    static constexpr uint32_t kParserBytes = 1024000;

    explicit CDecodeSoftChannel(int nPort);
    ~CDecodeSoftChannel() override;

    void SetPlayTimerType(int nType) override;
    void RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth, int nHeight,
                       bool bEnable) override;
    bool Open(int nPort, tagOlvar_DeviceVendor nDevType, bool bRealTime) override;
    bool Close(int nPort) override;
    bool OpenFile(int nPort, tagOlvar_DeviceVendor nDevType, const char* pPath) override;
    bool CloseFile(int nPort) override;
    bool StartPreview(int nPort) override;
    bool StopPreview(int nPort, bool bFlag) override;
    bool InputData(int nPort, const uint8_t* pBuf, uint32_t nLen, int nType, int nWidth, int nHeight,
                   int bYuv) override;
    bool PlaySoundW(int nPort) override;
    bool StopSound(int nPort) override;
    bool CapturePicture(int nPort, const char* pPath) override;
    bool SetColor(int nPort, int nBrightness, int nContrast, int nSaturation, int nHue) override;
    bool GetColor(int nPort, int* pBrightness, int* pContrast, int* pSaturation, int* pHue) override;
    bool Fast(int nPort) override;
    bool Slow(int nPort) override;
    bool Pause(int nPort, bool bPause) override;
    bool SetPlayPos(int nPort, float fPos) override;
    float GetPlayPos(int nPort) override;
    int64_t GetCurStamp(int nPort) override;
    bool PlayOneByOne(int nPort) override;
    bool PlayOneByOneBack(int nPort) override;
    uint32_t GetBufferValue(int nPort, int nKind) override;
    uint32_t GetSourceBufferRemain(int nPort) override;
    bool ResetSourceBuffer(int nPort) override;
    bool ResetBuffer(int nPort) override;
    bool RefreshPlay(int nPort) override;
    bool QueryPlayInfo(int nPort, int nKind, char* pBuf, int nBufLen, int* pOutLen) override;
    bool StartRecord(int nPort, const char* pPath, int nKind) override;
    bool StopRecord(int nPort) override;
    bool StartRecord1(int nPort, const char* pPath) override;
    bool StopRecord1(int nPort, int* pbH265) override;
    int GetRecordState() override;
    bool StartMotionRecord1(int nPort, const char* pPath) override;
    bool StopMotionRecord1(int nPort, int* pbH265) override;
    int GetMotionRecordState() override;
    bool StartAlarmRecord1(int nPort, const char* pPath) override;
    bool StopAlarmRecord1(int nPort, int* pbH265) override;
    int GetAlarmRecordState() override;
    bool SetAudioVolumn(int nPort, uint32_t nVolume) override;
    uint32_t GetAudioVolume(int nPort) override;
    bool GetVideoSize(int nPort, int* pWidth, int* pHeight) override;
    bool SetPlayTime(int nPort, uint32_t nSeconds) override;
    bool SetPlayParam(int nPort, int nKind, void* pValue) override;
    bool SetAdjustFluency(int nPort, int nLevel) override;
    bool SetFileEndCallBack(int nPort, DecodeFileEndFun fun, void* pUser) override;
    bool SetNeedDecodePasswordCallback(int nPort, DecodePasswordFun fun, intptr_t nUser) override;
    int RegisterAllCallbackByType(int nKind, void* pFun, int nParam) override;
    int WorkAiFaceDetection(int nPort, const char* pText, int a, int nWidth, int nHeight, int b,
                            int c) override;
    int UnInitAiFaceDetection() override;
    int SetRenderStatus(bool bRender) override;
    int CreateParser(int nPort) override;
    int DestroyParser(int nPort) override;

    // Recording kinds.
    enum RecordKind
    {
        Record_Manual = 0,
        Record_Motion = 1,
        Record_Alarm = 2,
    };
    // A path of an AVI recording: its file name ends in ".avi", in any case.
    static bool bIsAviFormat(const char* pPath);

    // Lumba's display and information frame callbacks; they feed the window's fisheye thread once the
    // machine is known to render with OpenGL.
    static void CALLBACK_Display(int nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                                 uint32_t nStamp, int nType, void* pUser);
    static void CALLBACK_InfoFrame_V2(int nPort, int nValue, int nKind, const uint8_t* pData, int nLength,
                                      void* pUser);

private:
    // The window's fisheye thread; the first call creates it and returns null. Called with
    // m_openGLMutex held.
    COpenGLThread* findOpenGLThread();
    int deleteOpenGLThread();
    // Probes the window once per process when nobody has yet.
    void IsSupportOpenGL(int nPort, OlvarWindowHandle hWnd);
    int SaveRecordDataAll(const uint8_t* pBuf, uint32_t nLen);
    bool Recording();
    void RestartParser();
    void SaveRecordData(const uint8_t* pBuf, uint32_t nLen, int nKind);
    bool changedAviToH265(const char* pPath, int nKind);
    bool CloseFileAndFreeAviOrRemoveFile(const char* pPath, bool bRemove, int nKind);
    bool StartRecordOfH265(int nPort, const char* pPath, int nKind);
    bool StartKindRecord(const char* pPath, int nKind);
    bool StopKindRecord(int nKind, int* pbH265);
    int KindState(int nKind);
    void SaveRawPacket(const uint8_t* pBuf, uint32_t nLen);
    // The record file, path and writer of a kind; all under _recordMutex.
    std::FILE*& KindFile(int nKind);
    char* KindPath(int nKind);
    AviConvHandle& KindAvi(int nKind);

    // Created on a decode thread and deleted after the port stopped, under m_openGLMutex.
    std::unique_ptr<COpenGLThread> m_openGLThread;
    std::shared_ptr<CFisheyeWindow> m_fisheyeWindow;
    std::mutex m_openGLMutex;
    bool m_bPause = false;
    std::mutex _recordMutex;
    int m_nCurRecordSize = 0;
    // The data thread fed the parser with the last packet.
    bool m_bParserFed = false;
    // Allocated with the first manual raw recording; most channels never record.
    std::unique_ptr<uint8_t[]> m_DataBuffer;
    void* m_funCallbackDraw = nullptr;
    int m_realplayParam = 0;
    int m_nCurFrame = -1;
    int m_nWidth = 1920;
    int m_nHeight = 1080;
    std::unique_ptr<uint8_t[]> m_pRgb24;
    int m_lTimeCount = 0;
};
