/*
 * Checks the handshake transform in CEncryptPro: Decode turns a challenge packet into its answer,
 * in place or from raw bytes, and Compare tells whether an answer fits a challenge. The remainders
 * of shEncryptLevel and shEncryptType select one of 5 levels and 3 variants. MakeChallenge builds
 * the packets from two fixed challenges, and the tests check them against a table of known
 * answers, tamper with them, or give them a wrong flag or negative selectors.
 */
#include "CEncryptPro.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

struct Challenge
{
    int32_t nContent;
    std::array<int8_t, 8> sContent;
};

// One positive and one negative number, with bytes of both signs, so that sign handling is tested
// too.
const Challenge kChallenges[] = {
    {0x12345678, {0x41, -0x3e, 0x07, 0x7f, -0x80, 0x33, -0x01, 0x5c}},
    {-0x2468ACE1, {-0x22, 0x11, 0x6a, -0x71, 0x02, -0x45, 0x39, 0x18}},
};

// The challenge member is an index into kChallenges. In the table, levels 0 and 1 leave nContent
// as it was sent and change sContent, levels 2 and 3 do the reverse, and level 4 changes nContent
// and, in all rows but one, sContent as well.
struct KnownAnswer
{
    int level;
    int variant;
    int challenge;
    int32_t nContent;
    std::array<int8_t, 8> sContent;
};

// Worked out apart from this code, from the shape of each level and the shared constants.
const KnownAnswer kKnownAnswers[] = {
    {0, 0, 0, 305419896, {66, 70, 66, 111, 52, 101, 99, 113}},
    {0, 0, 1, -610839777, {87, 66, 115, 70, 121, 70, 68, 86}},
    {0, 1, 0, 305419896, {97, 56, 97, 115, 89, 107, 56, 88}},
    {0, 1, 1, -610839777, {87, 119, 99, 87, 111, 77, 80, 80}},
    {0, 2, 0, 305419896, {97, 40, 97, 121, 89, 119, 75, 70}},
    {0, 2, 1, -610839777, {93, 107, 119, 95, 115, 83, 109, 72}},
    {1, 0, 0, 305419896, {20, -56, 72, -24, 0, 0, 0, 0}},
    {1, 0, 1, -610839777, {112, 48, 32, -96, 64, -64, 64, 0}},
    {1, 1, 0, 305419896, {76, 83, -122, 58, -61, -48, -26, -103}},
    {1, 1, 1, -610839777, {-61, -60, -17, -18, -79, 124, -96, -115}},
    {1, 2, 0, 305419896, {4, -61, 85, 111, 67, 101, -61, 85}},
    {1, 2, 1, -610839777, {99, 11, -31, 11, -97, 105, 123, -123}},
    {2, 0, 0, -567283045, {65, -62, 7, 127, -128, 51, -1, 92}},
    {2, 0, 1, 339432325, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {2, 1, 0, 26372087, {65, -62, 7, 127, -128, 51, -1, 92}},
    {2, 1, 1, 942631761, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {2, 2, 0, 1546200576, {65, -62, 7, 127, -128, 51, -1, 92}},
    {2, 2, 1, 1202603040, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {3, 0, 0, 250655091, {65, -62, 7, 127, -128, 51, -1, 92}},
    {3, 0, 1, 283378648, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {3, 1, 0, -987807627, {65, -62, 7, 127, -128, 51, -1, 92}},
    {3, 1, 1, -300710793, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {3, 2, 0, 599573481, {65, -62, 7, 127, -128, 51, -1, 92}},
    {3, 2, 1, -1232941775, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {4, 0, 0, 250655091, {4, -61, 85, 111, 67, 101, -61, 85}},
    {4, 0, 1, 283378648, {-61, -60, -17, -18, -79, 124, -96, -115}},
    {4, 1, 0, -1966140647, {20, -56, 72, -24, 0, 0, 0, 0}},
    {4, 1, 1, -1775252767, {-34, 17, 106, -113, 2, -69, 57, 24}},
    {4, 2, 0, 599571841, {20, -56, 72, -24, 0, 0, 0, 0}},
    {4, 2, 1, 283378600, {-61, -60, -17, -18, -79, 124, -96, -115}},
};

ENCRYPT_PACKET MakeChallenge(const Challenge& c, int level, int variant, int32_t requestId = 77)
{
    ENCRYPT_PACKET packet{};
    packet.nHeadFlag = Packet_Head_Encrypt;
    packet.nRequestID = requestId;
    packet.nContent = c.nContent;
    std::memcpy(packet.sContent, c.sContent.data(), sizeof(packet.sContent));
    // Selectors far from their remainders, as a client sends them.
    packet.shEncryptType = static_cast<int16_t>(3 * 311 + variant);
    // 3 * 311 is 933, so variant 2 gives 935, and 935 % 3 is 2 again. Level 4 gives 6170 + 4 =
    // 6174, and 6174 % 5 is 4.
    packet.shEncryptLevel = static_cast<int16_t>(5 * 1234 + level);
    return packet;
}

} // namespace

TEST(EncryptPro, KnownAnswerOfEveryLevelAndVariant)
{
    for (const KnownAnswer& expected : kKnownAnswers) {
        SCOPED_TRACE(testing::Message() << "level " << expected.level << " variant " << expected.variant
                                        << " challenge " << expected.challenge);
        ENCRYPT_PACKET packet =
            MakeChallenge(kChallenges[expected.challenge], expected.level, expected.variant);
        const ENCRYPT_PACKET before = packet;
        ASSERT_EQ(CEncryptPro::Decode(&packet), 0);
        EXPECT_EQ(packet.nContent, expected.nContent);
        EXPECT_EQ(0, std::memcmp(packet.sContent, expected.sContent.data(), 8));
        // Only the range of nReserve, 0 to 99, is fixed here, not its value.
        EXPECT_GE(packet.nReserve, 0);
        EXPECT_LT(packet.nReserve, 100);
        EXPECT_EQ(packet.nHeadFlag, before.nHeadFlag);
        EXPECT_EQ(packet.nRequestID, before.nRequestID);
        EXPECT_EQ(packet.shEncryptType, before.shEncryptType);
        EXPECT_EQ(packet.shEncryptLevel, before.shEncryptLevel);
    }
}

TEST(EncryptPro, CompareAcceptsTheAnswerAndRejectsAnyChange)
{
    for (int level = 0; level < 5; ++level) {
        for (int variant = 0; variant < 3; ++variant) {
            for (const Challenge& c : kChallenges) {
                SCOPED_TRACE(testing::Message() << "level " << level << " variant " << variant);
                const ENCRYPT_PACKET challenge = MakeChallenge(c, level, variant);
                ENCRYPT_PACKET answer = challenge;
                ASSERT_EQ(CEncryptPro::Decode(&answer), 0);

                // The copy is taken anew before each Compare, so whatever a call does to it cannot
                // affect the next check.
                ENCRYPT_PACKET copy = challenge;
                EXPECT_TRUE(CEncryptPro::Compare(&answer, &copy));

                // The right content under another request ID must not pass.
                ENCRYPT_PACKET otherId = answer;
                otherId.nRequestID += 1;
                copy = challenge;
                EXPECT_FALSE(CEncryptPro::Compare(&otherId, &copy));

                // Tamper with the field that this level answers in.
                ENCRYPT_PACKET tampered = answer;
                // Levels 0 and 1 answer in sContent; the others, level 4 included, change
                // nContent. Flipping a bit with XOR makes sure that the value differs.
                if (level <= 1)
                    tampered.sContent[3] ^= 0x10;
                else
                    tampered.nContent ^= 0x100;
                copy = challenge;
                EXPECT_FALSE(CEncryptPro::Compare(&tampered, &copy));

                // The challenge itself is no answer (a transform that changes nothing would pass).
                ENCRYPT_PACKET unanswered = challenge;
                copy = challenge;
                EXPECT_FALSE(CEncryptPro::Compare(&unanswered, &copy));
            }
        }
    }
}

// A packet without the encrypt flag must come back with all its bytes unchanged; nReserve is set
// to 1234 so that a stray write to it would show. A null source is refused as well.
TEST(EncryptPro, RefusesWhatIsNoChallenge)
{
    ENCRYPT_PACKET packet = MakeChallenge(kChallenges[0], 2, 1);
    packet.nHeadFlag = Packet_Head_Request;
    packet.nReserve = 1234;
    const ENCRYPT_PACKET before = packet;
    EXPECT_EQ(CEncryptPro::Decode(&packet), -1);
    EXPECT_EQ(0, std::memcmp(&packet, &before, sizeof(packet)));
    EXPECT_EQ(CEncryptPro::Decode(nullptr, &packet), -1);
}

TEST(EncryptPro, NegativeSelectorKeepsTheContentButSetsTheReserve)
{
    // C++ keeps the sign in a remainder: -3 % 5 is -3 and -2 % 3 is -2, so neither equals a level
    // or variant, which count from 0. The first pair has a negative level, the second a negative
    // type, and Decode still returns 0.
    for (const auto& [level, type] : {std::pair<int16_t, int16_t>{-3, 1}, {2, -2}}) {
        ENCRYPT_PACKET packet = MakeChallenge(kChallenges[1], 0, 0);
        packet.shEncryptLevel = level;
        packet.shEncryptType = type;
        // Starts outside 0 to 99, so the range check below proves that Decode wrote it.
        packet.nReserve = -1;
        const ENCRYPT_PACKET before = packet;
        EXPECT_EQ(CEncryptPro::Decode(&packet), 0);
        EXPECT_EQ(packet.nContent, before.nContent);
        EXPECT_EQ(0, std::memcmp(packet.sContent, before.sContent, 8));
        EXPECT_GE(packet.nReserve, 0);
        EXPECT_LT(packet.nReserve, 100);
    }
}

// Both overloads must give the same answer. nReserve is left out of the comparison, since the
// tests fix only its range.
TEST(EncryptPro, DecodeFromBytesMatchesDecodeInPlace)
{
    ENCRYPT_PACKET challenge = MakeChallenge(kChallenges[0], 4, 2);
    char bytes[sizeof(ENCRYPT_PACKET)];
    std::memcpy(bytes, &challenge, sizeof(bytes));
    ENCRYPT_PACKET fromBytes{};
    ASSERT_EQ(CEncryptPro::Decode(bytes, &fromBytes), 0);
    ASSERT_EQ(CEncryptPro::Decode(&challenge), 0);
    EXPECT_EQ(fromBytes.nContent, challenge.nContent);
    EXPECT_EQ(0, std::memcmp(fromBytes.sContent, challenge.sContent, 8));
}

// A selector must leave its level as the remainder by 5 and lie between 0 and 9999. sawLarge is
// collected over all 5 levels, 10000 draws together, and one value of 5000 or more among them is
// enough.
TEST(EncryptPro, LevelSelectorKeepsTheLevelAsRemainder)
{
    bool sawLarge = false;
    for (int level = Encrypt_Level_1; level <= Encrypt_Level_5; ++level) {
        for (int i = 0; i < 2000; ++i) {
            const int16_t selector = CEncryptPro::GenerateRandomLevel(static_cast<Encrypt_Level>(level));
            ASSERT_EQ(selector % 5, level);
            ASSERT_GE(selector, 0);
            ASSERT_LT(selector, 10000);
            sawLarge = sawLarge || selector >= 5000;
        }
    }
    // The doubled half of the range is reached too.
    EXPECT_TRUE(sawLarge);
}
