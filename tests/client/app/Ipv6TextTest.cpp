/*
 * Checks the IPv6 text helpers with fixed texts, using the system's inet_pton as the reference for
 * valid ones. ipv6_to_u fills sixteen bytes and answers 1 or 0, GetIPv6String gives 32 hex digits,
 * and GetMaxSubnetPrefix compares such digit strings bit by bit.
 */
#include "core/Ipv6Text.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

TEST(Ipv6Text, ValidTextsGiveTheSystemsBytes)
{
    const char* valid[] = {
        "fe80::1",
        "::1",
        "1::",
        "1:2:3:4:5:6:7:8",
        "FE80:0:0:0:0202:B3FF:FE1E:8329",
        "2001:db8::ff00:42:8329",
        "1:2:3:4:5:6::8",
        "::ffff:abcd",
        "abcd:ef01::",
        "0:0:0:0:0:0:0:0",
    };
    for (const char* text : valid) {
        unsigned char ours[16];
        unsigned char system[16];
        ASSERT_EQ(inet_pton(AF_INET6, text, system), 1) << text;
        // The fill is nonzero so that a zero byte the parser left unwritten, as in "::1", would
        // differ from the system's bytes.
        std::memset(ours, 0xAA, sizeof ours);
        EXPECT_EQ(ipv6_to_u(text, ours), 1) << text;
        EXPECT_EQ(std::memcmp(ours, system, 16), 0) << text;
    }
}

TEST(Ipv6Text, MalformedTextsAreRefused)
{
    const char* refused[] = {
        "",                  // shorter than three characters
        "::",                // idem
        "1:2:3:4:5:6:7",     // seven groups, no compression
        "1:2:3:4:5:6:7:8:9", // nine groups
        "1::2::3",           // two compressions
        "1:::2",             // idem
        "12345::1",          // a group of five digits
        ":1::2",             // single leading colon
        "fe80::1:",          // single trailing colon
        "fe80::g1",          // not a digit
        "::ffff:1.2.3.4",    // dotted tail
        "1:2:3:4::5:6:7:8",  // eight groups and a compression
    };
    for (const char* text : refused) {
        unsigned char address[16];
        std::memset(address, 0x5A, sizeof address);
        EXPECT_EQ(ipv6_to_u(text, address), 0) << text;
    }
    EXPECT_EQ(ipv6_to_u(nullptr, nullptr), 0);
}

TEST(Ipv6Text, DigitStringAndRefusalLeavesOutputAlone)
{
    char out[33];
    ASSERT_NE(GetIPv6String(out, "::1"), nullptr);
    EXPECT_STREQ(out, "00000000000000000000000000000001");
    // Three written groups leave five for "::" to fill with zeros; "AB" is padded to 00ab and
    // capitals come out in lower case.
    ASSERT_NE(GetIPv6String(out, "FE80::AB:1"), nullptr);
    EXPECT_STREQ(out, "fe800000000000000000000000ab0001");

    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(GetIPv6String(out, "1::2::3"), nullptr);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[32], 'x');
}

TEST(Ipv6Text, SubnetPrefixCountsEqualLeadingBits)
{
    struct SCase
    {
        const char* a;
        const char* b;
        int bits;
    };
    // For fe80 and fe87 three equal digits give 12 bits, and 0000 against 0111 adds one more: 13.
    // Counting stops at the end of the shorter text (16) or at a character that is no hex digit (8
    // for feZ0).
    const SCase cases[] = {
        {"fe80", "fe81", 15}, {"fe80", "fe88", 12}, {"fe80", "fe8f", 12},   {"fe80", "fe87", 13},
        {"7000", "f000", 0},  {"fe80", "fe80", 16}, {"fe80ab", "fe80", 16}, {"fe80", "feZ0", 8},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetMaxSubnetPrefix(c.a, c.b), c.bits) << c.a << " " << c.b;

    char address[33];
    char gateway[33];
    ASSERT_NE(GetIPv6String(address, "2001:db8::1"), nullptr);
    ASSERT_NE(GetIPv6String(gateway, "2001:db8:0:1::1"), nullptr);
    // Three equal groups give 48 bits, and 0000 against 0001 in the fourth gives 15 more.
    EXPECT_EQ(GetMaxSubnetPrefix(address, gateway), 63);
}
