/*
 * Turns a challenge packet into its answer in place. The remainder of shEncryptLevel picks a level
 * and that of shEncryptType a variant, which rewrites sContent, nContent or both; level 5 reuses
 * the steps of levels 4 and 2. Compare runs the same transform over the challenge and holds the
 * result against an answer, so both sides must compute alike to the bit: a changed constant,
 * rounding or order of steps makes them disagree. Random values serve the level selector and
 * nReserve, not the transform.
 */
#include "CEncryptPro.h"

#include "EncryptConstants.h"

#include <cstring>
#include <random>

namespace {

// The transform's arithmetic wraps at 32 bits; signed overflow must not reach the compiler.
int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Mul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The cast to int8_t fixes the sign whether or not the platform's char is signed: 0xFF reads as
// -1, which the products and remainders built on it depend on.
int32_t Byte(const char* buff, int i)
{
    return static_cast<int8_t>(buff[i]);
}

void SetByte(char* buff, int i, int32_t value)
{
    buff[i] = static_cast<char>(static_cast<uint8_t>(value & 0xFF));
}

char Letter(int32_t value)
{
    // A negative odd value has the remainder -1, not 1, so the test is against 0 and odd values of
    // either sign take kL1OddBase.
    const int32_t base = value % 2 == 0 ? kL1EvenBase : kL1OddBase;
    return static_cast<char>(static_cast<uint8_t>((base + value % kL1Modulus) & 0xFF));
}

int Random(int range)
{
    // One generator per thread, seeded on first use, needs no lock. The range must be at least 1;
    // 3 gives 0, 1 or 2.
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, range - 1)(generator);
}

} // namespace

int CEncryptPro::Decode(ENCRYPT_PACKET* Encrypt)
{
    if (!Encrypt || Encrypt->nHeadFlag != Packet_Head_Encrypt)
        return -1;
    ApplyLevel(Encrypt);
    // No transform reads nReserve and Compare ignores it, so a random value does not spoil the
    // answer. A selector that fits no level also ends in 0, with the content unchanged.
    Encrypt->nReserve = Random(kReserveRange);
    return 0;
}

int CEncryptPro::Decode(const char* buff, ENCRYPT_PACKET* Encrypt)
{
    if (!buff || !Encrypt)
        return -1;
    // The buffer must hold a whole packet. The copy comes before the head flag is checked, so
    // after a refusal Encrypt already holds the received bytes.
    std::memcpy(Encrypt, buff, sizeof(ENCRYPT_PACKET));
    return Decode(Encrypt);
}

bool CEncryptPro::Compare(const ENCRYPT_PACKET* Encrypt1, ENCRYPT_PACKET* Encrypt2)
{
    if (!Encrypt1 || !Encrypt2)
        return false;
    if (Encrypt1->nRequestID != Encrypt2->nRequestID ||
        Encrypt1->shEncryptLevel != Encrypt2->shEncryptLevel ||
        Encrypt1->shEncryptType != Encrypt2->shEncryptType)
        return false;
    // The remainder keeps the selector's sign: -7 % 5 is -2, which names no level, so the
    // challenge is refused before it is changed.
    const int level = LevelOf(*Encrypt2);
    if (level < 0)
        return false;
    ApplyLevel(Encrypt2);
    const bool bytesEqual =
        std::memcmp(Encrypt1->sContent, Encrypt2->sContent, sizeof(Encrypt2->sContent)) == 0;
    const bool numberEqual = Encrypt1->nContent == Encrypt2->nContent;
    // Levels 1 and 2 touch only sContent, levels 3 and 4 only nContent, so just that part is
    // compared; level 5 works on both.
    switch (level) {
    case Encrypt_Level_1:
    case Encrypt_Level_2:
        return bytesEqual;
    case Encrypt_Level_3:
    case Encrypt_Level_4:
        return numberEqual;
    default:
        return bytesEqual && numberEqual;
    }
}

int16_t CEncryptPro::GenerateRandomLevel(Encrypt_Level emLevel)
{
    const int multiplier = Random(2) == 0 ? 1 : 2;
    // The random part is a multiple of kEncryptLevelCount, so LevelOf gets emLevel back: a draw of
    // 7, doubled, gives 7 * 2 * 5 + 3 = 73 for level value 3, and 73 % 5 is 3.
    return static_cast<int16_t>(Random(kSelectorRandomRange) * multiplier * kEncryptLevelCount + emLevel);
}

int CEncryptPro::LevelOf(const ENCRYPT_PACKET& Encrypt)
{
    return Encrypt.shEncryptLevel % kEncryptLevelCount;
}

int CEncryptPro::VariantOf(const ENCRYPT_PACKET& Encrypt)
{
    return Encrypt.shEncryptType % kDecodeTypeCount;
}

void CEncryptPro::ApplyLevel(ENCRYPT_PACKET* Encrypt)
{
    switch (LevelOf(*Encrypt)) {
    case Encrypt_Level_1:
        Decode_Level_1(Encrypt);
        break;
    case Encrypt_Level_2:
        Decode_Level_2(Encrypt);
        break;
    case Encrypt_Level_3:
        Decode_Level_3(Encrypt);
        break;
    case Encrypt_Level_4:
        Decode_Level_4(Encrypt);
        break;
    case Encrypt_Level_5:
        Decode_Level_5(Encrypt);
        break;
    default:
        break;
    }
}

int CEncryptPro::Decode_Level_1(ENCRYPT_PACKET* Encrypt)
{
    const int len = sizeof(Encrypt->sContent);
    switch (VariantOf(*Encrypt)) {
    case Decode_Level_1_Type_String_First:
        Level_1_Decode_Data1(Encrypt->sContent, len);
        break;
    case Decode_Level_1_Type_String_Second:
        Level_1_Decode_Data2(Encrypt->sContent, len);
        break;
    case Decode_Level_1_Type_String_Third:
        Level_1_Decode_Data3(Encrypt->sContent, len);
        break;
    default:
        break;
    }
    return 0;
}

int CEncryptPro::Decode_Level_2(ENCRYPT_PACKET* Encrypt)
{
    Level_2_Decode(VariantOf(*Encrypt), Encrypt->sContent, sizeof(Encrypt->sContent));
    return 0;
}

int CEncryptPro::Decode_Level_3(ENCRYPT_PACKET* Encrypt)
{
    int& n = Encrypt->nContent;
    switch (VariantOf(*Encrypt)) {
    case Decode_Level_3_Type_Int_First:
        Level_3_Decode_Data1(n);
        break;
    case Decode_Level_3_Type_Int_Second:
        Level_3_Decode_Data2(n);
        break;
    case Decode_Level_3_Type_Int_Third:
        Level_3_Decode_Data3(n);
        break;
    default:
        break;
    }
    return 0;
}

int CEncryptPro::Decode_Level_4(ENCRYPT_PACKET* Encrypt)
{
    int& n = Encrypt->nContent;
    switch (VariantOf(*Encrypt)) {
    case Decode_Level_4_Type_Int_First:
        Level_4_Decode_Data1(n);
        break;
    case Decode_Level_4_Type_Int_Second:
        Level_4_Decode_Data2(n);
        break;
    case Decode_Level_4_Type_Int_Third:
        Level_4_Decode_Data3(n);
        break;
    default:
        break;
    }
    return 0;
}

int CEncryptPro::Decode_Level_5(ENCRYPT_PACKET* Encrypt)
{
    int& n = Encrypt->nContent;
    char* s = Encrypt->sContent;
    const int len = sizeof(Encrypt->sContent);
    switch (VariantOf(*Encrypt)) {
    case Decode_Level_5_Type_Both_First:
        Level_5_Decode_Data1(n, s, len);
        break;
    case Decode_Level_5_Type_Both_Second:
        Level_5_Decode_Data2(n, s, len);
        break;
    case Decode_Level_5_Type_Both_Third:
        Level_5_Decode_Data3(n, s, len);
        break;
    default:
        break;
    }
    return 0;
}

// Level 1 chains each byte to its already replaced predecessor; position 0 follows the last byte.
void CEncryptPro::Level_1_Decode_Data1(char* buff, int nLen)
{
    int32_t pred = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p) {
        buff[p] = Letter(pred + Byte(buff, p) + p);
        // Read back from the buffer, so the next position sees the stored letter with its sign,
        // not the old byte or the uncut sum.
        pred = Byte(buff, p);
    }
}

void CEncryptPro::Level_1_Decode_Data2(char* buff, int nLen)
{
    int32_t pred = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p) {
        buff[p] = Letter(pred * Byte(buff, p) - p);
        pred = Byte(buff, p);
    }
}

void CEncryptPro::Level_1_Decode_Data3(char* buff, int nLen)
{
    int32_t pred = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p) {
        const int32_t value =
            p == 0 ? pred * Byte(buff, p) * kL1Factor : pred * Byte(buff, p) * (p + kL1Offset) - p;
        buff[p] = Letter(value);
        pred = Byte(buff, p);
    }
}

void CEncryptPro::Level_2_Decode_Data1(char* buff, int nLen)
{
    int32_t pred = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p) {
        // The factors repeat every 8 bytes, so p = 9 uses kL2Factors[1]. The product is cut to 8
        // bits and read back signed: 200 carries on as -56.
        SetByte(buff, p, pred * Byte(buff, p) * kL2Factors[p % 8]);
        pred = Byte(buff, p);
    }
}

void CEncryptPro::Level_2_Decode_Data2(char* buff, int nLen)
{
    // Unlike the chained variants, this one keeps the original last byte throughout; that position
    // is written last, so it too is computed from its old value.
    const int32_t last = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p)
        SetByte(buff, p, (last + kL2Constant) * Byte(buff, p) + kL2Addends[p % 8]);
}

void CEncryptPro::Level_2_Decode_Data3(char* buff, int nLen)
{
    int32_t pred = Byte(buff, nLen - 1);
    for (int p = 0; p < nLen; ++p) {
        SetByte(buff, p, Byte(buff, p) * (pred * kL2Factors[p % 8] + kL2Constant) + kL2Addends[p % 8]);
        pred = Byte(buff, p);
    }
}

void CEncryptPro::Level_2_Decode(int nVariant, char* buff, int nLen)
{
    switch (nVariant) {
    case Decode_Level_2_Type_String_First:
        Level_2_Decode_Data1(buff, nLen);
        break;
    case Decode_Level_2_Type_String_Second:
        Level_2_Decode_Data2(buff, nLen);
        break;
    case Decode_Level_2_Type_String_Third:
        Level_2_Decode_Data3(buff, nLen);
        break;
    default:
        break;
    }
}

// Division rounds toward zero but the shift rounds down, so the two cannot be swapped or merged
// for negative numbers: -7 / 2 is -3, while -7 >> 1 is -4.
void CEncryptPro::Level_3_Decode_Data1(int& nData)
{
    int32_t n = Add(Mul(nData, kL3Factor1), kL3Addend1);
    n /= kL3Divisor1;
    n >>= kL3Shift1;
    nData = Mul(n, kL3Factor2);
}

void CEncryptPro::Level_3_Decode_Data2(int& nData)
{
    int32_t n = ~nData & ~1;
    n = Add(Mul(n, 2), kL3Addend2);
    n /= 2;
    nData = Add(n, kL3Addend3);
}

void CEncryptPro::Level_3_Decode_Data3(int& nData)
{
    int32_t n = Sub(Mul(nData, kL3Factor3), kL3Subtrahend3);
    n = ~n;
    // Halving and then doubling clears the lowest bit, so the result is even: 7 gives 6 and -7
    // gives -8.
    n >>= 1;
    nData = Mul(n, 2);
}

void CEncryptPro::Level_4_Decode_Data1(int& nData)
{
    int32_t n = nData ^ kL4Mask1;
    n /= kL4Divisor1;
    n = Add(~n, kL4Addend1);
    n = Add(n >> 1, kL4Addend1Wide);
    nData = n / 2;
}

void CEncryptPro::Level_4_Decode_Data2(int& nData)
{
    // Halves the distance from kL4Constant2, rounding down: 7 above it becomes 3 above, 7 below
    // becomes 4 below.
    int32_t n = Add(Sub(nData, kL4Constant2) >> 1, kL4Constant2);
    n ^= kL4Mask2;
    n /= 2;
    n = ~n;
    nData = Mul(n, kL4Factor2);
}

void CEncryptPro::Level_4_Decode_Data3(int& nData)
{
    int32_t n = Add(nData ^ kL4Mask3, kL4Addend3);
    // Not the same as one division by 4: -7 >> 1 is -4 and -4 / 2 is -2, while -7 / 4 is -1.
    n >>= 1;
    n /= 2;
    nData = Sub(Mul(n, kL4PowerOfTwo3), kL4Subtrahend3);
}

// Level 5, first variant and the shared tail of the others: a level 4 step chosen by the number,
// then a level 2 variant chosen by the number and the last byte.
void CEncryptPro::Level_5_Decode_Data1(int& nData, char* buff, int nLen)
{
    switch (nData % kDecodeTypeCount) {
    case Decode_Level_4_Type_Int_First:
        Level_4_Decode_Data1(nData);
        break;
    case Decode_Level_4_Type_Int_Second:
        Level_4_Decode_Data2(nData);
        break;
    case Decode_Level_4_Type_Int_Third:
        Level_4_Decode_Data3(nData);
        break;
    default:
        break;
    }
    // Takes the number as the level 4 step left it and the last byte before level 2 replaces it,
    // so the two steps cannot change places.
    Level_2_Decode(Add(Byte(buff, nLen - 1), nData) % kDecodeTypeCount, buff, nLen);
}

void CEncryptPro::Level_5_Decode_Data2(int& nData, char* buff, int nLen)
{
    // The new number, not the packet's, picks the level 4 step. A last byte of 3 turns 10 into 30
    // - kL5Subtrahend; a last byte of 0 gives -kL5Subtrahend whatever came in.
    nData = Sub(Mul(Byte(buff, nLen - 1), nData), kL5Subtrahend);
    Level_5_Decode_Data1(nData, buff, nLen);
}

void CEncryptPro::Level_5_Decode_Data3(int& nData, char* buff, int nLen)
{
    nData = Add(nData, Byte(buff, nLen - 1) * kL5Factor);
    Level_5_Decode_Data1(nData, buff, nLen);
}
