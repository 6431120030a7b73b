#include "EventNames.h"
#include "OlvarClient.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_printMutex;
std::atomic<int> g_eventCount{0};

// Events arrive on engine threads; one lock keeps their lines whole.
void onEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, char* text1,
             char* text2, uint32_t value3, void*)
{
    ++g_eventCount;
    std::lock_guard lock(g_printMutex);
    std::printf("event %s/%s device=%d value1=%d value2=%d value3=%u", KindName(kind).c_str(),
                EventName(kind, event).c_str(), device, value1, value2, value3);
    // Text places of application errors always carry text; other kinds may carry integers there.
    if (kind == Msg_AppError && text1)
        std::printf(" text=\"%s\"", text1);
    (void)text2;
    std::printf("\n");
    std::fflush(stdout);
}
} // namespace

int main()
{
    std::printf("Olvar_Client_Init -> %d\n",
                Olvar_Client_Init(nullptr, &onEvent, nullptr, OlvarClientType_Korvi));
    std::printf("Olvar_Client_GetVendorCap -> %d\n", Olvar_Client_GetVendorCap());
    std::printf("Olvar_Client_GetPlatformCap -> %d\n", Olvar_Client_GetPlatformCap());
    std::printf("Olvar_Client_UnInit -> %d\n", Olvar_Client_UnInit());
    std::printf("%d events received\n", g_eventCount.load());
    return 0;
}
