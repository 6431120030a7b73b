#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

#include <memory>

struct tagOlvar_NetWifiDevice;
struct tagOlvar_NetWifiDeviceAll;
class QModelIndex;
class QStandardItemModel;
class QTableView;

// The device's wireless LAN client: the network, its key and the addresses, and a scan of the
// networks the device sees, from which one can be taken.
class CNetWifiConfig : public CConfigPage<DeviceConfig_NetWIFI, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetWifiConfig(QWidget* parent);
    ~CNetWifiConfig() override;

    static QString signalText(int rssi);

signals:
    void emitSearchWifiDevices(char* buffer);

public slots:
    void onstateChangedWifi(int state);
    void onstateChangedDHCP(int state);
    void onIndexChangedKeyType(int index);
    void onbtnSearch();
    void ongetSeviceWifiDevices(char* buffer);
    void onClickedRow(const QModelIndex& index);

protected:
    void prepare() override;
    void loaded() override;
    void store() override;
    bool accept() override;
    void rememberLoadedValues() override;

private:
    void showKeyType(bool wep, int index);
    void enableAddresses();

    QStandardItemModel* m_netAPModel;
    int m_nLastKey = 1;
    int m_nLoadedKey = 1;
    // The scan result; the device writes it while the scan is outstanding.
    std::unique_ptr<tagOlvar_NetWifiDeviceAll> _searchDevices;
    const tagOlvar_NetWifiDevice* _pCurAP = nullptr;
    QTableView* tableViewAPList;
    QCheckBox* checkBoxEnableWifi;
    QCheckBox* checkBoxEnableNetDHCP;
    QLineEdit* lineEditSSID;
    QComboBox* comboBoxEncrypType;
    QComboBox* comboBoxKeyType;
    QLineEdit* lineEditPPPoEPassWord;
    QLineEdit* lineEditIPAddress;
    QLineEdit* lineEditNetMask;
    QLineEdit* lineEditDefaultGateWay;
};
