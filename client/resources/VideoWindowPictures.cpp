/*
 * Paints the buttons, split icons, pointing cursors and VR tool icons used around video windows,
 * and saves them as PNG files under two roots, the kit folder and the skin's Ferrow icons. Button
 * glyphs are stored as functions that draw through an Ink, which lets haloed run the same drawing
 * once as a dark rim and once in colour. Cursors and VR icons paint directly and bring their own
 * contrast. paintVideoWindowPictures walks tables of names and drawings, and carries one success
 * flag through all of them.
 */
#include "VideoWindowPictures.h"
#include "LivePictures.h"
#include "SkinCanvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// The dark rim under every glyph that sits on live video or on the light grid tool bar.
const QColor kHalo(0x10, 0x13, 0x18, 190);
// Added to the full stroke width, so the rim shows 1.1 on either side of a line.
constexpr qreal kHaloWidth = 2.2;
// The grid tool bar's own gradient, the same as its style sheet's.
const QColor kBarTop(0xf9, 0xf9, 0xf9);
const QColor kBarBottom(0xdd, 0xda, 0xd9);

// Draws a glyph in two passes: every stroke and fill widened in the halo colour first, then in its own
// colours, so the glyph reads on bright and dark pictures alike.
class Ink
{
public:
    Ink(QPainter& painter, bool halo) : p(painter), m_halo(halo) {}

    void line(const QColor& c, qreal width)
    {
        p.setPen(pen(m_halo ? kHalo : c, width + (m_halo ? kHaloWidth : 0)));
        p.setBrush(Qt::NoBrush);
    }
    // Fills a shape. In the halo pass it also gets a 2.2 wide outline centred on its edge, which
    // pushes the rim 1.1 outward; in the colour pass it has no outline.
    void solid(const QColor& c)
    {
        p.setPen(m_halo ? pen(kHalo, kHaloWidth) : QPen(Qt::NoPen));
        p.setBrush(m_halo ? kHalo : c);
    }

    // Glyphs draw their shapes through this, but must take pen and brush from line() and solid(),
    // or their own colours would show up in the halo pass.
    QPainter& p;

private:
    bool m_halo;
};

using GlyphPen = std::function<void(Ink&)>;

// Runs the whole glyph twice on the same painter. Finishing every rim before any colour keeps the
// rim of one part from darkening another part. A glyph must therefore undo any transform it
// applies, or its second pass would be displaced.
void haloed(QPainter& p, const GlyphPen& glyph)
{
    Ink back(p, true);
    glyph(back);
    Ink front(p, false);
    glyph(front);
}

// Title bar and tool bar buttons, on a 16 by 16 canvas.

GlyphPen recordGlyph(bool on)
{
    // Captures by value, because the returned function runs after this one has ended.
    return [on](Ink& ink) {
        ink.line(on ? QColor(Qt::white) : kMuted, 1.2);
        ink.p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
        ink.solid(on ? kDanger : kMuted.darker(135));
        ink.p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
    };
}

GlyphPen snapshotGlyph(const QColor& c)
{
    return [c](Ink& ink) {
        ink.line(c, 1.4);
        ink.p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 2, 2);
        ink.p.drawPolyline(QPolygonF({{5, 4.5}, {6.3, 2.5}, {9.7, 2.5}, {11, 4.5}}));
        ink.p.drawEllipse(QPointF(8, 9.2), 2.6, 2.6);
    };
}

// A speaker; with sound its waves in green, without it grey and crossed out.
GlyphPen audioGlyph(bool on)
{
    return [on](Ink& ink) {
        const QColor c = on ? kGo : kMuted;
        ink.solid(c);
        ink.p.drawPolygon(QPolygonF({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}));
        ink.line(c, 1.4);
        if (on) {
            // drawArc counts in sixteenths of a degree from three o'clock, so -60 * 16 with a span
            // of 120 * 16 is a wave opening to the right, from 60 degrees below to 60 above.
            ink.p.drawArc(QRectF(6.5, 5, 6, 6), -60 * 16, 120 * 16);
            ink.p.drawArc(QRectF(5, 2.5, 10, 11), -60 * 16, 120 * 16);
        } else {
            ink.p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
            ink.p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
        }
    };
}

// Four arrow heads about a centre dot: pan and tilt.
GlyphPen ptzGlyph(const QColor& c)
{
    return [c](Ink& ink) {
        ink.solid(c);
        for (int i = 0; i < 4; ++i) {
            // Without the save and restore, each turn would build on the last one, and the centre
            // dot and the second haloed pass would land in the wrong place.
            ink.p.save();
            ink.p.translate(8, 8);
            ink.p.rotate(90 * i);
            ink.p.drawPolygon(QPolygonF({{0, -7.2}, {3.2, -3.8}, {-3.2, -3.8}}));
            ink.p.restore();
        }
        ink.p.drawEllipse(QPointF(8, 8), 1.9, 1.9);
    };
}

// Three primaries: the picture's colour settings; the pressed form rings them.
GlyphPen colourGlyph(bool pressed)
{
    return [pressed](Ink& ink) {
        if (pressed) {
            ink.line(kLight, 1.1);
            ink.p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
        }
        // The centres lie about 5.6 apart and the discs are 6.2 across, so they overlap slightly
        // and the later ones cover the earlier.
        const QPointF at[] = {{8, 5.1}, {5.2, 10}, {10.8, 10}};
        const QColor colours[] = {kDanger, kGo, kAccent.lighter(pressed ? 125 : 100)};
        for (int i = 0; i < 3; ++i) {
            ink.solid(colours[i]);
            ink.p.drawEllipse(at[i], 3.1, 3.1);
        }
    };
}

GlyphPen closeGlyph()
{
    return [](Ink& ink) {
        ink.solid(kDanger);
        ink.p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
        ink.line(Qt::white, 1.7);
        ink.p.drawLine(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
        ink.p.drawLine(QPointF(10.6, 5.4), QPointF(5.4, 10.6));
    };
}

GlyphPen stopGlyph()
{
    return [](Ink& ink) {
        ink.solid(kDanger);
        ink.p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.8, 1.8);
    };
}

// The grid tool bar's split buttons: the split drawn on the bar's gradient, on the accent when checked.
void splitBackground(QPainter& p, int count, bool pressed)
{
    const QRectF plate(0, 0, 41, 25);
    QLinearGradient g(plate.topLeft(), plate.bottomLeft());
    g.setColorAt(0, pressed ? kAccent.lighter(110) : kBarTop);
    g.setColorAt(1, pressed ? kAccent.darker(125) : kBarBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(plate);
    const QRectF area(11.5, 5, 18, 15);
    p.setBrush(pressed ? kAccent.darker(150) : kFrame);
    p.drawRoundedRect(area.adjusted(-1, -1, 1, 1), 1.5, 1.5);
    for (const QRectF& c : splitCells(count)) {
        // Cells are taken as fractions of a unit square and scaled to the area. A cell with x 0.5
        // and width 0.5 becomes 20.5 to 29.5, and the inset below makes it 21 to 29. Neighbours
        // thus stay 1 apart, and the darker plate shows through as the dividing line.
        const QRectF r(area.x() + c.x() * area.width(), area.y() + c.y() * area.height(),
                       c.width() * area.width(), c.height() * area.height());
        p.setBrush(pressed ? QColor(Qt::white) : kLight);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// PTZ pointing cursors, 32 by 32 with the hot spot in the middle: an arrow away from the centre, or a
// sight for the dead zone.
constexpr int kCursorSide = 32;

void directionCursor(QPainter& p, qreal angle)
{
    // The arrow is defined pointing up from the origin and turned clockwise: its tip (0, -14)
    // lands at (16, 2) for angle 0 and at (30, 16) for 90.
    p.translate(kCursorSide / 2.0, kCursorSide / 2.0);
    p.rotate(angle);
    const QPolygonF arrow(
        {{0, -14}, {8.5, -4}, {3.2, -4}, {3.2, 10}, {-3.2, 10}, {-3.2, -4}, {-8.5, -4}, {0, -14}});
    p.setPen(pen(kPanel, 1.6));
    p.setBrush(kLight);
    p.drawPolygon(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(0, 6.5), 1.8, 1.8);
}

void centreCursor(QPainter& p)
{
    const QPointF c(kCursorSide / 2.0, kCursorSide / 2.0);
    // The same sight twice, dark at 4.2 and then light at 2.0, which leaves a dark edge of 1.1 on
    // both sides of each line.
    for (const auto& [colour, width] : {std::pair{kPanel, 4.2}, std::pair{kLight, 2.0}}) {
        p.setPen(pen(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 8, 8);
        for (const QPointF dir : {QPointF(0, -1), QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)})
            p.drawLine(c + dir * 11, c + dir * 14);
    }
    p.setPen(pen(kPanel, 1));
    p.setBrush(kAccent);
    p.drawEllipse(c, 2.6, 2.6);
}

// Fisheye VR tool glyphs on a 20 by 20 canvas, in the colour c.
void vrGlyph(QPainter& p, const QString& name, const QColor& c)
{
    const auto stroke = [&](qreal width) {
        p.setPen(pen(c, width));
        p.setBrush(Qt::NoBrush);
    };
    const auto fill = [&] {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    };
    const auto frames = [&](std::initializer_list<QRectF> rects) {
        stroke(1.3);
        for (const QRectF& r : rects)
            p.drawRect(r);
    };
    // The default for the branches that start drawing at once; the others set their own. A name
    // that matches no branch draws nothing and reports no error.
    stroke(1.4);
    if (name == "Tool") {
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawEllipse(QPointF(10, 10), 3.8, 3.8);
        fill();
        p.drawEllipse(QPointF(8.6, 8.6), 1.3, 1.3);
    } else if (name == "Ceiling" || name == "Wall") {
        // A dome camera under a ceiling or on a wall.
        if (name == "Wall") {
            // Turns the ceiling drawing about the canvas centre, so that its top line at y 3.5
            // becomes a wall at x 3.5. The transform is not undone, so the glyph has to be the
            // last thing painted.
            p.translate(10, 10);
            p.rotate(-90);
            p.translate(-10, -10);
        }
        p.drawLine(QPointF(3, 3.5), QPointF(17, 3.5));
        QPainterPath dome(QPointF(4.5, 4.5));
        // Unlike drawArc, arcTo takes whole degrees. It sweeps from the left end (4.5, 4.5)
        // through the bottom (10, 10.5) to the right end, and closing the path gives the flat top.
        dome.arcTo(QRectF(4.5, -1.5, 11, 12), 180, 180);
        dome.closeSubpath();
        fill();
        p.drawPath(dome);
        p.setBrush(kPanel);
        p.drawEllipse(QPointF(10, 8), 1.7, 1.7);
        stroke(1.2);
        p.drawLine(QPointF(10, 13), QPointF(10, 17));
        p.drawPolyline(QPolygonF({{8, 15}, {10, 17}, {12, 15}}));
    } else if (name == "Ball") {
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.drawEllipse(QPointF(10, 10), 3.2, 7.5);
        p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
    } else if (name == "Ball_Hat" || name == "Ball_Bowl") {
        const bool hat = name == "Ball_Hat";
        const qreal base = hat ? 14 : 6;
        p.drawLine(QPointF(2.5, base), QPointF(17.5, base));
        // The full circle is centred on the base line and only half of it is drawn: the upper half
        // for the hat, y 6.5 to 14, the lower half for the bowl, y 6 to 13.5.
        const QRectF sphere(2.5, base - 7.5, 15, 15);
        p.drawArc(sphere, hat ? 0 : 180 * 16, 180 * 16);
        p.drawArc(QRectF(6.8, base - 7.5, 6.4, 15), hat ? 0 : 180 * 16, 180 * 16);
    } else if (name == "Cylinder") {
        p.drawEllipse(QRectF(3, 2.5, 14, 4.5));
        p.drawLine(QPointF(3, 4.75), QPointF(3, 15.25));
        p.drawLine(QPointF(17, 4.75), QPointF(17, 15.25));
        // Only the front half of the bottom rim; its ends are at y 15.25, where the side lines
        // stop.
        p.drawArc(QRectF(3, 13, 14, 4.5), 180 * 16, 180 * 16);
    } else if (name == "Cylinders") {
        for (qreal top : {2.0, 10.5}) {
            p.drawEllipse(QRectF(3, top, 14, 3.5));
            p.drawLine(QPointF(3, top + 1.75), QPointF(3, top + 5.5));
            p.drawLine(QPointF(17, top + 1.75), QPointF(17, top + 5.5));
            p.drawArc(QRectF(3, top + 3.75, 14, 3.5), 180 * 16, 180 * 16);
        }
    } else if (name == "Rectangle") {
        frames({QRectF(2.5, 6, 15, 8)});
    } else if (name == "Rectangle_2R") {
        frames({QRectF(2.5, 3, 15, 6), QRectF(2.5, 11, 15, 6)});
    } else if (name == "Grid_4R") {
        frames({QRectF(3, 3, 7, 7), QRectF(10, 3, 7, 7), QRectF(3, 10, 7, 7), QRectF(10, 10, 7, 7)});
    } else if (name == "Grid_1O_5R") {
        const QRectF area(3, 3, 14, 14);
        QList<QRectF> cells;
        for (const QRectF& u : splitCells(6))
            cells << QRectF(area.x() + u.x() * 14, area.y() + u.y() * 14, u.width() * 14, u.height() * 14);
        // Needs at least six cells from splitCells(6), and the circle, 6.4 across, goes into the
        // first, so the order of the cells matters.
        frames({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
        stroke(1.1);
        p.drawEllipse(cells[0].center(), 3.2, 3.2);
    } else if (name == "Grid_1L_2R") {
        frames({QRectF(2.5, 3.5, 10, 13), QRectF(12.5, 3.5, 5, 6.5), QRectF(12.5, 10, 5, 6.5)});
    } else if (name == "Grid_3R") {
        frames({QRectF(2.5, 3.5, 15, 6.5), QRectF(2.5, 10, 7.5, 6.5), QRectF(10, 10, 7.5, 6.5)});
    }
}

// Normal: the glyph in the light colour over a dark rim; selected: white on an accent plate.
void vrButton(QPainter& p, const QString& name, bool selected)
{
    if (selected) {
        p.setPen(pen(kAccent.lighter(140), 1));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3.5, 3.5);
        vrGlyph(p, name, Qt::white);
        return;
    }
    p.setPen(Qt::NoPen);
    // The plate is translucent, so the picture behind the button still shows faintly.
    p.setBrush(QColor(kPanel.red(), kPanel.green(), kPanel.blue(), 170));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3.5, 3.5);
    vrGlyph(p, name, kLight);
}

} // namespace

bool paintVideoWindowPictures(const QString& skin, const QString& kit)
{
    const QString video = kit + QStringLiteral("/");
    const struct
    {
        const char* name;
        GlyphPen glyph;
    } buttons[] = {{"record", recordGlyph(true)},
                   {"unrecord", recordGlyph(false)},
                   {"snapshot", snapshotGlyph(kLight)},
                   {"snapshot2", snapshotGlyph(kAccent.lighter(135))},
                   {"audio", audioGlyph(true)},
                   {"unaudio", audioGlyph(false)},
                   {"ptz", ptzGlyph(kLight)},
                   {"ptz2", ptzGlyph(kAccent.lighter(135))},
                   {"color", colourGlyph(false)},
                   {"color2", colourGlyph(true)},
                   {"close", closeGlyph()},
                   {"stop", stopGlyph()}};
    bool ok = true;
    for (const auto& b : buttons) {
        // After a failure ok stays false, and the short circuit skips all further painting and
        // saving while the loops run out.
        ok = ok &&
             saveBothScales(
                 16, 16, [&](QPainter& p) { haloed(p, b.glyph); }, video + QLatin1String(b.name) + ".png");
    }
    const int counts[] = {1, 4, 6, 8, 9, 16};
    // Files are numbered by position and not by the number of windows: the split into 9 is saved
    // as "button5 normal.png" and "button5 press.png".
    for (int i = 0; i < 6; ++i) {
        for (bool pressed : {false, true}) {
            ok = ok && saveBothScales(
                           41, 25, [&](QPainter& p) { splitBackground(p, counts[i], pressed); },
                           video + QStringLiteral("button%1 %2.png")
                                       .arg(i + 1)
                                       .arg(pressed ? QStringLiteral("press") : QStringLiteral("normal")));
        }
    }
    // Angles run clockwise from up and must agree with the names, so 135 is right and down.
    const struct
    {
        const char* name;
        qreal angle;
    } cursors[] = {{"up", 0},     {"rightup", 45},   {"right", 90}, {"rightdown", 135},
                   {"down", 180}, {"leftdown", 225}, {"left", 270}, {"leftup", 315}};
    for (const auto& c : cursors) {
        ok = ok && saveBothScales(
                       kCursorSide, kCursorSide, [&](QPainter& p) { directionCursor(p, c.angle); },
                       video + "ptz" + QLatin1String(c.name) + ".png");
    }
    ok = ok && saveBothScales(kCursorSide, kCursorSide, centreCursor, video + "ptzcenter.png");

    // These names are both part of the file name and the key that vrGlyph compares, so a new one
    // needs a branch there, or its button is saved as a bare plate.
    QStringList vrNames = {"Tool", "Ceiling", "Wall"};
    for (const char* shape : {"Ball", "Ball_Hat", "Ball_Bowl", "Cylinder", "Cylinders", "Rectangle",
                              "Rectangle_2R", "Grid_4R", "Grid_1O_5R", "Grid_1L_2R", "Grid_3R"})
        vrNames << QLatin1String(shape);
    for (const QString& name : vrNames) {
        for (bool selected : {false, true}) {
            ok = ok && saveBothScales(
                           20, 20, [&](QPainter& p) { vrButton(p, name, selected); },
                           skin + "/icons/Ferrow/VR_" + name +
                               (selected ? QStringLiteral("_Select.png") : QStringLiteral("_Normal.png")));
        }
    }
    // The kit's icon of nothing: a clear picture.
    return ok && save(painted(16, 16, [](QPainter&) {}), kit + "/empty.png");
}
