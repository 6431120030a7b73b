#pragma once

#include "COnvifReply.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// SOAP 1.2 over HTTP to one device: every request carries a WS-UsernameToken whose Created follows the
// device's clock, and a device that answers 401 gets HTTP Digest (MD5, qop auth) with the nonce it gave.
class CSoapClient
{
public:
    enum class Status
    {
        Ok,
        Down,
        Timeout,
        Refused,
        // HTTP 404: nothing serves the address's path.
        NotFound,
        Fault,
        Garbled,
    };

    struct Result
    {
        Status status = Status::Down;
        onvifreply::Envelope reply;
    };

    CSoapClient(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}

    // Seconds the device's clock runs ahead of ours.
    void SetClockOffset(int64_t seconds) { m_clockOffset = seconds; }
    int64_t ClockOffset() const { return m_clockOffset; }

    // Posts the body (elements may use the prefixes tds, trt, tt, tptz, tev, wsnt, wsa) to the URL;
    // headers are more SOAP header blocks, under the same prefixes.
    Result Call(const QString& url, const QString& body, int timeoutMs, bool withToken = true,
                const QString& headers = {});

    // Base64(SHA-1(nonce + created + password)), the token's password digest.
    static QByteArray PasswordDigest(const QByteArray& nonce, const QByteArray& created,
                                     const QByteArray& password);
    // The Authorization header's value answering a Digest challenge (the WWW-Authenticate value).
    static QByteArray DigestAnswer(const QByteArray& challenge, const QByteArray& user,
                                   const QByteArray& password, const QByteArray& method,
                                   const QByteArray& uri, const QByteArray& cnonce, int count);
    QByteArray Envelope(const QString& body, bool withToken, const QString& headers = {}) const;

private:
    struct Http
    {
        int code = 0;
        QByteArray challenge;
        QByteArray body;
    };

    Status Post(const QString& url, const QByteArray& payload, const QByteArray& authorization, int timeoutMs,
                Http& out) const;
    QByteArray Authorization(const QByteArray& path);

    const QString m_user;
    const QString m_password;
    std::atomic<int64_t> m_clockOffset{0};
    std::mutex m_digestMutex;
    QByteArray m_challenge;
    int m_nonceCount = 0;
};
