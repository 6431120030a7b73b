#pragma once

#include <QMap>
#include <QPixmap>
#include <QWidget>

class QGraphicsWidget;
class QToolButton;

// The overview in the map view's bottom-right corner: the reduced picture, a green frame for what the
// view shows and a red dot per marker. Clicking or dragging in it asks the view to centre there.
class CThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit CThumbnail(QWidget* parent);

    void initWidget();
    void setPixmap(const QPixmap& picture);
    void setItems(const QMap<QString, QGraphicsWidget*>& items);
    void sethwscale(double ratio);
    QPoint mapToScene(int x, int y) const;
    QPoint mapToThumbnail(int x, int y) const;

    // What the tests and the view read back.
    QPolygon frame() const;
    QList<QPoint> items() const { return m_items; }
    bool isOpen() const;
    QToolButton* toggle() const { return m_showHide; }

public slots:
    void scaled(double factor);
    void translate(int x, int y);
    void translate(QPoint center) { translate(center.x(), center.y()); }
    void showHide(bool open);
    void updateItems(QMap<QString, QGraphicsWidget*>& items);

signals:
    void translateto(QPoint point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setField(int w, int h);
    void askToCentre(const QPoint& at);

    int m_fixWidth = 0;
    int m_fixHeight = 0;
    QPixmap m_pixmap;
    double m_factor = 1;
    double m_scaleX = 1;
    double m_scaleY = 1;
    QPoint m_offset;
    QPoint m_field[4];
    QList<QPoint> m_items;
    QToolButton* m_showHide = nullptr;
};
