#pragma once

#include <cstddef>
#include <string_view>

// Whether no element of the XML text lies deeper than maxDepth (the root is depth 1). A linear scan
// that runs before a parser is given text from outside: the parser's recursion follows the nesting.
// Markup it does not know (comments, declarations) never lowers the count, so it errs on the side of
// refusing.
bool IsXmlNestingWithin(std::string_view text, std::size_t maxDepth);
