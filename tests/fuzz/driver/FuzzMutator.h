#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using FuzzInput = std::vector<uint8_t>;

// Derives new inputs from the seeds without coverage feedback: byte-level edits, dictionary words,
// integer boundaries and repeated chunks that stretch nesting and length. The same seed number
// always yields the same sequence of inputs.
class CFuzzMutator
{
public:
    // One mutant in kLongOneIn may grow to nMaxLen; the others stay within nUsualLen (nMaxLen when
    // 0), as a parser's time grows with its input and short inputs find most faults.
    static constexpr std::size_t kLongOneIn = 16;

    CFuzzMutator(uint64_t nSeed, std::size_t nMaxLen, std::size_t nUsualLen = 0);

    void AddWord(FuzzInput word);
    // A mutant of the base, never empty and within the length allowed this time; other is the donor
    // for splices.
    FuzzInput Mutate(const FuzzInput& base, const FuzzInput& other);
    std::size_t Pick(std::size_t nCount);

private:
    void MutateOnce(FuzzInput& data, const FuzzInput& other, std::size_t nLimit);
    static void Insert(FuzzInput& data, std::size_t nAt, const uint8_t* bytes, std::size_t nCount,
                       std::size_t nLimit);
    std::size_t Offset(const FuzzInput& data, bool bEndAllowed);

    std::mt19937_64 m_random;
    std::size_t m_nMaxLen;
    std::size_t m_nUsualLen;
    std::vector<FuzzInput> m_vecWords;
};

// A dictionary file: one word per line, as "text" or name="text", with \\, \" and \xNN escapes;
// blank lines and lines starting with # are skipped. False when the file cannot be read or a line
// is malformed.
bool ReadFuzzDictionary(const std::string& strPath, std::vector<FuzzInput>& words, std::string& strError);
