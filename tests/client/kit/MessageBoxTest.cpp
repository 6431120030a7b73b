/*
 * Checks the modal message boxes and the toast by playing the operator. A box blocks its caller
 * until it is answered, so a test first hands answerNextModal a callback; this receives the shade,
 * the modal widget around the box, copies out what is to be compared and then clicks, types or
 * closes. The toast does not block: its tests take the one object from FancyMessageBox::Instance
 * and let the event loop run until its fading or a queued text has come through.
 */
#include "kit/CMessageBox.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"

#include "WidgetTestKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace WidgetTestKit;

namespace {

class MessageBoxTest : public WidgetTest
{
protected:
    // The skin must be loaded, since painted pixels are compared with the colours CStyleManager
    // gives.
    void SetUp() override { CStyleManager::loadStyles(); }
};

// Takes the shade and gives the box inside it. The search stops at direct children, so a deeper
// widget of the same name cannot be taken for the box.
QFrame* boxOf(QWidget* modal)
{
    return modal->findChild<QFrame*>(QStringLiteral("CMessageBox"), Qt::FindDirectChildrenOnly);
}

// The geometry of a child widget is relative to its parent, so the top left corner is mapped to
// the screen to make shade and box comparable.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The buttons come in child order, not screen order, which a QDialogButtonBox arranges by
// platform. press() relies on this: the button at index 0 must be the one that answers 0.
QList<QPushButton*> buttonsOf(QWidget* modal)
{
    return boxOf(modal)
        ->findChild<QDialogButtonBox*>(QStringLiteral("msgbox_buttonbox"))
        ->findChildren<QPushButton*>();
}

// One question and the way the operator ends it. answer receives the shade, not the box.
// defaultButton comes last with a value of its own, so rows that keep the first button as default
// can leave it out.
struct AnswerCase
{
    const char* name;
    QString first, second, third;
    std::function<void(QWidget*)> answer;
    QStringList expectedLabels;
    int expected;
    int defaultButton = 0;
};

// GoogleTest finds this by argument type and prints the name in its messages instead of the bytes
// of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

std::function<void(QWidget*)> press(int index)
{
    // The index is captured by value because the callback outlives this call. The ASSERT stops the
    // callback before a button past the end is read.
    return [index](QWidget* modal) {
        const QList<QPushButton*> buttons = buttonsOf(modal);
        ASSERT_GT(buttons.size(), index);
        QTest::mouseClick(buttons[index], Qt::LeftButton);
    };
}

class MessageBoxAnswer : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(MessageBoxAnswer, AnswersTheIndexOfThePressedButtonOrMinusOne)
{
    const AnswerCase& c = GetParam();
    QStringList labels;
    // The captions are collected before the answer is given, because the buttons may be gone once
    // the box has closed. Capturing the locals by reference works as question() returns only after
    // the answer.
    answerNextModal([&](QWidget* modal) {
        for (QPushButton* button : buttonsOf(modal))
            labels.append(button->text());
        c.answer(modal);
    });
    const int result =
        CMessageBox::question(nullptr, QStringLiteral("Prompt"), QStringLiteral("Delete the device?"),
                              c.first, c.second, c.third, c.defaultButton, -1, false);
    EXPECT_EQ(result, c.expected);
    // Both sides are sorted, so the test compares which captions are offered and not their order.
    labels.sort();
    QStringList expectedLabels = c.expectedLabels;
    expectedLabels.sort();
    EXPECT_EQ(labels, expectedLabels);
}

// Clicks answer with the position of the caption: Discard is second and gives 1. An empty caption
// makes no button, except that three empty ones leave a single OK, which answers 0. Escape and
// closing either widget give -1, while Return and Enter give the default button, so a
// defaultButton of 1 turns Enter into 1. The last lambda names each test after its row, so row
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    MessageBoxes, MessageBoxAnswer,
    ::testing::Values(
        AnswerCase{"Yes", "Yes", "No", "", press(0), {"Yes", "No"}, 0},
        AnswerCase{"No", "Yes", "No", "", press(1), {"Yes", "No"}, 1},
        AnswerCase{"Third", "Save", "Discard", "Cancel", press(2), {"Save", "Discard", "Cancel"}, 2},
        AnswerCase{"EmptyFirstIsOk", "", "", "", press(0), {"OK"}, 0},
        AnswerCase{"Escape",
                   "Yes",
                   "No",
                   "",
                   [](QWidget* modal) { QTest::keyClick(boxOf(modal), Qt::Key_Escape); },
                   {"Yes", "No"},
                   -1},
        AnswerCase{"EscapeOnFocusedButton",
                   "Yes",
                   "No",
                   "",
                   [](QWidget* modal) { QTest::keyClick(buttonsOf(modal).first(), Qt::Key_Escape); },
                   {"Yes", "No"},
                   -1},
        AnswerCase{"Return",
                   "Yes",
                   "No",
                   "",
                   [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); },
                   {"Yes", "No"},
                   0},
        AnswerCase{"ReturnOnTheSecondDefault",
                   "Save",
                   "Discard",
                   "Cancel",
                   [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Enter); },
                   {"Save", "Discard", "Cancel"},
                   1,
                   1},
        AnswerCase{
            "CloseTheBox", "Yes", "No", "", [](QWidget* modal) { boxOf(modal)->close(); }, {"Yes", "No"}, -1},
        AnswerCase{
            "CloseTheShade", "Yes", "No", "", [](QWidget* modal) { modal->close(); }, {"Yes", "No"}, -1}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ShadeCoversTheParentAndTheBoxIsCentredOnIt)
{
    QWidget parent;
    parent.setGeometry(100, 80, 800, 600);
    parent.show();
    QRect shade, box;
    bool boxVisible = false;
    // Geometry and visibility are read while the box is up, since neither can be relied on after
    // the answer.
    answerNextModal([&](QWidget* modal) {
        shade = modal->geometry();
        QFrame* frame = boxOf(modal);
        boxVisible = frame->isVisible() && frame->window() == modal;
        box = onScreen(frame);
        QTest::mouseClick(buttonsOf(modal).first(), Qt::LeftButton);
    });
    EXPECT_EQ(CMessageBox::information(&parent, "Prompt", "Saved.", "OK"), 0);
    EXPECT_EQ(shade, parent.geometry());
    EXPECT_TRUE(boxVisible);
    EXPECT_GE(box.width(), 250);
    // Integer halving lets some one-pixel differences pass: centres of 498 and 499 both give 249.
    EXPECT_EQ(box.center().x() / 2, shade.center().x() / 2);
    EXPECT_EQ(box.center().y() / 2, shade.center().y() / 2);
}

// A question asked by a widget inside a window (the record question of a video cell) shades that widget
// where it is on the screen, and its box is drawn by the shade's own window, so no window manager can
// stack the shade over it.
TEST_F(MessageBoxTest, ShadeOfAChildParentCoversItOnTheScreenWithTheBoxInTheSameWindow)
{
    QWidget window;
    window.setGeometry(120, 90, 900, 640);
    auto* cell = new QWidget(&window);
    // The position is relative to the window, so with the window at 120, 90 the cell lies at 420,
    // 290 on the screen. A shade placed by the cell's own numbers would land at 300, 200.
    cell->setGeometry(300, 200, 400, 300);
    window.show();
    QRect shade, box;
    QWidget* boxWindow = nullptr;
    QWidget* shadeWindow = nullptr;
    QColor shadeColour;
    answerNextModal([&](QWidget* modal) {
        shadeWindow = modal;
        shade = modal->geometry();
        box = onScreen(boxOf(modal));
        boxWindow = boxOf(modal)->window();
        // Taken near the corner, away from the centred box, so that it shows the shade alone.
        shadeColour = pixelAt(modal, QPoint(2, 2));
        // Button 1 is No, hence the expected 1. If the box had a window of its own, the shade is
        // closed instead, so the question still ends and the comparisons below report the failure.
        if (boxWindow == modal)
            QTest::mouseClick(buttonsOf(modal).at(1), Qt::LeftButton);
        else
            modal->close();
    });
    EXPECT_EQ(CMessageBox::question(cell, "Prompt", "No disk has been set yet, go to set?", "Yes", "No"), 1);
    EXPECT_EQ(shade, onScreen(cell));
    EXPECT_TRUE(shade.contains(box));
    EXPECT_EQ(box.center().x() / 2, shade.center().x() / 2);
    EXPECT_EQ(box.center().y() / 2, shade.center().y() / 2);
    EXPECT_EQ(boxWindow, shadeWindow);
    // The shade darkens what lies below it towards the skin's colour without hiding it.
    QColor expected = CStyleManager::color(Color_MessageBoxBack);
    const QColor under = window.palette().color(QPalette::Window);
    // An even mix per channel: a skin value of 40 over a window value of 240 should come out near
    // (40 + 240) / 2 = 140.
    expected.setRgb((expected.red() + under.red()) / 2, (expected.green() + under.green()) / 2,
                    (expected.blue() + under.blue()) / 2);
    EXPECT_TRUE(near(shadeColour, expected, 12)) << qPrintable(shadeColour.name());
}

TEST_F(MessageBoxTest, WithoutParentTheBoxIsCentredOnTheDesktop)
{
    // The virtual geometry spans all the screens of the desktop, so with two screens side by side
    // the centre is not that of the first one.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QRect box;
    answerNextModal([&](QWidget* modal) {
        box = onScreen(boxOf(modal));
        QTest::mouseClick(buttonsOf(modal).first(), Qt::LeftButton);
    });
    CMessageBox::warning(nullptr, "Prompt", "Disk almost full.", "OK");
    EXPECT_LE(std::abs(box.center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(box.center().y() - desktop.center().y()), 1);
}

TEST_F(MessageBoxTest, BoxIsPaintedInTheSkinColourWithRoundedCorners)
{
    QColor inside, corner;
    QRegion mask;
    answerNextModal([&](QWidget* modal) {
        QFrame* box = boxOf(modal);
        // Half way across and four pixels above the lower edge, where the background is expected
        // to be free of text and buttons.
        inside = pixelAt(box, QPoint(box->width() / 2, box->height() - 4));
        mask = box->mask();
        // Black stands for a corner outside the mask. An empty mask, which in Qt means no mask at
        // all, would give black too, so the check that the mask is not empty is needed beside this
        // one.
        corner = QColor(mask.contains(QPoint(0, 0)) ? Qt::white : Qt::black);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    CMessageBox::information(nullptr, "Prompt", "Done.", "OK");
    EXPECT_TRUE(near(inside, CStyleManager::color(Color_MessageBoxBack)));
    EXPECT_FALSE(mask.isEmpty());
    EXPECT_EQ(corner, QColor(Qt::black)) << "the corner must be cut away";
}

TEST_F(MessageBoxTest, ToastFromAWorkerThreadShowsOnlyOnceTheGuiThreadRuns)
{
    // Written by the worker and read after join(), which orders the two accesses, so a plain bool
    // is enough.
    bool returned = false;
    std::thread worker([&] {
        FancyMessageBox::showMessageQueued(QStringLiteral("Device offline"));
        returned = true;
    });
    // The GUI thread is blocked here, so the worker's call must return without waiting for it;
    // otherwise the test would hang.
    worker.join();
    ASSERT_TRUE(returned);
    // Nothing was delivered yet: the GUI thread has not run its event loop.
    FancyMessageBox* toast = FancyMessageBox::Instance();
    EXPECT_FALSE(toast->isVisible());

    ASSERT_TRUE(waitForGui([&] { return toast->isVisible(); }));
    EXPECT_EQ(toast->text(), QStringLiteral("Device offline"));
    // Qt widgets belong to the GUI thread, so the toast must live there even though a worker asked
    // for it first.
    EXPECT_EQ(toast->thread(), qApp->thread());
    // It stays once faded in, until the operator's next key or click ends it.
    ASSERT_TRUE(waitForGui([&] { return toast->opacity() == 1.0; }));
    EXPECT_TRUE(toast->isVisible());
    QWidget somewhere;
    somewhere.show();
    // The key goes to an unrelated window: the toast has to notice input elsewhere in the
    // application, not just its own.
    QTest::keyClick(&somewhere, Qt::Key_A);
    EXPECT_TRUE(waitForGui([&] { return !toast->isVisible(); }));

    // With the toast in being, a worker's texts travel as queued signals, shown in the order sent.
    std::thread again([] {
        FancyMessageBox::showMessage(QStringLiteral("Recording stopped"));
        FancyMessageBox::showMessageQueued(QStringLiteral("Disk full"));
    });
    again.join();
    // Neither call may show the toast from the worker, showMessage() included; both texts still
    // wait for the event loop.
    EXPECT_FALSE(toast->isVisible());
    ASSERT_TRUE(waitForGui([&] { return toast->text() == QStringLiteral("Disk full"); }));
    // One more round of events, in which a text delivered out of order would replace the last one.
    QCoreApplication::processEvents();
    EXPECT_EQ(toast->text(), QStringLiteral("Disk full")) << "the later text stays";
    EXPECT_TRUE(toast->isVisible());
}

// A result shows over the window the operator works in, wherever that window is.
TEST_F(MessageBoxTest, AToastShowsOverTheActiveWindow)
{
    QWidget first;
    QWidget second;
    // The first window ends at x 389 and the second starts at 400, so no toast can lie inside
    // both. In the second round the toast therefore has to move.
    first.setGeometry(10, 20, 380, 300);
    second.setGeometry(400, 260, 380, 300);
    for (QWidget* window : {&first, &second}) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitForGui([window] { return QApplication::activeWindow() == window; }));
        FancyMessageBox::showMessage(QStringLiteral("System Save Config Success"));
        const QRect toast = FancyMessageBox::Instance()->frameGeometry();
        const QRect over = window->frameGeometry();
        EXPECT_TRUE(over.contains(toast))
            << toast.x() << "," << toast.y() << " over " << over.x() << "," << over.y();
        EXPECT_LE(std::abs(toast.center().x() - over.center().x()), 1);
        EXPECT_LT(toast.center().y(), over.center().y()) << "clear of a question in the middle";
    }
}

// A refusal shows under the field it speaks of, not over the form's middle, and is kept until the
// operator acts.
TEST_F(MessageBoxTest, AToastAboutAFieldShowsBelowItUntilTheNextClick)
{
    QWidget form;
    form.setGeometry(100, 100, 400, 300);
    auto* field = new QLineEdit(&form);
    field->setGeometry(50, 60, 200, 24);
    form.show();
    // Until the window is exposed the window manager may still move it, and the position taken
    // from the field would be out of date.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    FancyMessageBox::showMessageBeside(field, QStringLiteral("Port must be a number from 1 to 65535."));
    FancyMessageBox* toast = FancyMessageBox::Instance();
    // With the form at 100, 100 the field starts at 150, 160 and is 24 high, so its last row is
    // 183. The toast's top must then lie from 184 to 192.
    const QRect under(field->mapToGlobal(QPoint(0, 0)), field->size());
    EXPECT_EQ(toast->geometry().left(), under.left());
    EXPECT_GT(toast->geometry().top(), under.bottom());
    EXPECT_LT(toast->geometry().top(), under.bottom() + 10) << "right below the field";
    ASSERT_TRUE(waitForGui([&] { return toast->opacity() == 1.0; }));
    EXPECT_TRUE(toast->isVisible()) << "kept to be read";
    EXPECT_TRUE(toast->windowFlags().testFlag(Qt::WindowTransparentForInput)) << "clicks go through";
    // The click is sent to the field, not the toast, and still has to end it.
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(waitForGui([&] { return !toast->isVisible(); }));
}

TEST_F(MessageBoxTest, ANewToastReplacesTheShownOneAndRestartsItsCycle)
{
    FancyMessageBox::showMessage(QStringLiteral("first"));
    FancyMessageBox* toast = FancyMessageBox::Instance();
    // Waits until the toast is more than half faded in, so that the opacity of 0 below can only
    // come from a restart.
    ASSERT_TRUE(waitForGui([&] { return toast->opacity() > 0.5; }));

    const QString longer = QStringLiteral("The second message is a good deal longer than the first one");
    FancyMessageBox::showMessage(longer);
    EXPECT_EQ(toast->text(), longer);
    // No events run between the call and this line, so the fade cannot have moved on from 0 yet.
    EXPECT_EQ(toast->opacity(), 0.0);
    EXPECT_TRUE(toast->isVisible());
    // The expected size is worked out anew from a bold 10 point font: the width of the text plus
    // 20, and a fixed height of 50. A text 300 pixels wide gives 320 by 50.
    QFont bold;
    bold.setWeight(QFont::Bold);
    bold.setPointSize(10);
    EXPECT_EQ(toast->size(), QSize(QFontMetrics(bold).horizontalAdvance(longer) + 20, 50));

    // Painted in the skin's toast colours: the top edge takes the gradient's first colour. The grab
    // goes through the opacity effect, so it is taken at full opacity (no event runs in between).
    toast->setOpacity(1.0);
    const QColor top = pixelAt(toast, QPoint(toast->width() / 2, 1));
    EXPECT_TRUE(near(top, CStyleManager::color(Color_FancyMessageBoxTitleBackBegin), 8))
        << qPrintable(top.name());
}

} // namespace
