/*
 * Turns text or bytes into the module matrix of a QR code. EncodeData checks the arguments, has
 * the source split into segments and packed as bits, settles the version, then adds Reed-Solomon
 * codewords block by block and interleaves them. FormatModule draws the fixed patterns first,
 * because the data bits flow around whatever is marked as a function module, and then applies mask
 * and format bits. The steps hand their results on through member buffers, so their order matters
 * and an object holds one symbol at a time.
 */
#include "qrcode/CCQR_Encode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Tags for the segment tables. The mode indicators written into the bit stream are other numbers:
// 1, 2, 4 and 8, in this order.
enum
{
    QR_MODE_NUMERAL = 0,
    QR_MODE_ALPHABET = 1,
    QR_MODE_8BIT = 2,
    QR_MODE_KANJI = 3
};

struct tagRS_BLOCKINFO
{
    int ncRSBlock;
    int ncAllCodeWord;
    int ncDataCodeWord;
};

// The block groups must add up to the totals, since EncodeData fills its buffers from them.
// Version 5 at level Q has 2 * 15 + 2 * 16 = 62 data codewords and 2 * 33 + 2 * 34 = 134 in total.
struct tagQR_VERSIONINFO
{
    int nVersionNo;
    int ncAllCodeWord;
    int ncDataCodeWord[4];
    int ncAlignPoint;
    int nAlignPoint[6];
    tagRS_BLOCKINFO RS_BlockInfo1[4];
    tagRS_BLOCKINFO RS_BlockInfo2[4];
};

// Per version: total codewords, data codewords per level L, M, Q, H, alignment centres other than 6,
// and per level the two groups of error correction blocks (blocks, codewords, of which data).
// clang-format off
constexpr tagQR_VERSIONINFO QR_VersonInfo[41] = {
    {0, 0, {0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {1, 26, {19, 16, 13, 9}, 0, {0, 0, 0, 0, 0, 0}, {{1, 26, 19}, {1, 26, 16}, {1, 26, 13}, {1, 26, 9}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {2, 44, {34, 28, 22, 16}, 1, {18, 0, 0, 0, 0, 0}, {{1, 44, 34}, {1, 44, 28}, {1, 44, 22}, {1, 44, 16}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {3, 70, {55, 44, 34, 26}, 1, {22, 0, 0, 0, 0, 0}, {{1, 70, 55}, {1, 70, 44}, {2, 35, 17}, {2, 35, 13}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {4, 100, {80, 64, 48, 36}, 1, {26, 0, 0, 0, 0, 0}, {{1, 100, 80}, {2, 50, 32}, {2, 50, 24}, {4, 25, 9}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {5, 134, {108, 86, 62, 46}, 1, {30, 0, 0, 0, 0, 0}, {{1, 134, 108}, {2, 67, 43}, {2, 33, 15}, {2, 33, 11}}, {{0, 0, 0}, {0, 0, 0}, {2, 34, 16}, {2, 34, 12}}},
    {6, 172, {136, 108, 76, 60}, 1, {34, 0, 0, 0, 0, 0}, {{2, 86, 68}, {4, 43, 27}, {4, 43, 19}, {4, 43, 15}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {7, 196, {156, 124, 88, 66}, 2, {22, 38, 0, 0, 0, 0}, {{2, 98, 78}, {4, 49, 31}, {2, 32, 14}, {4, 39, 13}}, {{0, 0, 0}, {0, 0, 0}, {4, 33, 15}, {1, 40, 14}}},
    {8, 242, {194, 154, 110, 86}, 2, {24, 42, 0, 0, 0, 0}, {{2, 121, 97}, {2, 60, 38}, {4, 40, 18}, {4, 40, 14}}, {{0, 0, 0}, {2, 61, 39}, {2, 41, 19}, {2, 41, 15}}},
    {9, 292, {232, 182, 132, 100}, 2, {26, 46, 0, 0, 0, 0}, {{2, 146, 116}, {3, 58, 36}, {4, 36, 16}, {4, 36, 12}}, {{0, 0, 0}, {2, 59, 37}, {4, 37, 17}, {4, 37, 13}}},
    {10, 346, {274, 216, 154, 122}, 2, {28, 50, 0, 0, 0, 0}, {{2, 86, 68}, {4, 69, 43}, {6, 43, 19}, {6, 43, 15}}, {{2, 87, 69}, {1, 70, 44}, {2, 44, 20}, {2, 44, 16}}},
    {11, 404, {324, 254, 180, 140}, 2, {30, 54, 0, 0, 0, 0}, {{4, 101, 81}, {1, 80, 50}, {4, 50, 22}, {3, 36, 12}}, {{0, 0, 0}, {4, 81, 51}, {4, 51, 23}, {8, 37, 13}}},
    {12, 466, {370, 290, 206, 158}, 2, {32, 58, 0, 0, 0, 0}, {{2, 116, 92}, {6, 58, 36}, {4, 46, 20}, {7, 42, 14}}, {{2, 117, 93}, {2, 59, 37}, {6, 47, 21}, {4, 43, 15}}},
    {13, 532, {428, 334, 244, 180}, 2, {34, 62, 0, 0, 0, 0}, {{4, 133, 107}, {8, 59, 37}, {8, 44, 20}, {12, 33, 11}}, {{0, 0, 0}, {1, 60, 38}, {4, 45, 21}, {4, 34, 12}}},
    {14, 581, {461, 365, 261, 197}, 3, {26, 46, 66, 0, 0, 0}, {{3, 145, 115}, {4, 64, 40}, {11, 36, 16}, {11, 36, 12}}, {{1, 146, 116}, {5, 65, 41}, {5, 37, 17}, {5, 37, 13}}},
    {15, 655, {523, 415, 295, 223}, 3, {26, 48, 70, 0, 0, 0}, {{5, 109, 87}, {5, 65, 41}, {5, 54, 24}, {11, 36, 12}}, {{1, 110, 88}, {5, 66, 42}, {7, 55, 25}, {7, 37, 13}}},
    {16, 733, {589, 453, 325, 253}, 3, {26, 50, 74, 0, 0, 0}, {{5, 122, 98}, {7, 73, 45}, {15, 43, 19}, {3, 45, 15}}, {{1, 123, 99}, {3, 74, 46}, {2, 44, 20}, {13, 46, 16}}},
    {17, 815, {647, 507, 367, 283}, 3, {30, 54, 78, 0, 0, 0}, {{1, 135, 107}, {10, 74, 46}, {1, 50, 22}, {2, 42, 14}}, {{5, 136, 108}, {1, 75, 47}, {15, 51, 23}, {17, 43, 15}}},
    {18, 901, {721, 563, 397, 313}, 3, {30, 56, 82, 0, 0, 0}, {{5, 150, 120}, {9, 69, 43}, {17, 50, 22}, {2, 42, 14}}, {{1, 151, 121}, {4, 70, 44}, {1, 51, 23}, {19, 43, 15}}},
    {19, 991, {795, 627, 445, 341}, 3, {30, 58, 86, 0, 0, 0}, {{3, 141, 113}, {3, 70, 44}, {17, 47, 21}, {9, 39, 13}}, {{4, 142, 114}, {11, 71, 45}, {4, 48, 22}, {16, 40, 14}}},
    {20, 1085, {861, 669, 485, 385}, 3, {34, 62, 90, 0, 0, 0}, {{3, 135, 107}, {3, 67, 41}, {15, 54, 24}, {15, 43, 15}}, {{5, 136, 108}, {13, 68, 42}, {5, 55, 25}, {10, 44, 16}}},
    {21, 1156, {932, 714, 512, 406}, 4, {28, 50, 72, 94, 0, 0}, {{4, 144, 116}, {17, 68, 42}, {17, 50, 22}, {19, 46, 16}}, {{4, 145, 117}, {0, 0, 0}, {6, 51, 23}, {6, 47, 17}}},
    {22, 1258, {1006, 782, 568, 442}, 4, {26, 50, 74, 98, 0, 0}, {{2, 139, 111}, {17, 74, 46}, {7, 54, 24}, {34, 37, 13}}, {{7, 140, 112}, {0, 0, 0}, {16, 55, 25}, {0, 0, 0}}},
    {23, 1364, {1094, 860, 614, 464}, 4, {30, 54, 78, 102, 0, 0}, {{4, 151, 121}, {4, 75, 47}, {11, 54, 24}, {16, 45, 15}}, {{5, 152, 122}, {14, 76, 48}, {14, 55, 25}, {14, 46, 16}}},
    {24, 1474, {1174, 914, 664, 514}, 4, {28, 54, 80, 106, 0, 0}, {{6, 147, 117}, {6, 73, 45}, {11, 54, 24}, {30, 46, 16}}, {{4, 148, 118}, {14, 74, 46}, {16, 55, 25}, {2, 47, 17}}},
    {25, 1588, {1276, 1000, 718, 538}, 4, {32, 58, 84, 110, 0, 0}, {{8, 132, 106}, {8, 75, 47}, {7, 54, 24}, {22, 45, 15}}, {{4, 133, 107}, {13, 76, 48}, {22, 55, 25}, {13, 46, 16}}},
    {26, 1706, {1370, 1062, 754, 596}, 4, {30, 58, 86, 114, 0, 0}, {{10, 142, 114}, {19, 74, 46}, {28, 50, 22}, {33, 46, 16}}, {{2, 143, 115}, {4, 75, 47}, {6, 51, 23}, {4, 47, 17}}},
    {27, 1828, {1468, 1128, 808, 628}, 4, {34, 62, 90, 118, 0, 0}, {{8, 152, 122}, {22, 73, 45}, {8, 53, 23}, {12, 45, 15}}, {{4, 153, 123}, {3, 74, 46}, {26, 54, 24}, {28, 46, 16}}},
    {28, 1921, {1531, 1193, 871, 661}, 5, {26, 50, 74, 98, 122, 0}, {{3, 147, 117}, {3, 73, 45}, {4, 54, 24}, {11, 45, 15}}, {{10, 148, 118}, {23, 74, 46}, {31, 55, 25}, {31, 46, 16}}},
    {29, 2051, {1631, 1267, 911, 701}, 5, {30, 54, 78, 102, 126, 0}, {{7, 146, 116}, {21, 73, 45}, {1, 53, 23}, {19, 45, 15}}, {{7, 147, 117}, {7, 74, 46}, {37, 54, 24}, {26, 46, 16}}},
    {30, 2185, {1735, 1373, 985, 745}, 5, {26, 52, 78, 104, 130, 0}, {{5, 145, 115}, {19, 75, 47}, {15, 54, 24}, {23, 45, 15}}, {{10, 146, 116}, {10, 76, 48}, {25, 55, 25}, {25, 46, 16}}},
    {31, 2323, {1843, 1455, 1033, 793}, 5, {30, 56, 82, 108, 134, 0}, {{13, 145, 115}, {2, 74, 46}, {42, 54, 24}, {23, 45, 15}}, {{3, 146, 116}, {29, 75, 47}, {1, 55, 25}, {28, 46, 16}}},
    {32, 2465, {1955, 1541, 1115, 845}, 5, {34, 60, 86, 112, 138, 0}, {{17, 145, 115}, {10, 74, 46}, {10, 54, 24}, {19, 45, 15}}, {{0, 0, 0}, {23, 75, 47}, {35, 55, 25}, {35, 46, 16}}},
    {33, 2611, {2071, 1631, 1171, 901}, 5, {30, 58, 86, 114, 142, 0}, {{17, 145, 115}, {14, 74, 46}, {29, 54, 24}, {11, 45, 15}}, {{1, 146, 116}, {21, 75, 47}, {19, 55, 25}, {46, 46, 16}}},
    {34, 2761, {2191, 1725, 1231, 961}, 5, {34, 62, 90, 118, 146, 0}, {{13, 145, 115}, {14, 74, 46}, {44, 54, 24}, {59, 46, 16}}, {{6, 146, 116}, {23, 75, 47}, {7, 55, 25}, {1, 47, 17}}},
    {35, 2876, {2306, 1812, 1286, 986}, 6, {30, 54, 78, 102, 126, 150}, {{12, 151, 121}, {12, 75, 47}, {39, 54, 24}, {22, 45, 15}}, {{7, 152, 122}, {26, 76, 48}, {14, 55, 25}, {41, 46, 16}}},
    {36, 3034, {2434, 1914, 1354, 1054}, 6, {24, 50, 76, 102, 128, 154}, {{6, 151, 121}, {6, 75, 47}, {46, 54, 24}, {2, 45, 15}}, {{14, 152, 122}, {34, 76, 48}, {10, 55, 25}, {64, 46, 16}}},
    {37, 3196, {2566, 1992, 1426, 1096}, 6, {28, 54, 80, 106, 132, 158}, {{17, 152, 122}, {29, 74, 46}, {49, 54, 24}, {24, 45, 15}}, {{4, 153, 123}, {14, 75, 47}, {10, 55, 25}, {46, 46, 16}}},
    {38, 3362, {2702, 2102, 1502, 1142}, 6, {32, 58, 84, 110, 136, 162}, {{4, 152, 122}, {13, 74, 46}, {48, 54, 24}, {42, 45, 15}}, {{18, 153, 123}, {32, 75, 47}, {14, 55, 25}, {32, 46, 16}}},
    {39, 3532, {2812, 2216, 1582, 1222}, 6, {26, 54, 82, 110, 138, 166}, {{20, 147, 117}, {40, 75, 47}, {43, 54, 24}, {10, 45, 15}}, {{4, 148, 118}, {7, 76, 48}, {22, 55, 25}, {67, 46, 16}}},
    {40, 3706, {2956, 2334, 1666, 1276}, 6, {30, 58, 86, 114, 142, 170}, {{19, 148, 118}, {18, 75, 47}, {34, 54, 24}, {20, 45, 15}}, {{6, 149, 119}, {31, 76, 48}, {34, 55, 25}, {61, 46, 16}}},
};
// clang-format on

constexpr int nIndicatorLenNumeral[3] = {10, 12, 14};
// Like the numeral widths above, indexed by VersionGroup. As the width of the length field depends
// on the group, bits packed for one group may not be readable in a symbol of another.
constexpr int nIndicatorLenAlphabet[3] = {9, 11, 13};
constexpr int nIndicatorLen8Bit[3] = {8, 16, 16};
constexpr int nIndicatorLenKanji[3] = {8, 10, 12};

// One number per pattern row, with the leftmost module in the highest of the 7 or 5 bits used.
constexpr std::uint8_t byFinderRows[7] = {127, 65, 93, 93, 93, 65, 127};
constexpr std::uint8_t byAlignmentRows[5] = {31, 17, 21, 17, 31};

// Flags of a module while the symbol is being built. The function bit reserves a module, so
// neither data nor masks touch it.
constexpr std::uint8_t MODULE_FUNCTION = 0x20;
constexpr std::uint8_t MODULE_FUNCTION_DARK = 0x30;
// The unmasked data bit has a flag of its own, so a mask can be replaced by another without
// placing the data again.
constexpr std::uint8_t MODULE_DATA = 0x02;
constexpr std::uint8_t MODULE_MASKED = 0x01;
// A test mask, not a state: it matches a dark function module (0x10) as well as a data module that
// is dark after masking (0x01).
constexpr std::uint8_t MODULE_DARK = 0x11;

// Powers of 2 in the 256-element field and their logarithms, which turn a multiplication into an
// addition of exponents.
struct tagGALOIS
{
    std::uint8_t byExpToInt[256];
    std::uint8_t byIntToExp[256];
};

// Runs through the 255 non-zero field elements once by repeated doubling. Zero has no logarithm;
// its entry stays 0 and must not be used.
constexpr tagGALOIS MakeGalois()
{
    tagGALOIS gf{};
    int nValue = 1;
    for (int i = 0; i < 255; ++i) {
        gf.byExpToInt[i] = static_cast<std::uint8_t>(nValue);
        gf.byIntToExp[nValue] = static_cast<std::uint8_t>(i);
        nValue <<= 1;
        // Brings a value that has outgrown 8 bits back into the field: doubling 128 gives 0x100,
        // which becomes 0x1D, so exponent 8 stands for 29.
        if (nValue & 0x100)
            nValue ^= 0x11D;
    }
    gf.byExpToInt[255] = gf.byExpToInt[0];
    return gf;
}

constexpr tagGALOIS GF = MakeGalois();

// Zero needs its own case because it has no exponent. Otherwise exponents add modulo 255: 2 * 128
// has exponents 1 + 7 = 8, which gives 29.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return GF.byExpToInt[(GF.byIntToExp[a] + GF.byIntToExp[b]) % 255];
}

// No block of any version carries more than 30 error correction codewords.
constexpr int MAX_RSCODEWORD = 30;

struct tagRS_GENERATORS
{
    // Generator with roots a^0 to a^(n-1), coefficients after the leading 1, highest degree first.
    std::uint8_t byRSPoly[MAX_RSCODEWORD + 1][MAX_RSCODEWORD];
};

// Builds the generator for n codewords by multiplying n factors (x + 2^i) together. For n = 2 the
// product is x^2 + 3x + 2, and 3, 2 are stored without the leading 1.
constexpr tagRS_GENERATORS MakeGenerators()
{
    tagRS_GENERATORS gen{};
    for (int n = 1; n <= MAX_RSCODEWORD; ++n) {
        std::uint8_t byPoly[MAX_RSCODEWORD + 1] = {1};
        // The inner loop runs downwards so that byPoly[k - 1] is still the coefficient from before
        // this factor; upwards it would be multiplied twice.
        for (int i = 0; i < n; ++i)
            for (int k = i + 1; k >= 1; --k)
                byPoly[k] ^= Multiply(byPoly[k - 1], GF.byExpToInt[i]);
        for (int k = 0; k < n; ++k)
            gen.byRSPoly[n][k] = byPoly[k + 1];
    }
    return gen;
}

constexpr tagRS_GENERATORS RS = MakeGenerators();

// Index into the length field tables: versions up to 9, 10 to 26, and from 27 on. Version 0, the
// request for automatic choice, lands in group 0, so that search starts at the smallest symbols.
constexpr int VersionGroup(int nVersion)
{
    return nVersion >= 27 ? 2 : nVersion >= 10 ? 1 : 0;
}

// Size in bits of a segment with its mode indicator, length field and data. ncData counts source
// bytes, so a kanji segment has half as many characters. The segmentation compares these sums,
// which must therefore match what EncodeSourceData writes.
int GetBitLength(int nMode, int ncData, int nVerGroup)
{
    switch (nMode) {
    case QR_MODE_NUMERAL:
        // Three digits take 10 bits, a rest of two takes 7 and a single one 4. Eight digits in
        // group 0 need 4 + 10 + 20 + 7 = 41 bits.
        return 4 + nIndicatorLenNumeral[nVerGroup] + 10 * (ncData / 3) +
               (ncData % 3 == 1   ? 4
                : ncData % 3 == 2 ? 7
                                  : 0);
    case QR_MODE_ALPHABET:
        return 4 + nIndicatorLenAlphabet[nVerGroup] + 11 * (ncData / 2) + 6 * (ncData % 2);
    case QR_MODE_8BIT:
        return 4 + nIndicatorLen8Bit[nVerGroup] + 8 * ncData;
    default:
        return 4 + nIndicatorLenKanji[nVerGroup] + 13 * (ncData / 2);
    }
}

// Digits that fit the version at the level: the longest input any symbol of it can hold.
int NumeralCapacity(int nVersion, int nLevel)
{
    // Version 1 at level L has 8 * 19 - 4 - 10 = 138 bits for digits. That is 13 groups of three
    // and 8 bits left, enough for two more digits: 41 in all.
    const int ncBits =
        8 * QR_VersonInfo[nVersion].ncDataCodeWord[nLevel] - 4 - nIndicatorLenNumeral[VersionGroup(nVersion)];
    const int nRest = ncBits % 10;
    return 3 * (ncBits / 10) + (nRest >= 7 ? 2 : nRest >= 4 ? 1 : 0);
}

bool IsNumeralData(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Value of a character in the alphanumeric mode: digits 0 to 9, capitals 10 to 35, the symbols
// from 36 to 44 in the order of the string. Lower case and other bytes give -1, which
// IsAlphabetData uses as its test.
int AlphabetToBinaly(std::uint8_t c)
{
    if (IsNumeralData(c))
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    constexpr char szSymbols[] = " $%*+-./:";
    for (int i = 0; szSymbols[i] != 0; ++i)
        if (c == static_cast<std::uint8_t>(szSymbols[i]))
            return 36 + i;
    return -1;
}

bool IsAlphabetData(std::uint8_t c)
{
    return AlphabetToBinaly(c) >= 0;
}

// Tests whether two bytes lie in the Shift-JIS double-byte ranges that the 13-bit kanji mode can
// hold. The text's real encoding isn't known here; the byte values alone decide.
bool IsKanjiData(std::uint8_t c1, std::uint8_t c2)
{
    if (!((c1 >= 0x81 && c1 <= 0x9F) || (c1 >= 0xE0 && c1 <= 0xEB)) || c2 < 0x40)
        return false;
    return !((c1 == 0x9F && c2 > 0xFC) || (c1 == 0xEB && c2 > 0xBF));
}

// Packs a pair from the two ranges into one gapless number, with 0xC0 second-byte values per first
// byte. 0x8254 has offset 0x114, so 1 * 192 + 20 = 212; the last accepted pair, 0xEBBF, gives 8191
// and just fits 13 bits.
int KanjiToBinaly(int wChar)
{
    const int wOffset = wChar - (wChar <= 0x9FFC ? 0x8140 : 0xC140);
    return (wOffset >> 8) * 0xC0 + (wOffset & 0xFF);
}

} // namespace

// Version 0 asks for the smallest version that fits; with bAutoExtent a given version may grow,
// without it too long a source is refused. Masking number -1 lets FormatModule choose. A refusal
// comes before the finished symbol's members are changed, though the segment tables and the bit
// buffer may already be overwritten.
bool CCQR_Encode::EncodeData(int nLevel, int nVersion, bool bAutoExtent, int nMaskingNo,
                             const char* lpsSource, int ncSource)
{
    if (nLevel < 0 || nLevel > 3 || nVersion < 0 || nVersion > 40 || nMaskingNo < -1 || nMaskingNo > 7 ||
        lpsSource == nullptr)
        return false;
    // Without a positive length the source must end in a zero byte. With one, zero bytes inside
    // the source are encoded like others.
    const std::size_t ncLength = ncSource > 0 ? static_cast<std::size_t>(ncSource) : std::strlen(lpsSource);
    // Refused before segmenting, so no input can run past the segment tables.
    const int nMaxVersion = nVersion == 0 || bAutoExtent ? 40 : nVersion;
    if (ncLength == 0 || ncLength > static_cast<std::size_t>(NumeralCapacity(nMaxVersion, nLevel)))
        return false;
    const auto* lpbySource = reinterpret_cast<const std::uint8_t*>(lpsSource);

    // Besides finding the version, this leaves the packed bits in m_byDataCodeWord and their count
    // in m_ncDataCodeWordBit, which the steps below continue from.
    const int nFitVersion = GetEncodeVersion(nVersion, nLevel, lpbySource, static_cast<int>(ncLength));
    if (nFitVersion == 0)
        return false;
    int nEncodeVersion = nVersion;
    // The fit may be smaller than the requested version, which is then kept. Both are in the same
    // version group in that case, so the length fields of the packed bits are still right.
    if (nVersion == 0 || nFitVersion > nVersion) {
        if (nVersion != 0 && !bAutoExtent)
            return false;
        nEncodeVersion = nFitVersion;
    }

    const tagQR_VERSIONINFO& info = QR_VersonInfo[nEncodeVersion];
    const int ncDataCodeWord = info.ncDataCodeWord[nLevel];
    // The terminator is four zero bits, or fewer when the data leaves less room: with 150 of 152
    // bits used, two are written.
    const int ncTerminator = std::min(4, ncDataCodeWord * 8 - m_ncDataCodeWordBit);
    if (ncTerminator > 0)
        SetBitStream(0, ncTerminator);
    std::uint8_t byPad = 0xEC;
    // Padding starts at the first untouched byte; the zero bits before it complete the last data
    // byte. The XOR switches between 0xEC and 0x11.
    for (int i = (m_ncDataCodeWordBit + 7) / 8; i < ncDataCodeWord; ++i, byPad ^= 0xEC ^ 0x11)
        m_byDataCodeWord[i] = byPad;

    const tagRS_BLOCKINFO& group1 = info.RS_BlockInfo1[nLevel];
    const tagRS_BLOCKINFO& group2 = info.RS_BlockInfo2[nLevel];
    const int ncBlock = group1.ncRSBlock + group2.ncRSBlock;
    // Taken from the first group for both, since the two groups of a level differ in data length
    // but not in the number of error correction codewords.
    const int ncRSCodeWord = group1.ncAllCodeWord - group1.ncDataCodeWord;
    m_ncAllCodeWord = info.ncAllCodeWord;
    std::memset(m_byAllCodeWord, 0, sizeof m_byAllCodeWord);
    int nDataPos = 0;
    // Data is read block after block but stored interleaved: first codeword of each block, then
    // the second ones, and so on. Error correction codewords follow in the same manner behind the
    // data.
    for (int b = 0; b < ncBlock; ++b) {
        const int ncBlockData = b < group1.ncRSBlock ? group1.ncDataCodeWord : group2.ncDataCodeWord;
        for (int k = 0; k < ncBlockData; ++k) {
            // Blocks of the second group are one data codeword longer, and these extras close the
            // data part. At version 5, level Q, blocks 2 and 3 put theirs at 15 * 4 + 2 - 2 = 60
            // and at 61, the last of 62 places.
            const int nPos = k < group1.ncDataCodeWord
                                 ? k * ncBlock + b
                                 : group1.ncDataCodeWord * ncBlock + b - group1.ncRSBlock;
            m_byAllCodeWord[nPos] = m_byDataCodeWord[nDataPos + k];
        }
        // GetRSCodeWord needs the block at the front and zeros behind it; remains of the previous
        // block would enter the division.
        std::memset(m_byRSWork, 0, sizeof m_byRSWork);
        std::memcpy(m_byRSWork, m_byDataCodeWord + nDataPos, ncBlockData);
        GetRSCodeWord(ncBlockData, ncRSCodeWord);
        for (int k = 0; k < ncRSCodeWord; ++k)
            m_byAllCodeWord[ncDataCodeWord + k * ncBlock + b] = m_byRSWork[k];
        nDataPos += ncBlockData;
    }

    m_nLevel = nLevel;
    m_nVersion = nEncodeVersion;
    m_bAutoExtent = bAutoExtent;
    m_nMaskingNo = nMaskingNo;
    // Version 1 has 21 modules a side, and each further version adds 4. FormatModule reads this
    // and the members above, so they are set before the call.
    m_nSymbleSize = nEncodeVersion * 4 + 17;
    FormatModule();
    return true;
}

// Packs the source for one version group at a time and returns the first version of that group
// with room for it, or 0. It begins with the group of nVersion, not with nVersion itself, so the
// result can be the smaller one.
int CCQR_Encode::GetEncodeVersion(int nVersion, int nLevel, const std::uint8_t* lpbySource, int ncLength)
{
    constexpr int nGroupFirst[3] = {1, 10, 27};
    constexpr int nGroupLast[3] = {9, 26, 40};
    for (int nGroup = VersionGroup(nVersion); nGroup < 3; ++nGroup) {
        // Segments are worked out anew per group, because wider length fields change which split
        // is shortest and also the bits themselves.
        if (!EncodeSourceData(lpbySource, ncLength, nGroup))
            continue;
        // A partly used codeword counts in full: 41 bits need 6.
        const int ncNeeded = (m_ncDataCodeWordBit + 7) / 8;
        for (int v = nGroupFirst[nGroup]; v <= nGroupLast[nGroup]; ++v)
            if (QR_VersonInfo[v].ncDataCodeWord[nLevel] >= ncNeeded)
                return v;
    }
    return 0;
}

int CCQR_Encode::BlockBits(int nIndex, int nVerGroup) const
{
    return GetBitLength(m_byBlockMode[nIndex], m_nBlockLength[nIndex], nVerGroup);
}

// Merges a block with the one behind it and closes the gap in both tables. The merged block keeps
// the mode of nIndex, so callers set that first where it has to change. A block must exist at
// nIndex + 1.
void CCQR_Encode::JoinBlock(int nIndex)
{
    m_nBlockLength[nIndex] += m_nBlockLength[nIndex + 1];
    // Number of blocks behind the pair, 0 if the pair is last. With 4 blocks and nIndex 1 it is 4
    // - 1 - 2 = 1.
    const int ncMove = m_ncDataBlock - nIndex - 2;
    std::memmove(m_byBlockMode + nIndex + 1, m_byBlockMode + nIndex + 2, ncMove * sizeof m_byBlockMode[0]);
    std::memmove(m_nBlockLength + nIndex + 1, m_nBlockLength + nIndex + 2, ncMove * sizeof m_nBlockLength[0]);
    --m_ncDataBlock;
}

// First splits the source into runs of the densest mode for each character, then merges neighbours
// wherever the shared header saves more bits than the denser mode. Lengths are kept in source
// bytes and their sum stays ncLength, so EncodeSourceData can walk the source by them.
void CCQR_Encode::SegmentSource(const std::uint8_t* lpbySource, int ncLength, int nVerGroup)
{
    m_ncDataBlock = 0;
    for (int i = 0; i < ncLength;) {
        std::uint8_t byMode = QR_MODE_8BIT;
        int ncChar = 1;
        // The pair test comes first because a second byte may by itself look like a letter or
        // symbol. A first byte at the very end has no partner and falls to another mode.
        if (i + 1 < ncLength && IsKanjiData(lpbySource[i], lpbySource[i + 1])) {
            byMode = QR_MODE_KANJI;
            ncChar = 2;
        } else if (IsNumeralData(lpbySource[i])) {
            byMode = QR_MODE_NUMERAL;
        } else if (IsAlphabetData(lpbySource[i])) {
            byMode = QR_MODE_ALPHABET;
        }
        // A block is opened when the mode changes, so at this point neighbours differ in mode.
        if (m_ncDataBlock == 0 || m_byBlockMode[m_ncDataBlock - 1] != byMode) {
            m_byBlockMode[m_ncDataBlock] = byMode;
            m_nBlockLength[m_ncDataBlock++] = 0;
        }
        m_nBlockLength[m_ncDataBlock - 1] += ncChar;
        i += ncChar;
    }

    // A numeric run beside an alphanumeric one is cheaper as one alphanumeric segment, or inside a
    // neighbouring 8-bit segment.
    int i = 0;
    while (i + 1 < m_ncDataBlock) {
        const int nMode = m_byBlockMode[i];
        const int nNext = m_byBlockMode[i + 1];
        // Pairs other than digits beside alphanumerics are left for the second pass.
        if (!((nMode == QR_MODE_NUMERAL && nNext == QR_MODE_ALPHABET) ||
              (nMode == QR_MODE_ALPHABET && nNext == QR_MODE_NUMERAL))) {
            ++i;
            continue;
        }
        // "12AB" in group 0 costs 21 + 24 = 45 bits as two segments but 35 as one, so it is
        // joined. Fifteen digits before a single "A" cost 64 + 19 = 83 against 101 and stay apart.
        const int nJoined =
            GetBitLength(QR_MODE_ALPHABET, m_nBlockLength[i] + m_nBlockLength[i + 1], nVerGroup);
        if (BlockBits(i, nVerGroup) + BlockBits(i + 1, nVerGroup) <= nJoined) {
            ++i;
            continue;
        }
        // Bits needed if the first block of the pair goes into the 8-bit segment before it; -1
        // means there is none or it would cost more than the alphanumeric join.
        int nFront = -1;
        if (i > 0 && m_byBlockMode[i - 1] == QR_MODE_8BIT) {
            const int nBits =
                GetBitLength(QR_MODE_8BIT, m_nBlockLength[i - 1] + m_nBlockLength[i], nVerGroup) +
                BlockBits(i + 1, nVerGroup);
            // The 8-bit segment's own cost is added to the other side, so both sums cover the same
            // three blocks.
            if (nBits <= nJoined + BlockBits(i - 1, nVerGroup))
                nFront = nBits;
        }
        // The same trial for the second block of the pair and an 8-bit segment behind it.
        int nBehind = -1;
        if (i + 2 < m_ncDataBlock && m_byBlockMode[i + 2] == QR_MODE_8BIT) {
            const int nBits =
                BlockBits(i, nVerGroup) +
                GetBitLength(QR_MODE_8BIT, m_nBlockLength[i + 1] + m_nBlockLength[i + 2], nVerGroup);
            if (nBits <= nJoined + BlockBits(i + 2, nVerGroup))
                nBehind = nBits;
        }
        if (nFront >= 0 && (nBehind < 0 || nFront < nBehind)) {
            // The 8-bit block is the left one here and passes its mode on. Index i now refers to
            // the former second block.
            JoinBlock(i - 1);
        } else if (nBehind >= 0) {
            // JoinBlock keeps the left mode, so the block has to become 8-bit before it takes in
            // the one behind.
            m_byBlockMode[i + 1] = QR_MODE_8BIT;
            JoinBlock(i + 1);
        } else {
            // Alphanumeric neighbours on both sides are taken in as well, so that two blocks of
            // that mode don't end up side by side. The join behind goes first, since joining
            // shifts the later indices.
            if (i + 2 < m_ncDataBlock && m_byBlockMode[i + 2] == QR_MODE_ALPHABET)
                JoinBlock(i + 1);
            m_byBlockMode[i] = QR_MODE_ALPHABET;
            JoinBlock(i);
            if (i > 0 && m_byBlockMode[i - 1] == QR_MODE_ALPHABET)
                JoinBlock(i - 1);
        }
    }

    // Short segments cost more in headers than they save: fold them into 8-bit neighbours.
    const int nHeader8Bit = 4 + nIndicatorLen8Bit[nVerGroup];
    i = 0;
    while (i + 1 < m_ncDataBlock) {
        const bool bFront8Bit = i > 0 && m_byBlockMode[i - 1] == QR_MODE_8BIT;
        const bool bBehind8Bit = i + 2 < m_ncDataBlock && m_byBlockMode[i + 2] == QR_MODE_8BIT;
        int nJoined = GetBitLength(QR_MODE_8BIT, m_nBlockLength[i] + m_nBlockLength[i + 1], nVerGroup);
        // Joining both blocks can swallow an 8-bit segment on either side, and each one swallowed
        // takes its header off the price.
        nJoined -= (bFront8Bit ? nHeader8Bit : 0) + (bBehind8Bit ? nHeader8Bit : 0);
        // "A" followed by "b" costs 19 + 20 = 39 bits in group 0, but 28 as one 8-bit segment of
        // two bytes.
        if (BlockBits(i, nVerGroup) + BlockBits(i + 1, nVerGroup) <= nJoined) {
            ++i;
            continue;
        }
        if (bFront8Bit) {
            JoinBlock(i - 1);
            // The first block of the pair is now part of the 8-bit segment before it, so the index
            // follows; i + 1 is again the second block of the pair.
            --i;
        }
        if (i + 2 < m_ncDataBlock && m_byBlockMode[i + 2] == QR_MODE_8BIT)
            JoinBlock(i + 1);
        m_byBlockMode[i] = QR_MODE_8BIT;
        JoinBlock(i);
        // The grown segment may now be worth joining with its left neighbour, so the scan steps
        // back by one. It still ends, as each merge leaves fewer blocks.
        if (i > 0)
            --i;
    }
}

// Packs the whole source for one version group. False means the bits outran the largest symbol's
// data area, not that they fit a certain version; GetEncodeVersion checks that.
bool CCQR_Encode::EncodeSourceData(const std::uint8_t* lpbySource, int ncLength, int nVerGroup)
{
    SegmentSource(lpbySource, ncLength, nVerGroup);

    m_ncDataCodeWordBit = 0;
    // SetBitStream only sets ones, so the bits of an earlier attempt must be cleared.
    std::memset(m_byDataCodeWord, 0, sizeof m_byDataCodeWord);
    const std::uint8_t* lpbyBlock = lpbySource;
    // A negative bit count is the overflow mark of SetBitStream and ends the loop early.
    for (int b = 0; b < m_ncDataBlock && m_ncDataCodeWordBit >= 0; ++b) {
        const int ncBlock = m_nBlockLength[b];
        switch (m_byBlockMode[b]) {
        case QR_MODE_NUMERAL:
            SetBitStream(1, 4);
            SetBitStream(ncBlock, nIndicatorLenNumeral[nVerGroup]);
            for (int k = 0; k < ncBlock; k += 3) {
                const int ncDigit = std::min(3, ncBlock - k);
                int nValue = 0;
                for (int j = 0; j < ncDigit; ++j)
                    nValue = nValue * 10 + lpbyBlock[k + j] - '0';
                // Gives 10, 7 or 4 bits for three, two or one digits. Leading zeros survive,
                // because the reader knows the digit count from the length field: "007" is 7 in 10
                // bits.
                SetBitStream(nValue, ncDigit * 3 + 1);
            }
            break;
        case QR_MODE_ALPHABET:
            SetBitStream(2, 4);
            SetBitStream(ncBlock, nIndicatorLenAlphabet[nVerGroup]);
            for (int k = 0; k < ncBlock; k += 2) {
                // Two characters form a base-45 number: "AB" is 10 * 45 + 11 = 461. The largest,
                // 44 * 45 + 44 = 2024, fits 11 bits.
                if (k + 1 < ncBlock)
                    SetBitStream(AlphabetToBinaly(lpbyBlock[k]) * 45 + AlphabetToBinaly(lpbyBlock[k + 1]),
                                 11);
                else
                    SetBitStream(AlphabetToBinaly(lpbyBlock[k]), 6);
            }
            break;
        case QR_MODE_8BIT:
            SetBitStream(4, 4);
            SetBitStream(ncBlock, nIndicatorLen8Bit[nVerGroup]);
            for (int k = 0; k < ncBlock; ++k)
                SetBitStream(lpbyBlock[k], 8);
            break;
        default:
            SetBitStream(8, 4);
            // The length field counts characters, while the block length counts bytes.
            SetBitStream(ncBlock / 2, nIndicatorLenKanji[nVerGroup]);
            for (int k = 0; k < ncBlock; k += 2)
                SetBitStream(KanjiToBinaly(lpbyBlock[k] << 8 | lpbyBlock[k + 1]), 13);
            break;
        }
        lpbyBlock += ncBlock;
    }
    return m_ncDataCodeWordBit >= 0;
}

// Appends the low ncData bits of wData, highest first, at the bit position m_ncDataCodeWordBit.
// The first write of 1 in 4 bits makes the first byte 0x10.
void CCQR_Encode::SetBitStream(int wData, int ncData)
{
    if (m_ncDataCodeWordBit < 0)
        return;
    // Data that doesn't fit is dropped whole and the count becomes -1. Later calls then do
    // nothing, so callers can test once at the end.
    if (m_ncDataCodeWordBit + ncData > MAX_DATACODEWORD * 8) {
        m_ncDataCodeWordBit = -1;
        return;
    }
    for (int i = ncData - 1; i >= 0; --i, ++m_ncDataCodeWordBit)
        if ((wData >> i) & 1)
            m_byDataCodeWord[m_ncDataCodeWordBit / 8] |= 0x80 >> (m_ncDataCodeWordBit % 8);
}

// Polynomial division by the generator, done in place: m_byRSWork holds the block's data followed
// by zeros on entry, and the remainder, which is the error correction codewords, in its first
// ncRSCodeWord bytes on return.
void CCQR_Encode::GetRSCodeWord(int ncDataCodeWord, int ncRSCodeWord)
{
    const std::uint8_t* lpbyGenerator = RS.byRSPoly[ncRSCodeWord];
    for (int i = 0; i < ncDataCodeWord; ++i) {
        // The generator's leading 1 would cancel this byte exactly, so it is shifted out and just
        // the lower coefficients are applied. A zero lead leaves nothing to subtract.
        const std::uint8_t byLead = m_byRSWork[0];
        std::memmove(m_byRSWork, m_byRSWork + 1, MAX_CODEBLOCK - 1);
        m_byRSWork[MAX_CODEBLOCK - 1] = 0;
        if (byLead != 0)
            for (int k = 0; k < ncRSCodeWord; ++k)
                m_byRSWork[k] ^= Multiply(lpbyGenerator[k], byLead);
    }
}

// Builds the matrix from m_byAllCodeWord. Patterns come before data, data before masks, and the
// flags are reduced to plain 0 and 1 last, since after that function and data modules can't be
// told apart.
void CCQR_Encode::FormatModule()
{
    std::memset(m_byModuleData, 0, sizeof m_byModuleData);
    SetFunctionModule();
    SetCodeWordPattern();

    // Tries the eight masks and keeps the one with the lowest penalty; on a tie the lower number
    // stays. The choice replaces the -1 in m_nMaskingNo.
    if (m_nMaskingNo == -1) {
        m_nMaskingNo = 0;
        int nMinPenalty = INT_MAX;
        for (int i = 0; i < 8; ++i) {
            SetMaskingPattern(i);
            // The format bits name the mask and are part of the picture, so they must be in place
            // before the penalty is counted.
            SetFormatInfoPattern(i);
            const int nPenalty = CountPenalty();
            if (nPenalty < nMinPenalty) {
                nMinPenalty = nPenalty;
                m_nMaskingNo = i;
            }
        }
    }
    // Needed after the trials too, as they leave mask 7 and its format bits in the matrix.
    SetMaskingPattern(m_nMaskingNo);
    SetFormatInfoPattern(m_nMaskingNo);

    for (int x = 0; x < m_nSymbleSize; ++x)
        for (int y = 0; y < m_nSymbleSize; ++y)
            m_byModuleData[x][y] = IsDark(x, y) ? 1 : 0;
}

// Draws or reserves the modules that carry no data. What is left unmarked here is exactly what
// SetCodeWordPattern fills, so a missed module would shift the bits after it.
void CCQR_Encode::SetFunctionModule()
{
    const int nSize = m_nSymbleSize;
    SetFinderPattern(0, 0);
    SetFinderPattern(nSize - 7, 0);
    SetFinderPattern(0, nSize - 7);
    // Light separators between the three finder patterns and the rest of the symbol.
    for (int i = 0; i < 8; ++i) {
        m_byModuleData[i][7] = m_byModuleData[7][i] = MODULE_FUNCTION;
        m_byModuleData[nSize - 8][i] = m_byModuleData[nSize - 8 + i][7] = MODULE_FUNCTION;
        m_byModuleData[i][nSize - 8] = m_byModuleData[7][nSize - 8 + i] = MODULE_FUNCTION;
    }

    // Format information areas, written per mask later.
    for (int i = 0; i < 9; ++i)
        m_byModuleData[i][8] = m_byModuleData[8][i] = MODULE_FUNCTION;
    for (int i = 0; i < 8; ++i)
        m_byModuleData[nSize - 8 + i][8] = m_byModuleData[8][nSize - 8 + i] = MODULE_FUNCTION;

    // Must precede the data, as the version blocks take up modules from version 7 on.
    SetVersionPattern();

    const tagQR_VERSIONINFO& info = QR_VersonInfo[m_nVersion];
    for (int i = 0; i < info.ncAlignPoint; ++i) {
        const int p = info.nAlignPoint[i];
        // Centres in row 6 and column 6 aren't in the table's list and are added here. These
        // patterns lie across the timing lines, so they are drawn before them: SetAlignmentPattern
        // would skip a centre that is already marked.
        SetAlignmentPattern(p, 6);
        SetAlignmentPattern(6, p);
        for (int j = 0; j < info.ncAlignPoint; ++j)
            SetAlignmentPattern(p, info.nAlignPoint[j]);
    }

    // Timing lines between the separators, dark on even positions. Coming last, they also restore
    // (8, 6) and (6, 8), which the format area above marked as light.
    for (int i = 8; i <= nSize - 9; ++i)
        m_byModuleData[i][6] = m_byModuleData[6][i] = i % 2 == 0 ? MODULE_FUNCTION_DARK : MODULE_FUNCTION;
}

// The first matrix index is the column, the second the row; x and y name the top left module.
void CCQR_Encode::SetFinderPattern(int x, int y)
{
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            m_byModuleData[x + j][y + i] =
                (byFinderRows[i] >> (6 - j)) & 1 ? MODULE_FUNCTION_DARK : MODULE_FUNCTION;
}

// x and y name the centre. If that is already a function module, the pattern would cover a finder
// pattern or has been drawn before, and nothing is done.
void CCQR_Encode::SetAlignmentPattern(int x, int y)
{
    if (m_byModuleData[x][y] & MODULE_FUNCTION)
        return;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            m_byModuleData[x - 2 + j][y - 2 + i] =
                (byAlignmentRows[i] >> (4 - j)) & 1 ? MODULE_FUNCTION_DARK : MODULE_FUNCTION;
}

// From version 7 on, the version number is stored twice, mirrored across the diagonal, in blocks
// of 3 by 6 modules beside the finder patterns.
void CCQR_Encode::SetVersionPattern()
{
    if (m_nVersion < 7)
        return;
    // Twelve check bits, the remainder of a division in which XOR replaces subtraction. For
    // version 7 it is 0xC94, so the 18 bits written are 0x7C94.
    int nRemainder = m_nVersion;
    for (int i = 0; i < 12; ++i)
        nRemainder = (nRemainder << 1) ^ ((nRemainder >> 11) * 0x1F25);
    const int nVerData = m_nVersion << 12 | nRemainder;
    for (int i = 0; i < 18; ++i) {
        const std::uint8_t byModule = (nVerData >> i) & 1 ? MODULE_FUNCTION_DARK : MODULE_FUNCTION;
        const int k = i / 3;
        const int j = m_nSymbleSize - 11 + i % 3;
        m_byModuleData[k][j] = m_byModuleData[j][k] = byModule;
    }
}

// Lays the codewords out in pairs of columns from the right edge, going up and down in turn,
// highest bit first, and passes over function modules without using up a bit.
void CCQR_Encode::SetCodeWordPattern()
{
    const int nSize = m_nSymbleSize;
    const int ncBit = m_ncAllCodeWord * 8;
    int nBit = 0;
    for (int nRight = nSize - 1; nRight >= 1; nRight -= 2) {
        // Column 6 is a timing line. Stepping past it shifts the remaining pairs by one, to 5 and
        // 4, 3 and 2, 1 and 0.
        if (nRight == 6)
            nRight = 5;
        // The side length is a multiple of 4 plus 1, so the rightmost pair gives true; the
        // direction then alternates, also across the skipped column.
        const bool bUpward = ((nRight + 1) & 2) == 0;
        for (int v = 0; v < nSize; ++v) {
            const int y = bUpward ? nSize - 1 - v : v;
            for (int j = 0; j < 2; ++j) {
                const int x = nRight - j;
                if (m_byModuleData[x][y] & MODULE_FUNCTION)
                    continue;
                // Modules beyond the last codeword stay light but are still masked. Version 2 has
                // 359 free modules for 352 bits, which leaves 7.
                if (nBit < ncBit && (m_byAllCodeWord[nBit / 8] >> (7 - nBit % 8)) & 1)
                    m_byModuleData[x][y] = MODULE_DATA;
                ++nBit;
            }
        }
    }
}

// Applies a mask to the data modules. The result depends on the kept data bit, not on the previous
// mask, so calls with different patterns can follow one another without undoing.
void CCQR_Encode::SetMaskingPattern(int nPatternNo)
{
    for (int x = 0; x < m_nSymbleSize; ++x) {
        for (int y = 0; y < m_nSymbleSize; ++y) {
            std::uint8_t& byModule = m_byModuleData[x][y];
            if (byModule & MODULE_FUNCTION)
                continue;
            // i is the row and j the column in the conditions below.
            const int i = y;
            const int j = x;
            bool bInvert = false;
            switch (nPatternNo) {
            case 0:
                bInvert = (i + j) % 2 == 0;
                break;
            case 1:
                bInvert = i % 2 == 0;
                break;
            case 2:
                bInvert = j % 3 == 0;
                break;
            case 3:
                bInvert = (i + j) % 3 == 0;
                break;
            case 4:
                bInvert = (i / 2 + j / 3) % 2 == 0;
                break;
            case 5:
                bInvert = (i * j) % 2 + (i * j) % 3 == 0;
                break;
            case 6:
                bInvert = ((i * j) % 2 + (i * j) % 3) % 2 == 0;
                break;
            default:
                bInvert = ((i * j) % 3 + (i + j) % 2) % 2 == 0;
                break;
            }
            // Where the condition holds, the data bit is inverted: with pattern 0 a light bit at
            // (9, 9) turns dark, as 18 is even.
            const bool bDark = ((byModule & MODULE_DATA) != 0) != bInvert;
            byModule = static_cast<std::uint8_t>((byModule & ~MODULE_MASKED) | (bDark ? MODULE_MASKED : 0));
        }
    }
}

// Writes error correction level and mask number, protected by ten check bits, in two copies around
// the finder patterns. It overwrites the earlier bits, so it can be repeated for each mask.
void CCQR_Encode::SetFormatInfoPattern(int nPatternNo)
{
    // The code for a level isn't its index: L, M, Q, H are written as 1, 0, 3, 2.
    constexpr int nLevelIndicator[4] = {1, 0, 3, 2};
    const int nFormatData = nLevelIndicator[m_nLevel] << 3 | nPatternNo;
    // Level L with mask 0 gives the data 8 and the remainder 0x3D6. Together that is 0x23D6, and
    // 0x77C4 after the final XOR.
    int nRemainder = nFormatData;
    for (int i = 0; i < 10; ++i)
        nRemainder = (nRemainder << 1) ^ ((nRemainder >> 9) * 0x537);
    const int nFormatInfo = (nFormatData << 10 | nRemainder) ^ 0x5412;
    const int nSize = m_nSymbleSize;
    auto set = [&](int x, int y, int nBit) {
        m_byModuleData[x][y] = (nFormatInfo >> nBit) & 1 ? MODULE_FUNCTION_DARK : MODULE_FUNCTION;
    };
    // First copy, around the top left finder pattern. It leaves out row 6 and column 6, which
    // belong to the timing lines.
    for (int i = 0; i < 6; ++i)
        set(8, i, i);
    set(8, 7, 6);
    set(8, 8, 7);
    set(7, 8, 8);
    for (int i = 9; i < 15; ++i)
        set(14 - i, 8, i);
    // Second copy, split between the other two finder patterns: bits 0 to 7 at the top right, 8 to
    // 14 at the bottom left.
    for (int i = 0; i < 8; ++i)
        set(nSize - 1 - i, 8, i);
    for (int i = 8; i < 15; ++i)
        set(8, nSize - 15 + i, i);
    // A fixed dark module next to the second copy, the same for every mask and level.
    m_byModuleData[8][nSize - 8] = MODULE_FUNCTION_DARK;
}

// Works on the building flags and on the final 0 and 1 alike, because 1 is among the bits tested.
bool CCQR_Encode::IsDark(int x, int y) const
{
    return (m_byModuleData[x][y] & MODULE_DARK) != 0;
}

// Penalty of one row or column for long runs of a colour and for sequences that look like a finder
// pattern.
int CCQR_Encode::LinePenalty(int nLine, bool bColumn) const
{
    const int nSize = m_nSymbleSize;
    // Outside the symbol counts as light.
    auto dark = [&](int k) {
        if (k < 0 || k >= nSize)
            return false;
        return bColumn ? IsDark(nLine, k) : IsDark(k, nLine);
    };
    auto light4 = [&](int nFrom) {
        return !dark(nFrom) && !dark(nFrom + 1) && !dark(nFrom + 2) && !dark(nFrom + 3);
    };

    int nPenalty = 0;
    for (int k = 0; k < nSize;) {
        int ncRun = 1;
        while (k + ncRun < nSize && dark(k + ncRun) == dark(k))
            ++ncRun;
        // Five equal modules cost 3, and each further one adds 1, so a run of 7 costs 5.
        if (ncRun >= 5)
            nPenalty += ncRun - 2;
        k += ncRun;
    }
    for (int k = 0; k + 7 <= nSize; ++k) {
        const bool bFinderLike = dark(k) && !dark(k + 1) && dark(k + 2) && dark(k + 3) && dark(k + 4) &&
                                 !dark(k + 5) && dark(k + 6);
        // The sequence counts when four light modules stand before or behind it. Since the outside
        // is light, one at the symbol's edge qualifies too. Light on both sides costs 40 once, not
        // twice.
        if (bFinderLike && !dark(k - 1) && !dark(k + 7) && (light4(k - 4) || light4(k + 7)))
            nPenalty += 40;
    }
    return nPenalty;
}

// Sums up how hard a masked symbol is to read; lower is better. FormatModule compares the sums, so
// mask and format bits must both be set beforehand.
int CCQR_Encode::CountPenalty() const
{
    const int nSize = m_nSymbleSize;
    int nPenalty = 0;
    for (int i = 0; i < nSize; ++i)
        nPenalty += LinePenalty(i, true) + LinePenalty(i, false);

    int ncDark = 0;
    for (int x = 0; x < nSize; ++x) {
        for (int y = 0; y < nSize; ++y) {
            const bool bDark = IsDark(x, y);
            ncDark += bDark ? 1 : 0;
            // Squares may overlap: a one-coloured area of 3 by 3 holds four of them and costs 12.
            if (x + 1 < nSize && y + 1 < nSize && IsDark(x + 1, y) == bDark && IsDark(x, y + 1) == bDark &&
                IsDark(x + 1, y + 1) == bDark)
                nPenalty += 3;
        }
    }
    const int ncModule = nSize * nSize;
    const int ncLight = ncModule - ncDark;
    // Ten points for each full 5 percent away from an even split, with fractions cut. 200 light
    // modules of 441 are 45 percent, which costs 10.
    return nPenalty + 10 * (std::abs(50 - 100 * ncLight / ncModule) / 5);
}
