// Draws Vemba's window icon at build time: a store with an arrow coming back into it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x86, 0xc1));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(12, 10, 28, 9));
    p.drawLine(QPointF(12, 14.5), QPointF(12, 44));
    p.drawLine(QPointF(40, 14.5), QPointF(40, 28));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: this starts at
    // the left and sweeps 120 degrees along the bottom.
    p.drawArc(QRectF(12, 39.5, 28, 9), 180 * 16, 120 * 16);
    p.drawArc(QRectF(12, 27, 28, 9), 180 * 16, 180 * 16);
    // The negative span runs clockwise from the top of the circle, (45, 32), which is also the
    // arrowhead's tip.
    p.drawArc(QRectF(36, 32, 18, 18), 90 * 16, -270 * 16);
    p.drawPolyline(QPolygonF({QPointF(40, 36), QPointF(45, 32), QPointF(40, 28)}));
    p.end();
    // A failed save gives exit code 1, so the caller can notice it.
    return image.save(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Backup.png")) ? 0 : 1;
}
