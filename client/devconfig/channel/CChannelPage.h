#pragma once

#include "devconfig/CConfigPageBase.h"
#include "devconfig/CPageButtons.h"

class QGridLayout;
class QLabel;
class QToolButton;

// What the channel pages share: their form grid, Apply, OK and Cancel, and the way back to the panel.
class CChannelPage : public CConfigPageBase
{
    Q_OBJECT
signals:
    void returnToMainPanel();

public slots:
    void onOK();
    void onApply();
    void onEnableAllControl(bool enable);

protected:
    CChannelPage(QWidget* parent, const char* className, const QSize& size);

    // A label the style sheet knows by its name.
    QLabel* namedLabel(const char* name, const QString& text);
    // The three buttons in the grid's row; Cancel leads back to the panel and stays usable.
    PageButtons addButtons(int row);

    QGridLayout* m_grid;
    QToolButton* toolButtonCancel = nullptr;
};
