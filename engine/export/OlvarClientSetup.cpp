#include "OlvarClient.h"

#include "global/DeviceFields.h"
#include "handler/CAppThread.h"
#include "logic/CNetManager.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QCoreApplication>

#include <cstdlib>
#include <mutex>

namespace {
constexpr int kPlatformCap = (1 << Account_Local) | (1 << Account_Cloud);

std::mutex g_setupMutex;
CAppThread* g_pump = nullptr;
bool g_exitHooked = false;

// A host that ends without Olvar_Client_UnInit would leave the engine's threads running on SQLite
// connections, settings and the driver while Qt destroys them. An exit() from the host's callback runs
// on the pump, which cannot wait for itself, so the engine is then left as it is.
void UnInitAtExit()
{
    {
        std::lock_guard lock(g_setupMutex);
        if (!g_pump || QThread::currentThread() == g_pump)
            return;
    }
    Olvar_Client_UnInit();
}
} // namespace

OLVAR_API int Olvar_Client_Init(const char*, fClientMsgCallback ClientMsgCallBack, void* dwUser,
                                int nClientType)
{
    std::lock_guard lock(g_setupMutex);
    CGlobalAppData::Instance()->SetClientCallback(ClientMsgCallBack, dwUser);
    if (!g_pump) {
        g_pump = new CAppThread();
        // Exit handlers run in reverse order of registration: registered once the engine has made Qt's
        // globals, this one runs before they are destroyed. An application object that ends first
        // stops the engine as it goes.
        if (!g_exitHooked)
            g_exitHooked = std::atexit(&UnInitAtExit) == 0;
        qRemovePostRoutine(&UnInitAtExit);
        qAddPostRoutine(&UnInitAtExit);
    }
    CDataCenter::Instance()->m_nOlvarClientType = nClientType;
    CNetManager::Instance()->SetClientMsgCallBack(ClientMsgCallBack, dwUser);
    return 0;
}

OLVAR_API int Olvar_Client_UnInit()
{
    std::lock_guard lock(g_setupMutex);
    if (g_pump) {
        g_pump->StopMsgThread();
        delete g_pump;
        g_pump = nullptr;
    }
    CGlobalAppData::Instance()->SetClientCallback(nullptr, nullptr);
    CNetManager::Instance()->SetClientMsgCallBack(nullptr, nullptr);
    return 0;
}

OLVAR_API int Olvar_Client_GetVendorCap()
{
    return OfferedVendorBits();
}

OLVAR_API int Olvar_Client_GetPlatformCap()
{
    return kPlatformCap;
}

OLVAR_API int Olvar_Client_RegisterAllCallback(int nType, void* pCallBack, int unParam)
{
    CDataCenter* data = CDataCenter::Instance();
    if (nType == 0 || nType == 1) {
        data->m_realplayParam = unParam;
        (nType == 0 ? data->m_pCallbackDraw : data->m_pCallbackDiskplay_Aiface) = pCallBack;
    }
    return 1;
}
