/*
 * Checks the mutator and the dictionary reader through their public functions alone. Most mutator
 * tests draw long runs from fixed seeds and count outcomes, so their bounds are loose shares of a
 * run rather than exact figures, and a change in how random numbers are drawn can shift the
 * counts. The dictionary test writes small files and reads them back.
 */
#include "FuzzMutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {
FuzzInput Bytes(const std::string& text)
{
    return FuzzInput(text.begin(), text.end());
}

// Base and donor stay the same for every call, so mutants differ only through the generator's
// state. With no usual length given, each may reach 256 bytes.
std::vector<FuzzInput> Sequence(uint64_t seed, int count)
{
    CFuzzMutator mutator(seed, 256);
    mutator.AddWord(Bytes("<Word>"));
    const FuzzInput base = Bytes("<Root a=\"1\"><Child/></Root>");
    const FuzzInput donor = Bytes("<Other b=\"2\"/>");
    std::vector<FuzzInput> out;
    for (int i = 0; i < count; ++i)
        out.push_back(mutator.Mutate(base, donor));
    return out;
}

bool Contains(const FuzzInput& data, const FuzzInput& part)
{
    return std::search(data.begin(), data.end(), part.begin(), part.end()) != data.end();
}
} // namespace

TEST(FuzzMutator, TheSeedFixesTheSequence)
{
    EXPECT_EQ(Sequence(7, 500), Sequence(7, 500));
    EXPECT_NE(Sequence(7, 500), Sequence(8, 500));
}

TEST(FuzzMutator, MutantsStayWithinTheLengthAndVary)
{
    const auto mutants = Sequence(3, 5000);
    const FuzzInput base = Bytes("<Root a=\"1\"><Child/></Root>");
    std::size_t longest = 0;
    int changed = 0;
    int withWord = 0;
    int longer = 0;
    for (const auto& m : mutants) {
        longest = std::max(longest, m.size());
        changed += m != base;
        withWord += Contains(m, Bytes("<Word>"));
        // The base is 27 bytes, so this counts mutants above 54; the base plus one whole 14-byte
        // donor makes only 41.
        longer += m.size() > 2 * base.size();
    }
    EXPECT_LE(longest, 256u);
    EXPECT_GT(changed, 4900);
    EXPECT_GT(withWord, 50);
    // Repeated chunks reach the limit, which is what stretches nesting depth.
    EXPECT_GT(longer, 50);
}

TEST(FuzzMutator, MostMutantsStayWithinTheUsualLengthAndAFewGrowToTheMaximum)
{
    constexpr std::size_t kUsual = 64;
    constexpr std::size_t kMax = 4096;
    constexpr int kCount = 8000;
    CFuzzMutator mutator(5, kMax, kUsual);
    FuzzInput base = Bytes("<Root a=\"1\"><Child/></Root>");
    int beyond = 0;
    std::size_t longest = 0;
    for (int i = 0; i < kCount; ++i) {
        // Each mutant is the next base, so lengths could only pile up without the usual length.
        base = mutator.Mutate(base, base);
        longest = std::max(longest, base.size());
        beyond += base.size() > kUsual;
    }
    EXPECT_LE(longest, kMax);
    EXPECT_GT(longest, kMax / 2) << "long inputs are still tried";
    // 8000 / 16 gives about 500 long turns, so the count must lie between 125 and 1000. The lower
    // bound is loose because a mutant allowed to grow may still end within 64 bytes.
    EXPECT_GT(beyond, kCount / int(CFuzzMutator::kLongOneIn) / 4);
    EXPECT_LT(beyond, kCount / int(CFuzzMutator::kLongOneIn) * 2);
}

TEST(FuzzMutator, AnEmptyInputGrows)
{
    CFuzzMutator mutator(1, 64);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(mutator.Mutate({}, {}).empty()) << i;
}

TEST(FuzzMutator, DictionaryLines)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool ok;
        std::vector<FuzzInput> words;
    };
    // The compiler resolves one level of escapes first: the file holds a backslash, x00 and so on,
    // and only the reader turns those into the four bytes expected.
    const Case cases[] = {
        {"plain and named", "# note\n\n\"<a>\"\nkw=\"b c\"\n", true, {Bytes("<a>"), Bytes("b c")}},
        {"escapes", "\"\\x00\\xFF\\\\\\\"\"\n", true, {FuzzInput{0x00, 0xFF, '\\', '"'}}},
        {"no quotes", "word\n", false, {}},
        {"bad escape", "\"\\q\"\n", false, {}},
        {"short hex", "\"\\x4\"\n", false, {}},
        {"text after the word", "\"a\" b\n", false, {}},
        {"empty word", "\"\"\n", false, {}},
    };
    // The process id keeps test processes running in parallel off each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("fuzz_dict_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the read.
        std::ofstream(path) << c.text;
        std::vector<FuzzInput> words;
        std::string error;
        EXPECT_EQ(ReadFuzzDictionary(path.string(), words, error), c.ok) << c.what;
        if (c.ok)
            EXPECT_EQ(words, c.words) << c.what;
        else
            EXPECT_FALSE(error.empty()) << c.what;
    }
    // Removed before the last read, which needs the path to be missing.
    std::filesystem::remove(path);
    std::vector<FuzzInput> words;
    std::string error;
    EXPECT_FALSE(ReadFuzzDictionary(path.string(), words, error));
}
