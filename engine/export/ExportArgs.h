#pragma once

#include "FixedText.h"

#include <QByteArray>

#include <cstddef>
#include <cstring>

// A caller's text is read no further than the field it is meant for, so an unterminated buffer is
// never overrun; false for a null text or one that would not fit whole.
inline bool ReadArgText(const char* text, std::size_t capacity, QByteArray& out)
{
    if (!text)
        return false;
    const std::size_t length = strnlen(text, capacity);
    if (length >= capacity)
        return false;
    out = QByteArray(text, static_cast<qsizetype>(length));
    return true;
}

template <std::size_t N> bool CopyArgText(char (&dst)[N], const char* text)
{
    QByteArray bytes;
    if (!ReadArgText(text, N, bytes))
        return false;
    CopyFixedText(dst, N, bytes);
    return true;
}

// A text that becomes a stored name must also be UTF-8: the stores and files hold UTF-8, and would
// otherwise keep the bytes raw or rewrite them.
inline bool ReadArgName(const char* text, std::size_t capacity, QByteArray& out)
{
    return ReadArgText(text, capacity, out) && IsValidUtf8(out);
}

template <std::size_t N> bool CopyArgName(char (&dst)[N], const char* text)
{
    QByteArray bytes;
    if (!ReadArgName(text, N, bytes))
        return false;
    CopyFixedText(dst, N, bytes);
    return true;
}

// A text field of a caller's record, as far as it is read: to its zero or all but the field's last
// byte.
template <std::size_t N> QByteArray ArgField(const char (&field)[N])
{
    return QByteArray(field, static_cast<qsizetype>(strnlen(field, N - 1)));
}

template <std::size_t N> bool IsArgNameField(const char (&field)[N])
{
    return IsValidUtf8(ArgField(field));
}
