/*
 * Drives the live view's tool bar, its view-name dialog and its capture dialog as real widgets and
 * checks what they emit, show and leave on disk. Input comes as simulated clicks, key presses and
 * signals; results are read back through signal spies, labels and the file system. The tool bar
 * and name tests need no engine, while the capture tests run on the engine fixture and write their
 * pictures into its home() directory. The capture path runs through the process-wide
 * CFuncWidgetManager and CGlobalLogic, so the manager is fetched before a capture is announced and
 * released at the end.
 */
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "kit/CVToolBtnPanel.h"
#include "live/CAddViewProjectDlg.h"
#include "live/CCaptureDialog.h"

#include "ClientEngineTest.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

// The panel gets this array together with a separate count, so the 9 passed below has to follow
// the array's length. Each value also appears in a tool tip: 16 is found as "16 Split".
const int kLiveModes[] = {1, 4, 6, 8, 9, 16, 25, 36, 64};

// Matches the whole tool tip exactly and returns the first hit. Null means no such button, which
// the tests use both as a failure and as proof that a button was left out.
QToolButton* buttonWithTip(QWidget* panel, const QString& tip)
{
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

using LiveToolBarTest = WidgetTest;

TEST_F(LiveToolBarTest, ButtonsReportTheirSplitAndFunction)
{
    CVToolBtnPanel panel(kLiveModes, 9, nullptr, false);
    panel.show();
    QSignalSpy split(&panel, &CVToolBtnPanel::changeWindowMode);
    QSignalSpy function(&panel, &CVToolBtnPanel::triggerFunction);
    for (int mode : kLiveModes) {
        QToolButton* b = buttonWithTip(&panel, QStringLiteral("%1 Split").arg(mode));
        ASSERT_NE(b, nullptr) << mode;
        QTest::mouseClick(b, Qt::LeftButton);
        // takeLast also removes the emission, so the spy is empty again before the next click.
        // That is what lets the check after the function buttons prove that they did not change
        // the split.
        EXPECT_EQ(split.takeLast().at(0).toInt(), mode);
    }
    // The position in this array is the function number expected in the signal, so "Tour" has to
    // arrive as 2.
    const QString functions[] = {"Maximize Window", "Save View", "Tour"};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(buttonWithTip(&panel, functions[i]), Qt::LeftButton);
        EXPECT_EQ(function.takeLast().at(0).toInt(), i);
    }
    EXPECT_TRUE(split.isEmpty());

    // An icon's cache key identifies its content, so a changed key shows that the button was given
    // another icon without comparing pixels.
    const qint64 idle = panel.tourButton()->icon().cacheKey();
    emit panel.updateTourStatus(true);
    EXPECT_NE(panel.tourButton()->icon().cacheKey(), idle);

    // With true as the last argument the function buttons are left out. The status signal is still
    // emitted on this panel: it has no tour button to update and must get through that without a
    // crash.
    CVToolBtnPanel splitOnly(kLiveModes, 9, nullptr, true);
    EXPECT_EQ(splitOnly.tourButton(), nullptr);
    EXPECT_EQ(buttonWithTip(&splitOnly, "Save View"), nullptr);
    emit splitOnly.updateTourStatus(true);
    // A count of 0 gives no split buttons, which leaves the three function buttons.
    CVToolBtnPanel empty(kLiveModes, 0, nullptr, false);
    EXPECT_EQ(empty.findChildren<QToolButton*>().size(), 3);
}

using ViewNameTest = WidgetTest;

TEST_F(ViewNameTest, NamesAreCheckedBeforeTheyAreSaved)
{
    // The limit is on encoded bytes, not characters: 63 plain letters fit and 64 do not, while
    // U+00E9 takes two bytes, so 31 of them make 62 and 32 make 64. A quote is refused at any
    // length; the row of 70 quotes breaks both rules at once.
    const struct
    {
        QString name;
        bool saved;
    } rows[] = {{"", false},
                {QString(63, 'v'), true},
                {QString(64, 'v'), false},          // no room for the terminating zero
                {QString(31, QChar(0x00e9)), true}, // 62 bytes
                {QString(32, QChar(0x00e9)), false},
                {"front'door", false},
                {QString(70, '\''), false},
                {"Front door", true}};
    for (const auto& r : rows) {
        // Each row needs its own dialog, because a saved name closes it and the spy has to count
        // from zero.
        CAddViewProjectDlg dialog(nullptr);
        QSignalSpy saved(&dialog, &CAddViewProjectDlg::viewSaved);
        dialog.show();
        dialog.nameEdit()->setText(r.name);
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_EQ(saved.size(), r.saved ? 1 : 0) << r.name.toStdString();
        EXPECT_EQ(dialog.isVisible(), !r.saved) << r.name.toStdString();
        if (r.saved) {
            EXPECT_EQ(saved.first().at(0).toString(), r.name);
        }
    }
    // The name is a valid one here, so the missing signal is due to the button and not to the name
    // check.
    CAddViewProjectDlg dialog(nullptr);
    QSignalSpy saved(&dialog, &CAddViewProjectDlg::viewSaved);
    dialog.show();
    dialog.nameEdit()->setText("kept");
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

class CaptureTest : public ClientEngineTest
{
protected:
    // The format is passed to save() explicitly, so the case of the extension in the name does not
    // decide how the file is written.
    QString picture(const QString& name, QSize size = QSize(1920, 1080), const char* format = "BMP")
    {
        const QString path = home() + "/" + name;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(CaptureTest, DialogShowsThePictureAndItsFacts)
{
    CCaptureDialog dialog(nullptr);
    // The channel goes in counted from 0 and is shown counted from 1, so 2 reads "3".
    EXPECT_EQ(dialog.setImage(0, 2, 0, picture("shot.bmp")), 0);
    EXPECT_EQ(dialog.channelLabel()->text(), "3");
    EXPECT_EQ(dialog.formatLabel()->text(), "BMP");
    EXPECT_EQ(dialog.sizeLabel()->text(), "1920*1080");
    EXPECT_EQ(dialog.pictureGroup()->title(), "shot.bmp");
    EXPECT_EQ(dialog.savePathEdit()->text(), home());
    // The label is shrunk to the picture's shape: 471 * 1080 / 1920 is 264.9, cut to 264, in place
    // of the 381 asked for.
    dialog.picture()->resize(471, 381);
    dialog.show();
    EXPECT_EQ(dialog.picture()->size(), QSize(471, 264));

    EXPECT_EQ(dialog.setImage(0, 0, 0, picture("shot.jpg", QSize(64, 48), "JPG")), 0);
    EXPECT_EQ(dialog.formatLabel()->text(), "JPG");
    // An upper-case extension matches no test and keeps the last format.
    EXPECT_EQ(dialog.setImage(0, 0, 0, picture("shot.PNG", QSize(64, 48), "PNG")), 0);
    EXPECT_EQ(dialog.formatLabel()->text(), "JPG");
    // A file that cannot be loaded gives -1, yet the channel label has already moved on to "5"
    // while the size still belongs to the picture before it.
    EXPECT_EQ(dialog.setImage(0, 4, 0, home() + "/missing.bmp"), -1);
    EXPECT_EQ(dialog.channelLabel()->text(), "5");
    EXPECT_EQ(dialog.sizeLabel()->text(), "64*48");
}

TEST_F(CaptureTest, OnlyCancelDropsTheFile)
{
    CFuncWidgetManager* manager = CFuncWidgetManager::Instance();
    const struct
    {
        const char* button; // null: closed with Escape
        bool kept;
    } rows[] = {{"Save", true}, {"Cancel", false}, {nullptr, true}};
    int n = 0;
    for (const auto& r : rows) {
        // A new name for each row keeps a file left by an earlier row from satisfying a later
        // check.
        const QString path = picture(QStringLiteral("snap%1.bmp").arg(n++), QSize(320, 240));
        // The answer is armed before the signal goes out, so that the modal dialog finds it
        // waiting.
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CCaptureDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (r.button == nullptr)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(QString(r.button) == "Save" ? dialog->saveButton() : dialog->cancelButton(),
                                  Qt::LeftButton);
        });
        emit CGlobalLogic::Instance()->capturePicture(0, 0, 0, path);
        // For a kept file this holds from the start; the wait gives a cancelled file time to
        // disappear.
        EXPECT_TRUE(waitForGui([&] { return QFile::exists(path) == r.kept; }));
        EXPECT_EQ(QFile::exists(path), r.kept) << (r.button ? r.button : "escape");
    }
    // A file that is no picture is never shown and goes.
    const QString broken = home() + "/broken.bmp";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // No answer is armed for this call, so a dialog opened here would have nothing to close it.
    manager->onPictureCaptured(0, 0, 0, broken);
    EXPECT_FALSE(QFile::exists(broken));
    CFuncWidgetManager::Uninstance();
}

} // namespace
