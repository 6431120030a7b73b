/*
 * Encodes sample contents and reads the encoder's public fields to check how the bytes were split
 * into segments, how many bits they took and which version was chosen. EncodeData takes level,
 * version, extension flag, mask, source and length; version 0 and mask -1 leave the choice to the
 * encoder. One encoder is reused within a test, so a call that returns false can be checked for
 * leaving the previous symbol as it was. Expected bit counts are the sum of the segment headers,
 * the data and the terminator.
 */
#include "QrTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The values are compared with m_byBlockMode and also index the letters in PrintTo, so their order
// must match both.
enum
{
    N = 0,
    A = 1,
    B = 2,
    K = 3
};

struct SSegment
{
    int nMode;
    int nLength;
};

// Copies the block arrays, as the next EncodeData call on the same encoder may overwrite them.
// Only the first m_ncDataBlock entries belong to the current content.
std::vector<SSegment> Segments(const CCQR_Encode& qr)
{
    std::vector<SSegment> segments;
    for (int i = 0; i < qr.m_ncDataBlock; ++i)
        segments.push_back({qr.m_byBlockMode[i], qr.m_nBlockLength[i]});
    return segments;
}

// The vector comparison in EXPECT_EQ finds this operator, and the failure message finds PrintTo,
// through the namespace of SSegment. Both therefore have to stay in the same namespace as the
// type.
bool operator==(const SSegment& a, const SSegment& b)
{
    return a.nMode == b.nMode && a.nLength == b.nLength;
}

void PrintTo(const SSegment& s, std::ostream* os)
{
    *os << "NABK"[s.nMode] << s.nLength;
}

TEST(QrEncode, SegmentsAndVersionsOfTheWrittenExamples)
{
    struct SCase
    {
        const char* name;
        std::string source;
        std::vector<SSegment> segments;
        int ncStreamBits; // data bits plus the terminator that fits
        int nVersion;
    };
    // Eight digits take 4 mode bits, 10 count bits and 10 + 10 + 7 data bits, 41 in all. Short
    // digit runs stay in their neighbours' segment, because each new segment costs another header.
    // Twelve digits between letters do pay: 36 + 54 + 36 = 126 bits, which leaves only 2 of
    // version 1's 128 bits at level M for the terminator. The kanji length counts bytes: 6 bytes
    // are 3 characters of 13 bits.
    const SCase cases[] = {
        {"eight digits", "01234567", {{N, 8}}, 41 + 4, 1},
        {"UUID shape", "ABCDEF12GHIJKLM3456N", {{A, 20}}, 123 + 4, 1},
        {"lower-case letters", std::string(63, 'q'), {{B, 63}}, 516 + 4, 5},
        {"upper-case letters", std::string(63, 'Q'), {{A, 63}}, 360 + 4, 4},
        {"single digits between letters", "a1b2c3", {{B, 6}}, 60 + 4, 1},
        {"digits between letters", "abc123456789012def", {{B, 3}, {N, 12}, {B, 3}}, 126 + 2, 1},
        {"digits around letters", "12AB34", {{A, 6}}, 46 + 4, 1},
        {"kanji", "\x8a\xbf\x8e\x9a\xe0\x40", {{K, 6}}, 51 + 4, 1},
    };
    auto qr = std::make_unique<CCQR_Encode>();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qr->EncodeData(1, 0, true, -1, c.source.data(), static_cast<int>(c.source.size())));
        EXPECT_EQ(Segments(*qr), c.segments);
        EXPECT_EQ(qr->m_ncDataCodeWordBit, c.ncStreamBits);
        EXPECT_EQ(qr->m_nVersion, c.nVersion);
        EXPECT_EQ(qr->m_nSymbleSize, 4 * c.nVersion + 17);
    }
}

TEST(QrEncode, FixedVersionIsKeptOrExtended)
{
    auto qr = std::make_unique<CCQR_Encode>();
    const std::string digits40(40, '7'); // version 2 at level M

    ASSERT_TRUE(qr->EncodeData(1, 0, false, -1, digits40.c_str()));
    // With version 0 the smallest fitting version is taken even though extension is off. The flag
    // matters only when a version is given.
    EXPECT_EQ(qr->m_nVersion, 2);
    EXPECT_EQ(qr->m_ncDataCodeWordBit, 4 + 10 + 134 + 4);

    // Version 10 counts characters in 12 bits.
    ASSERT_TRUE(qr->EncodeData(1, 10, false, -1, digits40.c_str()));
    EXPECT_EQ(qr->m_nVersion, 10);
    EXPECT_EQ(qr->m_nSymbleSize, 57);
    EXPECT_EQ(qr->m_ncDataCodeWordBit, 4 + 12 + 134 + 4);

    const std::string digits80(80, '7'); // version 3 at level M
    const std::string before = QrSymbol(*qr);
    // Eighty digits need 281 bits and do not fit version 1. Without extension the call fails and
    // the version 10 symbol stays; with it the version grows to 3.
    EXPECT_FALSE(qr->EncodeData(1, 1, false, -1, digits80.c_str()));
    EXPECT_EQ(qr->m_nVersion, 10);
    EXPECT_EQ(QrSymbol(*qr), before);
    ASSERT_TRUE(qr->EncodeData(1, 1, true, -1, digits80.c_str()));
    EXPECT_EQ(qr->m_nVersion, 3);
}

TEST(QrEncode, LengthUpToFirstNulWhenNotGiven)
{
    auto qr = std::make_unique<CCQR_Encode>();
    const char source[] = "HELLO\0world";
    ASSERT_TRUE(qr->EncodeData(1, 0, true, -1, source, 0));
    EXPECT_EQ(Segments(*qr), (std::vector<SSegment>{{A, 5}}));
    ASSERT_TRUE(qr->EncodeData(1, 0, true, -1, source, sizeof source - 1));
    // The given length includes the NUL, which needs byte mode. One segment of 11 bytes costs 100
    // bits, while splitting off HELLO would cost 41 + 60 = 101.
    EXPECT_EQ(Segments(*qr), (std::vector<SSegment>{{B, 11}}));
}

TEST(QrEncode, RefusesWhatNoSymbolHoldsAndKeepsTheLastOne)
{
    auto qr = std::make_unique<CCQR_Encode>();
    // Level 3 and mask 5 are set explicitly so that the checks after each refusal can tell them
    // from values of the refused call.
    ASSERT_TRUE(qr->EncodeData(3, 0, true, 5, "KEEP ME"));
    const std::string before = QrSymbol(*qr);

    std::string alternating; // a new segment at every byte
    while (alternating.size() < 20000)
        alternating += "a1";
    struct SCase
    {
        const char* name;
        int nLevel;
        int nVersion;
        bool bAutoExtent;
        int nMask;
        std::string source;
    };
    const SCase cases[] = {
        {"empty", 1, 0, true, -1, ""},
        {"digits past version 40 L", 0, 0, true, -1, std::string(CCQR_Encode::MAX_SOURCE + 1, '5')},
        {"bytes past version 40 L", 0, 0, true, -1, std::string(2954, 'z')},
        {"alternating modes, short", 0, 0, true, -1, alternating.substr(0, 7000)},
        {"alternating modes, long", 0, 40, false, -1, alternating},
        {"digits past version 1 H", 3, 1, false, -1, std::string(18, '5')},
        {"level", 4, 0, true, -1, "A"},
        {"negative level", -1, 0, true, -1, "A"},
        {"version", 1, 41, true, -1, "A"},
        {"mask", 1, 0, true, 8, "A"},
        {"negative mask", 1, 0, true, -2, "A"},
    };
    // The cases run against the same encoder, so a refusal that changed any of this state would
    // also fail the cases after it.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(qr->EncodeData(c.nLevel, c.nVersion, c.bAutoExtent, c.nMask, c.source.data(),
                                    static_cast<int>(c.source.size())));
        EXPECT_EQ(qr->m_nSymbleSize, 21);
        EXPECT_EQ(qr->m_nLevel, 3);
        EXPECT_EQ(qr->m_nMaskingNo, 5);
        EXPECT_EQ(QrSymbol(*qr), before);
    }
    EXPECT_FALSE(qr->EncodeData(1, 0, true, -1, nullptr, 4));
}

TEST(QrEncode, HoldsTheStandardsCapacities)
{
    struct SCase
    {
        int nVersion;
        int ncCapacity[4][3]; // per level L, M, Q, H: digits, alphanumeric characters, bytes
    };
    const SCase cases[] = {
        {1, {{41, 25, 17}, {34, 20, 14}, {27, 16, 11}, {17, 10, 7}}},
        {10, {{652, 395, 271}, {513, 311, 213}, {364, 221, 151}, {288, 174, 119}}},
        {40, {{7089, 4296, 2953}, {5596, 3391, 2331}, {3993, 2420, 1663}, {3057, 1852, 1273}}},
    };
    auto qr = std::make_unique<CCQR_Encode>();
    for (const SCase& c : cases) {
        for (int nLevel = 0; nLevel < 4; ++nLevel) {
            for (int nKind = 0; nKind < 3; ++nKind) {
                SCOPED_TRACE(testing::Message()
                             << "version " << c.nVersion << " level " << nLevel << " kind " << nKind);
                // The kind index is cast straight to EQrKind, so the enum has to keep the order of
                // the table's columns: digits, alphanumeric characters, bytes.
                const QByteArray longest =
                    QrLongestFitting(*qr, static_cast<EQrKind>(nKind), c.nVersion, nLevel);
                EXPECT_EQ(longest.size(), c.ncCapacity[nLevel][nKind]);
            }
        }
    }
    // Version 40 L is filled to its last data codeword.
    const QByteArray full = QrContent(EQrKind::Byte, 2953);
    ASSERT_TRUE(qr->EncodeData(0, 0, true, -1, full.constData(), full.size()));
    EXPECT_EQ(qr->m_nVersion, 40);
    EXPECT_EQ(qr->m_nSymbleSize, 177);
    // 4 mode bits, 16 count bits, 2953 * 8 data bits and a 4-bit terminator make 23648 bits,
    // exactly 2956 codewords, so no padding is left.
    EXPECT_EQ(qr->m_ncDataCodeWordBit, 2956 * 8);
}

} // namespace
