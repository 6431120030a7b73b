#pragma once

#include <QColor>
#include <QGraphicsWidget>
#include <QList>
#include <QPointF>

class EResizeFocus;
class QGraphicsRectItem;
struct DECODER_WND;

// One decoder on the TV wall. In edit mode a left drag moves or (on a handle) resizes a dotted outline;
// the release applies it and writes the geometry into the scheme's record. A move or resize that would
// leave the wall is refused.
class CDecoderItem : public QGraphicsWidget
{
    Q_OBJECT
public:
    enum MouseMode
    {
        MOVE,
        RESIZE
    };
    enum
    {
        Type = UserType + 100
    };
    static constexpr QRgb kConnected = 0xFF3187C2;
    static constexpr QRgb kDisconnected = 0xFF7F7F7F;

    explicit CDecoderItem(QGraphicsItem* parent = nullptr);
    CDecoderItem(const QString& name, QGraphicsItem* parent = nullptr);

    void initItem(DECODER_WND* record);
    void setEditable(bool editable) { bEditable = editable; }
    void setFillColor(QRgb color) { fillColor = color; }
    QRgb getFillColor() const { return fillColor; }
    DECODER_WND* record() const { return m_xmlNode; }
    QString getName() const { return name; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return Type; }
    QStringList mimeTypes() const;
    bool handleCollisions(QGraphicsRectItem* outline) const;
    void showResizeFocus(bool visible);

signals:
    void doubleClicked(long device);
    void rightClicked(long device);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void createResizeFocus();

    qreal width = 100;
    qreal height = 80;
    qreal margin = 6;
    MouseMode myMode = MOVE;
    QList<EResizeFocus*> resizeFocus;
    EResizeFocus* curResizeFocus = nullptr;
    QPointF lastPoint;
    QGraphicsRectItem* dashRect = nullptr;
    QString name;
    bool bEditable = false;
    DECODER_WND* m_xmlNode = nullptr;
    QRgb fillColor = kConnected;
};
