#pragma once

class QWidget;
class QMouseEvent;

// The painted title band of the box dialogs, in the skin's box-dialog colours.
void paintBoxDialogTitle(QWidget* dialog);
// A press on a free spot of a frameless window moves the window, as a press on its caption would.
bool moveByFreeSpot(QWidget* window, QMouseEvent* event);
