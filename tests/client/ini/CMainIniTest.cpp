/*
 * Checks the settings that CMainIni keeps in two INI files, a global config.ini and one in the
 * folder of the remembered user. Some values, such as the theme and font size, are served from
 * memory: initData() loads them again as a new start would, and saveData() writes a fixed set of
 * them out at shutdown. Others, such as the fluency level, follow the file at each read. The tests
 * therefore write a file, by hand or through setters, reload where the value is cached, and
 * compare what the getters or the file then give. The last test covers fitToScreen, which takes
 * only sizes.
 */
#include "ini/CMainIni.h"
#include "mainwnd/WindowSize.h"

#include "CIniSettings.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QVariant>

#include <functional>

namespace {

// One row of the table of defaults. The key only labels a failure; the value comes from read,
// which is called in the loop and not when the table is built.
struct SDefault
{
    const char* key;
    std::function<QVariant()> read;
    QVariant expected;
};

// True for a file or folder that exists, that its owner can read and that gives group and others
// nothing: mode 0600 passes, while 0640 fails on the group's read bit.
bool OwnerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions perms = QFileInfo(path).permissions();
    return QFileInfo::exists(path) && (perms & QFile::ReadOwner) && !(perms & others);
}

// Loads the cached values from disk before calling the getter. Without it a getter served from
// memory would return what an earlier case had loaded.
template <typename Value> QVariant Reloaded(Value (*read)())
{
    CMainIni::initData();
    return QVariant::fromValue(read());
}

class MainIni : public TempHome
{
protected:
    QString globalPath() const { return home() + QStringLiteral("/config.ini"); }

    // Returns nothing because ASSERT_TRUE needs a void function; when it fails it leaves this
    // helper only, and the test goes on. The file is flushed and closed on return, so the settings
    // code sees all of the text.
    void writeFile(const QString& path, const QByteArray& content) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that cannot be opened reads as empty.
    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(MainIni, FirstStartServesDefaults)
{
    // The language default comes from the machine, so the expected text is built from the same
    // system locale: German in Germany gives "de_DE".
    const QLocale locale = QLocale::system();
    const QString language =
        QLocale::languageToCode(locale.language()) + '_' + QLocale::territoryToCode(locale.territory());
    // Labels with a comma, such as "GUI/width,height", stand for two keys that one getter joins
    // into a QSize.
    const SDefault cases[] = {
        {"Gui/showtheme", [] { return CMainIni::isShowTheme(); }, true},
        {"GUI/theme", [] { return CMainIni::currentThemeName(); }, "default"},
        {"GUI/Font", [] { return CMainIni::currentGUIFont(); }, "Microsoft YaHei"},
        {"GUI/FontSize", [] { return CMainIni::currentGUIFontSize(); }, 10},
        {"GUI/MainTabBarFunctionButtonSize", [] { return CMainIni::currentMainTabBarFunctionButtonSize(); },
         100},
        {"GUI/MainTabBarFunctionButtonIconSize",
         [] { return CMainIni::currentMainTabBarFunctionButtonIconSize(); }, 40},
        {"GUI/KorviMainWidgetArcR", [] { return CMainIni::currentKorviMainWidgetArcR(); }, 10},
        {"GUI/BoxDialogTitleArcR", [] { return CMainIni::currentBoxDialogTitleArcR(); }, 10},
        {"GUI/BoxDialogTitleHeight", [] { return CMainIni::currentBoxDialogTitleHeight(); }, 35},
        {"GUI/BoxDialogTitleTextFontSize", [] { return CMainIni::currentBoxDialogTitleTextFontSize(); }, 11},
        {"GUI/width,height", [] { return CMainIni::lastSize(); }, QSize(1080, 720)},
        {"GUI/minimizewidth,minimizeheight", [] { return CMainIni::minimizeSize(); }, QSize(1080, 720)},
        {"GUI/hasframe", [] { return CMainIni::isHasFrame(); }, false},
        {"GUI/windowstatus", [] { return CMainIni::windowStatus(); }, 0},
        {"GUI/showwizard", [] { return CMainIni::isShowWizard(); }, true},
        {"GUI/wizardwaittime", [] { return CMainIni::wizardShownTime(); }, 10},
        {"GUI/mainlicence", [] { return CMainIni::MainLicence(); }, QString()},
        {"GUI/AutoCapture", [] { return CMainIni::isAutoCapture(); }, false},
        {"GUI/AutoCaptureTime", [] { return CMainIni::GetAutoCaptureTime(); }, 60},
        {"Login/username", [] { return CMainIni::currentUser().username; }, "admin"},
        {"Login/password", [] { return CMainIni::currentUser().password; }, QString()},
        {"Login/type", [] { return CMainIni::currentUser().accountType; }, 0},
        {"Login/autologin", [] { return CMainIni::isAutoLogin(); }, false},
        {"Login/savepassword", [] { return CMainIni::isSavePassword(); }, false},
        {"Local/language", [] { return CMainIni::currentLanguage(); }, language},
        {"AlarmGlobal/LogsNumType", [] { return CMainIni::GetLogsNumType(); }, 0},
        {"AlarmGlobal/MotionDetect", [] { return CMainIni::isEnableMotionDetect(); }, false},
        {"AlarmGlobal/SoundIOAlarm", [] { return CMainIni::isEnableSoundIOAlarm(); }, false},
        {"AlarmGlobal/PreRecordTime", [] { return CMainIni::GetPreRecordTime(); }, 0},
        {"DefaultDeviceInfo/CloudName", [] { return CMainIni::DeviceDefaultCloudName(); }, "CloudID"},
        {"DefaultDeviceInfo/Vendor", [] { return CMainIni::DeviceDefaultVendor(); }, "Olv"},
        {"DefaultDeviceInfo/DefaultPort", [] { return CMainIni::DeviceDefaultPort(); }, "34567"},
        {"DefaultDeviceInfo/DefaultUser", [] { return CMainIni::DeviceDefaultUser(); }, "admin"},
        {"DefaultDeviceInfo/DefaultPwd", [] { return CMainIni::DeviceDefaultPwd(); }, QString()},
        {"Local/OneWndTourTime", [] { return CMainIni::OneWndTourTime(); }, 5},
        {"Local/FluencyLevel", [] { return CMainIni::GetFluencyLevel(); }, 4},
        {"Local/AutoSyncSystemTime", [] { return CMainIni::GetAutoSyncSystemTime(); }, true},
        {"System/MaxAlarmInfoNum", [] { return CMainIni::GetAlarmInfoNum(); }, 30000},
        {"Hevlo/DiskReserveSpace", [] { return CMainIni::GetHevloDiskReserveSpace(); }, 5},
        {"Hevlo/FilePacketTime", [] { return CMainIni::GetHevloFilePacketTime(); }, 60},
        {"Hevlo/OverWrite", [] { return CMainIni::GetHevloOverWrite(); }, true},
        {"Hevlo/AlarmRecordDelayTime", [] { return CMainIni::GetHevloAlarmRecordDelayTime(); }, 10},
        {"Hevlo/DiskNo", [] { return CMainIni::GetHevloDiskNo(); }, QString()},
    };
    for (const SDefault& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.key;
    // Only required to be non-empty, so this test does not fix the address itself.
    EXPECT_FALSE(CMainIni::CloudUrl().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(globalPath())) << "reading must not create the file";
}

TEST_F(MainIni, ReadValuesAreClampedOrNulled)
{
    // The line is a whole INI text with its own section header, and that section also decides
    // which of the two files it is written to.
    struct SCase
    {
        QByteArray line;
        std::function<QVariant()> read;
        QVariant expected;
    };
    // Out-of-range values are treated in two ways. The fluency level and the font size move to the
    // nearest limit, 1 to 7 and 6 to 72, so 9 becomes 7 and 5000 becomes 72. An alarm count of
    // zero or less falls back to the default of 30000, while a small one such as 12 is kept.
    const SCase cases[] = {
        {"[Local]\nFluencyLevel=0\n", [] { return CMainIni::GetFluencyLevel(); }, 1},
        {"[Local]\nFluencyLevel=-3\n", [] { return CMainIni::GetFluencyLevel(); }, 1},
        {"[Local]\nFluencyLevel=6\n", [] { return CMainIni::GetFluencyLevel(); }, 6},
        {"[Local]\nFluencyLevel=7\n", [] { return CMainIni::GetFluencyLevel(); }, 7},
        {"[Local]\nFluencyLevel=9\n", [] { return CMainIni::GetFluencyLevel(); }, 7},
        {"[System]\nMaxAlarmInfoNum=-5\n", [] { return CMainIni::GetAlarmInfoNum(); }, 30000},
        {"[System]\nMaxAlarmInfoNum=0\n", [] { return CMainIni::GetAlarmInfoNum(); }, 30000},
        {"[System]\nMaxAlarmInfoNum=12\n", [] { return CMainIni::GetAlarmInfoNum(); }, 12},
        {"[Hevlo]\nOverWrite=false\n", [] { return CMainIni::GetHevloOverWrite(); }, false},
        // The wrong type reads as the type's null value, not as the default.
        {"[Hevlo]\nFilePacketTime=soon\n", [] { return CMainIni::GetHevloFilePacketTime(); }, 0},
        {"[Hevlo]\nOverWrite=maybe\n", [] { return CMainIni::GetHevloOverWrite(); }, false},
        // Values served from memory, read again as at a start.
        {"[GUI]\ntheme=blue\n", [] { return Reloaded(&CMainIni::currentThemeName); }, "blue"},
        // A skin is a folder of the skin folder, never a way out of it.
        {"[GUI]\ntheme=../../../etc\n", [] { return Reloaded(&CMainIni::currentThemeName); }, "default"},
        {"[GUI]\ntheme=/tmp/skin\n", [] { return Reloaded(&CMainIni::currentThemeName); }, "default"},
        {"[GUI]\nFontSize=12\n", [] { return Reloaded(&CMainIni::currentGUIFontSize); }, 12},
        {"[GUI]\nFontSize=0\n", [] { return Reloaded(&CMainIni::currentGUIFontSize); }, 6},
        {"[GUI]\nFontSize=5000\n", [] { return Reloaded(&CMainIni::currentGUIFontSize); }, 72},
    };
    // With no user set the remembered one is "admin", so the user settings are looked up in that
    // folder.
    const QString userDir = home() + QStringLiteral("/data/users/admin");
    ASSERT_TRUE(QDir().mkpath(userDir));
    // Qt's settings cache tells a file from its earlier text by size and modification time to the
    // millisecond, so each case's file is longer than the one before (every line is under 64 bytes).
    QByteArray padding;
    for (const SCase& c : cases) {
        // The [System] and [Hevlo] sections are read from the user's file and the others from the
        // global one; a line in the wrong file would only show the default.
        const bool user = c.line.startsWith("[System]") || c.line.startsWith("[Hevlo]");
        const QString path = user ? userDir + QStringLiteral("/config.ini") : globalPath();
        // Both files go before each case, so a value from an earlier one cannot answer through the
        // file that is not rewritten.
        QFile::remove(globalPath());
        QFile::remove(userDir + QStringLiteral("/config.ini"));
        // Blank lines carry no settings and only add length. The first file has 64 + 23 = 87
        // bytes, the second 128 + 24 = 152, so the sizes keep growing whichever line is the
        // longer.
        padding += QByteArray(64, '\n');
        writeFile(path, padding + c.line);
        EXPECT_EQ(c.read(), c.expected) << c.line.constData();
    }
}

TEST_F(MainIni, SaveDataWritesExactlyItsKeysFromTheCache)
{
    // The keys shutdown writes, in the order it writes them, with a first start's values.
    const std::pair<const char*, QVariant> saved[] = {
        {"Gui/showtheme", true},
        {"GUI/theme", "default"},
        {"GUI/width", 1080},
        {"GUI/height", 720},
        {"GUI/minimizeheight", 720},
        {"GUI/minimizewidth", 1080},
        {"GUI/hasframe", false},
        {"GUI/windowstatus", 2},
        {"Local/language", "de_DE"},
        {"GUI/showwizard", true},
        {"GUI/wizardwaittime", 10},
        {"GUI/AutoCapture", false},
        {"GUI/AutoCaptureTime", 60},
        {"AlarmGlobal/MotionDetect", false},
        {"AlarmGlobal/SoundMD", true},
        {"AlarmGlobal/VideoLoss", false},
        {"AlarmGlobal/SoundVL", false},
        {"AlarmGlobal/BlindDetect", false},
        {"AlarmGlobal/SoundBD", false},
        {"AlarmGlobal/IOAlarm", false},
        {"AlarmGlobal/SoundIOAlarm", false},
        {"AlarmGlobal/AlarmRecord", false},
        {"AlarmGlobal/PreRecordTime", 0},
    };
    CMainIni::setWindowStatus(2);
    CMainIni::setLanguage(QStringLiteral("de_DE"));
    CMainIni::EnableSoundMD(true);
    // Another program changes the file while the caches are loaded: shutdown writes the cache over it.
    {
        // The inner block ends the other writer before saveData() runs, and sync() makes sure its
        // true is already on disk. The table expects false for SoundBD, so the cached value must
        // win.
        CIniSettings other(globalPath());
        other.setValue(QStringLiteral("AlarmGlobal/SoundBD"), true);
        ASSERT_TRUE(other.sync());
    }
    CMainIni::saveData();

    const CIniSettings ini(globalPath());
    QStringList keys;
    for (const auto& [key, value] : saved) {
        EXPECT_TRUE(ini.contains(QString::fromLatin1(key))) << key;
        // Compared as text, since an INI file stores no types: true is read back as "true" and
        // 1080 as "1080".
        EXPECT_EQ(ini.value(QString::fromLatin1(key)).toString(), value.toString()) << key;
        keys << QString::fromLatin1(key).toLower();
    }
    // The loop above finds missing keys and this finds surplus ones. Both lists are lowered and
    // sorted, so neither the spelling of a group, "Gui" or "GUI", nor the order in the file
    // matters.
    QSettings raw(globalPath(), QSettings::IniFormat);
    QStringList written = raw.allKeys();
    for (QString& k : written)
        k = k.toLower();
    written.sort();
    keys.sort();
    EXPECT_EQ(written, keys);
    EXPECT_TRUE(OwnerOnly(globalPath()));
}

TEST_F(MainIni, GroupsKeysAndFileNamesMatchWithoutCase)
{
    // The name, the sections and the keys are all spelled differently from what CMainIni asks for.
    // The file is in place before the first getter runs, so no initData() is needed.
    writeFile(home() + QStringLiteral("/Config.ini"),
              "[gui]\nTHEME=dark\nfontsize=14\n[LOCAL]\nfluencylevel=2\n");
    EXPECT_EQ(CMainIni::currentThemeName(), "dark");
    EXPECT_EQ(CMainIni::currentGUIFontSize(), 14);
    EXPECT_EQ(CMainIni::GetFluencyLevel(), 2);

    // These setters reach the file by themselves; there is no saveData() before the content is
    // read.
    CMainIni::setThemeName(QStringLiteral("blue"));
    CMainIni::setShowWizard(false);
    // One file and one section, however the writers spell them.
    EXPECT_FALSE(QFileInfo::exists(globalPath()));
    const QByteArray content = readFile(home() + QStringLiteral("/Config.ini"));
    EXPECT_EQ(content.count("[gui]"), 1) << content.constData();
    EXPECT_FALSE(content.contains("[GUI]")) << content.constData();
    EXPECT_TRUE(content.contains("THEME=blue")) << content.constData();
}

TEST_F(MainIni, SettersSurviveARestart)
{
    CMainIni::setThemeName(QStringLiteral("night"));
    CMainIni::setLastSize(1600, 900);
    CMainIni::setMinimizeSize(800, 600);
    CMainIni::setFrame(true);
    // The user must be set before the disk number and the alarm count, as those are written to the
    // file of the user remembered at that moment.
    CMainIni::setUser(QStringLiteral("bob"), QStringLiteral("0011AABB"), 1);
    CMainIni::setAutoLogin(true);
    CMainIni::EnableIOAlarm(true);
    CMainIni::SetPreRecordTime(7);
    CMainIni::SetFluencyLevel(3);
    CMainIni::SetHevloDiskNo(QStringLiteral("/mnt/a;/mnt/b"));
    CMainIni::SetMaxAlarmInfoNum(500);
    CMainIni::saveData();

    // Rewrite one key behind the store's back: a new start must read the file, not the old cache.
    {
        // The font size is not among the keys saveData() writes, and it is changed after that
        // call. Only a real reload can turn the cached 10 into 13.
        CIniSettings other(globalPath());
        other.setValue(QStringLiteral("GUI/FontSize"), 13);
        ASSERT_TRUE(other.sync());
    }
    CMainIni::initData();
    EXPECT_EQ(CMainIni::currentThemeName(), "night");
    EXPECT_EQ(CMainIni::lastSize(), QSize(1600, 900));
    EXPECT_EQ(CMainIni::minimizeSize(), QSize(800, 600));
    EXPECT_TRUE(CMainIni::isHasFrame());
    EXPECT_EQ(CMainIni::currentUser().username, "bob");
    EXPECT_EQ(CMainIni::currentUser().password, "0011AABB");
    EXPECT_EQ(CMainIni::currentUser().accountType, 1);
    EXPECT_TRUE(CMainIni::isAutoLogin());
    EXPECT_TRUE(CMainIni::isEnableIOAlarm());
    EXPECT_EQ(CMainIni::GetPreRecordTime(), 7);
    EXPECT_EQ(CMainIni::GetFluencyLevel(), 3);
    EXPECT_EQ(CMainIni::currentGUIFontSize(), 13);
    // The user keys live in the remembered user's own file.
    const QString userPath = home() + QStringLiteral("/data/users/bob/config.ini");
    // Read straight from bob's file, to show where the value is kept and not just that a getter
    // returns it. The text holds a semicolon, which can start a comment in an INI file, so both
    // paths have to come back whole.
    EXPECT_EQ(CIniSettings(userPath).value(QStringLiteral("Hevlo/DiskNo")).toString(), "/mnt/a;/mnt/b");
    EXPECT_EQ(CMainIni::GetHevloDiskNo(), "/mnt/a;/mnt/b");
    EXPECT_EQ(CMainIni::GetAlarmInfoNum(), 500);
    // The folder is held to the same rule as the file in it.
    EXPECT_TRUE(OwnerOnly(home() + QStringLiteral("/data/users/bob")));
    EXPECT_TRUE(OwnerOnly(userPath));
}

TEST_F(MainIni, AUserNameThatLeavesItsFolderHasNoUserFile)
{
    // Joined to the users folder this name would lead to data/evil, one level up. userFile()
    // answers with an empty path instead, so the setter has nowhere to store 99 and the getter
    // keeps giving the default of 60.
    CMainIni::setUser(QStringLiteral("../evil"), QString(), 0);
    EXPECT_TRUE(CMainIni::userFile().isEmpty());
    CMainIni::SetHevloFilePacketTime(99);
    EXPECT_EQ(CMainIni::GetHevloFilePacketTime(), 60);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/data/evil")));
}

TEST_F(MainIni, FontNameInTheLocalCodePageIsDecoded)
{
    const QString yahei = QString::fromUtf8("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91");
    // Once as the file's own bytes, once as it reads when each byte became one character.
    const QByteArray forms[] = {yahei.toUtf8(), QString::fromLatin1(yahei.toUtf8()).toUtf8()};
    for (const QByteArray& form : forms) {
        writeFile(globalPath(), "[GUI]\nFont=" + form + "\n");
        // The font is served from memory, so each form needs a reload. The two texts differ in
        // length, which lets Qt's settings cache notice the second one.
        CMainIni::initData();
        EXPECT_EQ(CMainIni::currentGUIFont(), yahei);
    }
}

TEST_F(MainIni, WindowSizesFromTheFileStayOnTheScreen)
{
    const QSize fallback(1080, 720);
    const QSize screen(1920, 1080);
    struct SCase
    {
        QSize wanted;
        QSize available;
        QSize expected;
    };
    // A size that fits is kept, and a larger one is cut on each side by itself: 1600 by 900 on a
    // 1280 by 800 screen gives 1280 by 800. Zero and negative sides take the fallback, while small
    // positive ones are raised to 200. An invalid QSize() as the screen sets no upper limit, so
    // 5000 stays.
    const SCase cases[] = {
        {{1600, 900}, screen, {1600, 900}},      {{99999, 99999}, screen, {1920, 1080}},
        {{0, -5}, screen, {1080, 720}},          {{10, 10}, screen, {200, 200}},
        {{1600, 900}, {1280, 800}, {1280, 800}}, {{5000, 900}, QSize(), {5000, 900}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(fitToScreen(c.wanted, fallback, c.available), c.expected) << c.wanted.width();
}
