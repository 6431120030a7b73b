/*
 * Paints the tip's background and a set of face icons and saves them as PNG files. The background
 * comes first, then one face for each combination of four traits, and the first failed save ends
 * the work.
 */
#include "FacePictures.h"
#include "SkinCanvas.h"

#include <QPainter>

namespace {
const QColor kSkin(0xf1, 0xc2, 0x9a);
const QColor kFemale(0xd9, 0x4f, 0x9a);

// Builds the face from the bottom up: coloured disc, skin, eyes, mouth, then glasses and hat over
// them, so the order of the steps decides what stays visible.
QImage faceIcon(bool male, bool glasses, bool smiling, bool hat)
{
    return painted(75, 75, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(male ? kAccent : kFemale);
        p.drawEllipse(QRectF(2, 2, 71, 71));
        p.setBrush(kSkin);
        p.drawEllipse(QRectF(17, 18, 41, 46));
        p.setBrush(kPlate);
        p.drawEllipse(QRectF(27, 35, 5, 5));
        p.drawEllipse(QRectF(43, 35, 5, 5));
        p.setPen(QPen(kPlate, 2.5, Qt::SolidLine, Qt::RoundCap));
        // With a brush still set, the lenses further down would be filled and hide the eyes.
        p.setBrush(Qt::NoBrush);
        // The smile runs from 200 to 340 degrees, through the bottom of its ellipse at 270.
        if (smiling)
            p.drawArc(QRectF(28, 42, 19, 12), 200 * 16, 140 * 16);
        else
            p.drawLine(QPointF(31, 52), QPointF(44, 52));
        if (glasses) {
            p.drawEllipse(QRectF(22, 31, 13, 12));
            p.drawEllipse(QRectF(40, 31, 13, 12));
            p.drawLine(QPointF(35, 36), QPointF(40, 36));
        }
        if (hat) {
            p.setPen(Qt::NoPen);
            p.setBrush(kPlate);
            p.drawRect(QRectF(13, 20, 49, 5));
            p.drawRoundedRect(QRectF(22, 6, 31, 16), 4, 4);
        }
    });
}

// The tip's rounded, shaded plate; its shape is the window's.
QImage tipBackground()
{
    return painted(130, 80, [](QPainter& p) {
        QLinearGradient shade(0, 0, 0, 80);
        shade.setColorAt(0, kFrame);
        shade.setColorAt(1, QColor(0x22, 0x28, 0x31));
        p.setPen(QPen(QColor(0x5a, 0x66, 0x75), 1.5));
        p.setBrush(shade);
        // The inset of 1 leaves room for the outer half of the 1.5 wide border, which would be cut
        // off at the image's edge.
        p.drawRoundedRect(QRectF(1, 1, 128, 78), 10, 10);
    });
}
} // namespace

bool paintFacePictures(const QString& skin, const QString& faces)
{
    bool ok = save(tipBackground(), skin + "/image/Loading.png");
    // The bits 8, 4, 2 and 1 stand for male, glasses, smiling and hat, so the file name is the
    // counter in binary: 10 is a smiling man without glasses or hat, saved as 1010.png.
    for (int bits = 0; bits < 16 && ok; ++bits) {
        const bool male = bits & 8, glasses = bits & 4, smiling = bits & 2, hat = bits & 1;
        ok = save(faceIcon(male, glasses, smiling, hat), faces + QStringLiteral("/%1%2%3%4.png")
                                                                     .arg(int(male))
                                                                     .arg(int(glasses))
                                                                     .arg(int(smiling))
                                                                     .arg(int(hat)));
    }
    return ok;
}
