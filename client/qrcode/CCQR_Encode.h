#pragma once

#include <cstdint>

// QR Code model 2 encoder: versions 1 to 40, levels L, M, Q and H, numeric, alphanumeric, 8-bit and
// Shift JIS Kanji segments. All storage lives in the object; encoding allocates nothing.
class CCQR_Encode
{
public:
    static constexpr int MAX_MODULESIZE = 177;
    static constexpr int MAX_DATACODEWORD = 2956;
    static constexpr int MAX_ALLCODEWORD = 3706;
    static constexpr int MAX_CODEBLOCK = 153;
    // Digits that fit version 40 at level L; no longer input can fit any symbol.
    static constexpr int MAX_SOURCE = 7089;

    // nLevel 0 L, 1 M, 2 Q, 3 H; nVersion 0 picks the smallest that fits; nMaskingNo -1 picks the
    // lowest penalty; ncSource 0 or less reads up to the first NUL. False leaves the last symbol as is.
    bool EncodeData(int nLevel, int nVersion, bool bAutoExtent, int nMaskingNo, const char* lpsSource,
                    int ncSource = 0);

    // Penalty of the first m_nSymbleSize rows and columns, a module being dark when (byte & 0x11).
    int CountPenalty() const;

    int m_nLevel = 0;
    int m_nVersion = 0;
    bool m_bAutoExtent = false;
    int m_nMaskingNo = 0;

    int m_nSymbleSize = 0;
    std::uint8_t m_byModuleData[MAX_MODULESIZE][MAX_MODULESIZE]; // [x][y]

    int m_ncDataCodeWordBit = 0;
    std::uint8_t m_byDataCodeWord[MAX_DATACODEWORD];

    int m_ncDataBlock = 0;
    std::uint8_t m_byBlockMode[MAX_SOURCE];
    int m_nBlockLength[MAX_SOURCE];

    int m_ncAllCodeWord = 0;
    std::uint8_t m_byAllCodeWord[MAX_ALLCODEWORD];
    std::uint8_t m_byRSWork[MAX_CODEBLOCK];

private:
    int GetEncodeVersion(int nVersion, int nLevel, const std::uint8_t* lpbySource, int ncLength);
    bool EncodeSourceData(const std::uint8_t* lpbySource, int ncLength, int nVerGroup);
    void SegmentSource(const std::uint8_t* lpbySource, int ncLength, int nVerGroup);
    int BlockBits(int nIndex, int nVerGroup) const;
    void JoinBlock(int nIndex);
    void SetBitStream(int wData, int ncData);
    void GetRSCodeWord(int ncDataCodeWord, int ncRSCodeWord);

    void FormatModule();
    void SetFunctionModule();
    void SetFinderPattern(int x, int y);
    void SetAlignmentPattern(int x, int y);
    void SetVersionPattern();
    void SetCodeWordPattern();
    void SetMaskingPattern(int nPatternNo);
    void SetFormatInfoPattern(int nPatternNo);
    bool IsDark(int x, int y) const;
    int LinePenalty(int nLine, bool bColumn) const;
};
