#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

#include <array>

class QCheckBox;

// Puts the ticked parts of the device's configuration back to its factory values.
class CResumeDefaultConfig : public CConfigPage<DeviceConfig_ResumeDefault, CNetPage>
{
    Q_OBJECT
public:
    explicit CResumeDefaultConfig(QWidget* parent);

    QCheckBox* partBox(int part) const { return m_parts.at(std::size_t(part)); }
    QCheckBox* allBox() const { return checkBoxAllDefault; }

signals:
    void returnToMainPanel();

public slots:
    void onSaveConfig() override;
    void onStateChangedAllDefault(bool checked);
    void onOK();
    void onApply();

protected:
    void loaded() override;
    void store() override;

private:
    // A restore of the network or user settings goes only after the operator says yes.
    bool confirmed() const;
    // A part box changed: "All Default" follows whether all ten are ticked.
    void onPartChanged(int state);

    QCheckBox* checkBoxAllDefault;
    // Indexed by the default part each box restores.
    std::array<QCheckBox*, 10> m_parts{};
};
