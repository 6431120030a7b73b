/*
 * Issues Digest nonces and checks the answers by computing the expected response from each
 * account's password. Challenge and Check share the list of recent nonces under the mutex, and a
 * client has to be challenged before its answer can pass. The accounts come in with each call, so
 * a changed account counts from the next check on.
 */
#include "CDigestGuard.h"

#include "COnvifCrypto.h"

#include <algorithm>
#include <map>

namespace {

// Bounds the memory spent on challenges: the 65th drops the oldest nonce, and an answer that still
// uses it is refused, so its client needs a new challenge.
constexpr std::size_t kKeptNonces = 64;

// key=value and key="value" pairs, comma separated.
std::map<std::string, std::string> Parameters(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ','))
            ++i;
        const auto eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = text.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        // A quoted value runs to the closing quote, so commas inside it do not split it. If that
        // quote is missing, the pairs read so far are returned.
        if (i < text.size() && text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string::npos)
                break;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const auto comma = text.find(',', i);
            value = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? text.size() : comma;
        }
        out[key] = value;
    }
    return out;
}

} // namespace

std::string CDigestGuard::Challenge()
{
    const std::string nonce = onvifcrypto::Hex(onvifcrypto::RandomBytes(16));
    {
        std::lock_guard lock(m_mutex);
        m_nonces.push_back(nonce);
        if (m_nonces.size() > kKeptNonces)
            m_nonces.pop_front();
    }
    return "Digest realm=\"" + m_realm + "\", qop=\"auth\", nonce=\"" + nonce + "\", algorithm=MD5";
}

std::string CDigestGuard::Check(const std::string& authorization, const std::string& method,
                                const std::vector<DevsimAccount>& accounts)
{
    if (authorization.compare(0, 7, "Digest ") != 0)
        return {};
    auto p = Parameters(authorization.substr(7));
    {
        std::lock_guard lock(m_mutex);
        // A parameter the header lacks reads as an empty text, which is not in the list. A nonce
        // stays there after use, so one challenge serves several requests.
        if (std::find(m_nonces.begin(), m_nonces.end(), p["nonce"]) == m_nonces.end())
            return {};
    }
    if (p["realm"] != m_realm)
        return {};
    for (const DevsimAccount& a : accounts) {
        if (a.user != p["username"] || a.state != DevsimAccount::Normal)
            continue;
        const std::string ha1 = onvifcrypto::Md5Hex(a.user + ":" + m_realm + ":" + a.password);
        const std::string ha2 = onvifcrypto::Md5Hex(method + ":" + p["uri"]);
        // Without a qop parameter the client has used the older, shorter form of the hash, so the
        // expected value is built the same way.
        const std::string expected = p.count("qop")
                                         ? onvifcrypto::Md5Hex(ha1 + ":" + p["nonce"] + ":" + p["nc"] + ":" +
                                                               p["cnonce"] + ":" + p["qop"] + ":" + ha2)
                                         : onvifcrypto::Md5Hex(ha1 + ":" + p["nonce"] + ":" + ha2);
        if (onvifcrypto::SameText(expected, p["response"]))
            return a.user;
    }
    return {};
}
