/*
 * Checks that a device's reported name is trimmed and used, and that a fallback takes its place
 * when the name is empty, blank, unterminated or holds a refused character.
 */
#include "kit/LanDeviceName.h"

#include "OlvarClientDefine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Olvar_LanDeviceInfo Answer(const char* name, std::size_t bytes)
{
    // The zeroed struct ends any name shorter than the field; bytes must not exceed the field's
    // size.
    Olvar_LanDeviceInfo device{};
    std::memcpy(device.name, name, bytes);
    return device;
}

} // namespace

TEST(LanDeviceName, TheGivenNameOrTheFallbackWhenNoDeviceMayBeNamedSo)
{
    // One byte longer than the field to hold the literal's terminator. Copying only the field's
    // size leaves that terminator out.
    const char full[sizeof Olvar_LanDeviceInfo::name + 1] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKL";
    const struct
    {
        const char* name;
        std::size_t bytes;
        const char* expected;
    } cases[] = {
        {"Entrance", sizeof "Entrance", "Entrance"},
        {"  Yard ", sizeof "  Yard ", "Yard"},
        {"", 1, "DEMO0001"},
        {"   ", sizeof "   ", "DEMO0001"},
        {"Hall/2", sizeof "Hall/2", "DEMO0001"},
        {"Gate\"A", sizeof "Gate\"A", "DEMO0001"},
        // Every byte used and no end: no device name field holds it.
        {full, sizeof Olvar_LanDeviceInfo::name, "DEMO0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanDeviceName(Answer(c.name, c.bytes), QStringLiteral("DEMO0001")),
                  QString::fromUtf8(c.expected))
            << "name \"" << c.name << "\"";
    }
}
