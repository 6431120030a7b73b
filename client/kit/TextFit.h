#pragma once

#include <QStringList>

class QWidget;

// The texts the shown widgets cut: a label, a button, a combo box's choice, a table header or a table cell
// narrower than its text, or wrapped text taller than its label. Each entry names the text, its widget
// and its window, with the pixels it has and needs. The operator session and the tests read it.
namespace TextFit {

// Every cut text of the shown widgets under a window (or of every shown window without one).
QStringList cutTexts(const QWidget* window = nullptr);

} // namespace TextFit
