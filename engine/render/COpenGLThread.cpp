/*
 * Renders the fisheye picture of one play window on a thread of its own. Other threads append
 * operations to a queue under a mutex; run takes them one by one and DoOperation carries them out
 * with the Ferrow handle, the scene and the GL context. A lens frame with a positive type starts
 * the thread and queues Create, then Init, then SetType; a type of 0 stops it and gives drawing
 * back to the play library. Picture data and mouse input go to Ferrow on the caller's thread and
 * queue a draw, whose result SceneShow hands to the window's callback. A null m_mVRHandle means
 * that no renderer is ready.
 */
#include "render/COpenGLThread.h"

#include "Ferrow.h"
#include "global/CWriteLogThread.h"
#include "global/EngineLog.h"
#include "render/COpenGLScene.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

// The notice attribute given to Ferrow at creation is a build setting.
#ifndef FERROW_NOTICE_KEY
#define FERROW_NOTICE_KEY "NOTICE"
#endif
#ifndef FERROW_NOTICE_TEXT
#define FERROW_NOTICE_TEXT "Korvi"
#endif

namespace {

// The two kinds of information frame that inputInfoFrame acts on; it ignores other kinds.
constexpr int kInfoFrameAnalyse = 8;
constexpr int kInfoFrameLens = 4;
constexpr int kAnalyseSpace = 8192;
// Four characters without a terminating zero, so sizeof gives the length to compare and string
// functions must not be used on it.
constexpr char kMinShadingVersion[4] = {'1', '.', '5', '0'};

enum MouseKind
{
    Mouse_Down = 0,
    Mouse_Up = 1,
    Mouse_Move = 2,
    Mouse_Fling = 3,
    Mouse_Wheel = 4,
};

// The two factors are not inverses: one step in and one step out scale by 1.06 * 0.89 = 0.9434.
constexpr float kWheelIn = 1.06f;
constexpr float kWheelOut = 0.89f;

// Surface and context take the same format, here and in the probe, because Qt can make a context
// current only on a surface of a compatible format.
QSurfaceFormat WindowFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setDepthBufferSize(16);
    return format;
}

bool HasGuiApplication()
{
    // The cast also gives null for a plain QCoreApplication or for no application at all; Qt's
    // surfaces and contexts need the GUI kind.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void ReportNoOpenGL()
{
    // The flag is shared by all windows and by the probe, so several failing threads still write a
    // single line.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        CWriteLogThread::Instance()->AddErrorLog(QStringLiteral(
            "No OpenGL for fisheye rendering on this machine: fisheye windows show the plain picture"));
    });
}

bool IsDraw(_FerrowType eType)
{
    return eType == FerrowType_Draw || eType == FerrowType_Draw_Mouse;
}

} // namespace

COpenGLThread::COpenGLThread(int32_t nPort, uintptr_t hWnd, QObject* parent)
    : QThread(parent), m_nPort(nPort), m_hWnd(hWnd)
{}

COpenGLThread::~COpenGLThread()
{
    if (isRunning()) {
        insertFerrowOpertionTypeToList(FerrowType_Release);
        if (!WaitStopped())
            wait(); // freeing the object under its running thread would be worse than waiting
    }
    // The thread has ended by now, so the running check in Reset lets this call through from the
    // destroying thread.
    Reset();
}

void COpenGLThread::SetWindowAccess(WindowAccess access)
{
    QMutexLocker lock(&m_accessMutex);
    m_access = std::move(access);
}

// Hands out a copy, so the callbacks run without m_accessMutex held and may themselves call
// SetWindowAccess. A copy taken before a change still calls the old functions.
COpenGLThread::WindowAccess COpenGLThread::Access() const
{
    QMutexLocker lock(&m_accessMutex);
    return m_access;
}

QSize COpenGLThread::WindowSize() const
{
    const WindowAccess access = Access();
    return access.fnWindowSize ? access.fnWindowSize() : QSize();
}

int COpenGLThread::startOpenGLThread(int32_t, uintptr_t hWnd)
{
    if (isRunning())
        return 1;
    m_hWnd = hWnd;
    // The surface is made here and not in run because Qt wants QOffscreenSurface::create called on
    // the GUI thread. Without a GUI application m_hDC stays null, EnbleOpenGL fails and the Create
    // operation falls back to the plain picture.
    if (HasGuiApplication()) {
        m_hDC = std::make_unique<QOffscreenSurface>();
        m_hDC->setFormat(WindowFormat());
        m_hDC->create();
    }
    // Must come before start: run returns at once while the flag is set, and each release leaves
    // it set.
    m_bExit = false;
    start(QThread::InheritPriority);
    return 1;
}

bool COpenGLThread::WaitStopped()
{
    // Waits in two steps, 100 ms and then 5000 ms, so a stuck thread is reported after 5100 ms.
    if (wait(kStopWaitMs) || wait(kJoinWaitMs))
        return true;
    CWriteLogThread::Instance()->AddErrorLog(
        QStringLiteral("The fisheye rendering thread of port %1 did not stop within %2 ms")
            .arg(m_nPort)
            .arg(kStopWaitMs + kJoinWaitMs));
    return false;
}

int COpenGLThread::stopOpenGLThread(int32_t)
{
    // A release left for a stopped thread would end its next start at once.
    if (!isRunning())
        return 1;
    insertFerrowOpertionTypeToList(FerrowType_Release);
    // The result is not passed on. After a timeout the thread still runs, and a Reset that follows
    // then leaves its state alone.
    WaitStopped();
    return 1;
}

int COpenGLThread::insertFerrowOpertionTypeToList(_FerrowType eType)
{
    QMutexLocker lock(&m_listFerrowTypeMetex);
    m_listFerrowType.append(eType);
    return 1;
}

void COpenGLThread::setVRDeviceTypeInfo(const Olvar_FishLensParam& param, int32_t)
{
    {
        // The parameters are stored before the operation is queued, so the thread finds them when
        // it gets there. Two quick calls leave two operations that both apply the newer values.
        // The lock is dropped first because the insertion takes the same non-recursive mutex.
        QMutexLocker lock(&m_listFerrowTypeMetex);
        m_fishlensParam = param;
    }
    insertFerrowOpertionTypeToList(FerrowType_SetType);
}

void COpenGLThread::inputInfoFrame(int32_t nPort, int, int nKind, const uint8_t* pData, int nLength)
{
    if (nPort < 0 || nPort != m_nPort || !pData)
        return;
    if (nKind == kInfoFrameAnalyse) {
        if (nLength != int(sizeof(Olvar_Alarm_VideoAnalyseParam))) {
            qCDebug(lcEngineOpenGL, "COpenGLThread: analysis frame of %d bytes refused", nLength);
            return;
        }
        {
            QMutexLocker lock(&m_listFerrowTypeMetex);
            std::memcpy(&m_alarmVideoAnalyseParam, pData, sizeof m_alarmVideoAnalyseParam);
        }
        // The record is kept even while the thread is stopped, but no operation is left waiting
        // for the next start.
        if (isRunning())
            insertFerrowOpertionTypeToList(FerrowType_SetAlarmVideoAnalyse);
        return;
    }
    if (nKind != kInfoFrameLens)
        return;
    if (nLength != int(sizeof(Olvar_FishLensParam))) {
        qCDebug(lcEngineOpenGL, "COpenGLThread: lens frame of %d bytes refused", nLength);
        return;
    }
    Olvar_FishLensParam lens;
    std::memcpy(&lens, pData, sizeof lens);
    // Read as a signed byte: 255 becomes -1, which neither starts nor stops the thread.
    const int lensType = static_cast<signed char>(lens.lensType);
    const WindowAccess access = Access();
    if (lensType > 0 && !isRunning()) {
        // The library's own drawing goes off before the thread starts; if Create fails later,
        // DoOperation turns it on again.
        if (access.fnSetLibraryRender)
            access.fnSetLibraryRender(false);
        stopOpenGLThread(nPort);
        startOpenGLThread(nPort, m_hWnd);
        insertFerrowOpertionTypeToList(FerrowType_Create);
        insertFerrowOpertionTypeToList(FerrowType_Init);
    } else if (lensType == 0 && isRunning()) {
        stopOpenGLThread(nPort);
        Reset();
        if (access.fnSetLibraryRender)
            access.fnSetLibraryRender(true);
    }
    // Queued after Create and Init, so that SetType finds a handle. After a type of 0 it stays in
    // the stopped thread's queue; the next start takes it before Create, when there is no handle,
    // and it has no effect.
    setVRDeviceTypeInfo(lens, nPort);
}

void COpenGLThread::inputYUVDataInfo(int32_t nPort, const uint8_t* pBuf, int nSize, int nWidth, int nHeight,
                                     uint32_t, int)
{
    // Pictures that arrive before CreateRenderer has stored the handle are dropped.
    void* handle = m_mVRHandle;
    if (nPort < 0 || !handle)
        return;
    Ferrow_SetYUV420PTexture(handle, pBuf, nSize, nWidth, nHeight);
    insertFerrowOpertionTypeToList(FerrowType_Draw);
}

void COpenGLThread::inputVRWndMouseEventType(int nKind, int x, int y, int nValue)
{
    void* handle = m_mVRHandle;
    const float fx = float(x), fy = float(y);
    switch (nKind) {
    case Mouse_Down:
        Ferrow_OnTouchDown(handle, fx, fy);
        break;
    case Mouse_Up:
        Ferrow_OnTouchUp(handle, fx, fy);
        Ferrow_AutoAdjust(handle);
        break;
    case Mouse_Move:
        Ferrow_OnTouchMove(handle, fx, fy);
        break;
    case Mouse_Fling:
        // Leaves without a redraw and keeps zero out of the division below. The speed is the
        // distance scaled by 1000 / nValue: an x of 50 with an nValue of 200 gives 250.
        if (nValue <= 0)
            return;
        Ferrow_OnTouchUp(handle, fx, fy);
        Ferrow_OnTouchFling(handle, fx * 1000 / nValue, fy * 1000 / nValue);
        break;
    case Mouse_Wheel:
        // A wheel step is played as a touch at the pointer followed by a pinch; an nValue of 0
        // counts as a step out.
        Ferrow_OnTouchDown(handle, fx, fy);
        Ferrow_OnTouchPinchScale(handle, nValue > 0 ? kWheelIn : kWheelOut);
        break;
    default:
        break;
    }
    insertFerrowOpertionTypeToList(FerrowType_Draw_Mouse);
}

void COpenGLThread::onVRMouseEventType(int nKind, int x, int y, int nValue)
{
    inputVRWndMouseEventType(nKind, x, y, nValue);
}

void COpenGLThread::setVRDeviceShape(int nMount, int nShape)
{
    void* handle = m_mVRHandle;
    // A mount of OLVAR_Mount_End or above keeps the current mount, so a caller can change the
    // shape alone. No draw is queued here; the regular redraw in run shows the change.
    if (nMount < OLVAR_Mount_End)
        Ferrow_SetCameraMount(handle, nMount);
    Ferrow_SetShape(handle, nShape);
}

void COpenGLThread::onSetVRMountAndShapeType(int nMount, int nShape)
{
    setVRDeviceShape(nMount, nShape);
}

bool COpenGLThread::EnbleOpenGL()
{
    if (!m_hDC || !m_hDC->isValid()) {
        qCDebug(lcEngineOpenGL, "DisplayView EnbleOpenGL: the window has no surface");
        return false;
    }
    qCDebug(lcEngineOpenGL, "DisplayView EnbleOpenGL: surface ready");
    // Created on the rendering thread, since a QOpenGLContext belongs to the thread that creates
    // it and has to be made current there.
    m_hGLRC = std::make_unique<QOpenGLContext>();
    m_hGLRC->setFormat(WindowFormat());
    if (!m_hGLRC->create()) {
        qCDebug(lcEngineOpenGL, "DisplayView EnbleOpenGL: no context");
        return false;
    }
    qCDebug(lcEngineOpenGL, "DisplayView EnbleOpenGL: context created");
    const bool current = m_hGLRC->makeCurrent(m_hDC.get());
    qCDebug(lcEngineOpenGL, "DisplayView EnbleOpenGL: current %d", current ? 1 : 0);
    return current;
}

void COpenGLThread::SceneInit()
{
    COpenGLScene::SceneInit();
}

void COpenGLThread::SceneShow()
{
    void* handle = m_mVRHandle;
    if (!m_scene)
        return;
    m_scene->Bind();
    if (!Ferrow_Drawself(handle))
        return;
    QImage picture = m_scene->Present();
    // Spaces pictures at least 16 ms apart: with the last one at 100 ms, a picture ready at 105 ms
    // waits until 116 ms, and one ready at 120 ms goes out at once. The wait holds up the queue
    // too, but stays well below kStopWaitMs.
    const auto due = m_lastPresent + kFrameInterval;
    if (std::chrono::steady_clock::now() < due)
        std::this_thread::sleep_until(due);
    m_lastPresent = std::chrono::steady_clock::now();
    // Fetched after the wait, so that a callback replaced meanwhile is the one used.
    const WindowAccess access = Access();
    if (access.fnShowPicture && !picture.isNull())
        access.fnShowPicture(picture);
}

bool COpenGLThread::isRectChanged()
{
    const QRect rect(QPoint(0, 0), WindowSize());
    if (rect == m_rectWnd)
        return false;
    // Stored at once, so one change of size queues one Init. That Init goes to the end of the
    // queue, and the draw in progress still uses the old size.
    m_rectWnd = rect;
    insertFerrowOpertionTypeToList(FerrowType_Init);
    return true;
}

int COpenGLThread::Reset()
{
    // The rendering thread resets itself when it releases; from outside only a stopped thread's state
    // may be touched.
    if (isRunning() && QThread::currentThread() != this)
        return 1;
    qCDebug(lcEngineOpenGL, "COpenGLThread::Reset before");
    {
        QMutexLocker lock(&m_listFerrowTypeMetex);
        m_listFerrowType.clear();
        m_fishlensParam = {};
    }
    // The handle is just forgotten here; the Release operation gives it back to Ferrow before it
    // calls Reset.
    m_mVRHandle = nullptr;
    // The scene can release its GL objects only while their context is current on this thread. The
    // order after that matters: scene first, then the context is let go and destroyed, and the
    // surface it was current on goes last.
    const bool current = m_hGLRC && QOpenGLContext::currentContext() == m_hGLRC.get();
    if (m_scene && current)
        m_scene->Release();
    m_scene.reset();
    if (current)
        m_hGLRC->doneCurrent();
    m_hGLRC.reset();
    m_hDC.reset();
    qCDebug(lcEngineOpenGL, "COpenGLThread::Reset after");
    return 1;
}

bool COpenGLThread::IsSupportOpenGL()
{
    bool ok = false;
    if (HasGuiApplication()) {
        // The probe works on a surface and context of its own and leaves the members untouched, so
        // it needs no started thread.
        QOffscreenSurface surface;
        surface.setFormat(WindowFormat());
        surface.create();
        QOpenGLContext context;
        context.setFormat(WindowFormat());
        if (surface.isValid() && context.create() && context.makeCurrent(&surface)) {
            if (COpenGLScene::InitGlew()) {
                const QByteArray version = COpenGLScene::ShadingLanguageVersion();
                // Compares the first four characters by byte value: "1.40" fails, while "1.50" and
                // "3.30" pass, whatever text follows. A shorter string fails before memcmp could
                // read past its end.
                ok = version.size() >= int(sizeof kMinShadingVersion) &&
                     std::memcmp(version.constData(), kMinShadingVersion, sizeof kMinShadingVersion) >= 0;
            }
            context.doneCurrent();
        }
    }
    if (!ok)
        ReportNoOpenGL();
    return ok;
}

_FerrowType COpenGLThread::TakeOperation()
{
    QMutexLocker lock(&m_listFerrowTypeMetex);
    // DoOperation ignores this value, so an empty queue costs one idle turn.
    if (m_listFerrowType.isEmpty())
        return FerrowType_UnInit;
    const _FerrowType eType = m_listFerrowType.takeFirst();
    // Draws waiting behind a draw would show the same picture again; one is enough.
    if (IsDraw(eType)) {
        // Stops at the first other operation to keep the order: from Draw, Draw_Mouse, SetType,
        // Draw this call returns the first Draw, drops Draw_Mouse and leaves SetType and the last
        // Draw.
        while (!m_listFerrowType.isEmpty() && IsDraw(m_listFerrowType.first()))
            m_listFerrowType.removeFirst();
    }
    return eType;
}

bool COpenGLThread::CreateRenderer()
{
    qCDebug(lcEngineOpenGL, "COpenGLThread::run FerrowType_Create before");
    if (!EnbleOpenGL() || !COpenGLScene::InitGlew()) {
        qCDebug(lcEngineOpenGL, "glewInit error!");
        return false;
    }
    SceneInit();
    void* handle = Ferrow_Create();
    Ferrow_SetAttribute(handle, FERROW_NOTICE_KEY, FERROW_NOTICE_TEXT);
    Ferrow_SetAttribute(handle, "PLATFORM", "Linux");
    if (!Ferrow_Prepare(handle)) {
        // Released here because the handle has not been stored yet, so no later Release operation
        // would find it.
        Ferrow_Release(handle);
        return false;
    }
    m_rectWnd = QRect(QPoint(0, 0), WindowSize());
    Ferrow_Init(handle, m_rectWnd.width(), m_rectWnd.height());
    m_scene = std::make_unique<COpenGLScene>();
    m_scene->Resize(m_rectWnd.size());
    // Stored last: other threads read the handle, and it must not be visible to them before Ferrow
    // and the scene are set up.
    m_mVRHandle = handle;
    qCDebug(lcEngineOpenGL, "CDisplayView::StartDrawOpenGL FerrowType_Create after");
    return true;
}

void COpenGLThread::DoOperation(_FerrowType eType)
{
    void* handle = m_mVRHandle;
    switch (eType) {
    case FerrowType_Create:
        if (!handle && !CreateRenderer()) {
            // Without a renderer the window goes back to the play library's plain picture.
            ReportNoOpenGL();
            const WindowAccess access = Access();
            if (access.fnSetLibraryRender)
                access.fnSetLibraryRender(true);
            // Also empties the queue, which drops the Init waiting behind the failed Create.
            Reset();
            m_bExit = true;
        }
        break;
    case FerrowType_Init:
        if (handle) {
            qCDebug(lcEngineOpenGL, "COpenGLThread FerrowType_Create before");
            const QSize size = WindowSize();
            Ferrow_Init(handle, size.width(), size.height());
            if (m_scene)
                m_scene->Resize(size);
            qCDebug(lcEngineOpenGL, "COpenGLThread FerrowType_Create after");
        }
        break;
    case FerrowType_Draw:
    case FerrowType_Draw_Mouse:
        if (handle) {
            isRectChanged();
            SceneShow();
        }
        break;
    case FerrowType_SetType:
        if (handle) {
            Olvar_FishLensParam lens;
            {
                // Copied under the lock, so the Ferrow calls below do not hold up threads that add
                // operations.
                QMutexLocker lock(&m_listFerrowTypeMetex);
                lens = m_fishlensParam;
            }
            const int lensType = static_cast<signed char>(lens.lensType);
            const int type = Ferrow_GetType(handle);
            // Both 360 lens types share one Ferrow type. It is set only when it differs, and other
            // lens types leave it as it is.
            if ((lensType == OLVAR_FISH_LENS_360VR || lensType == OLVAR_FISH_LENS_360LVR) &&
                type != Ferrow_Type_360)
                Ferrow_SetType(handle, Ferrow_Type_360);
            if (lensType == OLVAR_FISH_LENS_180VR && type != Ferrow_Type_180)
                Ferrow_SetType(handle, Ferrow_Type_180);
            // Sent after the type change, so mount and shape are those in force under the new
            // type.
            emit setVRFishType(lensType, Ferrow_GetCameraMount(handle), Ferrow_GetShape(handle));
            Ferrow_SetFecParams(handle, lens.centerOffsetX, lens.centerOffsetY, lens.radius, lens.imageWidth,
                                lens.imageHeight);
        }
        break;
    case FerrowType_SetAlarmVideoAnalyse:
        if (handle) {
            Olvar_Alarm_VideoAnalyseParam analyse;
            {
                QMutexLocker lock(&m_listFerrowTypeMetex);
                analyse = m_alarmVideoAnalyseParam;
            }
            // The frame's count is bounded by the areas its record holds.
            const int count = std::min<int>(analyse.cAlarmAreaNum, std::size(analyse.areas));
            for (int i = 0; i < count; ++i) {
                const Olvar_Alarm_VideoAnalyseArea& a = analyse.areas[i];
                Ferrow_DisplayRect(handle, a.left, a.top, a.right, a.bottom, kAnalyseSpace, kAnalyseSpace);
            }
        }
        break;
    case FerrowType_Release:
        // A release ends the thread even when nothing was created, so that a stop never waits in vain.
        if (handle)
            Ferrow_Release(handle);
        m_mVRHandle = nullptr;
        Reset();
        m_bExit = true;
        break;
    default:
        break;
    }
}

void COpenGLThread::run()
{
    if (m_bExit)
        return;
    int turn = 0;
    while (!m_bExit) {
        DoOperation(TakeOperation());
        QThread::usleep(kTurnSleepUs);
        // Idle turns count too, so every seventh turn asks for a redraw without new input. This
        // also notices a resized window, as the size is checked on each draw. If other draws are
        // waiting next to it, TakeOperation merges them.
        if (++turn == kRedrawTurns) {
            turn = 0;
            insertFerrowOpertionTypeToList(FerrowType_Draw_Mouse);
        }
    }
}
