/*
 * Call wraps a body in a SOAP envelope, posts it over a fresh TCP connection and folds the HTTP
 * code and the parsed reply into one Status. Envelope adds the WS-UsernameToken, Post writes the
 * request and ReadHttp collects the reply until it is complete. The Digest challenge of a 401 is
 * kept in m_challenge, so later calls send an Authorization header at once and need a second round
 * trip only when the device challenges again. m_digestMutex guards that challenge together with
 * its nonce count, and no network work is done while it is held.
 */
#include "CSoapClient.h"

#include "CWireSocket.h"
#include "OnvifNames.h"
#include "TalpinClock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <chrono>
#include <sys/socket.h>

using namespace onvifns;

namespace {

// Bounds head and body together, chunk framing included. It is tested after each recv, so the
// buffer can pass it by one 16 KiB read at most.
constexpr int kMaxReplyBytes = 8 << 20;

// The hex is lower case, and DigestAnswer hashes ha1 and ha2 again as this text, not as raw digest
// bytes.
QByteArray Md5Hex(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

QByteArray RandomBytes(int n)
{
    QByteArray out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}

// Takes one parameter out of a challenge, quoted or bare: from realm="cam 1", qop=auth it gives
// cam 1 by the first group and auth by the second. The name must follow the start, a space or a
// comma, which keeps nonce from matching inside cnonce. A missing parameter and an empty one both
// give an empty array.
QByteArray ParamOf(const QByteArray& challenge, const char* name)
{
    const QRegularExpression re(
        QStringLiteral("(?:^|[\\s,])%1\\s*=\\s*(?:\"([^\"]*)\"|([^\\s,]*))").arg(QLatin1String(name)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(challenge));
    if (!m.hasMatch())
        return {};
    return (m.capturedLength(1) > 0 ? m.captured(1) : m.captured(2)).toLatin1();
}

// Reads the reply to the end the server marks: its length, the last chunk or the closed connection.
bool ReadHttp(int fd, int64_t deadline, QByteArray& raw, bool& timedOut)
{
    char buf[16384];
    for (;;) {
        const int headEnd = raw.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QByteArray head = raw.left(headEnd).toLower();
            const int at = head.indexOf("content-length:");
            if (at >= 0) {
                const int lineEnd = head.indexOf('\r', at);
                const long long length =
                    head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toLongLong();
                // The 4 is the blank line's CR LF CR LF. With headEnd at 100 and a length of 50
                // the reply is complete at 154 bytes.
                if (raw.size() - headEnd - 4 >= length)
                    return true;
            } else if (head.contains("transfer-encoding: chunked") && raw.endsWith("0\r\n\r\n")) {
                return true;
            }
        }
        // The deadline is absolute, so each pass waits only for what is left of it, and a device
        // that trickles its reply cannot stretch the total time.
        const int left = static_cast<int>(deadline - talpin::NowMs());
        if (left <= 0 || !CWireSocket::WaitReadable(fd, left)) {
            timedOut = true;
            return false;
        }
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0)
            return false;
        // The peer closed. This is the normal end of a reply that announces neither a length nor
        // chunks, provided the head came whole.
        if (n == 0)
            return raw.contains("\r\n\r\n");
        raw.append(buf, static_cast<int>(n));
        if (raw.size() > kMaxReplyBytes)
            return false;
    }
}

// Joins the chunks of a body. In "5\r\nhello\r\n0\r\n\r\n" the size line ends at 1, the data
// starts at 3 and the next size line at 1 + 2 + 5 + 2 = 10, where the 0 ends the loop. Sizes are
// hexadecimal and anything after a ';' is dropped; an unreadable size ends the loop too, keeping
// what was joined so far.
QByteArray Dechunk(const QByteArray& body)
{
    QByteArray out;
    int pos = 0;
    while (pos < body.size()) {
        const int lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            break;
        bool ok = false;
        const int size = body.mid(pos, lineEnd - pos).split(';').first().trimmed().toInt(&ok, 16);
        if (!ok || size <= 0)
            break;
        out.append(body.mid(lineEnd + 2, size));
        pos = lineEnd + 2 + size + 2;
    }
    return out;
}

} // namespace

// The nonce goes in as raw bytes although Envelope sends it in Base64, and created must be the
// very text sent in the token, or the device computes another digest.
QByteArray CSoapClient::PasswordDigest(const QByteArray& nonce, const QByteArray& created,
                                       const QByteArray& password)
{
    return QCryptographicHash::hash(nonce + created + password, QCryptographicHash::Sha1).toBase64();
}

QByteArray CSoapClient::DigestAnswer(const QByteArray& challenge, const QByteArray& user,
                                     const QByteArray& password, const QByteArray& method,
                                     const QByteArray& uri, const QByteArray& cnonce, int count)
{
    const QByteArray realm = ParamOf(challenge, "realm");
    const QByteArray nonce = ParamOf(challenge, "nonce");
    const QByteArray opaque = ParamOf(challenge, "opaque");
    // With auth offered, the count and cnonce enter the hash and must be sent along; otherwise the
    // older form without them is used.
    const bool auth = ParamOf(challenge, "qop").split(',').contains("auth");
    const QByteArray ha1 = Md5Hex(user + ':' + realm + ':' + password);
    const QByteArray ha2 = Md5Hex(method + ':' + uri);
    // Eight hex digits, as the hash and the header must both carry them: count 1 gives 00000001,
    // 26 gives 0000001a.
    const QByteArray nc = QByteArray::number(count, 16).rightJustified(8, '0');
    const QByteArray response = auth ? Md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2)
                                     : Md5Hex(ha1 + ':' + nonce + ':' + ha2);
    QByteArray out = "Digest username=\"" + user + "\", realm=\"" + realm + "\", nonce=\"" + nonce +
                     "\", uri=\"" + uri + "\", response=\"" + response + "\", algorithm=MD5";
    if (auth)
        out += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\"";
    if (!opaque.isEmpty())
        out += ", opaque=\"" + opaque + "\"";
    return out;
}

// The token gets a new nonce and time on each call and follows the caller's own headers; without a
// user name it is left out. Body and headers are inserted as they stand, so callers must escape
// the values in them.
QByteArray CSoapClient::Envelope(const QString& body, bool withToken, const QString& headers) const
{
    QString header = headers;
    if (withToken && !m_user.isEmpty()) {
        const QByteArray nonce = RandomBytes(16);
        // The device judges Created by its own clock: with an offset of 3600, our 10:00:00Z is
        // written as 11:00:00Z.
        const QByteArray created = QDateTime::fromSecsSinceEpoch(
                                       QDateTime::currentSecsSinceEpoch() + m_clockOffset, QTimeZone::utc())
                                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))
                                       .toLatin1();
        header += QStringLiteral("<wsse:Security s:mustUnderstand=\"1\" xmlns:wsse=\"%1\" "
                                 "xmlns:wsu=\"%2\"><wsse:UsernameToken><wsse:Username>%3</wsse:Username>"
                                 "<wsse:Password Type=\"%4#PasswordDigest\">%5</wsse:Password>"
                                 "<wsse:Nonce EncodingType=\"%6#Base64Binary\">%7</wsse:Nonce>"
                                 "<wsu:Created>%8</wsu:Created></wsse:UsernameToken></wsse:Security>")
                      .arg(kSecurity, kUtility, m_user.toHtmlEscaped(),
                           QStringLiteral("http://docs.oasis-open.org/wss/2004/01/"
                                          "oasis-200401-wss-username-token-profile-1.0"),
                           QString::fromLatin1(PasswordDigest(nonce, created, m_password.toUtf8())),
                           QStringLiteral("http://docs.oasis-open.org/wss/2004/01/"
                                          "oasis-200401-wss-soap-message-security-1.0"),
                           QString::fromLatin1(nonce.toBase64()), QString::fromLatin1(created));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<s:Envelope xmlns:s=\"%1\" xmlns:tds=\"%2\" xmlns:trt=\"%3\" xmlns:tt=\"%4\" "
                          "xmlns:tptz=\"%5\" xmlns:tev=\"%6\" xmlns:wsnt=\"%7\" xmlns:wsa=\"%8\">%9"
                          "<s:Body>%10</s:Body></s:Envelope>")
        .arg(kSoap12, kDevice, kMedia, kSchema, kPtz, kEvents, kNotification, kAddressing,
             header.isEmpty() ? QString() : QStringLiteral("<s:Header>%1</s:Header>").arg(header), body)
        .toUtf8();
}

// Ok means only that an HTTP reply was read, whatever its code; Call judges out.code. A URL of any
// scheme but http gives Down without a connection being tried.
CSoapClient::Status CSoapClient::Post(const QString& url, const QByteArray& payload,
                                      const QByteArray& authorization, int timeoutMs, Http& out) const
{
    const QUrl u(url);
    if (!u.isValid() || u.scheme() != QLatin1String("http"))
        return Status::Down;
    // Set before connecting, so the time spent on connecting and sending comes off what ReadHttp
    // may wait.
    const int64_t deadline = talpin::NowMs() + timeoutMs;
    int fd = CWireSocket::ConnectTcp(u.host().toStdString(), static_cast<uint16_t>(u.port(80)), timeoutMs);
    // A connection neither taken nor refused within the time is a device that does not answer.
    if (fd < 0)
        return talpin::NowMs() >= deadline ? Status::Timeout : Status::Down;
    const QByteArray path =
        u.path(QUrl::FullyEncoded).isEmpty() ? "/" : u.path(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: " + u.authority().toLatin1() +
                         "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                         QByteArray::number(payload.size()) + "\r\nConnection: close\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    request += "\r\n" + payload;
    QByteArray raw;
    bool timedOut = false;
    const bool sent = CWireSocket::SendAll(fd, std::vector<uint8_t>(request.begin(), request.end()));
    const bool read = sent && ReadHttp(fd, deadline, raw, timedOut);
    // Closed before the outcome is looked at, so none of the returns below leaves the socket open.
    CWireSocket::Close(fd);
    if (!read)
        return timedOut ? Status::Timeout : Status::Down;
    const int headEnd = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/"))
        return Status::Garbled;
    out.code = statusLine[1].toInt();
    bool chunked = false;
    for (const QByteArray& line : lines) {
        // The lower-case copy serves only for comparing. The challenge is cut from the line
        // itself, because the realm and nonce must keep their case; 17 is the length of
        // "www-authenticate:".
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("www-authenticate:") && lower.mid(17).trimmed().startsWith("digest"))
            out.challenge = line.trimmed().mid(17).trimmed();
        chunked = chunked || (lower.startsWith("transfer-encoding:") && lower.contains("chunked"));
    }
    out.body = raw.mid(headEnd + 4);
    if (chunked)
        out.body = Dechunk(out.body);
    return Status::Ok;
}

// Gives an empty value until a device has sent a challenge. The count rises under the lock, so
// parallel calls never send the same count with one nonce.
QByteArray CSoapClient::Authorization(const QByteArray& path)
{
    std::lock_guard lock(m_digestMutex);
    if (m_challenge.isEmpty())
        return {};
    return DigestAnswer(m_challenge, m_user.toUtf8(), m_password.toUtf8(), "POST", path,
                        RandomBytes(8).toHex(), ++m_nonceCount);
}

CSoapClient::Result CSoapClient::Call(const QString& url, const QString& body, int timeoutMs, bool withToken,
                                      const QString& headers)
{
    Result result;
    const QByteArray payload = Envelope(body, withToken, headers);
    const QByteArray path = QUrl(url).path(QUrl::FullyEncoded).toLatin1();
    Http http;
    // On a new client this goes out without an Authorization header. After a 401 the second Post
    // carries nc=00000001, and the next Call starts with 00000002 straight away.
    result.status = Post(url, payload, Authorization(path), timeoutMs, http);
    if (result.status == Status::Ok && http.code == 401 && !http.challenge.isEmpty()) {
        {
            std::lock_guard lock(m_digestMutex);
            m_challenge = http.challenge;
            // Counting starts again with each new nonce.
            m_nonceCount = 0;
        }
        http = Http{};
        // Tried once more only, so wrong credentials cannot loop. This attempt has the full
        // timeoutMs again, so a Call may wait about twice that long.
        result.status = Post(url, payload, Authorization(path), timeoutMs, http);
    }
    if (result.status != Status::Ok)
        return result;
    result.reply = onvifreply::ReadEnvelope(http.body);
    // The order matters: a SOAP fault usually comes with an HTTP error code such as 500, so the
    // test for a code other than 200 stands last, and a fault that means missing rights counts as
    // Refused before it counts as Fault.
    if (result.reply.notAuthorized || http.code == 401)
        result.status = Status::Refused;
    else if (http.code == 404)
        result.status = Status::NotFound;
    else if (result.reply.fault)
        result.status = Status::Fault;
    else if (!result.reply.parsed || http.code != 200)
        result.status = Status::Garbled;
    return result;
}
