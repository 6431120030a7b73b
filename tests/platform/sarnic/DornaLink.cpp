/*
 * Forwards login and configuration calls to the Dorna library behind plain integer and string
 * types.
 */
#include "DornaLink.h"

#include "DornaNetSdk.h"

namespace {
constexpr int kWaitMs = 5000;
}

int32_t DornaLinkLogin(const std::string& address, uint16_t port)
{
    if (!Dorna_Init(nullptr, 0))
        return 0;
    _Dorna_DEVICEINFO info{};
    int32_t error = 0;
    return Dorna_Login(address.c_str(), port, "admin", "admin", &info, &error, 0);
}

// Ends the login and then the library use that DornaLinkLogin began, so it comes after the last
// get or set.
void DornaLinkLogout(int32_t login)
{
    Dorna_Logout(login);
    Dorna_Cleanup();
}

int32_t DornaLinkGet(int32_t login, int32_t command, int32_t channel, char* buf, int32_t size,
                     int32_t* returned)
{
    uint32_t n = 0;
    // The count is handed on even when the call fails.
    const int32_t r = Dorna_GetDevConfig(login, uint32_t(command), channel, buf, uint32_t(size), &n, kWaitMs);
    *returned = int32_t(n);
    return r;
}

int32_t DornaLinkSet(int32_t login, int32_t command, int32_t channel, char* buf, int32_t size)
{
    return Dorna_SetDevConfig(login, uint32_t(command), channel, buf, uint32_t(size), kWaitMs);
}
