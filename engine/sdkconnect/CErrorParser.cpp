/*
 * Translates the result numbers of several vendor libraries into the engine's own codes.
 * ParseError picks a table by vendor, and Lookup searches it row by row. The vendors differ in how
 * they tell success: for two groups a value of zero or more is success, while the other two pass
 * error numbers that are looked up directly. A number without a row ends as 0. The tables are
 * constant, so calls from several threads share no changing state.
 */
#include "CErrorParser.h"

#include "DornaNetSdk.h"
#include "OlvarClientDefine.h"
#include "Talpin.h"
#include "global/EngineLog.h"

#include <cstdio>

namespace {

struct Row
{
    // 64 bits wide so that one row type can hold both negative results and numbers such as
    // 0x80000001, which do not fit a signed 32-bit integer.
    int64_t library;
    int32_t client;
};

constexpr Row kDorna[] = {
    {Dorna_SDK_NOTVALID, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {Dorna_NO_INIT, OLVAR_CLIENT_ERROR_SDK_NOT_INIT},
    {Dorna_ILLEGAL_PARAM, OLVAR_CLIENT_ERROR_PARAM},
    {Dorna_SDK_TIMEOUT, OLVAR_CLIENT_ERROR_TIMEOUT},
    {Dorna_SDK_NET_ERROR, OLVAR_CLIENT_ERROR_NOT_EXIST},
    {Dorna_DEV_VER_NOMATCH, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {Dorna_SDK_NOTSUPPORT, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {Dorna_OPEN_CHANNEL_ERROR, OLVAR_CLIENT_ERROR_OPEN_CHANNEL},
    {Dorna_SUB_CONNECT_ERROR, OLVAR_CLIENT_ERROR_OPEN_CHANNEL},
    {Dorna_CLOSE_CHANNEL_ERROR, OLVAR_CLIENT_ERROR_CLOSE_CHANNEL},
    {Dorna_NOPOWER, OLVAR_CLIENT_ERROR_NO_POWER},
    {Dorna_PASSWORD_NOT_VALID, OLVAR_CLIENT_ERROR_PASSWORD},
    {Dorna_ACCOUNT_PWD_NOT_VALID, OLVAR_CLIENT_ERROR_PASSWORD},
    {Dorna_ACCOUNT_PWD_NOT_MATCH, OLVAR_CLIENT_ERROR_PASSWORD},
    {Dorna_LOGIN_USER_NOEXIST, OLVAR_CLIENT_ERROR_NO_USER},
    {Dorna_USER_LOCKED, OLVAR_CLIENT_ERROR_USER_LOCKED},
    {Dorna_USER_IN_BLACKLIST, OLVAR_CLIENT_ERROR_BLACK_LIST},
    {Dorna_USER_NOT_LOGIN, OLVAR_CLIENT_ERROR_OFFLINE},
    {Dorna_CONNECT_DEVICE_ERROR, OLVAR_CLIENT_ERROR_OFFLINE},
    {Dorna_OPT_RESTART, OLVAR_CLIENT_ERROR_NEED_REBOOT},
    {Dorna_OPT_REBOOT, OLVAR_CLIENT_ERROR_NEED_REBOOT},
    {Dorna_OPT_VALIDATE_ERROR, OLVAR_CLIENT_ERROR_CONFIG_REJECTED},
    {Dorna_OPT_CONFIG_NOT_EXIST, OLVAR_CLIENT_ERROR_CONFIG_NOT_PRESENT},
    {Dorna_CLOUD_LOGIN_ERR, OLVAR_CLIENT_ERROR_TIMEOUT},
};

// These are positive last-error numbers rather than call results, so 7 means a failed connection
// here and must not pass through a test for zero or more.
constexpr Row kHikvision[] = {
    {1, OLVAR_CLIENT_ERROR_PASSWORD}, {2, OLVAR_CLIENT_ERROR_NO_POWER}, {3, OLVAR_CLIENT_ERROR_SDK_NOT_INIT},
    {7, OLVAR_CLIENT_ERROR_CONNECT},  {14, OLVAR_CLIENT_ERROR_TIMEOUT}, {17, OLVAR_CLIENT_ERROR_PARAM},
    {47, OLVAR_CLIENT_ERROR_NO_USER},
};

// The rows are written as unsigned numbers. A result of -2147483548 is 0x80000064 once it is cast
// to uint32_t, and so finds the password row; without the cast no row above 0 would match.
constexpr Row kDahua[] = {
    {0, 1},
    {0x80000001, 1},
    {0x80000003, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {0x8000004F, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
    {0x80000004, OLVAR_CLIENT_ERROR_PARAM},
    {0x80000007, OLVAR_CLIENT_ERROR_PARAM},
    {0x80000005, OLVAR_CLIENT_ERROR_OPEN_CHANNEL},
    {0x80000008, OLVAR_CLIENT_ERROR_SDK_NOT_INIT},
    {0x8000001D, OLVAR_CLIENT_ERROR_SDK_NOT_INIT},
    {0x80000019, OLVAR_CLIENT_ERROR_NO_POWER},
    {0x80000094, OLVAR_CLIENT_ERROR_NO_POWER},
    {0x8000017B, OLVAR_CLIENT_ERROR_NO_POWER},
    {0x80000064, OLVAR_CLIENT_ERROR_PASSWORD},
    {0x80000096, OLVAR_CLIENT_ERROR_PASSWORD},
    {0x80000097, OLVAR_CLIENT_ERROR_PASSWORD},
    {0x80000065, OLVAR_CLIENT_ERROR_NO_USER},
    {0x80000093, OLVAR_CLIENT_ERROR_NO_USER},
    {0x80000068, OLVAR_CLIENT_ERROR_USER_LOCKED},
    {0x80000069, OLVAR_CLIENT_ERROR_BLACK_LIST},
    {0x8000006B, OLVAR_CLIENT_ERROR_OFFLINE},
    {0x8000006C, OLVAR_CLIENT_ERROR_OFFLINE},
};

constexpr Row kTalpin[] = {
    {EZ_ERROR_PARAM, OLVAR_CLIENT_ERROR_PARAM},
    {EZ_ERROR_CONNECT, OLVAR_CLIENT_ERROR_CONNECT},
    {EZ_ERROR_TIMEOUT, OLVAR_CLIENT_ERROR_TIMEOUT},
    {EZ_ERROR_AUTH, OLVAR_CLIENT_ERROR_PASSWORD},
    {EZ_ERROR_NOT_FOUND, OLVAR_CLIENT_ERROR_NOT_ONVIF},
    {EZ_ERROR_DATA, OLVAR_CLIENT_ERROR_DEVICE_FAULT},
    {EZ_ERROR_NOT_SUPPORTED, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
};

// Returns the first row that matches and leaves out untouched on a miss. Callers that ignore the
// returned bool rely on this, because out then keeps the value they gave it.
template <std::size_t N> bool Lookup(const Row (&table)[N], int64_t value, int32_t& out)
{
    for (const Row& r : table)
        if (r.library == value) {
            out = r.client;
            return true;
        }
    return false;
}

} // namespace

int32_t CErrorParser::ParseError(int32_t nResult, int32_t nVendor)
{
    // Starts at 0 so that a failed Lookup yields the answer for an unknown error without a further
    // branch.
    int32_t out = 0;
    switch (nVendor) {
    case DeviceVendor_Olv:
    case DeviceVendor_Yadrel:
    case DeviceVendor_Yadrel_Harlo:
        // Results of zero or more, handles and counts among them, all become 1; the size of the
        // value is lost, so callers that need it must keep the raw result.
        if (nResult >= 0)
            return 1;
        if (Lookup(kDorna, nResult, out))
            return out;
        qCDebug(lcEngineLogin, "sdk untreased error = %d", nResult);
        return 0;
    // No shortcut for values of zero or more here: the numbers passed in are errors, and 0 has no
    // row, so it returns 0.
    case DeviceVendor_HK:
        Lookup(kHikvision, nResult, out);
        return out;
    case DeviceVendor_Onvif:
        if (nResult >= 0)
            return 1;
        Lookup(kTalpin, nResult, out);
        return out;
    case DeviceVendor_DH:
        // The Dahua library's error numbers have the high bit set; compare them unsigned.
        Lookup(kDahua, static_cast<uint32_t>(nResult), out);
        return out;
    default:
        return 0;
    }
}
