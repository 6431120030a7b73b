/*
 * Makes new fuzz inputs by stacking small random edits on a copy of an existing one, and reads the
 * dictionary whose words those edits may insert. Mutate picks a length limit, applies several
 * rounds of MutateOnce and trims the result. Growing edits pass through Insert, which holds them
 * to that limit. All choices draw on one random generator, so the same seed, words and sequence of
 * calls give the same mutants; adding or reordering a draw changes all that follow.
 */
#include "FuzzMutator.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {
constexpr std::array<uint8_t, 12> kBytes = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xC0,
                                            0xF8, '<',  '>',  '"',  '&',  '\n'};
// Values at the edges of signed and unsigned widths. They may be written narrower than they are,
// which keeps the low bytes: 0x7FFF in one byte is 0xFF.
constexpr std::array<uint64_t, 12> kIntegers = {
    0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x7FFFFFFFFFFFFFFF};
constexpr int kMaxStack = 6;
constexpr std::size_t kMaxRepeat = 4096;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the text between the quotes, so that a\x0Ab becomes the bytes 61 0A 62. After a failure
// the word may hold the part decoded so far, and the caller must drop it.
bool UnescapeWord(const std::string& quoted, FuzzInput& word)
{
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            word.push_back(static_cast<uint8_t>(quoted[i]));
            continue;
        }
        if (++i == quoted.size())
            return false;
        if (quoted[i] == '\\' || quoted[i] == '"') {
            word.push_back(static_cast<uint8_t>(quoted[i]));
            continue;
        }
        // Here i is at the x, and both digits must lie inside the text. For \x4 the size is 3 and
        // i is 1, so i + 2 reaches the end and the word is refused.
        if (quoted[i] != 'x' || i + 2 >= quoted.size())
            return false;
        const int high = HexDigit(quoted[i + 1]);
        const int low = HexDigit(quoted[i + 2]);
        if (high < 0 || low < 0)
            return false;
        word.push_back(static_cast<uint8_t>(high * 16 + low));
        // Steps over the two digits; the loop's own increment steps over the x.
        i += 2;
    }
    return !word.empty();
}
} // namespace

// The limit is at least 1 because Mutate never returns an empty input. A usual length of 0 means
// the limit itself, and a larger one is cut to it: 4096 with a limit of 1000 gives 1000. The usual
// length is computed from m_nMaxLen, so that member must be initialised first.
CFuzzMutator::CFuzzMutator(uint64_t nSeed, std::size_t nMaxLen, std::size_t nUsualLen)
    : m_random(nSeed), m_nMaxLen(std::max<std::size_t>(nMaxLen, 1)),
      m_nUsualLen(nUsualLen == 0 ? m_nMaxLen : std::clamp<std::size_t>(nUsualLen, 1, m_nMaxLen))
{}

void CFuzzMutator::AddWord(FuzzInput word)
{
    if (!word.empty())
        m_vecWords.push_back(std::move(word));
}

std::size_t CFuzzMutator::Pick(std::size_t nCount)
{
    // A count of 0 gives 0 instead of a division by zero; the caller must not use that as an
    // index.
    return nCount == 0 ? 0 : static_cast<std::size_t>(m_random() % nCount);
}

std::size_t CFuzzMutator::Offset(const FuzzInput& data, bool bEndAllowed)
{
    // With the end allowed the result may equal the size, which is valid for inserting but not for
    // reading. Without it the data must not be empty.
    return Pick(data.size() + (bEndAllowed ? 1 : 0));
}

FuzzInput CFuzzMutator::Mutate(const FuzzInput& base, const FuzzInput& other)
{
    const std::size_t limit = Pick(kLongOneIn) == 0 ? m_nMaxLen : m_nUsualLen;
    FuzzInput data(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(std::min(base.size(), limit)));
    const int nCount = 1 + static_cast<int>(Pick(kMaxStack));
    for (int i = 0; i < nCount; ++i)
        MutateOnce(data, other, limit);
    if (data.size() > limit)
        data.resize(limit);
    // Edits that cancel out would otherwise hand the target the empty input again and again.
    if (data.empty())
        data.push_back(static_cast<uint8_t>(m_random()));
    return data;
}

// Clips what is inserted to the room left: 8 bytes into 4090 with a limit of 4096 become 6. The
// bytes must not lie inside data, as the insertion may move its storage.
void CFuzzMutator::Insert(FuzzInput& data, std::size_t nAt, const uint8_t* bytes, std::size_t nCount,
                          std::size_t nLimit)
{
    nCount = std::min(nCount, nLimit > data.size() ? nLimit - data.size() : 0);
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(nAt), bytes, bytes + nCount);
}

void CFuzzMutator::MutateOnce(FuzzInput& data, const FuzzInput& other, std::size_t nLimit)
{
    // Empty data gets only the two inserting edits, since the others need at least one byte to
    // work on.
    switch (Pick(data.empty() ? 2 : 9)) {
    case 0: { // random bytes inserted
        FuzzInput bytes(1 + Pick(8));
        for (auto& b : bytes)
            b = static_cast<uint8_t>(m_random());
        Insert(data, Offset(data, true), bytes.data(), bytes.size(), nLimit);
        break;
    }
    case 1: { // a dictionary word or a telling byte inserted
        if (!m_vecWords.empty()) {
            const FuzzInput& word = m_vecWords[Pick(m_vecWords.size())];
            Insert(data, Offset(data, true), word.data(), word.size(), nLimit);
        } else {
            const uint8_t b = kBytes[Pick(kBytes.size())];
            Insert(data, Offset(data, true), &b, 1, nLimit);
        }
        break;
    }
    case 2: // one bit flipped
        data[Offset(data, false)] ^= static_cast<uint8_t>(1u << Pick(8));
        break;
    case 3: // one byte set to a telling value
        data[Offset(data, false)] = kBytes[Pick(kBytes.size())];
        break;
    case 4: { // a range erased
        const std::size_t at = Offset(data, false);
        const std::size_t count = 1 + Pick(std::min<std::size_t>(data.size() - at, 64));
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + count));
        break;
    }
    case 5: { // a boundary integer written over, either byte order
        const uint64_t value = kIntegers[Pick(kIntegers.size())];
        // A width of 1, 2, 4 or 8 bytes. For 0x8000 in two bytes, big-endian order writes 80 00
        // and little-endian 00 80; bytes that would fall past the end are dropped.
        const std::size_t width = std::size_t{1} << Pick(4);
        const bool bBig = Pick(2) == 1;
        const std::size_t at = Offset(data, false);
        for (std::size_t i = 0; i < width && at + i < data.size(); ++i) {
            const std::size_t shift = 8 * (bBig ? width - 1 - i : i);
            data[at + i] = static_cast<uint8_t>(value >> shift);
        }
        break;
    }
    case 6: { // a chunk repeated, which stretches nesting and lengths
        const std::size_t at = Offset(data, false);
        const std::size_t len = 1 + Pick(std::min<std::size_t>(data.size() - at, 32));
        // Half the time at most 8 copies, otherwise up to kMaxRepeat, so both slight and extreme
        // repetition occur.
        const std::size_t times = 1 + Pick(Pick(2) ? 8 : kMaxRepeat);
        // Built whole and inserted once: inserting copy after copy moves the tail each time.
        FuzzInput copies;
        // Stops once the limit is reached. The last copy may overshoot it, and Insert cuts that
        // off.
        for (std::size_t i = 0; i < times && copies.size() + data.size() < nLimit; ++i)
            copies.insert(copies.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + len));
        Insert(data, at, copies.data(), copies.size(), nLimit);
        break;
    }
    case 7: { // spliced with the donor
        if (other.empty())
            break;
        // Keeps the bytes before the cut and replaces the rest with the donor's tail. A cut at the
        // very end only appends.
        const std::size_t cut = Offset(data, true);
        const std::size_t from = Pick(other.size());
        data.resize(cut);
        Insert(data, cut, other.data() + from, other.size() - from, nLimit);
        break;
    }
    default: { // a chunk copied over another place
        const std::size_t from = Offset(data, false);
        const std::size_t to = Offset(data, false);
        // Bounded by the room after both places, so neither the read nor the write passes the end.
        const std::size_t len = 1 + Pick(std::min({data.size() - from, data.size() - to, std::size_t{32}}));
        // Taken into a buffer of its own because the two ranges may overlap.
        const FuzzInput chunk(data.begin() + static_cast<std::ptrdiff_t>(from),
                              data.begin() + static_cast<std::ptrdiff_t>(from + len));
        std::copy(chunk.begin(), chunk.end(), data.begin() + static_cast<std::ptrdiff_t>(to));
        break;
    }
    }
}

// Appends one word for each line that is neither blank nor a # comment. The first malformed line
// ends the reading with its number in strError, and words read before it stay in the list.
bool ReadFuzzDictionary(const std::string& strPath, std::vector<FuzzInput>& words, std::string& strError)
{
    std::ifstream file(strPath);
    if (!file) {
        strError = "cannot read " + strPath;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Text before the first quote is ignored, so name="GET" yields GET. The closing quote is
        // the last on the line, which leaves escaped quotes inside the word.
        const auto open = line.find('"');
        const auto close = line.find_last_of('"');
        FuzzInput word;
        // A line with a single quote finds it from both ends, so close equals open and the line is
        // refused. Only blanks or a carriage return may follow the closing quote.
        if (open == std::string::npos || close <= open ||
            line.find_first_not_of(" \t\r", close + 1) != std::string::npos ||
            !UnescapeWord(line.substr(open + 1, close - open - 1), word)) {
            strError = strPath + ":" + std::to_string(number) + ": malformed word";
            return false;
        }
        words.push_back(std::move(word));
    }
    return true;
}
