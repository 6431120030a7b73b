#pragma once

#include <QBrush>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QVariant>

// A tool button that shows or hides an attached widget as it is checked, with optional picture
// backgrounds for its states and user data by key.
class CMyToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CMyToolButton(const QString& text = QString(), QWidget* parent = nullptr);

    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }
    void setImage(const QString& normal, const QString& pressed, const QString& over, const QString& disabled,
                  const QRect& rect);
    QVariant data(int key) const { return m_data.value(key); }
    void setData(int key, const QVariant& value) { m_data.insert(key, value); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;

private:
    void setBackground(const QPixmap& picture);

    Qt::Orientation m_contextDirection = Qt::Horizontal;
    QPointer<QWidget> m_widget;
    QMap<int, QVariant> m_data;
    bool m_bImageable = false;
    QPixmap m_back, m_back_over, m_back_press, m_back_disable;
    QBrush m_backBrush;
};
