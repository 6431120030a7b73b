#pragma once

#include <cstddef>
#include <cstdint>

// Blowfish over 8-byte blocks. Each length-based call starts from the chain block given to the
// constructor, so enciphering the same input twice gives the same output.
class CBlowFish
{
public:
    struct SBlock
    {
        uint32_t m_uil;
        uint32_t m_uir;
    };

    enum EMode
    {
        ECB = 0,
        CBC = 1,
        CFB = 2
    };

    // Keys longer than 56 bytes are cut; an empty key throws std::invalid_argument.
    CBlowFish(const unsigned char* pKey, std::size_t nKeyLen, const SBlock& oChain = SBlock{0, 0});

    void Encrypt(SBlock& oBlock) const;
    void Decrypt(SBlock& oBlock) const;

    // Whole blocks only: bytes past the last full block are neither read nor written. Input and
    // output may be the same buffer. Any unknown mode acts as ECB.
    void Encrypt(const unsigned char* pIn, unsigned char* pOut, std::size_t nLen, int nMode = ECB) const;
    void Decrypt(const unsigned char* pIn, unsigned char* pOut, std::size_t nLen, int nMode = ECB) const;
    void Encrypt(unsigned char* pBuf, std::size_t nLen, int nMode = ECB) const;
    void Decrypt(unsigned char* pBuf, std::size_t nLen, int nMode = ECB) const;

private:
    uint32_t F(uint32_t x) const;

    SBlock m_oChain;
    uint32_t m_auiP[18];
    uint32_t m_auiS[4][256];
};
