#pragma once

#include "devconfig/CConfigPage.h"

#include <QPoint>
#include <QRect>

#include <array>

class COverplayOSDWidget;
class CRegionalCoverageWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
struct tagOlvar_NormalConfig;
struct tagOlvar_VIDEO_WIDGET;

// What a device draws over a channel's picture: the channel name, title and time positions, up to four
// region masks laid over a snapshot of the channel, and the recorder's transparency and status flags.
class COutputModeConfig : public CConfigPage<DeviceConfig_OutputModeConfig>
{
    Q_OBJECT
public:
    static constexpr int kMasks = 4;

    explicit COutputModeConfig(QWidget* parent);

    // The device clock as the time label shows it, in the device's date and time formats.
    static QString timeText(const tagOlvar_NormalConfig& normal);
    // The title label's picture as the device takes it: one bit per pixel, set for dark, rows of
    // width bits without padding. Empty when it would not fit the record.
    static QByteArray dotBitmap(const QImage& picture);

    QRect pictureRect() const;
    COverplayOSDWidget* titleLabel() const { return _channelWidget; }
    COverplayOSDWidget* timeLabel() const { return _timeWidget; }
    CRegionalCoverageWidget* mask(int k) const { return _regionalCoverageWidget[std::size_t(k)]; }

signals:
    void returnToMainPanel();
    void capture();

public slots:
    void onUpdateCapturePic(const QString& path);
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onApply();
    void onOK();
    void onCancel();
    void onSliderValueChanged(int value);
    void onChannelStateChanegd(int state);
    void onTimeStateChanged(int state);
    void onReginMaskStateChanged(int state);
    void onAddReginMask();
    void onChannelNameChanged(const QString& text);
    void onDeviceChanged(long device, int channel);
    void onChannelNameSetting();

protected:
    void showEvent(QShowEvent* event) override;
    void rememberLoadedValues() override;

private:
    COverplayOSDWidget* osdLabel(int type);
    CRegionalCoverageWidget* maskWidget(int k);
    void placeLabel(int type, const tagOlvar_VIDEO_WIDGET& position, const QString& text, bool shown);
    void fitLabel(COverplayOSDWidget* label, const QString& text);
    void saveLabel(COverplayOSDWidget* label, tagOlvar_VIDEO_WIDGET& position, QCheckBox* box, QPoint placed);
    void setChannelControlsVisible(bool channel, bool settings);

    QWidget* m_pWidget;
    std::array<CRegionalCoverageWidget*, kMasks> _regionalCoverageWidget{};
    COverplayOSDWidget* _channelWidget = nullptr;
    COverplayOSDWidget* _timeWidget = nullptr;
    QString strChannelName;
    QToolButton* _btnApply;
    QToolButton* _btnOK;
    QToolButton* _btnCancel;
    QByteArray m_pBuf;
    long m_lDevID = 0;
    int m_nChannelID = 0;
    int m_nDevType = 0;

    // Where the last load or save left the labels and masks, so that only what the operator moved since
    // is written.
    QPoint m_placedTitle;
    QPoint m_placedTime;
    std::array<QRect, kMasks> m_placedMasks{};
    std::array<bool, kMasks> m_loadedMasksOn{};

    QLabel* Video;
    QLabel* label;
    QLineEdit* lineEditChannelName;
    QLabel* label_2;
    QToolButton* toolButtonChannelNameSetting;
    QCheckBox* checkBoxEnableChannel;
    QCheckBox* checkBoxEnableTime;
    QLabel* label_4;
    QSlider* horizontalSliderTransparency;
    QLabel* label_5;
    QCheckBox* checkBoxRecordStatus;
    QCheckBox* checkBoxAlarmStatus;
    QCheckBox* checkBoxAntiShake;
    QCheckBox* checkBoxReginMaskOverLay;
    QToolButton* toolButtonAddReginMask;
};
