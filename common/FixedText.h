#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Texts in fixed char arrays are UTF-8. A cut to fit never splits a character and always leaves a
// terminating zero.
void CopyFixedText(char* dst, std::size_t capacity, const QByteArray& utf8);

template <std::size_t N> void CopyFixedText(char (&dst)[N], const QString& text)
{
    CopyFixedText(dst, N, text.toUtf8());
}

// For a field a text may fill to its last byte (its readers stop at the field's end): the same cut,
// but a text that fills the field keeps no terminating zero.
void CopyWholeFixedText(char* dst, std::size_t capacity, const QByteArray& utf8);

// Whether the text fits a fixed field of this capacity whole (with its terminating zero).
inline bool FitsFixedText(std::size_t capacity, const QByteArray& utf8)
{
    return static_cast<std::size_t>(utf8.size()) < capacity;
}

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF, no cut-off sequence.
bool IsValidUtf8(const char* text, std::size_t size);
inline bool IsValidUtf8(const QByteArray& text)
{
    return IsValidUtf8(text.constData(), static_cast<std::size_t>(text.size()));
}

// Strict UTF-8 without control characters (C0, DEL or C1): a text fit to be shown as a name.
bool IsPrintableText(const QByteArray& text);

// Reads up to the first zero or the end of the field, whichever comes first.
QString ReadFixedText(const char* src, std::size_t capacity);

template <std::size_t N> QString ReadFixedText(const char (&src)[N])
{
    return ReadFixedText(src, N);
}
