/*
 * Checks the penalty score of a symbol on hand-made module patterns, then uses that score to check
 * the automatic choice of mask. The pattern tests write the size and modules straight into the
 * encoder and call CountPenalty without encoding anything. The mask test encodes each content
 * under all eight masks and expects the automatic choice to match the best of them.
 */
#include "QrTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct SModule
{
    int x;
    int y;
    bool bDark;
};

constexpr int SIZE = 21;

// A checkerboard has no runs, no 2 by 2 blocks, no finder-like line and half its modules dark:
// penalty 0, so each case shows one rule.
void SetCheckerboard(CCQR_Encode& qr, const std::vector<SModule>& changes, bool bTransposed)
{
    // CountPenalty is called with no encoding before it, so the size has to be set here along with
    // the modules.
    qr.m_nSymbleSize = SIZE;
    for (int x = 0; x < SIZE; ++x)
        for (int y = 0; y < SIZE; ++y)
            qr.m_byModuleData[x][y] = (x + y) % 2 == 0 ? 1 : 0;
    // A change sets a colour rather than flipping it. The checkerboard is symmetric, so swapping x
    // and y turns a row case into the same case in a column.
    for (const SModule& m : changes)
        (bTransposed ? qr.m_byModuleData[m.y][m.x] : qr.m_byModuleData[m.x][m.y]) = m.bDark ? 1 : 0;
}

TEST(QrPenalty, WrittenRules)
{
    constexpr bool D = true;
    constexpr bool L = false;
    struct SCase
    {
        const char* name;
        std::vector<SModule> changes;
        int nPenalty;
    };
    // Row 0 starts dark and alternates, so darkening 1 and 3 joins modules 0 to 4 into a run of
    // five, worth 3; each further module adds 1. The finder-like line is dark, light, three dark,
    // light, dark, and costs 40 only with four light modules on one side, where the area outside
    // the symbol counts as light. In the last case the dark module at 11 stretches the closing
    // single dark module to three, so the line no longer matches.
    const std::vector<SCase> cases = {
        {"checkerboard", {}, 0},
        {"run of four", {{1, 0, D}, {3, 0, D}, {4, 0, L}}, 0},
        {"run of five", {{1, 0, D}, {3, 0, D}}, 3},
        {"run of seven", {{1, 0, D}, {3, 0, D}, {5, 0, D}}, 5},
        {"dark 2 by 2 block", {{1, 0, D}, {0, 1, D}}, 3},
        {"light 2 by 2 block", {{0, 0, L}, {1, 1, L}}, 3},
        {"3 by 3 block counts four overlapping blocks", {{1, 0, D}, {0, 1, D}, {2, 1, D}, {1, 2, D}}, 12},
        {"finder-like line, four light before", {{0, 0, L}, {2, 0, L}, {7, 0, D}}, 40},
        {"finder-like line, four light after", {{7, 0, D}, {12, 0, L}, {14, 0, L}, {15, 0, D}}, 40},
        {"finder-like line against the edge", {{3, 0, D}}, 40},
        {"finder-like line, no four light on either side", {{0, 0, L}, {1, 0, D}, {2, 0, L}, {7, 0, D}}, 0},
        {"finder-like line, dark module just after", {{0, 0, L}, {2, 0, L}, {7, 0, D}, {11, 0, D}}, 0},
    };
    auto qr = std::make_unique<CCQR_Encode>();
    for (const SCase& c : cases) {
        for (const bool bTransposed : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (bTransposed ? ", in a column" : ", in a row"));
            SetCheckerboard(*qr, c.changes, bTransposed);
            EXPECT_EQ(qr->CountPenalty(), c.nPenalty);
        }
    }
}

TEST(QrPenalty, OneColourEverywhere)
{
    // 42 runs of 21 (19 each), 400 blocks (3 each), and 10 for every 5 % past half.
    auto qr = std::make_unique<CCQR_Encode>();
    qr->m_nSymbleSize = SIZE;
    for (const int nColour : {0, 1}) {
        for (int x = 0; x < SIZE; ++x)
            for (int y = 0; y < SIZE; ++y)
                qr->m_byModuleData[x][y] = static_cast<std::uint8_t>(nColour);
        // A run of 21 costs 3 + 16 = 19, and 21 rows and 21 columns each hold one. The blocks
        // overlap, giving 20 * 20. Being 50 % away from half makes ten steps of 10, so the total
        // is 2098 for either colour.
        EXPECT_EQ(qr->CountPenalty(), 42 * 19 + 400 * 3 + 100) << "colour " << nColour;
    }
}

TEST(QrPenalty, AutomaticMaskIsTheFirstWithTheLowestPenalty)
{
    struct SCase
    {
        int nLevel;
        int nVersion;
        std::string source;
    };
    const SCase cases[] = {
        {1, 0, "ABCDEF12GHIJKLM3456N"},
        {1, 0, "01234567"},
        {3, 0, "https://example.com/device?id=42"},
        {0, 7, "version information blocks from seven on"},
        {2, 0, std::string(300, 'x') + "0123456789"},
    };
    auto qr = std::make_unique<CCQR_Encode>();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<int> penalties;
        std::vector<std::string> symbols;
        for (int nMask = 0; nMask < 8; ++nMask) {
            ASSERT_TRUE(qr->EncodeData(c.nLevel, c.nVersion, true, nMask, c.source.c_str()));
            EXPECT_EQ(qr->m_nMaskingNo, nMask);
            // The score is read from the modules in the encoder, so it has to be taken before the
            // next mask is encoded.
            penalties.push_back(qr->CountPenalty());
            symbols.push_back(QrSymbol(*qr));
        }
        // The strict comparison keeps the lower mask number when two penalties are equal, and the
        // encoder is held to the same rule.
        int nBest = 0;
        for (int nMask = 1; nMask < 8; ++nMask)
            if (penalties[nMask] < penalties[nBest])
                nBest = nMask;
        ASSERT_TRUE(qr->EncodeData(c.nLevel, c.nVersion, true, -1, c.source.c_str()));
        EXPECT_EQ(qr->m_nMaskingNo, nBest) << testing::PrintToString(penalties);
        // Comparing the whole symbol also catches modules left over from trying the other masks.
        EXPECT_EQ(QrSymbol(*qr), symbols[nBest]);
    }
}

} // namespace
