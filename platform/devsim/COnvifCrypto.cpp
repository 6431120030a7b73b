/*
 * Wraps libavutil's hashes, Base64 and random seed in functions on vectors and strings that share
 * no state. PasswordDigest chains Sha1 and Base64, and Md5Hex ends in Hex.
 */
#include "COnvifCrypto.h"

extern "C" {
#include <libavutil/base64.h>
#include <libavutil/md5.h>
#include <libavutil/mem.h>
#include <libavutil/random_seed.h>
#include <libavutil/sha.h>
}

#include <memory>

namespace onvifcrypto {

std::string Base64(const std::vector<uint8_t>& bytes)
{
    // The size macro counts the closing zero byte, which is cut off again below: 20 bytes need 29,
    // of which 28 are text.
    std::string out(AV_BASE64_SIZE(bytes.size()), '\0');
    av_base64_encode(out.data(), static_cast<int>(out.size()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(out.find('\0'));
    return out;
}

std::vector<uint8_t> FromBase64(const std::string& text)
{
    // The extra byte keeps the buffer from being empty; a negative result from the decoder becomes
    // an empty vector.
    std::vector<uint8_t> out(AV_BASE64_DECODE_SIZE(text.size()) + 1);
    const int n = av_base64_decode(out.data(), text.c_str(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::vector<uint8_t> Sha1(const std::vector<uint8_t>& bytes)
{
    // The context comes from libavutil's allocator, so av_free must release it.
    const std::unique_ptr<AVSHA, void (*)(void*)> sha(av_sha_alloc(), av_free);
    std::vector<uint8_t> out(20);
    av_sha_init(sha.get(), 160);
    av_sha_update(sha.get(), bytes.data(), bytes.size());
    av_sha_final(sha.get(), out.data());
    return out;
}

std::string Md5Hex(const std::string& text)
{
    std::vector<uint8_t> sum(16);
    av_md5_sum(sum.data(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return Hex(sum);
}

std::vector<uint8_t> RandomBytes(std::size_t n)
{
    std::vector<uint8_t> out(n);
    // Each seed yields four bytes, lowest first; for n = 6 the second seed gives only two.
    for (std::size_t i = 0; i < n; i += 4) {
        const uint32_t r = av_get_random_seed();
        for (std::size_t k = 0; k < 4 && i + k < n; ++k)
            out[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    return out;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string PasswordDigest(const std::vector<uint8_t>& nonce, const std::string& created,
                           const std::string& password)
{
    // The nonce goes in as raw bytes, so callers decode its Base64 first.
    std::vector<uint8_t> input(nonce);
    input.insert(input.end(), created.begin(), created.end());
    input.insert(input.end(), password.begin(), password.end());
    return Base64(Sha1(input));
}

bool SameText(const std::string& a, const std::string& b)
{
    // Unequal lengths set a bit at the start, so a text never equals its own prefix.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<unsigned>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace onvifcrypto
