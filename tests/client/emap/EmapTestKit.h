#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>

class QWidget;

namespace EmapTestKit {

// A plain picture of the size, written where asked; the path.
QString writePicture(const QString& path, int width, int height);
// A mouse event with the buttons held, as a person's press, drag and release give it.
void mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
           Qt::MouseButtons held);
// The text of the last toast; clearing it first tells a new one from an old one.
QString toast();
void clearToast();

} // namespace EmapTestKit
