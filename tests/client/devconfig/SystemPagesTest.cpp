// The system page's zone arithmetic, the daylight saving dialog and the version page's QR Code picture.
#include "WidgetTestKit.h"

#include <FixedText.h>

#include "devconfig/camera/CCameraParamConfig.h"
#include "devconfig/camera/CameraParamRules.h"
#include "devconfig/overlay/CChannelNameSet.h"
#include "devconfig/overlay/COutputModeConfig.h"
#include "devconfig/system/CDSTSettingDlg.h"
#include "devconfig/system/CSystemConfig.h"
#include "devconfig/system/CSystemVersion.h"
#include "devconfig/system/SystemConfigRules.h"
#include "qrcode/CCQR_Encode.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {
// Rules, dialogs and picture helpers of the system, camera and overlay pages are called directly,
// with records built by hand in place of a device. The dialog tests share one path: fill the
// dialog from a record, change its widgets where needed, then read a record back and compare. The
// picture tests compare pixels or packed bits with values worked out separately. The fixture adds
// no state of its own, so the tests do not depend on each other.
class SystemPagesTest : public WidgetTest
{};

TEST_F(SystemPagesTest, TimeZonesConvertBothWaysIncludingHalfAndQuarterHours)
{
    // The two forms have opposite signs: minutes count west as positive, while a zone counts east
    // as positive in hours times 100 plus minutes. So -345 minutes is 5 hours 45 east, 545, and
    // 210 is 3 hours 30 west, -330.
    const struct
    {
        int minutesWest;
        int zone;
    } cases[] = {{-480, 800}, {-345, 545}, {210, -330}, {-330, 530}, {720, -1200}, {0, 0}, {-780, 1300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutesWest);
        EXPECT_EQ(ZoneOfMinutesWest(c.minutesWest), c.zone);
        EXPECT_EQ(MinutesWestOfZone(c.zone), c.minutesWest);
    }
}

// The meaning of weekDay depends on week. With week 0 it is a day of the month, as in 31 March;
// otherwise it is a weekday with Sunday as 0, and week 5 means the last one in the month.
tagOlvar_DSTPoint Point(int year, int month, int week, int weekDay, int hour, int minute)
{
    return tagOlvar_DSTPoint{year, month, week, weekDay, hour, minute};
}

// Compares raw bytes, so it suits only a record whose fields leave no gaps between them.
bool Same(const tagOlvar_DSTPoint& a, const tagOlvar_DSTPoint& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SystemPagesTest, DaylightSavingPointsRoundTripInBothModes)
{
    const struct
    {
        const char* name;
        tagOlvar_DSTPoint begin;
        tagOlvar_DSTPoint end;
    } cases[] = {
        {"last Sunday of March", Point(2024, 3, 5, 0, 2, 0), Point(2024, 10, 5, 0, 3, 0)},
        {"fixed dates", Point(2024, 3, 0, 31, 2, 30), Point(2024, 10, 0, 27, 3, 0)},
        {"end before begin", Point(2024, 10, 0, 27, 0, 0), Point(2024, 3, 0, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDSTSettingDlg dialog(nullptr);
        dialog.initWithDst(&c.begin, &c.end);
        // The begin point picks the mode: a week other than 0 selects the weekday rule, and 0 the
        // fixed date.
        EXPECT_EQ(dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonWeek"))->isChecked(),
                  c.begin.iWeek != 0);
        dialog.onSaveConfig();
        // Zeroed first, so a field that getDst leaves alone shows up as a difference.
        tagOlvar_DSTPoint begin{};
        tagOlvar_DSTPoint end{};
        dialog.getDst(&begin, &end);
        EXPECT_TRUE(Same(begin, c.begin));
        EXPECT_TRUE(Same(end, c.end));
    }
}

TEST_F(SystemPagesTest, DaylightSavingDialogShowsRulesAndFallsBackForEmptyPoints)
{
    CDSTSettingDlg dialog(nullptr);
    // Weekday 9 lies past Saturday's 6. It is held at Saturday and not wrapped, as 9 % 7 would
    // give Tuesday.
    const tagOlvar_DSTPoint begin = Point(2024, 3, 5, 9, 2, 0);
    const tagOlvar_DSTPoint end{};
    dialog.initWithDst(&begin, &end);
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("comboBoxWeekBegin"))->currentText(),
              QStringLiteral("Saturday"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("comboBoxIndexBegin"))->currentText(),
              QStringLiteral("Last"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("comboBoxMonthBegin"))->currentText(),
              QStringLiteral("March"));

    const tagOlvar_DSTPoint zero{};
    // Empty points fall back to 1 May and 1 October of the current year in the date fields, while
    // the month list is left with nothing chosen.
    dialog.initWithDst(&zero, &zero);
    const int year = QDate::currentDate().year();
    EXPECT_EQ(dialog.findChild<QDateEdit*>(QStringLiteral("dateEditBegin"))->date(), QDate(year, 5, 1));
    EXPECT_EQ(dialog.findChild<QDateEdit*>(QStringLiteral("dateEditEnd"))->date(), QDate(year, 10, 1));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("comboBoxMonthBegin"))->currentIndex(), -1);

    // Switching modes puts the stored dates back, losing what was typed.
    auto* dateBegin = dialog.findChild<QDateEdit*>(QStringLiteral("dateEditBegin"));
    dateBegin->setDate(QDate(year, 7, 7));
    // Empty points open in date mode, and setting a button that is already checked signals
    // nothing. The detour through week mode is what makes the dates reload.
    dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonWeek"))->setChecked(true);
    dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonDate"))->setChecked(true);
    EXPECT_EQ(dateBegin->date(), QDate(year, 5, 1));
}

TEST_F(SystemPagesTest, VersionPageDrawsTheUuidAsFivePixelModules)
{
    CSystemVersion page(nullptr);
    const QByteArray uuid("ABCD1234EFGH5678JKLM");
    ASSERT_TRUE(page.GetSn(uuid.constData()));
    const QImage image = page.snImage();
    ASSERT_EQ(image.size(), QSize(116, 116));

    CCQR_Encode reference;
    // The reference must be encoded with the same settings as the page uses, or the modules would
    // differ although the drawing is right.
    ASSERT_TRUE(reference.EncodeData(1, 0, true, -1, uuid.constData(), int(uuid.size())));
    ASSERT_EQ(reference.m_nSymbleSize, 21);
    for (int y = 0; y < 116; ++y) {
        for (int x = 0; x < 116; ++x) {
            // 21 modules of 5 pixels take 105, from 5 to 109, leaving a white edge of 5 on the
            // left and top and 6 on the right and bottom. This test must come first in the
            // condition below: at x = 0 the index x / 5 - 1 would be -1.
            const bool inside = x >= 5 && y >= 5 && x < 110 && y < 110;
            const bool dark = inside && reference.m_byModuleData[x / 5 - 1][y / 5 - 1] != 0;
            // An assertion stops at the first wrong pixel instead of reporting up to 13456 of
            // them.
            ASSERT_EQ(image.pixelColor(x, y), dark ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
        }
    }
    EXPECT_FALSE(page.GetSn(""));
    // A text whose symbol would not fit the picture buffer is refused.
    EXPECT_FALSE(page.GetSn(QByteArray(200, 'x').constData()));
}

TEST_F(SystemPagesTest, ShutterSpeedsListLongestExposureFirstAndSkipZero)
{
    // Exposure times in microseconds become fractions of a second: 40000 gives 1/25, and 333 gives
    // 1000000 / 333 = 3003 with the rest dropped. The unnamed entries are 0 and are skipped, so
    // four items remain however large the count.
    const uint32_t speeds[16] = {10000, 40000, 0, 20000, 333};
    EXPECT_EQ(ShutterItems(speeds, 5),
              (QStringList{"Manual_1/25", "Manual_1/50", "Manual_1/100", "Manual_1/3003"}));
    // A count past the array lists what the array holds.
    EXPECT_EQ(ShutterItems(speeds, 1000).size(), 4);
    EXPECT_TRUE(ShutterItems(speeds, -1).isEmpty());
}

TEST_F(SystemPagesTest, OverlayTimeFollowsTheDeviceFormats)
{
    const struct
    {
        // The three format codes act separately: order of the date, its separator, and 12 or 24
        // hours. Numbers are not padded, as in "1:5:7". Unknown codes leave date and time empty,
        // and only the space between them remains.
        int date, separator, time, hour;
        const char* text;
    } cases[] = {
        {2, 1, 1, 13, "5-1-2024 1:5:7 PM"},
        {0, 0, 1, 12, "2024.1.5 12:5:7 AM"},
        {1, 2, 0, 23, "1/5/2024 23:5:7"},
        {3, 9, 2, 8, " "},
    };
    for (const auto& c : cases) {
        tagOlvar_NormalConfig n{};
        n.sysTime = {2024, 1, 5, 0, c.hour, 5, 7, 0};
        n.iDateFormat = c.date;
        n.iDateSeparator = c.separator;
        n.iTimeFormat = c.time;
        EXPECT_EQ(COutputModeConfig::timeText(n), QString::fromLatin1(c.text));
    }
}

TEST_F(SystemPagesTest, TitleBitmapSetsDarkPixelsMostSignificantBitFirstAcrossRows)
{
    QImage picture(16, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    // 199 in each channel is the lightest grey still counted as dark.
    picture.setPixel(9, 0, qRgb(199, 199, 199));
    picture.setPixel(10, 0, qRgb(199, 200, 0)); // one channel at 200 is light
    picture.setPixel(15, 1, qRgb(10, 10, 10));
    // Each row packs into two bytes, the leftmost pixel in the top bit. Pixels 0 and 9 of the
    // first row give 80 40, and pixel 15 of the second gives 00 01.
    EXPECT_EQ(COutputModeConfig::dotBitmap(picture), QByteArray::fromHex("80400001"));
    // Wider than the record's buffer holds at this height.
    EXPECT_TRUE(COutputModeConfig::dotBitmap(QImage(6152, 48, QImage::Format_RGB32)).isEmpty());
    // This picture fills the buffer exactly: 12288 / 8 * 24 = 36864 bytes. The one refused above
    // needs 6152 / 8 * 48 = 36912. Its pixels are never set, so only the size is checked.
    EXPECT_EQ(COutputModeConfig::dotBitmap(QImage(12288, 24, QImage::Format_RGB32)).size(), 36864);
}

TEST_F(SystemPagesTest, ChannelNameDialogListsTwoChannelsARowAndReturnsTheEditedNames)
{
    tagOlvar_ChannelNameConfigAll names{};
    CopyFixedText(names.channelTitle[0], QStringLiteral("Gate"));
    CopyFixedText(names.channelTitle[6], QStringLiteral("Yard"));
    CChannelNameSet dialog(nullptr);
    dialog.setDataInfo(&names, 8, 4, 4);
    // The fields are found in the order they were created, which lets index 6 stand for the
    // seventh channel.
    const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[6]->text(), QStringLiteral("Yard"));
    int labels = 0;
    // Other labels may be in the dialog, so only those that begin with the channel caption are
    // counted.
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels += l->text().startsWith(QStringLiteral("Channel Name")) ? 1 : 0;
    EXPECT_EQ(labels, 8);
    fields[3]->setText(QString(70, QLatin1Char('n')));
    tagOlvar_ChannelNameConfigAll out{};
    dialog.getDataInfo(&out);
    EXPECT_EQ(ReadFixedText(out.channelTitle[0]), QStringLiteral("Gate"));
    // A name past the field is cut to 63 bytes and its terminator.
    EXPECT_EQ(ReadFixedText(out.channelTitle[3]), QString(63, QLatin1Char('n')));
    // Slot 10 lies past the 8 channels listed and has to come back with the same 64 bytes, here
    // zeros.
    EXPECT_EQ(std::memcmp(out.channelTitle[10], names.channelTitle[10], 64), 0);
}

TEST_F(SystemPagesTest, TutkVersionReadsTwoDigitGroupsFromTheRight)
{
    // The hexadecimal digits are read as decimal pairs, so 0x12 is 12 and not 18, and leading
    // zeros go. The pair 0a is no decimal number and shows as 0.
    EXPECT_EQ(CSystemVersion::tutkVersionText(0x1020304), QStringLiteral("V1.2.3.4"));
    EXPECT_EQ(CSystemVersion::tutkVersionText(0x102030a), QStringLiteral("V1.2.3.0"));
    EXPECT_EQ(CSystemVersion::tutkVersionText(0x12345678), QStringLiteral("V12.34.56.78"));
}
} // namespace
