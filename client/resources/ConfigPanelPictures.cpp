/*
 * Draws the panel glyphs as vector shapes, from a table that pairs a name with a drawing function.
 * drawPanelGlyph finds the name, wraps the painter and the target rectangle in a Square and calls
 * the function. Positions and sizes are fractions of the square's side, so a glyph scales with its
 * rectangle, while the line width comes from the caller's pen.
 */
#include "ConfigPanelPictures.h"
#include "SkinCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {
// Coordinates of the glyph's square in fractions of its side.
struct Square
{
    // A reference: drawing and brush changes act directly on the caller's painter, which must
    // outlive the Square.
    QPainter& p;
    QRectF r;

    // Both axes scale by the width, so the rectangle has to be square for the glyph to fit it. For
    // one 40 wide at left 10 and top 20, at(0.5, 0.3) is the point (30, 32).
    QPointF at(qreal x, qreal y) const { return {r.left() + x * r.width(), r.top() + y * r.width()}; }
    QRectF box(qreal x, qreal y, qreal w, qreal h) const
    {
        return {at(x, y), QSizeF(w * r.width(), h * r.width())};
    }
    qreal len(qreal f) const { return f * r.width(); }
    // Draws a filled disc with no outline. Saving and restoring the painter lets a glyph go on
    // with its own pen and brush afterwards.
    void dot(qreal x, qreal y, qreal radius, const QColor& c) const
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(at(x, y), len(radius), len(radius));
        p.restore();
    }
};

// The lines come first so that the filled nodes cover their ends: each end lies well within the
// 0.1 radius of its node.
void network(const Square& q)
{
    q.p.drawLine(q.at(0.5, 0.3), q.at(0.22, 0.72));
    q.p.drawLine(q.at(0.5, 0.3), q.at(0.78, 0.72));
    q.p.drawLine(q.at(0.22, 0.72), q.at(0.78, 0.72));
    q.p.setBrush(kAccent);
    for (const QPointF& c : {q.at(0.5, 0.26), q.at(0.2, 0.74), q.at(0.8, 0.74)})
        q.p.drawEllipse(c, q.len(0.1), q.len(0.1));
}

void encode(const Square& q)
{
    q.p.drawRoundedRect(q.box(0.12, 0.22, 0.76, 0.56), q.len(0.05), q.len(0.05));
    // The marks stand at x 0.24, 0.41, 0.58 and 0.75 along both edges. drawPoint paints a spot as
    // wide as the pen, so their size does not follow the square.
    for (int i = 0; i < 4; ++i) {
        q.p.drawPoint(q.at(0.24 + i * 0.17, 0.31));
        q.p.drawPoint(q.at(0.24 + i * 0.17, 0.69));
    }
    // Set only after the frame is drawn, or the frame would be filled white as well.
    q.p.setBrush(Qt::white);
    q.p.drawPolygon(QPolygonF({q.at(0.44, 0.42), q.at(0.6, 0.5), q.at(0.44, 0.58)}));
}

void camera(const Square& q)
{
    q.p.drawRoundedRect(q.box(0.12, 0.3, 0.76, 0.5), q.len(0.06), q.len(0.06));
    q.p.drawPolyline(QPolygonF({q.at(0.34, 0.3), q.at(0.4, 0.2), q.at(0.6, 0.2), q.at(0.66, 0.3)}));
    q.p.drawEllipse(q.at(0.5, 0.55), q.len(0.14), q.len(0.14));
    q.dot(0.76, 0.4, 0.035, kAccent.lighter(150));
}

void overlay(const Square& q)
{
    q.p.drawRect(q.box(0.14, 0.18, 0.5, 0.4));
    // At 70 of 255 the fill is mostly transparent, so the first rectangle still shows where the
    // two overlap, from 0.36 to 0.64 across and 0.42 to 0.58 down.
    q.p.setBrush(QColor(255, 255, 255, 70));
    q.p.drawRect(q.box(0.36, 0.42, 0.5, 0.4));
}

void ptz(const Square& q)
{
    q.p.drawEllipse(q.at(0.5, 0.5), q.len(0.1), q.len(0.1));
    // One arrowhead pointing up is drawn at 0, 90, 180 and 270 degrees round the centre. Without
    // the save and restore in each turn the shifts and rotations would add up.
    for (int i = 0; i < 4; ++i) {
        q.p.save();
        q.p.translate(q.at(0.5, 0.5));
        q.p.rotate(90 * i);
        q.p.drawPolyline(
            QPolygonF({{-q.len(0.1), -q.len(0.25)}, {0, -q.len(0.36)}, {q.len(0.1), -q.len(0.25)}}));
        q.p.restore();
    }
}

void version(const Square& q)
{
    q.p.drawEllipse(q.at(0.5, 0.5), q.len(0.38), q.len(0.38));
    q.p.drawLine(q.at(0.5, 0.45), q.at(0.5, 0.7));
    q.dot(0.5, 0.31, 0.05, Qt::white);
}

void videoDetect(const Square& q)
{
    // A quadratic curve with level ends goes only halfway to its control point: from 0.5 towards
    // 0.1 the upper lid peaks at 0.3, and the lower one reaches 0.7. The circle of radius 0.12
    // fits between them.
    QPainterPath eye(q.at(0.1, 0.5));
    eye.quadTo(q.at(0.5, 0.1), q.at(0.9, 0.5));
    eye.quadTo(q.at(0.5, 0.9), q.at(0.1, 0.5));
    q.p.drawPath(eye);
    q.p.drawEllipse(q.at(0.5, 0.5), q.len(0.12), q.len(0.12));
    q.dot(0.5, 0.5, 0.05, Qt::white);
}

void exception(const Square& q)
{
    q.p.drawPolygon(QPolygonF({q.at(0.5, 0.14), q.at(0.88, 0.82), q.at(0.12, 0.82)}));
    q.p.drawLine(q.at(0.5, 0.38), q.at(0.5, 0.6));
    q.dot(0.5, 0.71, 0.045, Qt::white);
}

// A box with an arrow going in or coming out of its open side.
void alarmPort(const Square& q, bool in)
{
    // The outline leaves the left side open for the arrow. The shaft is the same for both
    // directions; only the head changes ends, at 0.64 for in and at 0.12 for out.
    q.p.drawPolyline(QPolygonF({q.at(0.45, 0.2), q.at(0.85, 0.2), q.at(0.85, 0.8), q.at(0.45, 0.8)}));
    q.p.drawLine(q.at(0.12, 0.5), q.at(0.64, 0.5));
    if (in)
        q.p.drawPolyline(QPolygonF({q.at(0.5, 0.36), q.at(0.64, 0.5), q.at(0.5, 0.64)}));
    else
        q.p.drawPolyline(QPolygonF({q.at(0.26, 0.36), q.at(0.12, 0.5), q.at(0.26, 0.64)}));
    q.dot(0.72, 0.3, 0.06, kDanger);
}

void disk(const Square& q)
{
    q.p.drawRoundedRect(q.box(0.16, 0.12, 0.68, 0.76), q.len(0.08), q.len(0.08));
    q.p.drawEllipse(q.at(0.5, 0.42), q.len(0.2), q.len(0.2));
    q.dot(0.5, 0.42, 0.04, Qt::white);
    q.p.drawLine(q.at(0.3, 0.76), q.at(0.55, 0.76));
    q.dot(0.7, 0.76, 0.035, kGo);
}

void pictures(const Square& q)
{
    q.p.drawRoundedRect(q.box(0.1, 0.18, 0.8, 0.64), q.len(0.05), q.len(0.05));
    q.p.drawPolyline(
        QPolygonF({q.at(0.16, 0.74), q.at(0.4, 0.48), q.at(0.56, 0.64), q.at(0.68, 0.54), q.at(0.84, 0.74)}));
    q.dot(0.66, 0.34, 0.06, kGold);
}

void digitalChannel(const Square& q)
{
    q.p.drawRoundedRect(q.box(0.14, 0.14, 0.44, 0.3), q.len(0.04), q.len(0.04));
    q.p.drawPolygon(QPolygonF({q.at(0.58, 0.22), q.at(0.78, 0.14), q.at(0.78, 0.44), q.at(0.58, 0.36)}));
    q.p.drawLine(q.at(0.36, 0.44), q.at(0.36, 0.62));
    q.p.drawRect(q.box(0.2, 0.62, 0.6, 0.24));
    q.dot(0.68, 0.74, 0.04, kGo);
}

void channelMode(const Square& q)
{
    q.p.drawRect(q.box(0.14, 0.14, 0.72, 0.72));
    q.p.drawLine(q.at(0.5, 0.14), q.at(0.5, 0.86));
    q.p.drawLine(q.at(0.14, 0.5), q.at(0.86, 0.5));
    q.p.save();
    q.p.setPen(Qt::NoPen);
    q.p.setBrush(kAccent.lighter(140));
    q.p.drawRect(q.box(0.2, 0.2, 0.24, 0.24));
    q.p.restore();
}

void channelStatus(const Square& q)
{
    const QColor states[] = {kGo, kGo, kDanger};
    for (int i = 0; i < 3; ++i) {
        // The rows fall at 0.26, 0.5 and 0.74.
        const qreal y = 0.26 + i * 0.24;
        q.dot(0.2, y, 0.07, states[i]);
        q.p.drawLine(q.at(0.38, y), q.at(0.86, y));
    }
}

void users(const Square& q)
{
    q.p.drawEllipse(q.at(0.36, 0.34), q.len(0.13), q.len(0.13));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180 *
    // 16 draws the upper half of the box as shoulders. The box reaches down to 1.06, but its drawn
    // half ends at 0.81. The second arc stops at 150 degrees, leaving it open towards the first
    // figure.
    q.p.drawArc(q.box(0.12, 0.56, 0.48, 0.5), 0, 180 * 16);
    q.p.drawEllipse(q.at(0.68, 0.3), q.len(0.11), q.len(0.11));
    q.p.drawArc(q.box(0.5, 0.5, 0.4, 0.44), 0, 150 * 16);
}

void restoreDefault(const Square& q)
{
    // Starts at 100 degrees, just left of the top, and runs 290 degrees anticlockwise to 30
    // degrees, which leaves a gap of 70 degrees at the upper right. The arrowhead below sits on
    // the starting end.
    q.p.drawArc(q.box(0.16, 0.16, 0.68, 0.68), 100 * 16, 290 * 16);
    q.p.drawPolyline(QPolygonF({q.at(0.26, 0.1), q.at(0.43, 0.17), q.at(0.34, 0.32)}));
}

void more(const Square& q)
{
    q.p.drawEllipse(q.at(0.5, 0.5), q.len(0.38), q.len(0.38));
    for (qreal x : {0.32, 0.5, 0.68})
        q.dot(x, 0.5, 0.055, Qt::white);
}

struct Glyph
{
    const char* name;
    // A plain function pointer; the lambdas in the table capture nothing and so convert to it,
    // which lets alarmPort serve two names.
    void (*draw)(const Square&);
};

// The order here is the order panelGlyphNames returns. Names are matched whole and with case, and
// the first match wins, so a second entry of the same name would not be drawn.
const Glyph kGlyphs[] = {
    {"Network", network},
    {"EncodeConfig", encode},
    {"CameraParam", camera},
    {"OutputMode", overlay},
    {"PTZConfig", ptz},
    {"VersionInfo", version},
    {"VideoDetect", videoDetect},
    {"ExceptionHandling", exception},
    {"AlarmIn", [](const Square& q) { alarmPort(q, true); }},
    {"AlarmOut", [](const Square& q) { alarmPort(q, false); }},
    {"DiskManager", disk},
    {"Pictures", pictures},
    {"DigitalChannel", digitalChannel},
    {"ChannelMode", channelMode},
    {"ChannelStatus", channelStatus},
    {"DeviceUserManager", users},
    {"Default", restoreDefault},
    {"MoreFunction", more},
};
} // namespace

QStringList panelGlyphNames()
{
    QStringList names;
    for (const Glyph& g : kGlyphs)
        names << QLatin1String(g.name);
    return names;
}

// An unknown name leaves the painter untouched. A known one gets it without a save, and some
// glyphs leave their own brush set, so a caller drawing several has to set pen and brush before
// each.
bool drawPanelGlyph(QPainter& p, const QString& name, const QRectF& r)
{
    for (const Glyph& g : kGlyphs) {
        if (name == QLatin1String(g.name)) {
            g.draw(Square{p, r});
            return true;
        }
    }
    return false;
}
