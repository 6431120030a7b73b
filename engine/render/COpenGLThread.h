#pragma once

#include "OlvarFishEyeDefine.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class COpenGLScene;
class QOffscreenSurface;
class QOpenGLContext;

enum _FerrowType
{
    FerrowType_UnInit = -1,
    FerrowType_Create = 0,
    FerrowType_Init = 1,
    FerrowType_Draw = 2,
    FerrowType_Draw_Mouse = 3,
    FerrowType_SetType = 4,
    FerrowType_SetAlarmVideoAnalyse = 5,
    FerrowType_Release = 6,
    FerrowType_No = 7,
};

// The fisheye rendering thread of one play window: it owns an OpenGL context and drives Ferrow through a
// queue of operations, so that every GL call and every Ferrow creation, drawing and release happens on
// it. Its pictures go to the window's drawing path while the play library's own drawing is off.
class COpenGLThread : public QThread
{
    Q_OBJECT

public:
    // How the thread reaches its window and the play library of its port; each may be left empty.
    struct WindowAccess
    {
        // The window's size now; empty while it is unknown.
        std::function<QSize()> fnWindowSize;
        // Called on the rendering thread with every rendered picture.
        std::function<void(const QImage&)> fnShowPicture;
        // Switches the play library's own drawing into the window on or off.
        std::function<void(bool bRender)> fnSetLibraryRender;
    };

    static constexpr int kStopWaitMs = 100;
    // How long stopping waits beyond kStopWaitMs before it reports the thread as stuck.
    static constexpr int kJoinWaitMs = 5000;
    static constexpr unsigned long kTurnSleepUs = 10;
    static constexpr int kRedrawTurns = 7;
    // Pictures are handed over at most this often, as a window's buffer swap would wait for.
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    COpenGLThread(int32_t nPort, uintptr_t hWnd, QObject* parent = nullptr);
    ~COpenGLThread() override;

    void SetWindowAccess(WindowAccess access);

    int startOpenGLThread(int32_t nPort, uintptr_t hWnd);
    int stopOpenGLThread(int32_t nPort);
    int insertFerrowOpertionTypeToList(_FerrowType eType);
    void setVRDeviceTypeInfo(const Olvar_FishLensParam& param, int32_t nPort);
    // A frame of any other length than its record's is refused.
    void inputInfoFrame(int32_t nPort, int nValue, int nKind, const uint8_t* pData, int nLength);
    void inputYUVDataInfo(int32_t nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                          uint32_t nStamp, int nType);
    void inputVRWndMouseEventType(int nKind, int x, int y, int nValue);
    void setVRDeviceShape(int nMount, int nShape);

    bool EnbleOpenGL();
    void SceneInit();
    void SceneShow();
    bool isRectChanged();
    int Reset();
    // Probes whether the machine renders at the level Ferrow needs; a machine without says so once per
    // process in the error log.
    bool IsSupportOpenGL();

signals:
    void setVRFishType(int nLensType, int nMount, int nShape);
    void sig_setVRMountAndShapeType(int nMount, int nShape);

public slots:
    void onSetVRMountAndShapeType(int nMount, int nShape);
    void onVRMouseEventType(int nKind, int x, int y, int nValue);

protected:
    void run() override;

private:
    _FerrowType TakeOperation();
    void DoOperation(_FerrowType eType);
    bool CreateRenderer();
    bool WaitStopped();
    QSize WindowSize() const;
    WindowAccess Access() const;

    int32_t m_nPort;
    std::atomic<bool> m_bExit{true};
    std::atomic<void*> m_mVRHandle{nullptr};
    uintptr_t m_hWnd;
    // The window's surface and context stand in for its device context and GL context.
    std::unique_ptr<QOffscreenSurface> m_hDC;
    std::unique_ptr<QOpenGLContext> m_hGLRC;
    QRect m_rectWnd;
    mutable QMutex m_listFerrowTypeMetex;
    QList<_FerrowType> m_listFerrowType;
    Olvar_FishLensParam m_fishlensParam{};
    Olvar_Alarm_VideoAnalyseParam m_alarmVideoAnalyseParam{};

    std::unique_ptr<COpenGLScene> m_scene;
    std::chrono::steady_clock::time_point m_lastPresent{};
    mutable QMutex m_accessMutex;
    WindowAccess m_access;
};
