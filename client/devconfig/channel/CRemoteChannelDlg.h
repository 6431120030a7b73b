#pragma once

#include "kit/CBoxDialog.h"

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include <QMap>

#include <memory>

class CLoadingTableView;
class CRemoteNetSetDlg;
class QComboBox;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QToolButton;

// Adds or edits one remote device of a recorder's digital channel: builds its lists from what the
// recorder offers, searches the LAN through the recorder or from this PC, takes over a found device's
// address and can change that device's network settings through the recorder.
class CRemoteChannelDlg : public CBoxDialog
{
    Q_OBJECT
public:
    CRemoteChannelDlg(QWidget* parent, int type);
    ~CRemoteChannelDlg() override;

    // Prepares one opening: no entry adds (number: the rows the channel has), an entry edits.
    void setDigitalInfo(tagOlvar_NetDecorderConfigV3* entry, int number, int, long device, int channel);
    tagOlvar_NetDecorderConfigV3 getNetDecorderConfig() const { return *m_pNetConfig; }
    void iniDlg() {}
    static void ConvNetComm(tagOlvar_NetworkCommon& out, const tagOlvar_NetworkCommon_V2& in);

    QStandardItemModel* resultModel() const { return m_DeviceModel; }
    CRemoteNetSetDlg* netSetDialog() const { return m_remoteNetSetDlg; }

signals:
    void searchStateChanged(bool searching);

public slots:
    void onUpdateDeviceCofnig(long device, int channel, int type, char* data, int result);
    void onUpdateSearchDevice(long device, int channel, int type, char* data, int result, int mode);
    void onUpdateModifyDeviceIP(long device, int channel, int type, int result);
    void onUpdateDigRemoteChannelConfig(long, int, int) {}
    void onbtnOK();
    void onbtnCancel();
    void onbtnSearch();
    void onbtnSetNetConfig();
    void onProtocolChanged(int position);
    void onClickedRow(const QModelIndex& index);

private:
    // The address, port and remote channel as the entry needs them; otherwise one is refused.
    bool fieldsHold() const;
    void clearResults();
    void appendResult(const tagOlvar_NetworkCommon& net, const QString& mac);
    void setNatLayout(bool nat);
    void selectProtocol(int code);
    const tagOlvar_NetworkCommon_V2* listed(int row) const;

    long _lDeviceID = 0;
    int _nChannel = 0;
    int m_nNum = -1;
    QStandardItemModel* m_DeviceModel;
    std::unique_ptr<tagOlvar_Digital_RemoteChannelConfig> _config;
    std::unique_ptr<tagOlvar_NetDecorderConfigV3> m_pNetConfig;
    std::unique_ptr<tagOlvar_NetworkCommon[]> _devicesConfig;
    std::unique_ptr<tagOlvar_NetworkCommon> _oldConfig;
    std::unique_ptr<tagOlvar_NetDevList> _devicesList;
    std::unique_ptr<tagOlvar_IPSetConfig> _IpSetCfg;
    bool m_bSearchbyDev = false;
    QMap<long, tagOlvar_NetworkCommon*> m_DevicesMap;
    const tagOlvar_NetworkCommon_V2* _deviceNetComV2 = nullptr;
    const tagOlvar_NetworkCommon* _deviceNetCom = nullptr;
    CRemoteNetSetDlg* m_remoteNetSetDlg;
    int m_nSelectIndex = -1;
    int m_nLastIndex = -1;
    QString m_strUpdateIP;

    QLineEdit* lineEditCfgName;
    QComboBox* comboBoxDevType;
    QComboBox* comboBoxProtocol;
    QLineEdit* lineEditRemoteChannel;
    QLabel* labelStream;
    QComboBox* comboBoxStream;
    QLabel* labelIPAddress;
    QLineEdit* lineEditIPAddress;
    QLabel* labelPortNum;
    QLineEdit* lineEditPortNum;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
    QToolButton* toolButtonNetCommonConfig;
    QLabel* labelProtocol1;
    QComboBox* comboBoxProtocol1;
    QToolButton* toolButtonSearch;
    CLoadingTableView* tableViewDevice;
};
