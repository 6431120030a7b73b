/*
 * Checks the two text predicates with tables of labelled byte strings: one for strict UTF-8 form,
 * one for text that is also free of control characters. The label goes into the failure message,
 * so a wrong row names itself.
 */
#include "FixedText.h"

#include <gtest/gtest.h>

TEST(FixedText, Utf8IsCheckedStrictly)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        bool valid;
    };
    // Several bad rows sit just past a limit: C0 AF would spell 2F in two bytes, ED A0 80 would
    // give U+D800, and F4 90 80 80 would give U+110000, one past the highest code point.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii with controls", "a\tb\x7F", true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes, highest", "\xF4\x8F\xBF\xBF", true},
        {"lone continuation", "a\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead beyond F4", "\xF5\x80\x80\x80", false},
        {"cut at the end", "ab\xE2\x82", false},
        {"cut by an ASCII byte", "\xE2\x82z", false},
        {"Latin-1 e acute", "caf\xE9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.what;
}

TEST(FixedText, PrintableTextIsUtf8WithoutControlCharacters)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        bool printable;
    };
    // The row with a zero inside needs its length, as a plain literal would end at that byte.
    const Case cases[] = {
        {"empty", "", true},
        {"plain with space and quote", "cam 1 'door'", true},
        {"tab", "a\tb", false},
        {"zero inside", QByteArray("a\0b", 3), false},
        {"unit separator, last C0", "\x1F", false},
        {"DEL", "del\x7F", false},
        {"first C1", "\xC2\x80", false},
        {"last C1", "\xC2\x9F", false},
        {"no-break space after C1", "\xC2\xA0", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"not UTF-8", "caf\xE9", false},
        {"cut C2 at the end", "a\xC2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrintableText(c.text), c.printable) << c.what;
}
