/*
 * Turns IPv6 text into 16 bytes or 32 hexadecimal digits, and counts how many leading bits two
 * such digit texts share. ipv6_to_u checks the characters and the colon pattern first, then splits
 * the text at the double colon and has ReadGroups read both sides. GetIPv6String spells out those
 * bytes in fixed-width lower case, the form GetMaxSubnetPrefix relies on for its positions.
 */
#include "core/Ipv6Text.h"

#include "core/ClientLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 8;
constexpr std::size_t kMaxGroupDigits = 4;
constexpr std::size_t kMinTextLen = 3;

// Returns 0 so that ipv6_to_u can log and fail in one statement. The format must hold exactly one
// %s, for the text.
int Reject(const char* format, const char* text)
{
    qCDebug(lcClientDevices, format, text);
    return 0;
}

// Groups of one to four digits separated by single colons; false on an empty or long group.
bool ReadGroups(const std::string& text, std::vector<unsigned>& groups)
{
    // Nothing stands before the double colon in "::1", so an empty side counts as zero groups and
    // not as an error.
    if (text.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        const std::string group = text.substr(start, colon == std::string::npos ? colon : colon - start);
        if (group.empty() || group.size() > kMaxGroupDigits)
            return false;
        // std::stoul throws on text without digits. It cannot here: the group is not empty, and
        // ipv6_to_u has let only hexadecimal digits and colons through.
        groups.push_back(static_cast<unsigned>(std::stoul(group, nullptr, 16)));
        if (colon == std::string::npos)
            return true;
        start = colon + 1;
    }
}

int LowerHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int ipv6_to_u(const char* text, unsigned char address[16])
{
    const std::size_t len = text ? std::strlen(text) : 0;
    // The length test comes first because the later ones read text[1] and text[len - 2]; a null
    // text counts as length 0 and stops here too.
    if (len < kMinTextLen || (text[0] == ':' && text[1] != ':') ||
        (text[len - 1] == ':' && text[len - 2] != ':'))
        return Reject("Invalid ipv6 addr[%s]!", text ? text : "");
    for (std::size_t i = 0; i < len; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) && text[i] != ':')
            return Reject("Invalid ipv6 addr[%s]!", text);
    }

    std::size_t run = 0;
    std::size_t compression = std::string::npos;
    for (std::size_t i = 0; i < len; ++i) {
        if (text[i] != ':') {
            if (++run > kMaxGroupDigits)
                return Reject("Invalid ipv6 addr[%s], every 2Bytes not more than 4 chars!", text);
            continue;
        }
        run = 0;
        if (i + 1 < len && text[i + 1] == ':') {
            // A run of three colons also ends here: its second colon is followed by another one
            // and so counts as a second compression.
            if (compression != std::string::npos)
                return Reject("Invalid ipv6 addr[%s],:: appears once!", text);
            compression = i;
        }
    }

    const std::string all(text, len);
    std::vector<unsigned> head;
    std::vector<unsigned> tail;
    bool read = false;
    if (compression == std::string::npos) {
        read = ReadGroups(all, head) && head.size() == kGroups;
    } else {
        // The sum must stay below eight, so the double colon stands for at least one group:
        // "1:2:3:4:5:6:7::8" already has eight and is refused.
        read = ReadGroups(all.substr(0, compression), head) &&
               ReadGroups(all.substr(compression + 2), tail) && head.size() + tail.size() < kGroups;
    }
    if (!read)
        return Reject("Invalid ipv6 addr [%s] format!", text);

    // The compression stands for the zero groups that make up eight in all.
    std::vector<unsigned> groups = head;
    // For "fe80::1" the head is {fe80} and the tail {1}: the head grows to seven groups with
    // zeros, and the tail makes eight. Without a compression the tail is empty and the head keeps
    // its eight groups.
    groups.resize(kGroups - tail.size(), 0);
    groups.insert(groups.end(), tail.begin(), tail.end());
    for (int g = 0; g < kGroups; ++g) {
        address[2 * g] = static_cast<unsigned char>(groups[g] >> 8);
        address[2 * g + 1] = static_cast<unsigned char>(groups[g] & 0xFF);
    }
    return 1;
}

char* GetIPv6String(char* output, const char* text)
{
    unsigned char address[16];
    if (!ipv6_to_u(text, address))
        return nullptr;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        output[2 * i] = kDigits[address[i] >> 4];
        output[2 * i + 1] = kDigits[address[i] & 0x0F];
    }
    output[32] = '\0';
    return output;
}

int GetMaxSubnetPrefix(const char* a, const char* b)
{
    const std::size_t len = std::min(std::strlen(a), std::strlen(b));
    for (std::size_t i = 0; i < len; ++i) {
        if (a[i] == b[i])
            continue;
        const int x = LowerHexValue(a[i]);
        const int y = LowerHexValue(b[i]);
        int equalBits = 0;
        // A digit outside the lower-case alphabet agrees in no bit of its position.
        if (x >= 0 && y >= 0) {
            // Compares from the high bit down and stops at the first difference. '8' (1000) and
            // 'a' (1010) share two bits, so a first difference at index 4 gives 4 * 4 + 2 = 18.
            for (int bit = 3; bit >= 0 && ((x >> bit) & 1) == ((y >> bit) & 1); --bit)
                ++equalBits;
        }
        return static_cast<int>(4 * i) + equalBits;
    }
    // No digit differed: two full texts of 32 digits give 128.
    return static_cast<int>(4 * len);
}
