#pragma once

#include <QRect>
#include <QWidget>

class QToolButton;

enum Click_Position
{
    Click_Position_Unknown = 0,
    Click_Position_Left,
    Click_Position_Right,
    Click_Position_Top,
    Click_Position_Bottom,
    Click_Position_LeftTop,
    Click_Position_LeftBottom,
    Click_Position_RightBottom,
    Click_Position_RightTop,
};

// A child widget the operator moves by its inside and resizes by its edges, always within a container
// rectangle of its parent. The top-left corner holds the optional close button, so it is no handle.
class CFramelessWidget : public QWidget
{
    Q_OBJECT
public:
    CFramelessWidget(const QRect& container, QWidget* parent, bool closeButton = false);

    Click_Position position() const { return m_position; }
    QToolButton* closeButton() const { return m_btnClose; }

public slots:
    void onClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    Qt::CursorShape getCursorShape(const QPoint& pos);
    void wndMove(QMouseEvent* event);
    void wndResize(QMouseEvent* event);

private:
    QToolButton* m_btnClose = nullptr;
    bool m_bLeftBtnState = false;
    Qt::CursorShape m_CursorShape = Qt::ArrowCursor;
    Click_Position m_position = Click_Position_Unknown;
    QPoint m_clickPos;
    QPoint m_sourcePos;
    QRect m_sourceArea;
    QRect m_containerArea;
};
