#pragma once

#include <QGraphicsRectItem>

// One square resize handle on a decoder item of the TV wall.
class EResizeFocus : public QGraphicsRectItem
{
public:
    enum PosInHost
    {
        NORTH_MIDDLE,
        NORTH_EAST,
        EAST_MIDDLE,
        SOUTH_EAST,
        SOUTH_MIDDLE,
        SOUTH_WEST,
        WEST_MIDDLE,
        NORTH_WEST
    };
    enum
    {
        Type = UserType + 1
    };

    EResizeFocus(PosInHost pos, QGraphicsItem* parent);
    EResizeFocus(qreal size, PosInHost pos, QGraphicsItem* parent);

    int type() const override { return Type; }
    PosInHost getInHost() const { return posInHost; }
    // Places the handle on its item's current size.
    void locateInHost();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;

private:
    PosInHost posInHost;
    qreal wsize;
};
