#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

class QLabel;
class QLineEdit;
class QSlider;

// The picture settings of a camera channel: exposure, day and night, white balance, gain, wide dynamic
// range, profile, noise reduction, clear fog and fisheye scene.
class CCameraParamConfig : public CConfigPage<DeviceConfig_CameraParamConfig, CNetPage>
{
    Q_OBJECT
public:
    explicit CCameraParamConfig(QWidget* parent);

signals:
    void returnToMainPanel();

public slots:
    void onApply();
    void onOK();
    void onCurrentIndexChangedScene(int index);
    void onCurrentIndexAGC(int index);
    void onCurrentIndexWideDynamic(int index);
    void onCurrentIndexClearFogChanged(int index);
    void onSliderValueChangedDNCT(int value);
    void onSliderValueChangedAE(int value);
    void onLeExposureModeTimeChanged();

protected:
    void loaded() override;
    void store() override;
    // False, with the reason shown, when the automatic exposure range is out of bounds.
    bool accept() override;

private:
    // Automatic exposure with a range the operator set or turned on.
    bool exposureRangeSet() const;
    QComboBox* combo(const char* name, const QStringList& items, int width);
    QLineEdit* percentField(const char* name);
    // A whole number of percent.
    static QLineEdit* percent(QLineEdit* edit);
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
};
