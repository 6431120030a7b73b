#pragma once

#include <QGraphicsWidget>

class QFontMetrics;
class TiXmlElement;

// A marker on a map: a dark rounded label with an icon and a text that stands for one child element
// of the map. In edit mode it can be dragged (its element keeps the new position) and removed; an
// alarm makes its text blink.
class CMapLabelItem : public QGraphicsWidget
{
    Q_OBJECT
public:
    CMapLabelItem(TiXmlElement* element, bool editable, QGraphicsItem* parent = nullptr);
    ~CMapLabelItem() override;

    virtual TiXmlElement* getNodeInfo() const { return m_pinfo; }
    // Reads the element (and a camera's device) again.
    virtual void initItem();
    virtual QPointF iconPosition() const;
    virtual QRectF textPosition() const;
    virtual QRectF closeBtnPosition() const;
    virtual void drawIcon(QPainter* painter);

    // Takes the element out of its document and deletes it.
    void clearXml();
    void setEditble(bool editable) { m_editEnable = editable; }
    bool isEditable() const { return m_editEnable; }
    void setIndex(const QString& index) { m_index = index; }
    QString index() const { return m_index; }
    QString text() const { return m_mark; }
    Qt::GlobalColor textColor() const { return m_textColor; }
    bool isBlinking() const { return m_timer != 0; }
    // Relays the marker's signals to its map scene.
    void initSignals();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

public slots:
    void start(int) { start(); }
    void start();
    void stop(int) { stop(); }
    void stop();

signals:
    void Clicked();
    void RClicked();
    void DoubleClicked();
    void Clicked(QString index);
    void RClicked(QString index);
    void DoubleClicked(QString index);
    void Clicked(void* item);
    void RClicked(void* item);
    void DoubleClicked(void* item);
    void itemRmoved(QString index);
    void itemMoved();

protected:
    void timerEvent(QTimerEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

    QString m_index;
    int m_type = 1;
    TiXmlElement* m_pinfo;
    QFontMetrics* m_metrics;
    QString m_mark;
    bool m_bmove = false;
    bool m_editEnable;
    QPointF m_startPos;
    QPointF m_startMousePos;
    Qt::GlobalColor m_textColor = Qt::white;
    int m_timer = 0;
};

// The marker of a sub-map: the map icon and the sub-map's name.
class CMapImageItem : public CMapLabelItem
{
    Q_OBJECT
public:
    CMapImageItem(TiXmlElement* element, bool editable, QGraphicsItem* parent = nullptr);

    void drawIcon(QPainter* painter) override;
};
