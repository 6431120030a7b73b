/*
 * Turns opaque handles into view and renderer pairs and forwards each C call to one of the two.
 * Settings, pictures and gestures go to the view, which does its own locking; a draw takes one
 * finished frame from the view and hands it to the renderer, so the renderer never reads the view
 * itself. The registry lock covers only finding, adding and removing handles, so slow GL work on
 * one handle does not hold up calls on another.
 */
#include "Ferrow.h"

#include "CFerrowRenderer.h"
#include "CFerrowView.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct FerrowObject
{
    // Reached from several threads at once; the registry lock is already dropped by then, so the
    // view's own mutex is what orders these calls.
    CFerrowView view;
    // Touched only on the thread that owns the context.
    CFerrowRenderer renderer;
};

std::mutex g_registryMutex;
std::map<void*, std::shared_ptr<FerrowObject>> g_registry;

// A handle is looked up on every call, so a call that races with Ferrow_Release on another thread finds
// either a live object, which it keeps alive until it returns, or nothing.
std::shared_ptr<FerrowObject> Find(void* hHandle)
{
    std::lock_guard lock(g_registryMutex);
    const auto it = g_registry.find(hHandle);
    return it == g_registry.end() ? nullptr : it->second;
}

int Result(bool bOk)
{
    return bOk ? 1 : 0;
}

// The local shared pointer keeps the object alive while f runs, even if the handle is released
// meanwhile. An unknown handle and a call the view refuses both give 0, so the caller cannot tell
// them apart.
template <typename F> int WithView(void* hHandle, F&& f)
{
    const auto object = Find(hHandle);
    return object ? Result(f(object->view)) : 0;
}

} // namespace

FERROW_API void* Ferrow_Create()
{
    auto object = std::make_shared<FerrowObject>();
    // Taken before the move below, which leaves object empty. The address serves only as a map key
    // and is never dereferenced.
    void* handle = object.get();
    std::lock_guard lock(g_registryMutex);
    g_registry.emplace(handle, std::move(object));
    return handle;
}

FERROW_API int Ferrow_Release(void* hHandle)
{
    // Declared outside the locked block so that the renderer's teardown and the destructor run
    // after the registry mutex is released.
    std::shared_ptr<FerrowObject> object;
    {
        std::lock_guard lock(g_registryMutex);
        const auto it = g_registry.find(hHandle);
        if (it == g_registry.end())
            return 0;
        object = std::move(it->second);
        g_registry.erase(it);
    }
    // Called explicitly on the caller's thread. A racing call may still hold the last reference,
    // and the destructor would then run on that call's thread, where the context need not be
    // current.
    object->renderer.Release();
    return 1;
}

FERROW_API int Ferrow_SetAttribute(void* hHandle, const char* szKey, const char* szValue)
{
    // The text is only checked for null and then dropped.
    return szKey && szValue && Find(hHandle) ? 1 : 0;
}

FERROW_API int Ferrow_Prepare(void* hHandle)
{
    const auto object = Find(hHandle);
    return object ? Result(object->renderer.Prepare()) : 0;
}

FERROW_API int Ferrow_Init(void* hHandle, int nWidth, int nHeight)
{
    return WithView(hHandle, [&](CFerrowView& view) { return view.SetSize(nWidth, nHeight); });
}

FERROW_API int Ferrow_Drawself(void* hHandle)
{
    const auto object = Find(hHandle);
    // TakeFrame locks the view just for the copy, so new pictures and touches can arrive while
    // Draw is working.
    return object ? Result(object->renderer.Draw(object->view.TakeFrame())) : 0;
}

FERROW_API int Ferrow_SetYUV420PTexture(void* hHandle, const unsigned char* pBuffer, int nSize, int nWidth,
                                        int nHeight)
{
    return WithView(hHandle,
                    [&](CFerrowView& view) { return view.SetPicture(pBuffer, nSize, nWidth, nHeight); });
}

FERROW_API int Ferrow_SetFecParams(void* hHandle, int nCenterOffsetX, int nCenterOffsetY, int nRadius,
                                   int nImageWidth, int nImageHeight)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        return view.SetFecParams(nCenterOffsetX, nCenterOffsetY, nRadius, nImageWidth, nImageHeight);
    });
}

FERROW_API int Ferrow_DisplayRect(void* hHandle, int nLeft, int nTop, int nRight, int nBottom,
                                  int nSpaceWidth, int nSpaceHeight)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        return view.AddRect(nLeft, nTop, nRight, nBottom, nSpaceWidth, nSpaceHeight);
    });
}

FERROW_API int Ferrow_GetType(void* hHandle)
{
    const auto object = Find(hHandle);
    // Failure is -1 here because 0 is a valid type (Ferrow_Type_360).
    return object ? object->view.GetType() : -1;
}

FERROW_API int Ferrow_SetType(void* hHandle, int nType)
{
    return WithView(hHandle, [&](CFerrowView& view) { return view.SetType(nType); });
}

FERROW_API int Ferrow_GetCameraMount(void* hHandle)
{
    const auto object = Find(hHandle);
    return object ? object->view.GetMount() : -1;
}

FERROW_API int Ferrow_SetCameraMount(void* hHandle, int nMount)
{
    return WithView(hHandle, [&](CFerrowView& view) { return view.SetMount(nMount); });
}

FERROW_API int Ferrow_GetShape(void* hHandle)
{
    const auto object = Find(hHandle);
    return object ? object->view.GetShape() : -1;
}

FERROW_API int Ferrow_SetShape(void* hHandle, int nShape)
{
    return WithView(hHandle, [&](CFerrowView& view) { return view.SetShape(nShape); });
}

FERROW_API int Ferrow_OnTouchDown(void* hHandle, float x, float y)
{
    // The view's touch calls return nothing, so 1 means only that the handle was found.
    return WithView(hHandle, [&](CFerrowView& view) {
        view.TouchDown(x, y);
        return true;
    });
}

FERROW_API int Ferrow_OnTouchMove(void* hHandle, float x, float y)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        view.TouchMove(x, y);
        return true;
    });
}

FERROW_API int Ferrow_OnTouchUp(void* hHandle, float, float)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        view.TouchUp();
        return true;
    });
}

FERROW_API int Ferrow_OnTouchFling(void* hHandle, float vx, float vy)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        view.Fling(vx, vy);
        return true;
    });
}

FERROW_API int Ferrow_OnTouchPinchScale(void* hHandle, float fScale)
{
    return WithView(hHandle, [&](CFerrowView& view) { return view.PinchScale(fScale); });
}

FERROW_API int Ferrow_AutoAdjust(void* hHandle)
{
    return WithView(hHandle, [&](CFerrowView& view) {
        view.AutoAdjust();
        return true;
    });
}
