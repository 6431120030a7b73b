#pragma once

#include "mainwnd/sTabInfo.h"

#include <QWidget>

class QToolButton;

// One tab of the main tab bar. The current closable tab can be dragged out of its window.
class CMainTab : public QWidget
{
    Q_OBJECT
public:
    explicit CMainTab(QWidget* parent);

    void setTabInfo(const sTabInfo& info);
    sTabInfo tabInfo() const { return m_tabInfo; }
    QToolButton* button() const { return btn; }
    void setChecked(bool checked);

    // The mime format of a dragged tab.
    static QString mimeType();

signals:
    void clicked(bool checked);
    void closed(QToolButton* button);
    // Type 0: the tab was released where no tab bar took it.
    void dropWidget(const sTabInfo& info, int type);

public slots:
    void onClosed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* btn;
    QToolButton* btnClose;
    QPoint m_dragStartPosition;
    sTabInfo m_tabInfo;
};
