#include "FixedText.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies at most `room` bytes of the text without splitting a character and zero-fills the rest.
void CopyCut(char* dst, std::size_t capacity, std::size_t room, const QByteArray& utf8)
{
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(utf8.size()), room);
    if (n < static_cast<std::size_t>(utf8.size())) {
        // Step back over continuation bytes so the cut lands before a character's lead byte.
        while (n > 0 && (static_cast<unsigned char>(utf8[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(dst, utf8.constData(), n);
    std::memset(dst + n, 0, capacity - n);
}

} // namespace

void CopyFixedText(char* dst, std::size_t capacity, const QByteArray& utf8)
{
    if (dst && capacity > 0)
        CopyCut(dst, capacity, capacity - 1, utf8);
}

void CopyWholeFixedText(char* dst, std::size_t capacity, const QByteArray& utf8)
{
    if (dst && capacity > 0)
        CopyCut(dst, capacity, capacity, utf8);
}

QString ReadFixedText(const char* src, std::size_t capacity)
{
    if (!src)
        return QString();
    const void* zero = std::memchr(src, 0, capacity);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - src) : capacity;
    return QString::fromUtf8(src, static_cast<qsizetype>(n));
}

bool IsValidUtf8(const char* text, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

bool IsPrintableText(const QByteArray& text)
{
    if (!IsValidUtf8(text))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // C1 (U+0080 to U+009F) is C2 80 to C2 9F; in valid UTF-8 a C2 always has a byte after it.
        if (p[i] < 0x20 || p[i] == 0x7F || (p[i] == 0xC2 && p[i + 1] <= 0x9F))
            return false;
    }
    return true;
}
