#include "XmlFile.h"

#include "FixedText.h"

#include <QFile>
#include <QSaveFile>
#include <QUtf8StringView>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Skips the opening and then to just past the terminator; false when it never comes.
bool SkipPast(const QByteArray& text, qsizetype& i, qsizetype opening, const char* terminator)
{
    const qsizetype at = text.indexOf(terminator, i + opening);
    if (at < 0)
        return false;
    i = at + static_cast<qsizetype>(std::strlen(terminator));
    return true;
}

// The deepest element nesting, counted the way the library reads tags; kMaxDepth + 1 once past it.
int NestingDepth(const QByteArray& text)
{
    int depth = 0;
    int deepest = 0;
    qsizetype i = 0;
    while ((i = text.indexOf('<', i)) >= 0) {
        const QByteArray rest = QByteArray::fromRawData(text.constData() + i, text.size() - i);
        bool bFound = true;
        if (rest.startsWith("<!--")) {
            bFound = SkipPast(text, i, 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            bFound = SkipPast(text, i, 9, "]]>");
        } else if (rest.startsWith("<?") || rest.startsWith("<!") || rest.startsWith("</")) {
            // Held at zero so stray end tags cannot hide the nesting that follows.
            if (rest.startsWith("</"))
                depth = std::max(0, depth - 1);
            bFound = SkipPast(text, i, 1, ">");
        } else {
            char quote = 0;
            qsizetype k = i + 1;
            for (; k < text.size(); ++k) {
                const char c = text[k];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            bFound = k < text.size();
            if (bFound && text[k - 1] != '/')
                deepest = std::max(deepest, ++depth);
            i = k + 1;
        }
        if (!bFound || deepest > XmlFile::kMaxDepth)
            break;
    }
    return deepest;
}
} // namespace

namespace XmlFile {
void AddDeclaration(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
}

int Load(const char* path, TiXmlDocument& doc)
{
    if (!path)
        return kNoPath;
    QFile file(QString::fromLocal8Bit(path));
    // Read whole at once: a buffer of the device's own would only be allocated and copied through.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > kMaxFileSize)
        return kFileFailed;
    return Parse(file.readAll(), doc);
}

int Parse(QByteArray text, TiXmlDocument& doc)
{
    if (text.size() > kMaxFileSize || !IsValidUtf8(text) || NestingDepth(text) > kMaxDepth)
        return kFileFailed;
    // Line ends as the library's own file reading leaves them.
    text.replace("\r\n", "\n").replace('\r', '\n');
    // QByteArray keeps a terminating zero after its data, so the library never runs off the end.
    doc.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    return doc.Error() ? kFileFailed : 0;
}

int Save(const char* path, const TiXmlDocument& doc)
{
    if (!path)
        return kNoPath;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const QByteArray text(printer.CStr(), static_cast<qsizetype>(printer.Size()));
    // A text the loader refuses would lose the whole file at the next load.
    TiXmlDocument check;
    if (Parse(text, check) != 0)
        return kFileFailed;
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return kFileFailed;
    if (file.write(text) != text.size() || !file.commit())
        return kFileFailed;
    return 0;
}

long long LeadingInteger(const char* text, long long min, long long max)
{
    const long long value = std::strtoll(text, nullptr, 10);
    return std::clamp(value, min, max);
}

bool ReadText(const TiXmlElement* element, const char* name, char* field, std::size_t capacity)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    CopyText(field, capacity, text);
    return true;
}

void SetNumber(TiXmlElement* element, const char* name, long long value)
{
    element->SetAttribute(name, std::to_string(value));
}

void SetText(TiXmlElement* element, const char* name, const char* text)
{
    const char* value = text ? text : "";
    // Valid text is written as given (a decode and encode would drop a leading byte-order mark); what is
    // not UTF-8 gets the replacement character, so the file still loads.
    if (QUtf8StringView(value).isValidUtf8())
        element->SetAttribute(name, value);
    else
        element->SetAttribute(name, QString::fromUtf8(value).toUtf8().constData());
}

TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
    auto* child = new TiXmlElement(name);
    parent->LinkEndChild(child);
    return child;
}

void CopyText(char* field, std::size_t capacity, const char* text)
{
    CopyFixedText(field, capacity, text ? QByteArray(text) : QByteArray());
}
} // namespace XmlFile
