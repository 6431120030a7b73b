#pragma once

#include "DevsimConfig.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// HTTP Digest (MD5, qop auth) on the server side, for the SOAP and the RTSP service: issues nonces and
// checks the answers against the device's accounts.
class CDigestGuard
{
public:
    explicit CDigestGuard(std::string realm) : m_realm(std::move(realm)) {}

    // A WWW-Authenticate value with a fresh nonce.
    std::string Challenge();
    // The account whose password answers the Authorization header of a request with that method;
    // empty when none does or the nonce is not one this guard issued.
    std::string Check(const std::string& authorization, const std::string& method,
                      const std::vector<DevsimAccount>& accounts);

private:
    std::string m_realm;
    std::mutex m_mutex;
    std::deque<std::string> m_nonces;
};
