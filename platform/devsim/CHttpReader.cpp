/*
 * Cuts HTTP-style requests, RTSP ones included, out of a byte stream. Fill appends what one read
 * of the socket yields, and Next takes one complete request off the front of the buffer. One read
 * can bring several requests, so Next should be called until it says NeedMore before waiting in
 * Fill again.
 */
#include "CHttpReader.h"

#include "CWireSocket.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sys/socket.h>

namespace {

// Limits on what is accepted: a head still without its blank line after 16 KiB, or an announced
// body above 1 MiB, is an Error.
constexpr std::size_t kMaxHead = 16 * 1024;
constexpr std::size_t kMaxBody = 1024 * 1024;

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

} // namespace

std::string HttpRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return value;
    return {};
}

bool CHttpReader::Fill(int waitMs, bool& gotBytes)
{
    gotBytes = false;
    // A timeout is no failure: it returns true with gotBytes false. False means the peer has
    // closed the connection or the read failed.
    if (!CWireSocket::WaitReadable(m_fd, waitMs))
        return true;
    char buf[16 * 1024];
    const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0)
        return false;
    m_buffer.append(buf, static_cast<std::size_t>(n));
    gotBytes = true;
    return true;
}

CHttpReader::Result CHttpReader::Next(HttpRequest& out)
{
    // Skips the binary frames RTSP mixes into the connection: '$', a channel byte and a big-endian
    // 16-bit length. Length bytes 01 02 mean 258, so 262 bytes are dropped. A frame that is not
    // complete yet stays in the buffer.
    while (!m_buffer.empty() && m_buffer[0] == '$') {
        if (m_buffer.size() < 4)
            return Result::NeedMore;
        const std::size_t length =
            (static_cast<uint8_t>(m_buffer[2]) << 8) | static_cast<uint8_t>(m_buffer[3]);
        if (m_buffer.size() < 4 + length)
            return Result::NeedMore;
        m_buffer.erase(0, 4 + length);
    }
    const auto end = m_buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return m_buffer.size() > kMaxHead ? Result::Error : Result::NeedMore;
    HttpRequest r;
    std::size_t pos = 0;
    bool first = true;
    while (pos < end) {
        const auto eol = m_buffer.find("\r\n", pos);
        const std::string line = m_buffer.substr(pos, eol - pos);
        pos = eol + 2;
        if (first) {
            const auto s1 = line.find(' ');
            // Without a first space, s1 is passed on as it is, since adding 1 to npos would wrap
            // to 0 and search from the start.
            const auto s2 = line.find(' ', s1 == std::string::npos ? s1 : s1 + 1);
            if (s1 == std::string::npos || s2 == std::string::npos)
                return Result::Error;
            r.method = line.substr(0, s1);
            r.target = line.substr(s1 + 1, s2 - s1 - 1);
            r.version = line.substr(s2 + 1);
            first = false;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            return Result::Error;
        r.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    std::size_t length = 0;
    const std::string lengthText = r.Header("Content-Length");
    if (!lengthText.empty()) {
        const auto [p, ec] =
            std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        // The whole value has to be a number, so "12abc" or "-1" is an Error; without the header
        // the body is empty.
        if (ec != std::errc() || p != lengthText.data() + lengthText.size() || length > kMaxBody)
            return Result::Error;
    }
    // No part of the request has been removed yet, so the next call parses the head again from the
    // start.
    if (m_buffer.size() < end + 4 + length)
        return Result::NeedMore;
    r.body = m_buffer.substr(end + 4, length);
    // Bytes behind the body belong to the next request and stay for the next call.
    m_buffer.erase(0, end + 4 + length);
    out = std::move(r);
    return Result::Request;
}
