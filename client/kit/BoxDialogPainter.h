#pragma once

#include <QColor>

class QWidget;
class QMouseEvent;

struct BoxTitleStyle
{
    QColor begin;
    QColor end;
    QColor part;
    QColor text;
    int height;
    int fontSize;
};

// The painted title band of the box dialogs, in the skin's box-dialog colours.
void paintBoxDialogTitle(QWidget* dialog);
// The same band in colours and sizes of the dialog's own.
void paintBoxDialogTitle(QWidget* dialog, const BoxTitleStyle& style);
// A press on a free spot of a frameless window moves the window, as a press on its caption would.
bool moveByFreeSpot(QWidget* window, QMouseEvent* event);
