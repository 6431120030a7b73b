/*
 * Gives the emap tests a picture file, mouse events delivered at once and access to the shared
 * FancyMessageBox text.
 */
#include "EmapTestKit.h"

#include "kit/FancyMessageBox.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace EmapTestKit {

// Returns an empty string when the save fails; the image format follows the suffix of the path.
QString writePicture(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0x40));
    return image.save(path) ? path : QString();
}

void mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
           Qt::MouseButtons held)
{
    // The position is in the target's own coordinates.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QString toast()
{
    return FancyMessageBox::Instance()->text();
}

void clearToast()
{
    FancyMessageBox::Instance()->setText(QString());
}

} // namespace EmapTestKit
