/*
 * Checks the shared helper functions one group at a time: calendar records, folder creation, path
 * texts, UTF-8 conversion, bounded copies, the direction pad's geometry, process commands, error
 * tips and the semaphore reset. Outputs are often preset to a marker such as 77, "old" or an
 * asterisk, so the tests also pin down what a function leaves untouched when it fails or has
 * nothing to write. The time tests set the time zone of the whole process, and their fixture
 * removes that setting after each test.
 */
#include "global/ToolFunctions.h"
#include "global/InnerMsg.h"
#include "global/LogicOperate.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <tuple>

namespace {

std::string Bytes(const char* p, std::size_t n)
{
    return std::string(p, n);
}

// The date-time record's shape.
struct STime
{
    int32_t year, month, day, wday, hour, minute, second, isdst;
};

// Central European time by its rule, needing no zone files: a zone with summer time, so that a record read
// back in July must not come out an hour off.
class ToolTime : public ::testing::Test
{
protected:
    // POSIX writes the offset with its sign reversed, so CET-1 is UTC+1. M3.5.0 and M10.5.0/3 are
    // the last Sundays of March and October, the latter at 3:00. tzset makes the C library read
    // the changed variable.
    void SetUp() override
    {
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    void TearDown() override
    {
        ::unsetenv("TZ");
        ::tzset();
    }
};

} // namespace

TEST_F(ToolTime, RecordsAndTimesConvertBothWays)
{
    const struct
    {
        int64_t time;
        STime local;
    } cases[] = {
        {1422741600, {2015, 1, 31, 77, 23, 0, 0, 77}}, // winter, UTC+1
        {1719828000, {2024, 7, 1, 77, 12, 0, 0, 77}},  // summer, UTC+2
        {4102444800, {2100, 1, 1, 77, 1, 0, 0, 77}},   // beyond 32-bit seconds
    };
    for (const auto& c : cases) {
        // The weekday and the summer-time flag hold 77 before the call and must still hold it
        // afterwards: the conversion fills in only date and time.
        STime rec{0, 0, 0, 77, 0, 0, 0, 77};
        TimeToSystemTime(rec, c.time);
        EXPECT_EQ(
            std::tie(rec.year, rec.month, rec.day, rec.wday, rec.hour, rec.minute, rec.second, rec.isdst),
            std::tie(c.local.year, c.local.month, c.local.day, c.local.wday, c.local.hour, c.local.minute,
                     c.local.second, c.local.isdst))
            << c.time;
        // A wrong flag must not shift the result. Taken at its word, isdst = 1 would read the
        // winter record's 23:00 as UTC+2 and give 1422738000, an hour too early.
        STime withFlags = c.local;
        withFlags.isdst = 1;
        withFlags.wday = 3;
        EXPECT_EQ(SystemTimeToTime(withFlags), c.time);
    }
}

TEST_F(ToolTime, NextDay)
{
    const STime lastOfJanuary{2015, 1, 31, 0, 23, 0, 0, 0};
    STime next{};
    EXPECT_EQ(GetNextDayTime(lastOfJanuary, next), 0);
    EXPECT_EQ(std::tie(next.year, next.month, next.day, next.hour), std::make_tuple(2015, 2, 1, 23));
    // Over the spring change 86 400 seconds later is an hour further on the clock.
    const STime beforeChange{2024, 3, 30, 0, 12, 0, 0, 0};
    GetNextDayTime(beforeChange, next);
    // 12:00 at UTC+1 is 11:00 UTC; a day of seconds later it is 11:00 UTC again, which is 13:00 at
    // UTC+2.
    EXPECT_EQ(std::tie(next.month, next.day, next.hour), std::make_tuple(3, 31, 13));
}

TEST(ToolFunctions, CreatDirMakesEachMissingLevel)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = QFile::encodeName(tmp.path()).toStdString();

    // Windows separators work too; each level is created in turn.
    EXPECT_TRUE(CreatDir((root + "\\a\\b\\c").c_str()));
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/a/b/c")).isDir());
    // Folders that already exist count as success, and the trailing separator does no harm.
    EXPECT_TRUE(CreatDir((root + "/a/b/c/").c_str()));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a"});

    EXPECT_TRUE(CreatDir((root + "/snap/Gerät 1").c_str()));
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/snap/Gerät 1")).isDir());

    // A file in the way, an over-long path and no path at all fail.
    QFile blocker(tmp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CreatDir((root + "/file/sub").c_str()));
    const std::string longPath = root + "/" + std::string(kMaxCreatDirPath, 'x');
    EXPECT_FALSE(CreatDir(longPath.substr(0, kMaxCreatDirPath + 1).c_str()));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/x")));
    EXPECT_FALSE(CreatDir(nullptr));
}

TEST(ToolFunctions, PathTexts)
{
    EXPECT_EQ(GerDriverPath(QStringLiteral("D:/Records/1.h264")), QStringLiteral("D"));
    EXPECT_EQ(GerDriverPath(QStringLiteral("/home/op/Records")), QString());
    EXPECT_EQ(GerDriverPath(QStringLiteral(":x")), QString());

    // The folder keeps its trailing slash, so folder and file put together give the path back.
    // Both outputs start as "old" because an empty part must be written too.
    const struct
    {
        const char* path;
        const char* folder;
        const char* file;
    } splits[] = {{"/a/b/c.bmp", "/a/b/", "c.bmp"}, {"c.bmp", "", "c.bmp"}, {"/a/b/", "/a/b/", ""}};
    for (const auto& s : splits) {
        QString folder = QStringLiteral("old");
        QString file = QStringLiteral("old");
        SplitFilePath(QString::fromUtf8(s.path), folder, file);
        EXPECT_EQ(folder, QString::fromUtf8(s.folder)) << s.path;
        EXPECT_EQ(file, QString::fromUtf8(s.file)) << s.path;
    }

    QString left = QStringLiteral("old");
    QString right = QStringLiteral("old");
    EXPECT_EQ(SplitByColon(QStringLiteral("camera.local:8000"), left, right), 0);
    EXPECT_EQ(left, QStringLiteral("camera.local"));
    EXPECT_EQ(right, QStringLiteral("8000"));
    EXPECT_EQ(SplitByColon(QStringLiteral(":8000"), left, right), -1);
    EXPECT_EQ(SplitByColon(QStringLiteral("no colon"), left, right), -1);
    // The left part still holds the value from the successful call, so a failure does not clear
    // it.
    EXPECT_EQ(left, QStringLiteral("camera.local"));
}

TEST(ToolFunctions, RelativeAppPath)
{
    // The running program's own path is taken from /proc, so the expectation does not depend on
    // the function under test.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString programDir = QFileInfo(program).absolutePath();
    const QString folderName = QFileInfo(programDir).fileName();
    EXPECT_EQ(GetRelativeAppPath(programDir + QStringLiteral("/skins/blue.qss")),
              QStringLiteral("../") + folderName + QStringLiteral("/skins/blue.qss"));
    // A path outside the program's folder is not resolved against it; it just gets ".." in front.
    EXPECT_EQ(GetRelativeAppPath(QStringLiteral("/elsewhere/x")), QStringLiteral("../elsewhere/x"));
}

TEST(ToolFunctions, Utf8Decoding)
{
    // For C3 41 the lead byte gives 3 << 6 = C0 and the second byte's low six bits give 01, hence
    // C1.
    const struct
    {
        const char* bytes;
        uint32_t length;
        uint16_t ch;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE4\xB8\xAD", 3, 0x4E2D},
        {"\xF0\x9F\x98\x80", 4, 0xF600}, // U+1F600 cut to 16 bits
        {"\xC3\x41", 2, 0xC1},           // following bytes are taken as they are
    };
    for (const auto& c : cases) {
        uint16_t ch = 0;
        EXPECT_EQ(Utf_Unicode(&ch, reinterpret_cast<const unsigned char*>(c.bytes)), c.length) << c.bytes;
        EXPECT_EQ(ch, c.ch) << c.bytes;
    }
    // A bare continuation byte, FE, FF and a sequence ended by the terminator give 8, a length
    // that no sequence has, and leave the output alone.
    for (const char* bad : {"\x80", "\xBF", "\xFE", "\xFF", "\xE4\xB8"}) {
        uint16_t ch = 0x1234;
        EXPECT_EQ(Utf_Unicode(&ch, reinterpret_cast<const unsigned char*>(bad)), 8u);
        EXPECT_EQ(ch, 0x1234);
    }
    uint16_t ch = 0;
    EXPECT_EQ(Utf_Unicode(&ch, nullptr), UINT32_MAX);
}

TEST(ToolFunctions, Utf8ToLocalCodePage)
{
    // Some literals are split because "\x80b" would be read as one longer hex escape, b being a
    // hex digit.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/rec/Gerät/中.h264", "/rec/Gerät/中.h264"},
        {"a\x80"
         "b",
         "ab"}, // a stray continuation byte is dropped
        {"a\xED\xA0\x80"
         "b",
         "a?b"},              // a lone surrogate cannot be written
        {"ab\xE4\xB8", "ab"}, // a sequence cut by the end stops the conversion
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[64] = {};
        Change_Utf8_Unicode(c.in, out, sizeof(out));
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // The output stops before the buffer's last byte, which stays the caller's zero.
    char small[6] = {};
    // Three of the five usable bytes are taken and 中 needs three more, so it is left out whole.
    // The conversion ends there: d would still fit but is not written.
    Change_Utf8_Unicode("abc中def", small, sizeof(small));
    EXPECT_STREQ(small, "abc");
}

TEST(ToolFunctions, CharacterConversions)
{
    char buf[4] = {};
    EXPECT_EQ(UnicodeToUtf8Char(buf, 0x41), 1);
    EXPECT_EQ(buf[0], 'A');
    EXPECT_EQ(UnicodeToUtf8Char(buf, 0xE9), 2);
    EXPECT_EQ(Bytes(buf, 2), "\xC3\xA9");
    EXPECT_EQ(UnicodeToUtf8Char(buf, 0x4E2D), 3);
    EXPECT_EQ(Bytes(buf, 3), "\xE4\xB8\xAD");
    EXPECT_EQ(UnicodeToUtf8Char(buf, 0), -1);

    wchar_t wide = 0;
    // 1 means success here, and EILSEQ is returned both for malformed bytes and for a text of more
    // than one character.
    EXPECT_EQ(AnsiCharToWide("\xC3\xA9", &wide), 1);
    EXPECT_EQ(wide, L'\u00E9');
    EXPECT_EQ(AnsiCharToWide("\xC3\x41", &wide), EILSEQ);
    EXPECT_EQ(AnsiCharToWide("ab", &wide), EILSEQ);

    EXPECT_EQ(WideCharToAnsi(L'\u00E9', buf), 2);
    EXPECT_EQ(Bytes(buf, 2), "\xC3\xA9");
    EXPECT_EQ(WideCharToAnsi(static_cast<wchar_t>(0x1F600), buf), 4);
    EXPECT_EQ(Bytes(buf, 4), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WideCharToAnsi(static_cast<wchar_t>(0xD800), buf), 1);
    EXPECT_EQ(buf[0], '?');

    EXPECT_EQ(AnsiToUtf8QString("Gerät 中"), QStringLiteral("Gerät 中"));
}

TEST(ToolFunctions, CopyIntoBuffers)
{
    char buf[6];
    std::memset(buf, '*', sizeof(buf));
    EXPECT_EQ(CopyQStringToBuffer(QStringLiteral("0123456789"), buf, sizeof(buf)), 5);
    EXPECT_EQ(Bytes(buf, 6), std::string("01234") + '\0');

    // A text that fits gives its length in characters.
    char big[16];
    // The text takes six bytes in UTF-8, yet the result is 5.
    EXPECT_EQ(CopyQStringToBuffer(QStringLiteral("Gerät"), big, sizeof(big)), 5);
    EXPECT_STREQ(big, "Gerät");

    // A cut never splits a character.
    EXPECT_EQ(CopyQStringToBuffer(QStringLiteral("abcdé"), buf, sizeof(buf)), 4);
    // é takes two bytes and only one is free between abcd and the terminator, so it is dropped.
    EXPECT_STREQ(buf, "abcd");

    char raw[8];
    std::memset(raw, '*', sizeof(raw));
    CopyTextNoTerminator(raw, sizeof(raw), "abc");
    // The asterisk stays because no terminator follows the text, so a reader must know the field's
    // size.
    EXPECT_EQ(Bytes(raw, 4), "abc*");
    CopyTextNoTerminator(raw, 5, "0123456789");
    EXPECT_EQ(Bytes(raw, 6), "01234*");
}

TEST(ToolFunctions, DirectionPadGeometry)
{
    QPoint points[8];
    EXPECT_EQ(GetCirclePoints(30, points), -20);
    // Offsets from the centre, clockwise from the upper left, with y growing downwards. The
    // slanted ones lie close to the circle: 20² + 22² = 884 against 30² = 900.
    const QPoint expected[8] = {{-20, -22}, {0, -30}, {20, -22}, {30, 0},
                                {20, 22},   {0, 30},  {-20, 22}, {-30, 0}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(points[i], expected[i]) << i;

    using SectorFn = int (*)(int, QPoint[4], const QPoint[8]);
    const struct
    {
        SectorFn fn;
        QPoint corners[3];
    } sectors[] = {
        {GetTopSector, {{10, 8}, {30, 0}, {50, 8}}},
        {GetRightSector, {{50, 8}, {60, 30}, {50, 52}}},
        {GetBottomSector, {{50, 52}, {30, 60}, {10, 52}}},
        {GetLeftSector, {{10, 52}, {0, 30}, {10, 8}}},
    };
    // Each sector is the centre (30, 30) and three neighbouring circle points moved by it: (-20,
    // -22) becomes (10, 8). The left sector wraps round from points 6 and 7 to point 0.
    for (const auto& s : sectors) {
        QPoint sector[4];
        EXPECT_EQ(s.fn(30, sector, points), 30);
        EXPECT_EQ(sector[0], QPoint(30, 30));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sector[i + 1], s.corners[i]) << i;
    }
}

TEST(ToolFunctions, ProcessCommandsAndTips)
{
    for (int cmd = 0; cmd < 5; ++cmd) {
        QString text;
        ProcessCmdToText(cmd, text);
        EXPECT_TRUE(text.startsWith(QStringLiteral("qprocess::")) && text.endsWith(QLatin1Char('\n')));
        int back = -1;
        TextToProcessCmd(text, back);
        EXPECT_EQ(back, cmd);
    }
    QString text = QStringLiteral("keep");
    ProcessCmdToText(5, text);
    EXPECT_EQ(text, QStringLiteral("keep"));
    ProcessCmdToText(2, text);
    EXPECT_EQ(text, QStringLiteral("qprocess::resum\n"));
    int cmd = 9;
    // Without the closing newline the text is not taken as a command, and the number keeps its
    // value.
    TextToProcessCmd(QStringLiteral("qprocess::start"), cmd);
    EXPECT_EQ(cmd, 9);

    Inner_Msg msg{};
    // The operation is looked at before the result: result 0 gives the playback tip here but the
    // unknown error further down.
    msg.nOperate = LOT_Notify_Playback_Status;
    EXPECT_EQ(GetLogicErrorTip(msg), QStringLiteral("Tip.Playback or download error!"));
    msg.nOperate = LOT_Start_Playback;
    const struct
    {
        int result;
        const char* tip;
    } tips[] = {{2, "Tip.The channel is opened!"}, {3, "Tip.Open file failed!"}, {4, "Tip.No power!"},
                {5, "Tip.The device is removed!"}, {9, "Tip.Unknown error!"},    {0, "Tip.Unknown error!"}};
    for (const auto& t : tips) {
        msg.nResult = t.result;
        EXPECT_EQ(GetLogicErrorTip(msg), QString::fromUtf8(t.tip)) << t.result;
    }
    msg.nOperate = 5;
    EXPECT_EQ(GetLogicErrorTip(msg), QString());
}

TEST(ToolFunctions, ResetSemaphoreTakesWhatIsThere)
{
    QSemaphore sem(3);
    ResetSemaphore(sem);
    EXPECT_EQ(sem.available(), 0);
    // Resetting an empty semaphore must return at once; a plain acquire would wait for ever here.
    ResetSemaphore(sem);
    EXPECT_EQ(sem.available(), 0);
    sem.release(2);
    ResetSemaphore(sem);
    EXPECT_EQ(sem.available(), 0);
}
