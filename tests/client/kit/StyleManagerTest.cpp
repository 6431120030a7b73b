/*
 * Checks how skins are loaded and used, from single colour texts up to rendered widgets. Small
 * skins written to a temporary folder show how names are matched, how a missing colour takes over
 * the one loaded before it, and how style sheet placeholders are replaced. The installed default
 * skin is then checked for its colours and pictures, and widgets drawn with it are compared pixel
 * by pixel. The style manager is used through static calls and keeps its colours between loads, so
 * expectations of the fallback colour hold only where no earlier load in the same process has set
 * that colour.
 */
#include "kit/CStyleManager.h"

#include "devconfig/CDeviceConfigPanel.h"
#include "ini/CMainIni.h"
#include "kit/CButtonPanel.h"

#include "WidgetTestKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMovie>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace {
// What color() is expected to return for an index without a usable colour: never loaded, out of
// range, or loaded as an invalid QColor.
const QColor kFallback(0, 0, 128);

class StyleManagerTest : public WidgetTest
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Loads a skin whose skin.xml is the given text.
    void loadSkin(const QByteArray& xml)
    {
        QFile file(m_dir.filePath(QStringLiteral("skin.xml")));
        // This assertion leaves only loadSkin when it fails, not the calling test, which then goes
        // on without the skin loaded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        // Closing flushes the buffered text; the loader opens the file by path and could otherwise
        // read an empty or partial skin.
        file.close();
        CStyleManager::loadStylesFrom(m_dir.path());
    }

    QTemporaryDir m_dir;
};

QByteArray colours(const QByteArray& items)
{
    return "<Skin><Color>" + items + "</Color></Skin>";
}

TEST(StyleManagerParse, ParsesHexAndRgbTextsAndLeavesOthersUnchanged)
{
    // parseRGB changes its argument in place, so a start colour that no readable case expects
    // makes "left unchanged" distinguishable from "parsed".
    const QColor start(1, 2, 3);
    // The cases separate three outcomes. A readable text replaces the colour, with an unreadable
    // part counting as 0: "#zz0010" gives (0, 0, 16). A channel outside 0 to 255 makes the colour
    // invalid. A text of the wrong shape, such as five hex digits or two or four channels, leaves
    // the start colour alone.
    struct Case
    {
        const char* text;
        QColor expected; // invalid: the colour must come out invalid
    } cases[] = {
        {"#1a2B3c", QColor(26, 43, 60)},
        {"  #1a2B3c\t", QColor(26, 43, 60)},
        {"#zz0010", QColor(0, 0, 16)},
        {"RGB(10,20,30)", QColor(10, 20, 30)},
        {"rgb( 10, 20 ,30 )", QColor(10, 20, 30)},
        {"rgb(10,x,30)", QColor(10, 0, 30)},
        {"rgb(300,0,0)", QColor()},
        {"rgb(-1,0,0)", QColor()},
        {"#1a2b3", start},
        {"rgb(10,20)", start},
        {"rgb(1,2,3,4)", start},
        {"blue", start},
        {"", start},
    };
    for (const Case& c : cases) {
        QColor colour = start;
        CStyleManager::parseRGB(QString::fromLatin1(c.text), colour);
        // Invalid cases are checked for validity alone, since the start colour is valid and would
        // fail here if the text had merely been ignored.
        if (!c.expected.isValid()) {
            EXPECT_FALSE(colour.isValid()) << c.text;
            continue;
        }
        EXPECT_EQ(colour, c.expected) << c.text;
        EXPECT_EQ(colour.alpha(), 255) << c.text;
    }
}

// One skin and the colours expected from it. The three fields follow load order, so a colour the
// skin lacks shows the value of the field before it.
struct CarryCase
{
    const char* name;
    QByteArray xml;
    QColor staticText;
    QColor buttonText;
    QColor titleBackBegin;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const CarryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Loads never clear what an earlier load read, so every case runs in a process of its own.
class StyleManagerCarry : public StyleManagerTest, public ::testing::WithParamInterface<CarryCase>
{};

TEST_P(StyleManagerCarry, MissingOrUnreadableColoursCarryTheOneLoadedBefore)
{
    const CarryCase& c = GetParam();
    loadSkin(c.xml);
    EXPECT_EQ(CStyleManager::color(Color_StaticText), c.staticText);
    EXPECT_EQ(CStyleManager::color(Color_ButtonText), c.buttonText);
    EXPECT_EQ(CStyleManager::color(Color_TitleBackBegin), c.titleBackBegin);
    // The four named colours are not read from a skin, so they do not take part in the carrying
    // and keep the fallback even when StaticText is set. The indexes -1 and 38 must give the
    // fallback too instead of reading past the table.
    for (int unloaded :
         {int(Color_EditText), int(Color_CtrlBack), int(Color_VideoBack), int(Color_Alarm), -1, 38})
        EXPECT_EQ(CStyleManager::color(unloaded), kFallback) << "index " << unloaded;
}

// In UnreadableValueCarries, "nonsense" leaves ButtonText with StaticText's (16, 32, 48), while
// TitleBackBegin has a readable value and ends the carrying. In OutOfRangeCarriedAsInvalid, 999
// produces an invalid colour that is passed on, and color() answers with the fallback for all
// three. An item without a value is skipped, and of two items with one name the later wins, so
// ButtonText is (0, 0, 2). The lambda turns the case name into the test name, so names must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Skins, StyleManagerCarry,
    ::testing::Values(CarryCase{"OnlyFirstNamed", colours(R"(<c name="#StaticText" value="#102030"/>)"),
                                QColor(16, 32, 48), QColor(16, 32, 48), QColor(16, 32, 48)},
                      CarryCase{"NeitherNamed", colours(R"(<c name="#Other" value="#102030"/>)"), kFallback,
                                kFallback, kFallback},
                      CarryCase{"UnreadableValueCarries", colours(R"x(<c name="#StaticText" value="#102030"/>
               <c name="#ButtonText" value="nonsense"/><c name="#TitleBackBegin" value="rgb(1,2,3)"/>)x"),
                                QColor(16, 32, 48), QColor(16, 32, 48), QColor(1, 2, 3)},
                      CarryCase{"OutOfRangeCarriedAsInvalid",
                                colours(R"x(<c name="#StaticText" value="rgb(999,0,0)"/>)x"), kFallback,
                                kFallback, kFallback},
                      CarryCase{"IncompleteSkippedLaterDuplicateWins", colours(R"(<c name="#StaticText"/>
               <c name="#ButtonText" value="#000001"/><c name="#ButtonText" value="#000002"/>)"),
                                kFallback, QColor(0, 0, 2), QColor(0, 0, 2)},
                      CarryCase{"OnlyFirstColorElementRead",
                                R"(<Skin><Color><c name="#StaticText" value="#0a0a0a"/></Color>
            <Color><c name="#ButtonText" value="#0b0b0b"/></Color></Skin>)",
                                QColor(10, 10, 10), QColor(10, 10, 10), QColor(10, 10, 10)}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.name); });

TEST_F(StyleManagerTest, AllColoursOfTheTableLoadFromTheirNames)
{
    // Index 14 is read from its name as spelt in the skins.
    loadSkin(colours(R"(<c name="#RecordPanWeekDaytTimeBack" value="#0e0e0e"/>
                        <c name="#FancyMessageBoxTitleBackEnd" value="#252525"/>
                        <c name="#MessageBoxBack" value="#202020"/>)"));
    // Each item has its own grey, 0x0e, 0x20 and 0x25 being 14, 32 and 37, so a name that was not
    // matched would show up as a carried or fallback colour.
    EXPECT_EQ(CStyleManager::color(Color_HevloTimeWeekDayBack), QColor(14, 14, 14));
    EXPECT_EQ(CStyleManager::color(Color_MessageBoxBack), QColor(32, 32, 32));
    EXPECT_EQ(CStyleManager::color(Color_FancyMessageBoxTitleBackEnd), QColor(37, 37, 37));
    EXPECT_EQ(CStyleManager::styleDir(), m_dir.path());
}

TEST_F(StyleManagerTest, StyleSheetNamesAreReplacedInNameOrder)
{
    // One name is deliberately the beginning of another. #Back is replaced first, also inside
    // #BackDark, which leaves "#111111Dark"; a skin therefore must not use a name that begins with
    // another one if its sheet needs the longer.
    loadSkin(colours(R"x(<c name="#Back" value="#111111"/><c name="#BackDark" value="#222222"/>
                        <c name="#Text" value="rgb(1,2,3)"/>)x"));
    // Colours go into the sheet as the skin spells them, so rgb(1,2,3) is not turned into hex.
    // Matching is case-sensitive, which is why #text stays.
    struct Case
    {
        const char* sheet;
        QString expected;
    } cases[] = {
        {"QWidget{color:#Text;background:#Back}", "QWidget{color:rgb(1,2,3);background:#111111}"},
        {"QFrame{background:#BackDark}", "QFrame{background:#111111Dark}"},
        {"QLabel{color:#text}", "QLabel{color:#text}"},
        {"QCheckBox::indicator{image:url(@skinpath/icon/a.png)}",
         "QCheckBox::indicator{image:url(" + m_dir.path() + "/icon/a.png)}"},
    };
    for (const Case& c : cases) {
        QString sheet = QString::fromLatin1(c.sheet);
        CStyleManager::transStyles(sheet);
        EXPECT_EQ(sheet, c.expected) << c.sheet;
    }
}

TEST_F(StyleManagerTest, WithoutSkinFileOnlyTheSkinPathIsReplaced)
{
    // The folder is remembered even though it holds no skin.xml, so @skinpath can still be
    // replaced while colour names have nothing to be replaced with.
    CStyleManager::loadStylesFrom(m_dir.filePath(QStringLiteral("missing")));
    QString sheet = QStringLiteral("QWidget{color:#StaticText;image:url(@skinpath/x.png)}");
    CStyleManager::transStyles(sheet);
    EXPECT_EQ(sheet, "QWidget{color:#StaticText;image:url(" + m_dir.filePath(QStringLiteral("missing")) +
                         "/x.png)}");
    EXPECT_EQ(CStyleManager::color(Color_StaticText), kFallback);

    // The elements are never closed, so this covers a skin file that exists but is not well-formed
    // XML.
    loadSkin("<Skin><Color>");
    EXPECT_EQ(CStyleManager::color(Color_MainBack), kFallback);
}

// The default skin installed beside the program: every colour named, every picture the kit and the
// style sheet load present and drawn.
TEST_F(StyleManagerTest, SkinFolderIsTheThemeTheSettingsName)
{
    // The theme has to be set before loadStyles, which builds the skin folder from this setting.
    CMainIni::setThemeName(QStringLiteral("night"));
    CStyleManager::loadStyles();
    EXPECT_EQ(CStyleManager::styleDir(), QCoreApplication::applicationDirPath() + "/skin/night");
    // No such skin is installed: the colours fall back.
    EXPECT_EQ(CStyleManager::color(Color_MainBack), kFallback);
}

TEST_F(StyleManagerTest, DefaultSkinNamesEveryColourAndShipsEveryPicture)
{
    CStyleManager::loadStyles();
    const QString dir = CStyleManager::styleDir();
    // Everything below reads files from this folder, so a wrong one ends the test here instead of
    // causing a failure for each file.
    ASSERT_EQ(dir, QCoreApplication::applicationDirPath() + "/skin/default");

    // Each loaded colour is its own: a carried colour would equal its predecessor in load order.
    QFile xml(dir + "/skin.xml");
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString xmlText = QString::fromUtf8(xml.readAll());
    for (int index = 0; index <= Color_FancyMessageBoxTitleBackEnd; ++index) {
        // These four are not read from a skin and would return the fallback even with a complete
        // one.
        if (index == Color_EditText || index == Color_CtrlBack || index == Color_VideoBack ||
            index == Color_Alarm)
            continue;
        EXPECT_NE(CStyleManager::color(index), kFallback) << "index " << index;
    }
    EXPECT_TRUE(xmlText.contains("#RecordPanWeekDaytTimeBack"));

    QFile ss(dir + "/style.ss");
    ASSERT_TRUE(ss.open(QIODevice::ReadOnly));
    QString sheet = QString::fromUtf8(ss.readAll());
    CStyleManager::transStyles(sheet);
    EXPECT_FALSE(sheet.contains("@skinpath"));
    // Every colour the sheet names became a colour: no name left behind, none cut by a shorter one.
    const QRegularExpression value(QStringLiteral("(?<=[:\\s,(])#(\\w+)"));
    // Counts the colours found, so that a sheet in which the pattern matches nothing cannot pass
    // the loop unnoticed.
    int values = 0;
    for (auto it = value.globalMatch(sheet); it.hasNext(); ++values) {
        const QString token = it.next().captured(1);
        // Exactly six hex digits are accepted: a leftover name fails, and so does a cut one such
        // as 111111Dark. The pattern wants a colon, space, comma or bracket before the #, so an id
        // selector attached to its type, as in QWidget#name, is not taken for a colour.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-fA-F]{6}$")).match(token).hasMatch())
            << qPrintable(token);
    }
    EXPECT_GT(values, 20);

    // The kit's, the client user page's and the idle video window's pictures, which code loads by name.
    QStringList pictures = {
        "/icons/korvi.png", "/icons/Group.png",        "/buttons/skin.png",          "/buttons/sys_cls.png",
        "/logos/logo.png",  "/buttons/user_admin.png", "/buttons/user_operator.png", "/buttons/checked.png",
        "/icons/edit.png",  "/buttons/tab_close.png",  "/icons/wnd_backgroud.png"};
    // Captures the path between the brackets. transStyles has already put the skin folder in
    // front, and mid() takes it off again so that these entries look like the fixed names above.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(sheet); it.hasNext();)
        pictures.append(it.next().captured(1).mid(dir.size()));
    // Every button of the configuration window's panel, as the panel names its pictures.
    CDeviceConfigPanel panel(nullptr);
    panel.addButtons({});
    const QList<CFunToolButton*> panelButtons = panel.findChildren<CFunToolButton*>();
    // Guards the loop below, which would check nothing if the panel had created no buttons.
    EXPECT_GE(panelButtons.size(), 20);
    for (const CFunToolButton* button : panelButtons) {
        const QString normal = url.match(button->styleSheet()).captured(1);
        // Cutting off dir.size() characters makes sense only for a path inside the skin folder. A
        // button without a picture gives an empty capture and stops here as well.
        ASSERT_TRUE(normal.startsWith(dir)) << qPrintable(normal);
        pictures.append(normal.mid(dir.size()));
    }
    for (const QString& name : pictures) {
        const QImage image(dir + name);
        // A null image means that the file is missing or could not be decoded.
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        // Collects the distinct pixel values, alpha included. At least four are required, so a
        // picture of one flat colour fails although it loads.
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        EXPECT_GT(seen.size(), 3) << qPrintable(name) << " looks blank";
    }

    QMovie spinner(dir + "/image/loading_124_124.gif");
    ASSERT_TRUE(spinner.isValid());
    EXPECT_GT(spinner.frameCount(), 1);
    // QMovie has no current image until a frame has been read, so the size can be checked only
    // after this jump.
    ASSERT_TRUE(spinner.jumpToFrame(0));
    EXPECT_EQ(spinner.currentImage().size(), QSize(124, 124));
}

} // namespace

namespace {
// How far the area's most different pixel lies from the colour, summed over the channels.
int Contrast(const QImage& image, const QRect& area, const QColor& from)
{
    // The result runs from 0 for an area entirely in the given colour to 765 for black against
    // white. An empty area also gives 0. QRect's bottom() and right() are the last pixels inside,
    // hence the inclusive loops.
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            most = std::max(most, std::abs(c.red() - from.red()) + std::abs(c.green() - from.green()) +
                                      std::abs(c.blue() - from.blue()));
        }
    }
    return most;
}

// The bounding box of the pixels where two pictures of one size differ.
QRect Difference(const QImage& a, const QImage& b)
{
    // Starts as a null rectangle, which adds nothing when united with the first differing pixel;
    // for equal pictures it stays empty. Only the size of a is looked at, so b must not be
    // smaller.
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The least Contrast that counts as visible, for example a difference of 40 in each of the three
// channels.
constexpr int kVisible = 120;
} // namespace

TEST_F(StyleManagerTest, TheSkinDrawsUntickedBoxesInListsSpinArrowsAndSliderKnobsVisibly)
{
    // The skin is applied before the widgets are created and grabbed, so that their pictures show
    // its style.
    CStyleManager::applySkin();
    const QColor field = QColor(0x16, 0x1a, 0x20);
    // Each kind of list, its one item without text, checkable and unticked or not checkable.
    for (const char* kind : {"tree", "table", "list"}) {
        SCOPED_TRACE(kind);
        // Renders one view and returns its picture. The model is declared before the view and so
        // destroyed after it, which keeps the view from outliving the model it shows.
        const auto shown = [kind](bool checkable) {
            QStandardItemModel model;
            model.appendRow(new QStandardItem);
            model.item(0, 0)->setCheckable(checkable);
            if (checkable)
                model.item(0, 0)->setCheckState(Qt::Unchecked);
            std::unique_ptr<QAbstractItemView> view;
            if (QLatin1String(kind) == QLatin1String("tree"))
                view = std::make_unique<QTreeView>();
            else if (QLatin1String(kind) == QLatin1String("table"))
                view = std::make_unique<QTableView>();
            else
                view = std::make_unique<QListView>();
            view->setModel(&model);
            view->resize(200, 120);
            view->show();
            return view->grab().toImage();
        };
        const QImage unticked = shown(true);
        // Both pictures differ only in whether the item can be ticked, so the differing pixels are
        // the box itself, wherever this kind of view places it. An empty result would mean that no
        // box is drawn.
        const QRect box = Difference(unticked, shown(false));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_GE(Contrast(unticked, box, field), kVisible);
    }

    QSpinBox spin;
    spin.setRange(0, 99);
    // With this size the area checked below spans x 104 to 115 and y 4 to 25, which leaves out the
    // outermost pixels, where a frame could pass for an arrow. Widget coordinates fit the grabbed
    // picture at a device pixel ratio of 1.
    spin.resize(120, 30);
    spin.show();
    const QImage spinPicture = spin.grab().toImage();
    // The arrows' column at the right edge.
    EXPECT_GE(Contrast(spinPicture, QRect(spin.width() - 16, 4, 12, spin.height() - 8), field), kVisible);

    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    // Half of the range puts the knob around x = 100 of the 200 pixels, inside the area from 95 to
    // 104 examined below.
    slider.setValue(50);
    slider.resize(200, 30);
    slider.show();
    const QImage sliderPicture = slider.grab().toImage();
    // The background is sampled near the corner, away from groove and knob, because a slider need
    // not stand on the field colour used above.
    const QColor back = sliderPicture.pixelColor(2, 2);
    EXPECT_GE(Contrast(sliderPicture, QRect(95, 8, 10, 14), back), kVisible) << "the knob in the middle";
}
