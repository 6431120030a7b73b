/*
 * Builds the round pad from nine buttons laid over each other. The constructor computes 16 points
 * on an outer and an inner circle, each direction picks the point in the middle of its sector, and
 * createSector() joins the neighbouring points into the mask of one button. Presses from the
 * buttons leave through the pad's single clicked signal with the PTZ command of the sector.
 */
#include "CPTZButtons.h"

#include "CCommandButton.h"
#include "PtzCommand.h"

#include <QPolygon>

#include <cmath>

namespace {
// The pad's drawing was made with this value of pi; the point table depends on it.
constexpr double kPi = 3.1415927;

// The caller passes absolute values and puts the sign back afterwards, so points on opposite sides
// round alike: 32.53 becomes 33 and its mirror -33.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}
} // namespace

CPTZButtons::CPTZButtons(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PtzButtons"));
    setFixedSize(m_buttonSize);
    // Needed only while the masks are built, so the tables live on the stack.
    QPoint out[kPoints];
    QPoint ins[kPoints];
    getPointFormCircle(m_outRadius, kSectors, out);
    getPointFormCircle(m_insRadius, kSectors, ins);
    m_TopBtn = createButtonTop(out, ins);
    m_TopRightBtn = createButtonTopRight(out, ins);
    m_RightBtn = createButtonRight(out, ins);
    m_BottomRightBtn = createButtonBottomRight(out, ins);
    m_BottomBtn = createButtonBottom(out, ins);
    m_BottomLeftBtn = createButtonBottomLeft(out, ins);
    m_LeftBtn = createButtonLeft(out, ins);
    m_TopLeftBtn = createButtonTopLeft(out, ins);
    m_CenterBtn = createButtonCenter(ins);
}

// The array must hold 2 * n points, and n must be even so that the quarter points fall on whole
// indexes. Sine gives x and cosine gives y, with y subtracted because it grows downwards. For
// radius 46 and k = 2 both offsets are 32.53, rounded to 33, which gives the point (79, 13).
void CPTZButtons::getPointFormCircle(double radius, int n, QPoint* points) const
{
    // Both circles use the outer radius as their centre, which keeps them concentric.
    const int c = m_outRadius;
    const double step = kPi / n;
    double angle = 0;
    for (int k = 0; k < 2 * n; ++k, angle += step) {
        // Offsets of the first quadrant, rounded, then signed by the point's quadrant.
        const double sx = radius * std::sin(angle);
        const double sy = radius * std::cos(angle);
        const int dx = roundHalfUp(std::abs(sx)) * (sx < 0 ? -1 : 1);
        const int dy = roundHalfUp(std::abs(sy)) * (sy < 0 ? -1 : 1);
        points[k] = QPoint(c + dx, c - dy);
    }
    // The axis points are written outright, so they do not depend on the summed angle. For radius
    // 46 they are (46, 0), (92, 46), (46, 92) and (0, 46).
    const int r = int(radius);
    points[0] = QPoint(c, c - r);
    points[n / 2] = QPoint(c + r, c);
    points[n] = QPoint(c, c + r);
    points[3 * n / 2] = QPoint(c - r, c);
}

CCommandButton* CPTZButtons::createButton(const QRegion& region, int command)
{
    auto* button = new CCommandButton(this);
    button->move(0, 0);
    button->setObjectName(QStringLiteral("PtzButtons"));
    button->setFixedSize(m_buttonSize);
    // The mask limits mouse input as well as drawing, so a press reaches the button whose region
    // it hits although the buttons overlap.
    button->setMask(region);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCommand(command);
    connect(button, qOverload<int, int>(&CCommandButton::clicked), this, &CPTZButtons::clicked);
    return button;
}

// Even points are sector middles and odd points the borders shared with the neighbours. The outer
// arc is walked forwards and the inner one back, so the outline does not cross itself. Point 0 has
// 15 before it and 1 after it; adding kPoints keeps the index from going negative.
CCommandButton* CPTZButtons::createSector(const QPoint* out, const QPoint* ins, int point, int command)
{
    const int before = (point + kPoints - 1) % kPoints;
    const int after = (point + 1) % kPoints;
    const QPolygon sector{out[before], out[point], out[after], ins[after], ins[point], ins[before]};
    return createButton(QRegion(sector, Qt::OddEvenFill), command);
}

CCommandButton* CPTZButtons::createButtonTop(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 0, PTZ_UP);
}

CCommandButton* CPTZButtons::createButtonTopRight(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 2, PTZ_RIGHTUP);
}

CCommandButton* CPTZButtons::createButtonRight(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 4, PTZ_RIGHT);
}

CCommandButton* CPTZButtons::createButtonBottomRight(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 6, PTZ_RIGHTDOWN);
}

CCommandButton* CPTZButtons::createButtonBottom(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 8, PTZ_DOWN);
}

CCommandButton* CPTZButtons::createButtonBottomLeft(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 10, PTZ_LEFTDOWN);
}

CCommandButton* CPTZButtons::createButtonLeft(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 12, PTZ_LEFT);
}

CCommandButton* CPTZButtons::createButtonTopLeft(const QPoint* out, const QPoint* ins)
{
    return createSector(out, ins, 14, PTZ_LEFTUP);
}

// Disabled on its own account, so it stays off when the whole pad is disabled and enabled again.
CCommandButton* CPTZButtons::createButtonCenter(const QPoint* ins)
{
    CCommandButton* button =
        createButton(QRegion(QPolygon(QList<QPoint>(ins, ins + kPoints)), Qt::OddEvenFill), 0);
    button->setEnabled(false);
    return button;
}
