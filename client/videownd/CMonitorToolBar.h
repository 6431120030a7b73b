/*
 * Presses in the bar leave as signals, and the grid's state comes back through the slots that set
 * button states and the split count. The private data sits behind a struct that is only declared
 * here.
 */
#pragma once

#include "VideoWndTypes.h"

#include <QWidget>

#include <memory>

class QAction;
class QToolButton;

// A grid's tool bar: window buttons on the left, split counts on the right.
class CMonitorToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit CMonitorToolBar(QWidget* parent = nullptr);
    // Must be defined where Private is complete, because unique_ptr deletes it there.
    ~CMonitorToolBar() override;

    void setWndToolBtnEnable(bool bEnable);
    void translations();
    QToolButton* button(Btn_Type_EX type) const;
    QToolButton* splitButton(int count) const;
    QAction* splitAction(int count) const;
    QToolButton* checkedSplitButton() const { return m_checkedBtn; }

signals:
    void changePageNum(int);
    void wndBtnClicked(Btn_Type_EX);
    void stopPlay();
    void capture();
    void record(bool);

public slots:
    void SetShowWndNo(int count);
    void setWndBtnState(Btn_Type_EX type, int nState);
    void onFrameButtonClick(QAction* action);
    void OnWndBtnClicked();

private:
    struct Private;
    std::unique_ptr<Private> d;
    QToolButton* m_checkedBtn = nullptr;
};
