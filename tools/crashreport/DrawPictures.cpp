// Draws Zodrel's two pictures at build time: the window icon (a bug) and the sad face of the dialog.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// A new QImage has undefined pixels, so it is cleared before anything is drawn; what stays
// unpainted is transparent in the saved picture.
QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage DrawBug()
{
    QImage image = Canvas(64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // The legs come in mirrored pairs around x = 32: a leg from 20 to 10 has its partner from 44
    // to 54, as 64 - 20 = 44. The body is painted later and covers their inner ends.
    const QLineF legs[] = {{20, 30, 10, 24}, {44, 30, 54, 24}, {20, 38, 9, 38}, {44, 38, 55, 38},
                           {21, 46, 11, 53}, {43, 46, 53, 53}, {28, 11, 24, 5}, {36, 11, 40, 5}};
    for (const QLineF& leg : legs)
        p.drawLine(leg);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 36), 12, 16);
    p.drawEllipse(QPointF(32, 17), 7, 7);
    // Drawn in the background's red, so the line looks like a gap that parts the wings.
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2));
    p.drawLine(QLineF(32, 22, 32, 52));
    return image;
}

QImage DrawCry()
{
    QImage image = Canvas(80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb8, 0x86, 0x0b), 3));
    p.setBrush(QColor(0xf5, 0xc5, 0x42));
    p.drawEllipse(QPointF(40, 40), 36, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x2a, 0x10));
    p.drawEllipse(QPointF(28, 32), 4, 5);
    p.drawEllipse(QPointF(52, 32), 4, 5);
    QPainterPath mouth(QPointF(26, 58));
    // The control point lies above both ends, so the curve peaks at y = 52 between corners at 58
    // and the mouth turns down.
    mouth.quadTo(QPointF(40, 46), QPointF(54, 58));
    p.setPen(QPen(QColor(0x3a, 0x2a, 0x10), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
    QPainterPath tear(QPointF(27, 40));
    tear.quadTo(QPointF(22, 50), QPointF(27, 55));
    tear.quadTo(QPointF(32, 50), QPointF(27, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4f, 0xa3, 0xe0));
    p.drawPath(tear);
    return image;
}

} // namespace

// Arguments: the output folder.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A failed first picture skips the second, and the exit code 1 lets the build stop.
    const bool ok = DrawBug().save(folder + QStringLiteral("/bug.png")) &&
                    DrawCry().save(folder + QStringLiteral("/cry.png"));
    return ok ? 0 : 1;
}
