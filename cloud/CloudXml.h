#pragma once

#include <string>
#include <tinyxml.h>

// The XML texts that requests and replies carry, in TinyXML's standard indented form.

void AddTextElement(TiXmlElement& parent, const char* name, const std::string& value);
std::string PrintXml(const TiXmlElement& root);
// The text of the first child element of that name; empty when there is none.
const char* ChildText(const TiXmlElement* parent, const char* name);
// Reads the text as 8-bit bytes; false when it has errors, no root element or nests too deep.
bool ParseXml(const std::string& text, TiXmlDocument& doc);
