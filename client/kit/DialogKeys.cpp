/*
 * Gives a dialog its keyboard behaviour through an event filter that the dialog owns. Showing the
 * dialog starts a walk along the tab order to place the focus; an answered key ends in a click on
 * a button, whose own handlers do the work. Qt passes a key press the focused child did not accept
 * up to its parents, so the filter sees just the keys left over.
 */
#include "kit/DialogKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {
class DialogKeys : public QObject
{
public:
    DialogKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel)
        : QObject(dialog), m_dialog(dialog), m_accept(accept), m_cancel(cancel)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_dialog)
            return false;
        if (event->type() == QEvent::Show) {
            focusFirstField();
        } else if (event->type() == QEvent::KeyPress) {
            // Returning true for Return, Enter and Escape keeps QDialog's own handling, which
            // would press a default button or reject the dialog, from running as well.
            return pressed(static_cast<QKeyEvent*>(event)->key());
        }
        return false;
    }

private:
    // A field the operator fills or chooses; a push button or a text to read only comes after.
    static bool isField(const QWidget* w)
    {
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            return isChoice(button);
        const auto* edit = qobject_cast<const QLineEdit*>(w);
        // A widget that is neither a button nor a line edit, such as a combo box, counts as a
        // field.
        return edit == nullptr || !edit->isReadOnly();
    }

    void focusFirstField() const
    {
        QWidget* first = nullptr;
        // The chain is circular and comes back to the dialog. The first usable widget is
        // remembered as a fallback, so a dialog with only push buttons still gets a focus.
        for (QWidget* w = m_dialog->nextInFocusChain(); w != nullptr && w != m_dialog;
             w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isVisibleTo(m_dialog) || !w->isEnabled() ||
                !m_dialog->isAncestorOf(w))
                continue;
            if (isField(w)) {
                first = w;
                break;
            }
            if (first == nullptr)
                first = w;
        }
        if (first != nullptr)
            first->setFocus(Qt::TabFocusReason);
    }

    static bool isChoice(const QAbstractButton* button)
    {
        return qobject_cast<const QCheckBox*>(button) != nullptr ||
               qobject_cast<const QRadioButton*>(button) != nullptr;
    }

    bool pressed(int key) const
    {
        QAbstractButton* target = nullptr;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* focused = qobject_cast<QAbstractButton*>(m_dialog->focusWidget());
            // A focused check box or radio button does not take Return; the accept button does.
            target = focused != nullptr && !isChoice(focused) ? focused : m_accept.data();
        } else if (key == Qt::Key_Escape) {
            target = m_cancel;
        } else {
            return false;
        }
        if (target != nullptr && target->isVisible() && target->isEnabled())
            target->click();
        // A hidden or disabled button takes the key, so the dialog neither closes nor does more.
        return true;
    }

    QDialog* m_dialog;
    // QPointer turns null when a button is deleted before the dialog; its key is then swallowed
    // without a click.
    QPointer<QAbstractButton> m_accept;
    QPointer<QAbstractButton> m_cancel;
};
} // namespace

void AnswerKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel)
{
    new DialogKeys(dialog, accept, cancel);
}
