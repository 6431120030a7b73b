/*
 * Resolves namespaces over a TinyXML tree and formats values going back into XML. Matching goes
 * through Is, which compares the local name before walking up the ancestors for the URI; Child
 * applies it to direct children, while Find ignores namespaces and recurses. Text lookups accept a
 * null element and give an empty string, so a missing element and an empty one look the same to
 * the caller.
 */
#include "COnvifXml.h"

#include <tinyxml.h>

#include <ctime>

namespace onvifxml {

namespace {

std::string PrefixOf(const TiXmlElement* e)
{
    const std::string name = e->ValueStr();
    const auto colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

} // namespace

std::string NamespaceOf(const TiXmlElement* e)
{
    const std::string attribute = PrefixOf(e).empty() ? "xmlns" : "xmlns:" + PrefixOf(e);
    // The walk starts at the element itself, so the nearest declaration wins over an outer one for
    // the same prefix.
    for (const TiXmlNode* n = e; n; n = n->Parent()) {
        const TiXmlElement* scope = n->ToElement();
        if (!scope)
            continue;
        if (const char* uri = scope->Attribute(attribute.c_str()))
            return uri;
    }
    // An undeclared prefix gives an empty URI, which matches no non-empty ns.
    return {};
}

std::string LocalName(const TiXmlElement* e)
{
    const std::string name = e->ValueStr();
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool Is(const TiXmlElement* e, const char* ns, const char* local)
{
    return e && LocalName(e) == local && (!ns || NamespaceOf(e) == ns);
}

const TiXmlElement* Child(const TiXmlElement* parent, const char* ns, const char* local)
{
    for (const TiXmlElement* c = parent ? parent->FirstChildElement() : nullptr; c;
         c = c->NextSiblingElement())
        if (Is(c, ns, local))
            return c;
    return nullptr;
}

const TiXmlElement* Find(const TiXmlElement* parent, const char* local)
{
    for (const TiXmlElement* c = parent ? parent->FirstChildElement() : nullptr; c;
         c = c->NextSiblingElement()) {
        if (LocalName(c) == local)
            return c;
        // Depth first: a match nested inside an earlier sibling is returned before a later direct
        // child.
        if (const TiXmlElement* below = Find(c, local))
            return below;
    }
    return nullptr;
}

std::string Text(const TiXmlElement* e)
{
    const char* t = e ? e->GetText() : nullptr;
    std::string s = t ? t : "";
    const auto first = s.find_first_not_of(" \t\r\n");
    const auto last = s.find_last_not_of(" \t\r\n");
    // All-whitespace text has no first position, and substr would throw on npos.
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

std::string TextOf(const TiXmlElement* parent, const char* local)
{
    return Text(Find(parent, local));
}

std::string Escape(const std::string& text)
{
    std::string out;
    // One pass over the input, so the ampersands it adds are not escaped again: a<b&c becomes
    // a&lt;b&amp;c.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string IsoTime(int64_t t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

} // namespace onvifxml
