/*
 * Lets a line edit drop out of keyboard focus changes through its focus policy while a direct
 * click still focuses it. The policy in force at construction is remembered and put back when
 * refusal ends.
 */
#include "HintLineEdit.h"

#include <QCursor>
#include <QFocusEvent>

HintLineEdit::HintLineEdit(QWidget* parent) : QLineEdit(parent), m_defaultFocusPolicy(focusPolicy()) {}

void HintLineEdit::setRefuseFocus(bool bRefuse)
{
    if (bRefuse == m_refuseFocus)
        return;
    m_refuseFocus = bRefuse;
    setFocusPolicy(bRefuse ? Qt::NoFocus : m_defaultFocusPolicy);
}

void HintLineEdit::mousePressEvent(QMouseEvent* event)
{
    // Under Qt::NoFocus a click gives no focus by itself, so it is taken here before the base
    // class handles the press.
    if (m_refuseFocus && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    QLineEdit::mousePressEvent(event);
}

void HintLineEdit::focusInEvent(QFocusEvent* event)
{
    if (m_refuseFocus &&
        (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        if (!geometry().contains(at)) {
            event->ignore();
            return;
        }
    }
    QLineEdit::focusInEvent(event);
}
