#pragma once

// Result codes of the cloud library, as its exported functions return them.
enum CloudError : int
{
    Cloud_OK = 0,
    Cloud_Accepted = 1,
    // A device list without a root or with a "Device" without "LoginName", a state text without
    // "**", a state list with a wrong head, a reply that does not fit its buffer or a text that does
    // not fit its field.
    Cloud_Error_Malformed = -1,
    Cloud_Error_Socket = -3,
    Cloud_Error_Send = -5,
    Cloud_Error_UnknownReply = -6,
    // Non-blocking mode refused, not connected within the time-out, or an error pending.
    Cloud_Error_Connect = -9,
    Cloud_Error_Resolve = -11,
    // Nothing arrived within the idle polls, or the reply kept trickling past its limit.
    Cloud_Error_Receive = -12,
    Cloud_Error_Refused_NoUser = -21,
    Cloud_Error_Refused_Password = -22,
    Cloud_Error_Refused_3 = -23,
    Cloud_Error_Refused_5 = -25,
    Cloud_Error_Refused_Other = -26,
    Cloud_Error_Refused_7 = -27,
    Cloud_Error_Refused_8 = -28,
    Cloud_Error_Refused_10 = -29,
    Cloud_Error_Handshake = -30,
    Cloud_Error_Refused_101 = -31,
    // A null argument, an address that does not fit, or a request that does not fit its buffer.
    Cloud_Error_Argument = -100,
};

// The server's result in a common reply, as the library reports it.
constexpr int MapServerResult(int serverResult)
{
    switch (serverResult) {
    case 1:
        return Cloud_Accepted;
    case -1:
    case -9:
        return Cloud_Error_Refused_NoUser;
    case -2:
        return Cloud_Error_Refused_Password;
    case -3:
        return Cloud_Error_Refused_3;
    case -5:
        return Cloud_Error_Refused_5;
    case -7:
        return Cloud_Error_Refused_7;
    case -8:
        return Cloud_Error_Refused_8;
    case -10:
        return Cloud_Error_Refused_10;
    case -101:
        return Cloud_Error_Refused_101;
    default:
        return Cloud_Error_Refused_Other;
    }
}
