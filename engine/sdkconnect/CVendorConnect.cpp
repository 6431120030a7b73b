/*
 * Holds what the vendor connectors share: refusals for the operations they do not offer, the two
 * registered handlers and a host name lookup. Registration stores a handler and its user value as
 * a pair under one mutex. The notify methods copy that pair under the same mutex and make the call
 * after releasing it, so a handler may register again from inside its own call.
 */
#include "CVendorConnect.h"

#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>

int CVendorConnect::GetDevConfig(int32_t, int32_t, int32_t, int32_t, char*, uint32_t, uint32_t&, int32_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int CVendorConnect::SetDevConfig(int32_t, int32_t, int32_t, int32_t, char*, uint32_t, int32_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

bool CVendorConnect::QuerySystemInfo(int32_t, int32_t, int32_t, int32_t, char*, uint32_t, uint32_t&)
{
    return false;
}

int32_t CVendorConnect::StartTalk(int32_t, char*, fTalkDataCallBack, intptr_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

bool CVendorConnect::StopTalk(int32_t, int32_t)
{
    return false;
}

int CVendorConnect::SendTalkData(int32_t, char*, uint32_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int32_t CVendorConnect::PlaybackByTime(int32_t, int32_t, int64_t, int64_t, fPlayPosCallBack,
                                       fPlayDataCallBack, intptr_t, int32_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int CVendorConnect::ModifyIPWithoutLogin(tagOlvar_AddrConfig*)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int CVendorConnect::QueryDeviceLogInfo(int32_t, char*, char*, uint32_t, uint32_t*)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

void CVendorConnect::RegisterAllCallback(CALLBACK_TYPE eType, void* pFunc, intptr_t dwUser)
{
    // The untyped pointer is cast by eType alone, so the caller must pass a function of exactly
    // the matching signature. Other types are ignored without an error.
    if (eType == CALLBACK_ALARM_INFO)
        SetAlarmHandler(reinterpret_cast<fAlarmInfoCallBack>(pFunc), dwUser);
    else if (eType == CALLBACK_DEVC_DISCONNECT)
        SetDisconnectHandler(reinterpret_cast<fDeviceDisconnectCallBack>(pFunc), dwUser);
}

void CVendorConnect::SetAlarmHandler(fAlarmInfoCallBack pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_handlerMutex);
    m_AlarmInfoFunc = pFunc;
    m_dwAlarmUser = dwUser;
}

void CVendorConnect::SetDisconnectHandler(fDeviceDisconnectCallBack pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_handlerMutex);
    m_DisDevcFunc = pFunc;
    m_dwDisDevcUser = dwUser;
}

void CVendorConnect::NotifyAlarm(int32_t lLoginID, int32_t nType, const VendorAlarm& alarm)
{
    fAlarmInfoCallBack cb;
    intptr_t user;
    {
        std::lock_guard lock(m_handlerMutex);
        cb = m_AlarmInfoFunc;
        user = m_dwAlarmUser;
    }
    // The copy means a handler replaced at this moment may still run once after the setter has
    // returned.
    if (!cb)
        return;
    // The own devices' record: three words, an eight-word time and 128 bytes of text.
    uint8_t record[172] = {};
    // Ten words fill the first 40 of 172 bytes. The eighth time word, after the seconds, and the
    // text stay zero.
    const int32_t words[] = {alarm.nChannel, alarm.nEvent, alarm.nStatus, alarm.year,   alarm.month,
                             alarm.day,      alarm.wday,   alarm.hour,    alarm.minute, alarm.second};
    std::memcpy(record, words, sizeof words);
    cb(lLoginID, nType, record, sizeof record, user);
}

void CVendorConnect::NotifyDisconnect(int32_t lLoginID)
{
    fDeviceDisconnectCallBack cb;
    intptr_t user;
    {
        std::lock_guard lock(m_handlerMutex);
        cb = m_DisDevcFunc;
        user = m_dwDisDevcUser;
    }
    // The login goes in the second argument; the first is the reserved one.
    if (cb)
        cb(0, lLoginID, user);
}

bool CVendorConnect::ResolveIpv4(QString& address)
{
    const QByteArray name = address.toUtf8();
    in_addr probe{};
    // A dotted address passes through unchanged, without a lookup.
    if (inet_pton(AF_INET, name.constData(), &probe) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    // Asking for AF_INET only is what makes the sockaddr_in cast below valid. On failure the
    // caller's string keeps the name.
    if (getaddrinfo(name.constData(), nullptr, &hints, &res) != 0 || !res)
        return false;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, dotted, sizeof dotted);
    freeaddrinfo(res);
    address = QString::fromLatin1(dotted);
    return true;
}
