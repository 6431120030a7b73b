#pragma once

#include "devconfig/CConfigPage.h"

#include <OlvarConfigAlarm.h>

#include <QList>

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;

// The mode of each of up to eight alarm outputs (automatic, manual or closed) and whether it was
// active when read.
class CAlarmOutputConfig : public CConfigPage<DeviceConfig_AlarmOutput>
{
    Q_OBJECT
public:
    static constexpr int kOutputs = 8;

    explicit CAlarmOutputConfig(QWidget* parent);
    ~CAlarmOutputConfig() override;

    void onEnableAllControl(bool enable);

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onOK();
    void onApply();
    void onAutoAllToggled(bool on);
    void onManualAllToggled(bool on);
    void onCloseAllToggled(bool on);
    void onAutoBtnToggled(bool);
    void onManualBtnToggled(bool);
    void onCloseBtnToggled(bool);

protected:
    void rememberLoadedValues() override;

private:
    // The mode the radios of an output show: 0 auto, 1 manual, 2 closed, -1 none.
    int shownMode(int output) const;
    int outputCount() const;
    void allToggled(const QList<QRadioButton*>& radios, QRadioButton* all, bool on);
    void outputToggled(const QList<QRadioButton*>& radios, QRadioButton* all);

    QList<QRadioButton*> listRadioButtonAuto;
    QList<QRadioButton*> listRadioButtonManual;
    QList<QRadioButton*> listRadioButtonClose;
    QList<QCheckBox*> listCheckBox;
    QList<QLabel*> listLabel;
    QRadioButton* radioButtonAll[3];
    QLabel* labelAll;
    QToolButton* toolButtonCancel;
    QList<int> m_loadedModes;
};
