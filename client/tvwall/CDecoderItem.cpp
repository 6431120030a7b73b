/*
 * Paints a decoder as a filled, labelled rectangle and turns mouse drags into new geometry. A
 * press picks move or resize and creates the outline, moves change only that outline, and the
 * release copies it into the item's position and size and into the record. Width and height cover
 * the whole item, while the painted box and the outline are inset by the margin on every side,
 * which leaves room for the handles. All coordinates are scene units, and the outline is held in
 * the item's own coordinates.
 */
#include "tvwall/CDecoderItem.h"

#include "tvwall/CXmlDecoderPreProgramManager.h"
#include "tvwall/EResizeFocus.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

namespace {
constexpr qreal kWallWidth = 2000;
constexpr qreal kWallHeight = 1000;
// Limits the outline without its margins. With a margin of 6, an item can't be resized below 20 +
// 2 * 6 = 32 units.
constexpr qreal kSmallestInner = 20;
} // namespace

CDecoderItem::CDecoderItem(QGraphicsItem* parent) : CDecoderItem(QString(), parent) {}

CDecoderItem::CDecoderItem(const QString& text, QGraphicsItem* parent) : QGraphicsWidget(parent), name(text)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    createResizeFocus();
}

void CDecoderItem::createResizeFocus()
{
    for (EResizeFocus::PosInHost pos :
         {EResizeFocus::NORTH_MIDDLE, EResizeFocus::NORTH_EAST, EResizeFocus::NORTH_WEST,
          EResizeFocus::SOUTH_MIDDLE, EResizeFocus::SOUTH_EAST, EResizeFocus::SOUTH_WEST,
          EResizeFocus::EAST_MIDDLE, EResizeFocus::WEST_MIDDLE})
        resizeFocus.append(new EResizeFocus(margin, pos, this));
}

// Keeps the pointer rather than a copy, since the release writes back through it, so the record
// must outlive its use here. A null record leaves the item as it was.
void CDecoderItem::initItem(DECODER_WND* record)
{
    if (record == nullptr)
        return;
    // Must come before width and height change, because the scene indexes the item by the old
    // boundingRect().
    prepareGeometryChange();
    m_xmlNode = record;
    name = record->strName;
    fillColor = kConnected;
    width = record->rtWnd.width();
    height = record->rtWnd.height();
    setPos(record->rtWnd.left(), record->rtWnd.top());
}

QRectF CDecoderItem::boundingRect() const
{
    return QRectF(0, 0, width, height);
}

QPainterPath CDecoderItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

// Names the format that Qt's item views use for their drags.
QStringList CDecoderItem::mimeTypes() const
{
    return {QStringLiteral("application/x-qabstractitemmodeldatalist")};
}

void CDecoderItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->save();
    painter->setPen(Qt::white);
    const QRect inner{int(margin), int(margin), int(width - 2 * margin), int(height - 2 * margin)};
    painter->fillRect(inner, QColor::fromRgba(fillColor));
    painter->drawRect(inner);
    painter->drawText(option->rect, Qt::AlignCenter, name);
    painter->restore();
    // Handles are placed and shown from here, so a change of selection or edit mode reaches them
    // with the next repaint.
    showResizeFocus(isSelected() && bEditable);
}

void CDecoderItem::showResizeFocus(bool visible)
{
    for (EResizeFocus* handle : std::as_const(resizeFocus)) {
        handle->locateInHost();
        handle->setVisible(visible);
    }
}

// Returns true when a corner of the outline lies outside the wall; overlap with other items isn't
// tested. Corners are rounded to whole units and the edges belong to the wall, so x = 2000 passes
// and x = 2001 doesn't.
bool CDecoderItem::handleCollisions(QGraphicsRectItem* outline) const
{
    const QRectF r = outline->mapRectToScene(outline->rect());
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPoint p = corner.toPoint();
        if (p.x() < 0 || p.x() > kWallWidth || p.y() < 0 || p.y() > kWallHeight)
            return true;
    }
    return false;
}

void CDecoderItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(bEditable ? Qt::SizeAllCursor : Qt::ArrowCursor);
    QGraphicsWidget::hoverEnterEvent(event);
}

void CDecoderItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Returning without ignoring the event leaves it accepted, so the item still gets the matching
    // release, which reports right clicks.
    if (event->button() != Qt::LeftButton || !bEditable)
        return;
    QGraphicsItem* under = scene() ? scene()->itemAt(event->scenePos(), QTransform()) : nullptr;
    if (under != nullptr && under->type() == EResizeFocus::Type && under->parentItem() == this) {
        curResizeFocus = static_cast<EResizeFocus*>(under);
        myMode = RESIZE;
    } else {
        curResizeFocus = nullptr;
        myMode = MOVE;
    }
    lastPoint = event->scenePos();
    // Frees an outline left by an earlier press that had no release.
    delete dashRect;
    dashRect = new QGraphicsRectItem(margin, margin, width - 2 * margin, height - 2 * margin, this);
    dashRect->setPen(QPen(Qt::white, 1, Qt::DotLine));
    // The base class handles selection. Since mouseMoveEvent doesn't call it, the item itself
    // stays put during the drag.
    if (myMode == MOVE)
        QGraphicsWidget::mousePressEvent(event);
}

void CDecoderItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !bEditable || dashRect == nullptr)
        return;
    QRectF next;
    if (myMode == MOVE) {
        next = dashRect->rect().translated(event->scenePos() - lastPoint);
        // A move adds up step by step, so the reference point follows the cursor. A resize leaves
        // it at the press point and works from the unchanged width and height.
        lastPoint = event->scenePos();
    } else {
        if (curResizeFocus == nullptr)
            return;
        const qreal m = margin, w = width - 2 * m, h = height - 2 * m;
        const qreal dx = event->scenePos().x() - lastPoint.x(), dy = event->scenePos().y() - lastPoint.y();
        qreal left = m, top = m, nw = w, nh = h;
        // A west or north handle shifts the origin and shrinks the size by the same amount, so the
        // opposite edge stays fixed. With width 100 and margin 6, dragging the west handle by 10
        // turns left 6, width 88 into left 16, width 78.
        switch (curResizeFocus->getInHost()) {
        case EResizeFocus::NORTH_MIDDLE:
            top += dy, nh -= dy;
            break;
        case EResizeFocus::NORTH_EAST:
            top += dy, nw += dx, nh -= dy;
            break;
        case EResizeFocus::EAST_MIDDLE:
            nw += dx;
            break;
        case EResizeFocus::SOUTH_EAST:
            nw += dx, nh += dy;
            break;
        case EResizeFocus::SOUTH_MIDDLE:
            nh += dy;
            break;
        case EResizeFocus::SOUTH_WEST:
            left += dx, nw -= dx, nh += dy;
            break;
        case EResizeFocus::WEST_MIDDLE:
            left += dx, nw -= dx;
            break;
        case EResizeFocus::NORTH_WEST:
            left += dx, top += dy, nw -= dx, nh -= dy;
            break;
        }
        if (nw < kSmallestInner || nh < kSmallestInner)
            return;
        next = QRectF(left, top, nw, nh);
    }
    const QRectF old = dashRect->rect();
    // handleCollisions() reads the outline's own rectangle, so the new one is set first and taken
    // back if it fails.
    dashRect->setRect(next);
    if (handleCollisions(dashRect))
        dashRect->setRect(old);
}

void CDecoderItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Handled before the edit check, so right clicks are reported in view mode too.
        if (m_xmlNode != nullptr)
            emit rightClicked(m_xmlNode->lDeviceID);
        return;
    }
    if (event->button() != Qt::LeftButton || !bEditable || dashRect == nullptr)
        return;
    // Taken before the geometry changes, so the area the old size covered can be repainted
    // afterwards.
    const QRectF covered = sceneBoundingRect();
    const QRectF outline = dashRect->rect();
    prepareGeometryChange();
    width = outline.width() + 2 * margin;
    height = outline.height() + 2 * margin;
    // The outline is mapped with the old position still in force. An item at x 100 whose outline
    // moved from 6 to 26 maps to 126, and less the margin lands at 120.
    setPos(mapToScene(outline.topLeft()) - QPointF(margin, margin));
    delete dashRect;
    dashRect = nullptr;
    if (myMode == RESIZE && scene() != nullptr)
        scene()->update(covered);
    if (m_xmlNode != nullptr) {
        const int left = int(x()), top = int(y());
        // The right and bottom coordinates are inclusive, hence the - 1: left 100 and width 112
        // give right 211.
        m_xmlNode->rtWnd.setCoords(left, top, left + int(width) - 1, top + int(height) - 1);
    }
}

void CDecoderItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class calls mousePressEvent() again, so in edit mode a new outline exists until the
    // second release.
    QGraphicsWidget::mouseDoubleClickEvent(event);
    if (m_xmlNode != nullptr)
        emit doubleClicked(m_xmlNode->lDeviceID);
}
