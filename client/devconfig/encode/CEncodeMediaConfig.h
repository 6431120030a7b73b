#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/encode/CEncodeLogic.h"

#include <memory>

class QCheckBox;
class QLabel;

// The main and extra stream encoding of one channel. While the operator edits, it asks the device which
// bit rates suit the new format and bounds the extra stream by the device's encoding power.
class CEncodeMediaConfig : public CConfigPage<DeviceConfig_EncodeConfig>
{
    Q_OBJECT
public:
    explicit CEncodeMediaConfig(QWidget* parent);
    ~CEncodeMediaConfig() override;

    const CEncodeLogic& logic() const { return m_logic; }

signals:
    void getCodeStearmValue(char* config, int channel, int stream, int* values);
    void getCodeStreamValueByFrameChanged(char* config, int channel, char* format, int stream, int* values);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onUpdateQualifiedRate(int stream, char* values);
    void onUpdateEncodeBitRateValue(int stream, char* values, int select);
    void onChangeCurrentIndexCompressionMain(int index);
    void onChangeCurrentIndexCompressionExtra(int index);
    void onChangeCurrentIndexResolutionMain(int index);
    void onChangeCurrentIndexResolutionExtra(int index);
    void onChangeCurrentIndexQualityMain(int index);
    void onChangeCurrentIndexQualityExtra(int index);
    void onChangeCurrentIndexFPSMain(int index);
    void onChangeCurrentIndexFPSExtra(int index);
    void onChangeCurrentIndexStreamCtrlMain(int index);
    void onChangeCurrentIndexStreamCtrlExtra(int index);
    void onExtraVideoCheckStateChanged(int state);
    void onChangedSmartH264Enable(int state);
    void onEnableAllControl(bool enable);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controls of one stream; 0 main, 1 extra.
    struct Stream
    {
        QComboBox* compression;
        QComboBox* resolution;
        QComboBox* quality;
        QComboBox* fps;
        QComboBox* streamCtrl;
        QComboBox* bitRate;
        QComboBox* iFrame;
        QCheckBox* video;
        QCheckBox* audio;
    };

    tagOlvar_MEDIA_FORMAT* media(int stream);
    tagOlvar_VIDEO_FORMAT* format(int stream);
    // A digital channel's edit is mirrored into its own table entry as well.
    void mirror(int stream);
    void query(int stream, int* values = nullptr);
    void queryFrameChange(int stream);
    void setCompression(int stream, int value);
    void changeResolution(int stream, int position);
    void changeQuality(int stream, int position);
    void changeFps(int stream, int position);
    void changeStreamCtrl(int stream, int position);
    void applyRateControl(int stream);
    void enableExpandVideo(bool on);
    // held: the list also shows the wanted rate when the device does not offer it.
    void fillBitRates(int stream, const int32_t* values, int wanted, bool held);
    void fillProfiles();
    void limitExtraStream();
    void saveStream(int stream, tagOlvar_CONFIG_ENCODE& entry);

    std::unique_ptr<tagOlvar_CONFIG_ENCODE> stConfigEncodeSimplify;
    CEncodeLogic m_logic;
    EncodeAddress m_address;
    Stream m_stream[2];
    QLabel* labelStaticEncode;
    QComboBox* comboBoxStaticEncodeMain;
    QLabel* labelSmartH264Enable;
    QCheckBox* checkBoxSmartH264Enable;
    bool m_bStatic = false;
    bool bReslutionChanged = false;
    bool m_bGetConfig = false;
    bool m_bNeedChangedExtraStreamValue = false;
    // A stream whose bit rate follows its edits or the operator's choice; otherwise the stored one stays.
    bool m_rateChosen[2] = {false, false};
    int32_t m_nBitrateValueArr[32] = {};
    int32_t m_queryValues[32] = {};
    int nChannelID = -1;
};
