#pragma once

#include "kit/CLoadingOverlay.h"
#include "kit/FreezeTableWidget.h"

// A table with a frozen first column that shows the waiting overlay while disabled.
class CLoadingTableView : public FreezeTableWidget
{
    Q_OBJECT
public:
    explicit CLoadingTableView(QWidget* parent = nullptr, int a = 0, int b = 0);

    QWidget* overlay() const { return _widgetFront; }

signals:
    void showLoading();
    void hideLoading();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followEnabledState();
    static QBoxLayout* namedScrollBarsLayout(CLoadingTableView* self);

    CLoadingOverlay m_overlay;
    QWidget* _widgetFront;
};
