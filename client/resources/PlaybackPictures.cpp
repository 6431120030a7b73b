/*
 * Paints the playback page's pictures and saves them in the skin's buttons and icons folders.
 * controlButton draws the round buttons in an enabled or a disabled colour, playbackRowIcon the
 * record list's marks, and timeDownload the steps of a progress clock; the panel toggles come from
 * the shared panelArrow. The kind strings both select a drawing and build the file name.
 */
#include "PlaybackPictures.h"
#include "SkinCanvas.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace {
const QColor kDim(0x6b, 0x74, 0x80);
// This sets the canvas only. The plate and the marks use fixed coordinates for 48 pixels, so a new
// value would not scale them.
constexpr int kButton = 48;
constexpr int kIcon = 18;
// Fixes the share of the circle each step fills and also how many numbered TimeDownload files are
// written, so whoever shows these files must count to the same number.
constexpr int kTimeSteps = 16;

// A round plate with a mark drawn in the mark colour.
QImage controlButton(const QString& kind, bool enabled)
{
    return painted(kButton, kButton, [&](QPainter& p) {
        const QColor mark = enabled ? kLight : kDim;
        p.setPen(QPen(kFrame, 1.5));
        p.setBrush(kind == "Play" ? kAccent : kPlate);
        p.drawEllipse(QRectF(4, 4, 40, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        if (kind == "Play") {
            p.drawPolygon(QPolygonF({{19, 14}, {34, 24}, {19, 34}}));
        } else if (kind == "Pause") {
            p.drawRoundedRect(QRectF(16, 14, 6, 20), 1.5, 1.5);
            p.drawRoundedRect(QRectF(26, 14, 6, 20), 1.5, 1.5);
        } else if (kind == "Stop") {
            // Stop replaces the common mark colour, so its disabled colour has to be chosen again
            // here.
            p.setBrush(enabled ? kDanger : kDim);
            p.drawRoundedRect(QRectF(16, 16, 16, 16), 2, 2);
        } else if (kind == "Fast" || kind == "Slow") {
            const bool fast = kind == "Fast";
            // Two triangles, each 11 wide, span 13 to 24 and 24 to 35, which centres the pair on x
            // = 24, the middle of the plate. Slow mirrors each one in its place.
            for (qreal x : {13.0, 24.0}) {
                p.drawPolygon(fast ? QPolygonF({{x, 16}, {x + 11, 24}, {x, 32}})
                                   : QPolygonF({{x + 11, 16}, {x, 24}, {x + 11, 32}}));
            }
        } else {
            // A folder with an arrow out of it.
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(mark, 2));
            p.drawPolyline(QPolygonF({{13, 18}, {13, 33}, {35, 33}, {35, 21}, {24, 21}, {21, 18}, {13, 18}}));
            p.setPen(pen(kGo, 2));
            p.drawLine(QPointF(24, 30), QPointF(24, 13));
            p.drawPolyline(QPolygonF({{19.5, 17.5}, {24, 13}, {28.5, 17.5}}));
        }
    });
}

// An unknown kind leaves the picture fully transparent.
QImage playbackRowIcon(const QString& kind)
{
    return painted(kIcon, kIcon, [&](QPainter& p) {
        if (kind == "download") {
            p.setPen(pen(kAccent, 2));
            p.drawLine(QPointF(9, 2.5), QPointF(9, 11.5));
            p.drawPolyline(QPolygonF({{5, 8}, {9, 12}, {13, 8}}));
            p.setPen(pen(kLight, 1.6));
            p.drawPolyline(QPolygonF({{3, 12.5}, {3, 15.5}, {15, 15.5}, {15, 12.5}}));
        } else if (kind == "delete") {
            p.setPen(pen(kDanger, 2));
            p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
            p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
        } else if (kind == "flag") {
            p.setPen(pen(kLight, 1.6));
            p.drawLine(QPointF(4, 2.5), QPointF(4, 16));
            p.setPen(Qt::NoPen);
            p.setBrush(kGo);
            p.drawPolygon(QPolygonF({{4.8, 3}, {15, 6}, {4.8, 10}}));
        }
    });
}

// A clock face whose filled sector shows the share of the span written; step 0 is the idle icon.
QImage timeDownload(int step)
{
    return painted(kIcon, kIcon, [&](QPainter& p) {
        const QRectF face(2, 2, 14, 14);
        p.setPen(pen(kLight, 1.4));
        p.setBrush(kPlate);
        p.drawEllipse(face);
        if (step > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            // The pie starts at twelve o'clock, and the negative span makes it grow clockwise.
            // Step 4 gives -4 * 360 * 16 / 16 = -1440 sixteenths, a quarter turn; step 16 gives
            // the full circle. Multiplying before the integer division keeps small steps from
            // being rounded away.
            p.drawPie(face.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -step * 360 * 16 / kTimeSteps);
            return;
        }
        // The hands are drawn for step 0 alone, since the return above ends the drawing once a
        // sector is shown.
        p.drawLine(QPointF(9, 9), QPointF(9, 4.5));
        p.drawLine(QPointF(9, 9), QPointF(12, 10.5));
    });
}
} // namespace

bool paintPlaybackPictures(const QString& skin)
{
    const QString buttons = skin + "/buttons/";
    const QString icons = skin + "/icons/";
    bool ok = save(controlButton("OpenFile", true), buttons + "OpenFile.png") &&
              save(controlButton("Play", true), buttons + "PlayNormal.png") &&
              save(controlButton("Pause", true), buttons + "PauseNormal.png");
    // These three kinds get a disabled picture as well; the buttons saved above exist in the
    // enabled form alone.
    for (const char* kind : {"Slow", "Fast", "Stop"}) {
        ok = ok && save(controlButton(kind, true), buttons + kind + "Normal.png") &&
             save(controlButton(kind, false), buttons + kind + "Disabled.png");
    }
    for (const char* kind : {"download", "delete", "flag"})
        ok = ok && save(playbackRowIcon(kind), icons + kind + ".png");
    ok = ok && save(timeDownload(0), icons + "TimeDownload.png");
    // The loop includes kTimeSteps itself, so the last file shows the full circle. Step 0 has the
    // name without a number and is saved apart.
    for (int step = 1; step <= kTimeSteps; ++step)
        ok = ok && save(timeDownload(step), icons + QString("TimeDownload%1.png").arg(step));
    return ok && save(panelArrow(Qt::Horizontal, true), icons + "PanelUpArrow.png") &&
           save(panelArrow(Qt::Horizontal, false), icons + "PanelDownArrow.png");
}
