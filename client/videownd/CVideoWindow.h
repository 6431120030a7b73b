#pragma once

#include "VideoWndTypes.h"

#include <QFrame>
#include <QList>

#include <memory>

class CVideoWidget;
class QGridLayout;

// One page of the video grid: shows the first N of its cells in the layout for N, and zooms one cell
// over the whole page on a double click.
class CVideoWindow : public QFrame
{
    Q_OBJECT
public:
    explicit CVideoWindow(QWidget* parent = nullptr);
    ~CVideoWindow() override;

    int appendWidget(CVideoWidget* cell);
    void insetWidgets(int position, CVideoWidget* cell);
    void removeWidget(CVideoWidget* cell);
    int removeWidgets(int count, CVideoWidget** first);
    int removeLast(int count, CVideoWidget** last);
    int wndCount() const;
    int showWndNum() const;
    __WND_SHOW_MODE showMode() const;
    void* GetHWND(int index) const;
    CVideoWidget* getVideoWidget(int index) const;
    int heightForWidth(int width) const override { return width * 3 / 4; }
    QGridLayout* displayLayout() const { return m_displayLayout; }

public slots:
    void SetShowWndNum(int n);
    virtual void updateLayout();
    virtual void updatePages(bool bInstall);
    void changeShowMode(void* hWnd);

private:
    struct Private;
    QGridLayout* m_displayLayout = nullptr;
    std::unique_ptr<Private> d;
};
