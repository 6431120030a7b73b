/*
 * Wraps TinyXML for the request builders and reply readers: one side builds and prints element
 * trees, the other parses texts and looks up children.
 */
#include "CloudXml.h"

#include "XmlNesting.h"

namespace {
// The replies nest four levels deep; the parser's recursion must never see much more.
constexpr std::size_t kMaxXmlDepth = 16;
} // namespace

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
    // Never null, so callers can compare, convert or copy the result unchecked.
    return text ? text : "";
}

bool ParseXml(const std::string& text, TiXmlDocument& doc)
{
    // Must come before Parse, which recurses once per nested element and could exhaust the stack
    // on a deep text.
    if (!IsXmlNestingWithin(text, kMaxXmlDepth))
        return false;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !doc.Error() && doc.RootElement();
}
