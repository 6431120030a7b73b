#pragma once

class QAbstractButton;
class QDialog;

// Makes a dialog answer the keyboard as desktop dialogs do: Return or Enter presses the focused push
// or tool button, else `accept`; Escape presses `cancel`; each opening puts the focus on the first
// field of the tab order, not where the last opening left it. A key a field uses itself (Return in a
// text box, Escape closing a list's popup) stays with the field.
void AnswerKeys(QDialog* dialog, QAbstractButton* accept, QAbstractButton* cancel);
