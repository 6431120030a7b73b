#pragma once

#include "devconfig/alarm/CAlarmEventPage.h"

class QCheckBox;
class QGridLayout;

// A video detection page of one channel: detection on or off, the sensitivity where the detection has
// one, the period and the linkage. Every control but the enable box follows the box.
class CDetectPage : public CAlarmEventPage
{
    Q_OBJECT
public:
    void onEnableAllControl(bool enable);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    virtual void onEnableCheckStatusChanged(int state);

protected:
    // The parts of the page's record the form edits.
    struct Parts
    {
        uint8_t* enable;
        int32_t* level; // null for a detection without a sensitivity
        tagOlvar_EventHandler* event;
        LinkageOffers offers;
    };

    CDetectPage(QWidget* parent, const QString& className, bool sensitivity, bool interval);

    virtual Parts parts() = 0;
    // The page's own steps after the linkage is filled and after it is saved.
    virtual void loadMore() {}
    virtual void saveMore() {}
    tagOlvar_EventHandler* boundEvent() override { return parts().event; }

    QGridLayout* m_grid;
    QCheckBox* checkBoxEnable;
    QComboBox* comboBoxSensitivity = nullptr;
};
