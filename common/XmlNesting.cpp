#include "XmlNesting.h"

bool IsXmlNestingWithin(std::string_view text, std::size_t maxDepth)
{
    std::size_t depth = 0;
    std::size_t at = text.find('<');
    while (at != std::string_view::npos && at + 1 < text.size()) {
        const char kind = text[at + 1];
        // The tag ends at the first '>' outside quotes.
        std::size_t end = at + 1;
        char quote = 0;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = kind == '/' || kind == '?' || kind == '!' ? 0 : c;
            else if (c == '>')
                break;
        }
        if (kind == '/') {
            if (depth > 0)
                --depth;
        } else if (kind != '?' && kind != '!') {
            if (depth + 1 > maxDepth)
                return false;
            // An element closed in its own tag ("<a/>") leaves the depth as it was.
            if (end >= text.size() || text[end - 1] != '/')
                ++depth;
        }
        if (end >= text.size())
            return true;
        at = text.find('<', end);
    }
    return true;
}
