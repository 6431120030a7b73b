#include "CloudXml.h"

void AddTextElement(TiXmlElement& parent, const char* name, const std::string& value)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(value));
    parent.LinkEndChild(element);
}

std::string PrintXml(const TiXmlElement& root)
{
    TiXmlPrinter printer;
    root.Accept(&printer);
    return printer.Str();
}

const char* ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

bool ParseXml(const std::string& text, TiXmlDocument& doc)
{
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !doc.Error() && doc.RootElement();
}
