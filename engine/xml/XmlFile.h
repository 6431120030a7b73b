#pragma once

#include <QString>

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

// What the XML files share: the written form, the error codes, and attribute reading that never lets
// a file's value overrun a field.
namespace XmlFile {
constexpr int kNoPath = -101;
constexpr int kFileFailed = -102;
constexpr int kNoRoot = -201;
constexpr int kNoAttribute = -202;
constexpr int kNoNumber = -401;
constexpr int kNoText = -402;

// A new document holding the declaration of version "1.0", encoding "UTF-8".
void AddDeclaration(TiXmlDocument& doc);
// Limits that keep the XML library to input it survives: it recurses once per nesting level and
// reads past a buffer's end on a malformed UTF-8 sequence.
constexpr qsizetype kMaxFileSize = 32 * 1024 * 1024;
constexpr int kMaxDepth = 64;

// 0, kNoPath for a null path, kFileFailed when the file is missing, too large or not well-formed.
int Load(const char* path, TiXmlDocument& doc);
// 0, or kFileFailed for text that is not well-formed, not UTF-8, too large or nested too deeply.
int Parse(QByteArray text, TiXmlDocument& doc);
// Printed with four-space indents into a temporary file that replaces the old one only when whole and
// only when Parse takes it; kFileFailed otherwise, the old file kept.
int Save(const char* path, const TiXmlDocument& doc);

// The leading integer of the text, with blanks and sign; 0 without digits; held to the range.
long long LeadingInteger(const char* text, long long min, long long max);

// False when the attribute is missing; a value beyond the field's range is held to it.
template <typename T> bool ReadNumber(const TiXmlElement* element, const char* name, T& out)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    if constexpr (std::is_same_v<T, bool>)
        out = LeadingInteger(text, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max()) != 0;
    else
        out = static_cast<T>(
            LeadingInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    return true;
}
// The number, or 0 when the attribute is missing.
template <typename T> T NumberOrZero(const TiXmlElement* element, const char* name)
{
    T value{};
    return ReadNumber(element, name, value) ? value : T{};
}
// False when the attribute is missing; a text longer than the field is cut between characters.
bool ReadText(const TiXmlElement* element, const char* name, char* field, std::size_t capacity);
template <std::size_t N> bool ReadText(const TiXmlElement* element, const char* name, char (&field)[N])
{
    return ReadText(element, name, field, N);
}
void SetNumber(TiXmlElement* element, const char* name, long long value);
// The loader refuses a file that is not UTF-8 throughout, so a byte sequence that is not UTF-8 is
// written as U+FFFD: one bad name must not cost the whole file.
void SetText(TiXmlElement* element, const char* name, const char* text);
// Appends a new child element and returns it.
TiXmlElement* AddChild(TiXmlNode* parent, const char* name);
// A text copied into a fixed field, cut between characters; a null text leaves the field empty.
void CopyText(char* field, std::size_t capacity, const char* text);
} // namespace XmlFile
