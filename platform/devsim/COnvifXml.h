#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;

// Reading SOAP with TinyXML, which knows no namespaces: elements are matched by namespace URI and local
// name, the prefix resolved through the xmlns declarations in scope, as clients use any prefix.
namespace onvifxml {

// The namespace URI of the element's own prefix.
std::string NamespaceOf(const TiXmlElement* e);
std::string LocalName(const TiXmlElement* e);
bool Is(const TiXmlElement* e, const char* ns, const char* local);
// The first child element with that name; any namespace when ns is null.
const TiXmlElement* Child(const TiXmlElement* parent, const char* ns, const char* local);
// The first element below parent (at any depth) with that local name.
const TiXmlElement* Find(const TiXmlElement* parent, const char* local);
std::string Text(const TiXmlElement* e);
// Text of the first element of that local name below parent; empty when there is none.
std::string TextOf(const TiXmlElement* parent, const char* local);
std::string Escape(const std::string& text);
// An xs:dateTime in UTC, "YYYY-MM-DDThh:mm:ssZ".
std::string IsoTime(int64_t t);

} // namespace onvifxml
