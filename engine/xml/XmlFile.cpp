#include "XmlFile.h"

#include "FixedText.h"

#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace XmlFile {
void AddDeclaration(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
}

int Load(const char* path, TiXmlDocument& doc)
{
    if (!path)
        return kNoPath;
    return doc.LoadFile(path, TIXML_ENCODING_UTF8) ? 0 : kFileFailed;
}

int Save(const char* path, const TiXmlDocument& doc)
{
    if (!path)
        return kNoPath;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return kFileFailed;
    const qint64 size = static_cast<qint64>(printer.Size());
    if (file.write(printer.CStr(), size) != size || !file.commit())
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
