#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/channel/CChannelPage.h"

#include <memory>

class CRemoteChannelDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The digital channels of a recorder: per channel whether it is on, the remote devices it may take its
// video from, one fixed or a tour through them, tour time, time synchronisation and decode delay. Edits
// stay in the page's copy of the record until Apply or OK.
class CDigitalChannelConfig : public CConfigPage<DeviceConfig_DigitalChannel, CChannelPage>
{
    Q_OBJECT
public:
    explicit CDigitalChannelConfig(QWidget* parent);
    ~CDigitalChannelConfig() override;

    CRemoteChannelDlg* remoteChannelDialog() const { return m_remoteChannelDlg; }
    QStandardItemModel* model() const { return m_NetConfigModel; }
    // Until the next load a change of the channel list does nothing.
    void setHasGetConfig(bool loaded) { m_bHasGetConfig = loaded; }

signals:
    void updateDigRemoteChannelConfig(long device, int channel, int type, char* data, int result);
    void updateDigRemoteChannelSearchDevice(long device, int channel, int type, char* data, int result,
                                            int mode);
    void updateDigitalChannelModifyDeviceIP(long device, int channel, int type, int result);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onChangedChannel(int position);
    void onChangedMode(int mode);
    void onBtnAdd();
    void onBtnDelete();
    void onSetBtnEnable(int state);
    void onDoubleClickedRow(const QModelIndex& index);
    void onClickedRow(const QModelIndex& index);
    void onTourTimeChanged(const QString& text);
    void onTourTimeEditingFinished();

private:
    // The controls of a channel as it was shown; only what differs from them is written back.
    struct Shown
    {
        bool enable;
        bool sync;
        int mode;
        int decode;
        int time;
        QString tourTime;
    };

    void showNetConfigInfo(int channel);
    void saveNetConfigInfo(int channel);
    void saveNetConfig(int mode);
    // The channel index the lists stand for; 0 for "All".
    int currentChannel() const;
    void setRow(int row, const tagOlvar_NetDecorderConfigV3& entry);
    void tickRows(int channel, int mode);
    void lockZoneTime();
    Shown shownControls() const;

    bool m_bHasGetConfig = false;
    CRemoteChannelDlg* m_remoteChannelDlg;
    std::unique_ptr<tagOlvar_DigitalChannelConfig> _configTemp;
    QStandardItemModel* m_NetConfigModel;
    int m_nLastMode = 0;
    bool m_bHideZone = false;
    bool m_bDemode = false;
    bool m_bSync = false;
    bool m_bZoneTime = false;
    int m_nChannelLast = -1;
    long _lDeviceID = 0;
    int m_nCurSelectItem = -1;
    bool m_bSelect[64][64] = {};
    Shown m_shown{};
    // Channel 0 as shown, so that "All" spreads it only when it was changed.
    std::unique_ptr<tagOlvar_NetDigitChnConfig> m_shownFirst;
    int32_t m_shownFirstDelay = 0;
    int32_t m_shownFirstTime = 0;

    QComboBox* comboBoxChannel;
    QCheckBox* checkBoxEnable;
    QLabel* labelSync;
    QCheckBox* checkBoxSync;
    QComboBox* comboBoxTime;
    QLabel* labelDecode;
    QComboBox* comboBoxDecode;
    QComboBox* comboBoxMode;
    QLabel* labelTourTime;
    QLineEdit* lineEditTourTime;
    QLabel* labelSec;
    QTableView* tableViewNetConfigList;
    QToolButton* toolButtonAdd;
    QToolButton* toolButtonDelete;
};
