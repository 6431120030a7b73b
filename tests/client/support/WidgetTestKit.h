#pragma once

#include <QColor>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

class QLineEdit;
class QWidget;

// What every widget test needs: one QApplication, waiting while the event loop runs, answering the
// next modal dialog from a timer, and reading the pixels a widget paints.
namespace WidgetTestKit {

using namespace std::chrono_literals;

// Creates the process's QApplication on first use.
void ensureApp();

// Runs the event loop until the condition holds or the bound runs out; the bound only keeps a broken
// test from hanging.
bool waitForGui(const std::function<bool()>& condition, std::chrono::milliseconds bound = 10000ms);

// Once a modal dialog is active, hands it to the action (which answers it); returns at once, so the
// caller goes on to open the dialog. A dialog that never comes is a test failure after the bound.
void answerNextModal(const std::function<void(QWidget* modal)>& action,
                     std::chrono::milliseconds bound = 10000ms);

// Once a modal dialog is active, presses its visible button of the given text; returns at once. A
// question's text is written to `asked` when given.
void answerNextBox(const QString& button, QString* asked = nullptr,
                   std::chrono::milliseconds bound = 10000ms);

// Once a popup menu is open, triggers its entry of the given text (none: closes it unanswered) and
// hands the menu's entry texts to the caller; returns at once, like answerNextModal.
void answerNextPopup(const QString& entry, QStringList* seen = nullptr,
                     std::chrono::milliseconds bound = 10000ms);

// Selects the field's whole text and types the text over it, as an operator does: masks, validators and
// the field's own reactions to edits take part.
void retype(QLineEdit* edit, const QString& text);

// The colour the widget paints at the given point, from QWidget::grab().
QColor pixelAt(QWidget* widget, const QPoint& at);

// Whether two colours are equal within the given distance per channel (antialiasing, blending).
bool near(const QColor& a, const QColor& b, int tolerance = 3);

} // namespace WidgetTestKit

// A fixture whose members may be widgets: the application exists before they are built. Settings are
// read from a fresh home of the test's own.
class WidgetTest : public ::testing::Test
{
protected:
    WidgetTest();
    ~WidgetTest() override;

    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};
