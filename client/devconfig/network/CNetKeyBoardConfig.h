#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The network keyboard service: protocols from the lists the device offers, port and address.
class CNetKeyBoardConfig : public CConfigPage<DeviceConfig_NetKeyBoard, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetKeyBoardConfig(QWidget* parent);

protected:
    void prepare() override;

private:
    QComboBox* comboBoxTransferPro;
    QComboBox* comboBoxProtocol;
};
