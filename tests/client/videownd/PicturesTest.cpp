#include "kit/CStyleManager.h"
#include "kit/IconLoader.h"
#include "videownd/CMonitorWidget.h"
#include "videownd/CVRToolWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/QSubWidget.h"

#include "WidgetTestKit.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// Paths the sources build from a template, with the values the code fills in.
const QMap<QString, QStringList>& templateValues()
{
    static const QMap<QString, QStringList> values{
        {":/images/%1.png", {"up", "left", "right", "down", "larger", "smaller"}},
        {":/resources/images/button%1 normal.png", {"1", "2", "3", "4", "5", "6"}},
        {":/resources/images/button%1 press.png", {"1", "2", "3", "4", "5", "6"}},
    };
    return values;
}

// Every resource path the program's sources name, with the file naming it: quoted, in a style sheet's
// url(), or given to createIconSet, which looks in the kit's two resource folders.
QMap<QString, QString> namedResources(QStringList& iconNames)
{
    static const QRegularExpression path(QStringLiteral(R"((?:"|url\()(:/[^"()]*))"));
    static const QRegularExpression iconSet(QStringLiteral(R"(createIconSet\(\s*"([^"]+)\")"));
    QMap<QString, QString> found;
    QDirIterator files(QStringLiteral(KORVI_CLIENT_SOURCE_DIR), {"*.cpp", "*.h", "*.ui", "*.ss", "*.xml"},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << qPrintable(file);
            continue;
        }
        const QString text = QString::fromUtf8(source.readAll());
        for (auto it = path.globalMatch(text); it.hasNext();)
            found.insert(it.next().captured(1), file);
        for (auto it = iconSet.globalMatch(text); it.hasNext();)
            iconNames << it.next().captured(1);
    }
    return found;
}

// The picture at path, with its 2x form, when it has one, exactly twice its size.
void expectPicture(const QString& path, const QString& namedIn)
{
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << "missing picture " << qPrintable(path) << " named in "
                                 << qPrintable(namedIn);
    QString twice = path;
    twice.insert(path.lastIndexOf('.'), QStringLiteral("@2x"));
    if (QFile::exists(twice)) {
        EXPECT_EQ(QImage(twice).size(), image.size() * 2) << qPrintable(twice);
    }
}

// The program's pictures as the program shows them: with its application and its skin loaded.
class ProgramPictures : public WidgetTest
{
protected:
    ProgramPictures() { CStyleManager::loadStyles(); }
};

TEST_F(ProgramPictures, EveryResourcePathTheSourcesNameLoads)
{
    QStringList iconNames;
    const QMap<QString, QString> named = namedResources(iconNames);
    // The live cell's, the grid tool bar's, the PTZ cursors' and the map's at the least.
    EXPECT_GE(named.size(), 35);
    int checked = 0;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QString& path = it.key();
        // A folder a loader searches; what it is asked for is checked below.
        if (path.endsWith('/'))
            continue;
        if (!path.contains('%')) {
            expectPicture(path, it.value());
            ++checked;
            continue;
        }
        const auto values = templateValues().constFind(path);
        if (values == templateValues().cend()) {
            ADD_FAILURE() << "no values known for the template " << qPrintable(path) << " in "
                          << qPrintable(it.value());
            continue;
        }
        for (const QString& value : *values) {
            expectPicture(path.arg(value), it.value());
            ++checked;
        }
    }
    EXPECT_GE(checked, 45);
    EXPECT_FALSE(iconNames.isEmpty());
    for (const QString& name : iconNames)
        EXPECT_FALSE(createIconSet(name).isNull()) << "no icon " << qPrintable(name);
    EXPECT_FALSE(emptyIcon().pixmap(16, 16).isNull());
}

int countPixels(const QImage& image, bool (*match)(QColor))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool isRed(QColor c)
{
    return c.red() > 170 && c.green() < 120 && c.blue() < 120;
}

bool isGreen(QColor c)
{
    return c.green() > 150 && c.red() < 120 && c.blue() < 160;
}

class TitleBarPictures : public ProgramPictures
{
protected:
    static QImage shown(QToolButton* button) { return button->grab().toImage(); }
};

TEST_F(TitleBarPictures, SixDistinctButtonsAndRecordAndAudioReadAtAGlance)
{
    CMonitorWidget cell(nullptr, 0, 6);
    cell.resize(400, 300);
    QList<QToolButton*> buttons = {cell.recordButton(), cell.snapButton(),  cell.audioButton(),
                                   cell.ptzButton(),    cell.colorButton(), cell.stopButton()};
    QList<QImage> faces;
    for (QToolButton* button : buttons) {
        const QImage face = shown(button);
        // Not one flat square: the picture shows.
        QSet<QRgb> colours;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                colours.insert(face.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << qPrintable(button->toolTip());
        for (int i = 0; i < faces.size(); ++i)
            EXPECT_NE(face, faces[i])
                << qPrintable(button->toolTip()) << " looks like " << qPrintable(buttons[i]->toolTip());
        faces << face;
    }

    // Recording shows a red dot, not recording a grey one; sound on shows green, off none.
    EXPECT_EQ(countPixels(shown(cell.recordButton()), isRed), 0);
    EXPECT_EQ(countPixels(shown(cell.audioButton()), isGreen), 0);
    cell.SetBtnCheck(Btn_Record_EX, true);
    cell.SetBtnCheck(Btn_Audio_EX, true);
    EXPECT_GT(countPixels(shown(cell.recordButton()), isRed), 25);
    EXPECT_GT(countPixels(shown(cell.audioButton()), isGreen), 25);
}

TEST_F(TitleBarPictures, EveryPtzDirectionHasItsOwnCursor)
{
    QWidget host;
    auto* surface = new QSubWidget(&host, 0);
    QList<QImage> seen;
    for (int direction = 0; direction <= 8; ++direction) {
        surface->MouseStyle(direction);
        ASSERT_EQ(surface->cursor().shape(), Qt::BitmapCursor) << direction;
        const QImage picture = surface->cursor().pixmap().toImage();
        ASSERT_FALSE(picture.isNull()) << direction;
        EXPECT_FALSE(seen.contains(picture)) << direction;
        seen << picture;
    }
    surface->MouseStyle(-1);
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
}

// The fisheye tools' style sheets name skin pictures; each must be there at both scales.
TEST_F(TitleBarPictures, FisheyeToolPicturesArePresentForEveryLensType)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(([^)]+)\))"));
    QSet<QString> pictures;
    const auto collect = [&](const QString& sheet) {
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            pictures.insert(it.next().captured(1));
    };
    for (int lens = 1; lens <= 5; ++lens) {
        CVRToolWidget tools(lens, 0, 0, nullptr);
        for (const QToolButton* button : tools.findChildren<QToolButton*>())
            collect(button->styleSheet());
    }
    QWidget host;
    auto* surface = new QSubWidget(&host, 0);
    emit surface->videoFrame()->sig_setVRFishType(1, 0, 0);
    collect(surface->styleSheet());
    // Ceiling, wall, eleven shapes and the tool button, each normal and selected.
    EXPECT_EQ(pictures.size(), 28);
    for (const QString& path : std::as_const(pictures)) {
        EXPECT_TRUE(path.startsWith(CStyleManager::styleDir())) << qPrintable(path);
        expectPicture(path, QStringLiteral("a fisheye tool"));
        QString twice = path;
        EXPECT_TRUE(QFile::exists(twice.insert(path.lastIndexOf('.'), QStringLiteral("@2x"))))
            << qPrintable(twice);
    }
}

} // namespace
