// A host that logs in and ends without Olvar_Client_UnInit, as a forgotten call or a crash path does.
// Arguments: <client type> <none|core|gui application> <return|exit> <loaded|loading>; "loaded" ends as
// soon as the user's data load is reported, "loading" right after the login returns.
#include "OlvarClient.h"

#include <QApplication>
#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {
constexpr int kBadArguments = 2;
constexpr int kLoginFailed = 3;
constexpr int kNoLoad = 4;

std::mutex g_mutex;
std::condition_variable g_loaded;
bool g_bLoaded = false;

void OnMessage(int32_t kind, int32_t event, int32_t, int32_t, int32_t, char*, char*, uint32_t, void*)
{
    if (kind != Msg_VideoWindowControl || event != VideoWindowControlEvent_GetLoginLogInfo)
        return;
    std::lock_guard lock(g_mutex);
    g_bLoaded = true;
    g_loaded.notify_all();
}

std::unique_ptr<QCoreApplication> MakeApplication(const char* kind, int& argc, char** argv)
{
    if (std::strcmp(kind, "core") == 0)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (std::strcmp(kind, "gui") == 0)
        return std::make_unique<QApplication>(argc, argv);
    return nullptr;
}

bool WaitForLoad()
{
    std::unique_lock lock(g_mutex);
    return g_loaded.wait_for(lock, std::chrono::seconds(20), [] { return g_bLoaded; });
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return kBadArguments;
    const int clientType = std::atoi(argv[1]);
    const bool callExit = std::strcmp(argv[3], "exit") == 0;
    const bool waitLoad = std::strcmp(argv[4], "loaded") == 0;
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argv[2], argc, argv);
    if (Olvar_Client_Init(nullptr, &OnMessage, nullptr, clientType) != 0)
        return kBadArguments;
    if (Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr) != 1)
        return kLoginFailed;
    if (waitLoad && !WaitForLoad())
        return kNoLoad;
    if (callExit)
        std::exit(0);
    return 0;
}
