#include "kit/CSelectOnFocus.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

CSelectOnFocus::CSelectOnFocus(QLineEdit* edit) : QObject(edit)
{
    edit->installEventFilter(this);
    // A proposal that arrives after the field took the focus is selected as well.
    connect(edit, &QLineEdit::textChanged, this, [edit] {
        if (edit->hasFocus() && !edit->isModified())
            edit->selectAll();
    });
}

void CSelectOnFocus::install(QLineEdit* edit)
{
    new CSelectOnFocus(edit);
}

bool CSelectOnFocus::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && event->type() == QEvent::FocusIn && !edit->isModified()) {
        // After the press that gave the focus, which would place the cursor and drop the selection.
        QTimer::singleShot(0, edit, [field = QPointer<QLineEdit>(edit)] {
            if (field != nullptr && field->hasFocus() && !field->isModified())
                field->selectAll();
        });
    }
    return QObject::eventFilter(watched, event);
}
