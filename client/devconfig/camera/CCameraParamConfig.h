#pragma once

#include "devconfig/CConfigPage.h"

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

// The picture settings of a camera channel: exposure, day and night, white balance, gain, wide dynamic
// range, profile, noise reduction, clear fog and fisheye scene.
class CCameraParamConfig : public CConfigPage<tagOlvar_CameraParamConfig, DeviceConfig_CameraParamConfig>
{
    Q_OBJECT
public:
    explicit CCameraParamConfig(QWidget* parent);

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onApply();
    void onOK();
    void onCurrentIndexChangedScene(int index);
    void onCurrentIndexAGC(int index);
    void onCurrentIndexWideDynamic(int index);
    void onCurrentIndexClearFogChanged(int index);
    void onSliderValueChangedDNCT(int value);
    void onSliderValueChangedAE(int value);
    void onLeExposureModeTimeChanged();
    void onEnableAllControl(bool enable);

private:
    // Copies the edited controls into the record and sends it; false when the exposure range is refused.
    bool onSaveCameraConfig();
    QComboBox* combo(const char* name, const QStringList& items, int width);
    QLineEdit* percentField(const char* name);
    void setTimeRangeVisible(bool visible);

    QComboBox* comboBoxExposureMode;
    QLineEdit* lineEditExposureModeTimeLower;
    QLineEdit* lineEditExposureModeTimeUpper;
    QList<QWidget*> m_timeRange;
    QComboBox* comboBoxDayNightMode;
    QComboBox* comboBoxSceneMode;
    QComboBox* comboBoxVideoProfile;
    QComboBox* comboBoxSlowShutter;
    QComboBox* comboBoxDayNTLevel;
    QComboBox* comboBoxNightNTLevel;
    QComboBox* comboBoxAGC;
    QLineEdit* lineEditAGCUpper;
    QComboBox* comboBoxWideDynamic;
    QLineEdit* lineEditWideDynamicUpper;
    QLineEdit* lineEditAEReference;
    QSlider* horizontalSliderDNCThreshold;
    QLabel* label_13;
    QSlider* horizontalSliderAESensitivity;
    QLabel* label_14;
    QComboBox* comboBoxIRCUT;
    QLabel* labelClearFog;
    QComboBox* comboBoxClearFog;
    QLabel* labelClearFogLevel;
    QLineEdit* lineEditClearFogLevel;
    QLabel* labelFisheyeSecene;
    QComboBox* comboBoxFisheyeSecene;
    QLabel* labelFisheyeApp;
    QComboBox* comboBoxFisheyeApp;
    QComboBox* comboBoxBlacklight;
    QComboBox* comboBoxMirror;
    QComboBox* comboBoxAntiFlashing;
    QComboBox* comboBoxAutoIris;
    QComboBox* comboBoxFlip;
    QComboBox* comboBoxIRSwap;
    QToolButton* toolButtonCancel;
};
