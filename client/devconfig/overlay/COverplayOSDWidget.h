#pragma once

#include <QRect>
#include <QWidget>

class QLabel;

// A white label with black text standing for the channel title or the time the device draws over its
// picture; the operator drags it, and it never leaves the picture.
class COverplayOSDWidget : public QWidget
{
    Q_OBJECT
public:
    COverplayOSDWidget(QWidget* parent, int type);

    // The picture the label lives in and its text; fixes the drag range from the label's current size.
    void setPicRect(const QRect& picture, const QString& text);
    QString text() const { return m_strName; }
    QLabel* label() const { return m_label; }
    int type() const { return m_nType; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_curPos;
    QRect m_curRect;
    QLabel* m_label;
    QString m_strName;
    int m_nType;
    bool m_bPress = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
    int m_nFontSize;
};
