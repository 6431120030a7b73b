#include "log/DeviceLogText.h"

#include "WidgetTestKit.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    int category;
    int subType;
    const char* data;
    const char* type;
    const char* subText;
    const char* remark;
};

// Every category with each of its remark shapes, the data replacements and the edges around them.
const Case kCases[] = {
    {1, 0, "Abnormal", "SystemManager", "Shut Down", "[Shut Down]Abnormal"},
    {1, 1, "TimeChanged", "SystemManager", "Time Changed", "[Time Changed]Check Time"},
    {1, 1, "timechanged", "SystemManager", "Time Changed", "[Time Changed]timechanged"},
    {1, 2, "x", "SystemManager", "Modify Time", "[Modify Time]x"},
    {1, 3, "x", "SystemManager", "Recover Time", "Recover Time"},
    {1, 4, "ServerError", "SystemManager", "NTP", "[NTP]Server Error"},
    {1, 4, "TimeChanged", "SystemManager", "NTP", "[NTP]TimeChanged"},
    {1, 5, "d", "SystemManager", "Clear Log", "[Clear Log]d"},
    {1, 6, "power on", "SystemManager", "Reboot", ""},
    {1, 7, "d", "SystemManager", "Upgrade", "[Upgrade]d"},
    {1, 8, "d", "SystemManager", "Update", "[Update]d"},
    {1, 9, "d", "SystemManager", "Set Time", "[Set Time]d"},
    {1, 10, "d", "SystemManager", "Nat Server", "[Nat Server]d"},
    {1, 11, "d", "SystemManager", "Save System State", "[Save System State]d"},
    {1, 12, "d", "SystemManager", "", ""},
    {1, -1, "d", "SystemManager", "", ""},
    {2, 0, "GUISet", "ConfigOperation", "Save Config", "[Save Config]GUI"},
    {2, 0, "guiset", "ConfigOperation", "Save Config", "[Save Config]guiset"},
    {2, 0, "9000", "ConfigOperation", "Save Config", "[Save Config]9000"},
    {2, 1, "GUISet", "ConfigOperation", "", ""},
    {3, 0, "d", "StorageManager", "Set Driver", "[Set Driver]d"},
    {3, 1, "d", "StorageManager", "ClearDriver", "[ClearDriver]d"},
    {3, 2, "d", "StorageManager", "Disk Over", "Disk Over"},
    {3, 3, "d", "StorageManager", "Disk Changed", "[Disk Changed]d"},
    {3, 4, "d", "StorageManager", "Disk Error", "[Disk Error]d"},
    {3, 5, "d", "StorageManager", "", ""},
    {4, 0, "1", "AlarmEvent", "Local Alarm", "[Event Start]Local Alarm1 Channel"},
    {4, 15, "2", "AlarmEvent", "Motion Detect", "[Event Stop]Motion Detect2 Channel"},
    {4, 12 + 5, "3", "AlarmEvent", "Camera Masking", "[Event Stop]Camera Masking3 Channel"},
    {4, 24 + 9, "", "AlarmEvent", "Net Abort", "[Event Latch]Net Abort"},
    {4, 42, "D", "AlarmEvent", "Video Split", "[]Video SplitD"},
    {4, 11, "D", "AlarmEvent", "IP Conflict", "[Event Start]IP ConflictD"},
    {4, -1, "D", "AlarmEvent", "", ""},
    {5, 0, "ignored", "RecordOperation", "Manual Record", "[Record]Manual Record"},
    {5, 3, "", "RecordOperation", "Unknow", "[Record]Unknow"},
    {5, 4, "", "RecordOperation", "", ""},
    {6, 0, "admin", "UserManager", "Login", "[Login]admin"},
    {6, 1, "LogOut", "UserManager", "Logout", "Logout"},
    {6, 9, "users", "UserManager", "Modify Group", "[Modify Group]users"},
    {6, 10, "users", "UserManager", "", ""},
    {7, 0, "IWriteFileFailed", "FileAccess", "File Access Error", "[File Access Error]IWriteFileFailed"},
    {7, 2, "PlayBack", "FileAccess", "File Access", "[File Access]PlayBack"},
    {7, 3, "d", "FileAccess", "", ""},
    {0, 0, "d", "", "", ""},
    {8, 0, "d", "", "", ""},
};

TEST(DeviceLogText, EveryCategoryAndRemarkShape)
{
    WidgetTestKit::ensureApp();
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.subType << "/" << c.data);
        const DeviceLogText texts = DeviceLogTexts(c.category, c.subType, QString::fromUtf8(c.data));
        EXPECT_EQ(texts.category, QString::fromUtf8(c.type));
        EXPECT_EQ(texts.subType, QString::fromUtf8(c.subText));
        EXPECT_EQ(texts.remark, QString::fromUtf8(c.remark));
    }
}

TEST(DeviceLogText, RenamedConfigurationKeyWordsShowTheirDisplayNames)
{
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
    for (const auto& row : renamed)
        EXPECT_EQ(DeviceLogTexts(2, 0, QString::fromUtf8(row.word)).remark,
                  QStringLiteral("[Save Config]") + QString::fromUtf8(row.shown));
}

} // namespace
