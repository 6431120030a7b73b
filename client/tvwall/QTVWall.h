#pragma once

#include <QGraphicsView>

// The view the TV wall scene is shown in.
class QTVWall : public QGraphicsView
{
    Q_OBJECT
public:
    using QGraphicsView::QGraphicsView;
};
