#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The hashes and encodings ONVIF's two password checks are made of (libavutil's).
namespace onvifcrypto {

std::string Base64(const std::vector<uint8_t>& bytes);
// Empty on text that is no Base64.
std::vector<uint8_t> FromBase64(const std::string& text);
std::vector<uint8_t> Sha1(const std::vector<uint8_t>& bytes);
std::string Md5Hex(const std::string& text);
std::vector<uint8_t> RandomBytes(std::size_t n);
std::string Hex(const std::vector<uint8_t>& bytes);
// WS-UsernameToken's PasswordDigest: Base64(SHA-1(nonce + created + password)).
std::string PasswordDigest(const std::vector<uint8_t>& nonce, const std::string& created,
                           const std::string& password);
// Compares without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b);

} // namespace onvifcrypto
