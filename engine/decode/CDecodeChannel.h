/*
 * Declares the interface through which a play port is driven, together with the state its
 * implementations share. The decoding, playback and recording calls are pure virtual; the base
 * itself handles the window binding, the fisheye relay, the region zoom and the port number. A
 * caller normally binds a window with AddHWnd, and sig_setVRFishType then reaches that window's
 * widget once the GUI thread has made the connection.
 */
#pragma once

#include "OlvarClientDefine.h"
#include "Tovrin.h"
#include "store/AviConv.h"
#include "store/CPlayWndInfo.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

using DecodeFileEndFun = void (*)(int nPort, void* pUser);
using DecodePasswordFun = void (*)(int nPort, int nStatus, intptr_t nUser);

// One play-library port bound to one display window: fed with a device stream, a stream file or a
// playback stream, and able to record what it receives. The one implementation is the software
// channel; sessions and handlers reach channels only through this interface.
class CDecodeChannel : public QObject
{
    Q_OBJECT
public:
    // The channel gets no QObject parent, so whoever creates it must delete it.
    explicit CDecodeChannel(int nPort);
    ~CDecodeChannel() override;

    // Binds the display window; sig_setVRFishType reaches its widget when that is a fisheye cell.
    virtual void AddHWnd(OlvarWindowHandle hWnd);
    // Gives the last non-zero handle passed to AddHWnd, or 0 before the first; a zero handle does
    // not unbind the window.
    virtual OlvarWindowHandle GetHWnd() { return m_hWnd; }
    virtual void SetPlayTimerType(int nType) = 0;
    // Does nothing by default, so an implementation without drawing need not override it.
    virtual void DrawRectangle(OlvarWindowHandle, QPoint, QPoint) {}
    // The base version uses only the two points and the flag; switching off sends an all-zero
    // rectangle with the flag 0.
    virtual void RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth, int nHeight,
                               bool bEnable);
    virtual bool Open(int nPort, tagOlvar_DeviceVendor nDevType, bool bRealTime) = 0;
    virtual bool Close(int nPort) = 0;
    virtual bool OpenFile(int nPort, tagOlvar_DeviceVendor nDevType, const char* pPath) = 0;
    virtual bool CloseFile(int nPort) = 0;
    virtual bool StartPreview(int nPort) = 0;
    virtual bool StopPreview(int nPort, bool bFlag) = 0;
    virtual bool InputData(int nPort, const uint8_t* pBuf, uint32_t nLen, int nType, int nWidth, int nHeight,
                           int bYuv) = 0;
    virtual bool PlaySoundW(int nPort) = 0;
    // An override of this hides the static overload without arguments in the derived class, so
    // call that one as CDecodeChannel::StopSound().
    virtual bool StopSound(int nPort) = 0;
    virtual bool CapturePicture(int nPort, const char* pPath) = 0;
    virtual bool SetColor(int nPort, int nBrightness, int nContrast, int nSaturation, int nHue) = 0;
    virtual bool GetColor(int nPort, int* pBrightness, int* pContrast, int* pSaturation, int* pHue) = 0;
    virtual bool Fast(int nPort) = 0;
    virtual bool Slow(int nPort) = 0;
    virtual bool Pause(int nPort, bool bPause) = 0;
    virtual bool SetPlayPos(int nPort, float fPos) = 0;
    virtual float GetPlayPos(int nPort) = 0;
    virtual int64_t GetCurStamp(int nPort) = 0;
    virtual bool PlayOneByOne(int nPort) = 0;
    virtual bool PlayOneByOneBack(int nPort) = 0;
    virtual uint32_t GetBufferValue(int nPort, int nKind) = 0;
    virtual uint32_t GetSourceBufferRemain(int nPort) = 0;
    virtual bool ResetSourceBuffer(int nPort) = 0;
    virtual bool ResetBuffer(int nPort) = 0;
    virtual bool RefreshPlay(int nPort) = 0;
    virtual bool QueryPlayInfo(int nPort, int nKind, char* pBuf, int nBufLen, int* pOutLen) = 0;
    virtual bool StartRecord(int nPort, const char* pPath, int nKind) = 0;
    virtual bool StopRecord(int nPort) = 0;
    virtual bool StartRecord1(int nPort, const char* pPath) = 0;
    virtual bool StopRecord1(int nPort, int* pbH265) = 0;
    virtual int GetRecordState() = 0;
    virtual bool StartMotionRecord1(int nPort, const char* pPath) = 0;
    virtual bool StopMotionRecord1(int nPort, int* pbH265) = 0;
    virtual int GetMotionRecordState() = 0;
    virtual bool StartAlarmRecord1(int nPort, const char* pPath) = 0;
    virtual bool StopAlarmRecord1(int nPort, int* pbH265) = 0;
    virtual int GetAlarmRecordState() = 0;
    virtual bool SetAudioVolumn(int nPort, uint32_t nVolume) = 0;
    virtual uint32_t GetAudioVolume(int nPort) = 0;
    virtual bool GetVideoSize(int nPort, int* pWidth, int* pHeight) = 0;
    virtual bool SetPlayTime(int nPort, uint32_t nSeconds) = 0;
    virtual bool SetPlayParam(int nPort, int nKind, void* pValue) = 0;
    virtual bool SetAdjustFluency(int nPort, int nLevel) = 0;
    virtual bool SetFileEndCallBack(int nPort, DecodeFileEndFun fun, void* pUser) = 0;
    // The decode manager installs its static NeedPasswordCallback here and passes its own address
    // as nUser, so it must outlive the channel.
    virtual bool SetNeedDecodePasswordCallback(int nPort, DecodePasswordFun fun, intptr_t nUser) = 0;
    // Changes only the stored number and makes no library call; RegionEnlarge addresses the new
    // port from then on.
    virtual void ChangedPort(int nPort) { m_nPort = nPort; }
    virtual int GetCurPort() { return m_nPort; }
    virtual int RegisterAllCallbackByType(int nKind, void* pFun, int nParam) = 0;
    virtual int WorkAiFaceDetection(int nPort, const char* pText, int a, int nWidth, int nHeight, int b,
                                    int c) = 0;
    virtual int UnInitAiFaceDetection() = 0;
    virtual int SetRenderStatus(bool bRender) = 0;
    virtual int CreateParser(int nPort) = 0;
    virtual int DestroyParser(int nPort) = 0;

    // Points into the channel's own buffer, so copy the text if it must outlast the channel or a
    // later change of the name.
    const char* GetRecordFileName() const { return m_szFileName; }
    bool IsOpened() const { return m_bOpen; }
    // Stops sound in every port of the library.
    static bool StopSound();

signals:
    // The three values go unchanged to the cell's ShowFishType. The widget is the receiver, so a
    // signal from another thread is queued to the widget's thread, and the connection ends when
    // the widget is destroyed.
    void sig_setVRFishType(int nFishType, int nMount, int nShape);

protected:
    bool m_bOldSDK = false;
    bool m_bOpen = false;
    tagOlvar_DeviceVendor m_nDevType = DeviceVendor_Olv;
    int m_nPort;
    OlvarWindowHandle m_hWnd = 0;
    // The base destructor does not close these files or release the converter and parser handles,
    // so the derived class has to do it before it is gone.
    std::FILE* m_pRecordFile = nullptr;
    std::FILE* m_pRecordFile1 = nullptr;
    // Holds at most 255 bytes and the terminating zero, as do the motion and alarm names below.
    char m_szFileName[256] = {};
    AviConvHandle m_aviconv = nullptr;
    H264_PARSER_HANDLE m_frameParser = nullptr;
    int m_bFindIFrame = 0;
    int m_nEncoderType = -1;
    bool m_bHasChangedFileName = false;
    bool m_bAVIRecord = false;
    // Motion and alarm recording have their own file, name and converter, apart from the ordinary
    // recording's.
    std::FILE* m_pMotionRecordFile1 = nullptr;
    char m_szMotionFileName[256] = {};
    AviConvHandle m_aviconvMotion = nullptr;
    std::FILE* m_pAlarmRecordFile1 = nullptr;
    char m_szAlarmFileName[256] = {};
    AviConvHandle m_aviconvAlarm = nullptr;

private:
    // Lets the GUI thread reach the channel while it lives; the destructor clears the pointer.
    struct SelfRef
    {
        std::mutex mtx;
        // Read and cleared under mtx; the constructor sets it before AddHWnd can hand out a weak
        // pointer.
        CDecodeChannel* pChannel;
    };
    // Runs on the GUI thread with SelfRef::mtx held, so the destructor cannot finish in the middle
    // of it.
    void RelayOnGui(OlvarWindowHandle hNew);

    // Queued calls hold only weak pointers, so they do not keep this object alive after the
    // channel is destroyed.
    std::shared_ptr<SelfRef> m_self;
    QMetaObject::Connection m_fishRelay; // GUI thread only
};
