/*
 * Checks how a device log entry, given as a category, a sub-type number and a data string, becomes
 * the three texts shown for it. The first test walks a table of entries with their expected
 * category, sub-type and remark; the second covers the data words that are renamed when a
 * configuration is saved. Both only call DeviceLogTexts and compare strings, so a new shape is
 * tested by adding a row.
 */
#include "log/DeviceLogText.h"

#include "WidgetTestKit.h"

#include <gtest/gtest.h>

namespace {

// One table row: the first three fields are the input, the last three the expected output. An
// unknown category, such as 0 or 8, gives three empty texts, while an unknown sub-type in a known
// category keeps the category text and leaves the other two empty.
struct Case
{
    int category;
    // In category 4 the number carries two values: divided by 12 it gives the state (0 start, 1
    // stop, 2 latch), and the remainder gives the event. So 15 = 12 + 3 is the stop of Motion
    // Detect and 33 = 24 + 9 the latch of Net Abort. With 42 = 36 + 6 the state has no name and
    // the brackets stay empty.
    int subType;
    // Replaced only on an exact match under the right sub-type: "TimeChanged" turns into "Check
    // Time" for 1/1 but stays as it is for 1/4, and "timechanged" is left alone in both case and
    // wording.
    const char* data;
    const char* type;
    const char* subText;
    // Usually the sub-type in brackets followed by the data, but some sub-types differ: 1/3 and
    // 3/2 drop the data and the brackets, 1/6 has no remark at all, and category 5 puts "[Record]"
    // before the sub-type and ignores the data. Alarms add " Channel" after the data for some
    // events, as in "Local Alarm1 Channel", and not for others, as in "IP ConflictD".
    const char* remark;
};

// Every category with each of its remark shapes, the data replacements and the edges around them.
const Case kCases[] = {
    {1, 0, "Abnormal", "System Management", "Shut Down", "[Shut Down]Abnormal"},
    {1, 1, "TimeChanged", "System Management", "Time Changed", "[Time Changed]Check Time"},
    {1, 1, "timechanged", "System Management", "Time Changed", "[Time Changed]timechanged"},
    {1, 2, "x", "System Management", "Modify Time", "[Modify Time]x"},
    {1, 3, "x", "System Management", "Recover Time", "Recover Time"},
    {1, 4, "ServerError", "System Management", "NTP", "[NTP]Server Error"},
    {1, 4, "TimeChanged", "System Management", "NTP", "[NTP]TimeChanged"},
    {1, 5, "d", "System Management", "Clear Log", "[Clear Log]d"},
    {1, 6, "power on", "System Management", "Reboot", ""},
    {1, 7, "d", "System Management", "Upgrade", "[Upgrade]d"},
    {1, 8, "d", "System Management", "Update", "[Update]d"},
    {1, 9, "d", "System Management", "Set Time", "[Set Time]d"},
    {1, 10, "d", "System Management", "Nat Server", "[Nat Server]d"},
    {1, 11, "d", "System Management", "Save System State", "[Save System State]d"},
    {1, 12, "d", "System Management", "", ""},
    {1, -1, "d", "System Management", "", ""},
    {2, 0, "GUISet", "Config Operation", "Save Config", "[Save Config]GUI"},
    {2, 0, "guiset", "Config Operation", "Save Config", "[Save Config]guiset"},
    {2, 0, "9000", "Config Operation", "Save Config", "[Save Config]9000"},
    {2, 1, "GUISet", "Config Operation", "", ""},
    {3, 0, "d", "Storage Management", "Set Driver", "[Set Driver]d"},
    {3, 1, "d", "Storage Management", "Clear Driver", "[Clear Driver]d"},
    {3, 2, "d", "Storage Management", "Disk Over", "Disk Over"},
    {3, 3, "d", "Storage Management", "Disk Changed", "[Disk Changed]d"},
    {3, 4, "d", "Storage Management", "Disk Error", "[Disk Error]d"},
    {3, 5, "d", "Storage Management", "", ""},
    {4, 0, "1", "Alarm Event", "Local Alarm", "[Event Start]Local Alarm1 Channel"},
    {4, 15, "2", "Alarm Event", "Motion Detect", "[Event Stop]Motion Detect2 Channel"},
    {4, 12 + 5, "3", "Alarm Event", "Camera Masking", "[Event Stop]Camera Masking3 Channel"},
    {4, 24 + 9, "", "Alarm Event", "Net Abort", "[Event Latch]Net Abort"},
    {4, 42, "D", "Alarm Event", "Video Split", "[]Video SplitD"},
    {4, 11, "D", "Alarm Event", "IP Conflict", "[Event Start]IP ConflictD"},
    {4, -1, "D", "Alarm Event", "", ""},
    {5, 0, "ignored", "Record Operation", "Manual Record", "[Record]Manual Record"},
    {5, 3, "", "Record Operation", "Unknown", "[Record]Unknown"},
    {5, 4, "", "Record Operation", "", ""},
    {6, 0, "admin", "User Management", "Login", "[Login]admin"},
    {6, 1, "LogOut", "User Management", "Logout", "Logout"},
    {6, 9, "users", "User Management", "Modify Group", "[Modify Group]users"},
    {6, 10, "users", "User Management", "", ""},
    {7, 0, "IWriteFileFailed", "File Access", "File Access Error", "[File Access Error]IWriteFileFailed"},
    {7, 2, "PlayBack", "File Access", "File Access", "[File Access]PlayBack"},
    {7, 3, "d", "File Access", "", ""},
    {0, 0, "d", "", "", ""},
    {8, 0, "d", "", "", ""},
};

TEST(DeviceLogText, EveryCategoryAndRemarkShape)
{
    WidgetTestKit::ensureApp();
    for (const Case& c : kCases) {
        // Names the failing row by its input, for example 1/4/ServerError, since the comparisons
        // below show only the texts.
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.subType << "/" << c.data);
        const DeviceLogText texts = DeviceLogTexts(c.category, c.subType, QString::fromUtf8(c.data));
        EXPECT_EQ(texts.category, QString::fromUtf8(c.type));
        EXPECT_EQ(texts.subType, QString::fromUtf8(c.subText));
        EXPECT_EQ(texts.remark, QString::fromUtf8(c.remark));
    }
}

TEST(DeviceLogText, RenamedConfigurationKeyWordsShowTheirDisplayNames)
{
    // Words as they arrive in the data, each with the name that must be shown. The match is on the
    // whole word, so "Play" becomes "Play Back".
    const struct
    {
        const char* word;
        const char* shown;
    } renamed[] = {{"GUISet", "GUI"},
                   {"Play", "Play Back"},
                   {"VideoWidget", "Video Widget"},
                   {"VideoColor", "Video Color"},
                   {"OSDInfo", "OSD Info"},
                   {"BlindDetect", "Camera Masking"},
                   {"LossDetect", "Loss Detect"},
                   {"AlarmOut", "Alarm Out"},
                   {"LocalAlarm", "Local Alarm"},
                   {"ClearDriver", "Clear Driver"},
                   {"NetIPConflict", "NetIP Conflict"},
                   {"StorageLowSpace", "Storage Low Space"},
                   {"StorageFailure", "Storage Failure"}};
    // Category 2 with sub-type 0 puts "[Save Config]" in front, so the word "OSDInfo" must come
    // out as "[Save Config]OSD Info". The expected text names the word, which is enough to find
    // the failing row without a trace.
    for (const auto& row : renamed)
        EXPECT_EQ(DeviceLogTexts(2, 0, QString::fromUtf8(row.word)).remark,
                  QStringLiteral("[Save Config]") + QString::fromUtf8(row.shown));
}

} // namespace
