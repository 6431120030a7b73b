#include "FixedText.h"

#include <algorithm>
#include <cstring>

void CopyFixedText(char* dst, std::size_t capacity, const QByteArray& utf8)
{
    if (!dst || capacity == 0)
        return;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(utf8.size()), capacity - 1);
    if (n < static_cast<std::size_t>(utf8.size())) {
        // Step back over continuation bytes so the cut lands before a character's lead byte.
        while (n > 0 && (static_cast<unsigned char>(utf8[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(dst, utf8.constData(), n);
    std::memset(dst + n, 0, capacity - n);
}

QString ReadFixedText(const char* src, std::size_t capacity)
{
    if (!src)
        return QString();
    const void* zero = std::memchr(src, 0, capacity);
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - src) : capacity;
    return QString::fromUtf8(src, static_cast<qsizetype>(n));
}
