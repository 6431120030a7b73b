#pragma once

#include "kit/CDropWidget.h"

class CButtonPanel;

// The home page: three panels of large buttons, one per function page of the window.
class CHomeWidget : public CDropWidget
{
    Q_OBJECT
public:
    explicit CHomeWidget(QWidget* parent);

    // Panel 0 general functions, 1 config manager, 2 extensions; -1 for any other panel.
    int appendButton(int panel, const QString& text, const QString& tip, const QIcon& icon, int id,
                     const QString& name);
    CButtonPanel* panel(int panel) const;

signals:
    void selectedFuction(int id);

public slots:
    void onFuctionSelected(int id);

private:
    CButtonPanel* _panelGeneral;
    CButtonPanel* _panelConfigManager;
    CButtonPanel* _panelExtensions;
};
