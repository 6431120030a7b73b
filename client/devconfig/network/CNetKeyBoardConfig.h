#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetKeyBoardConfig;

// The network keyboard service: protocols from the lists the device offers, port and address.
class CNetKeyBoardConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetKeyBoardConfig(QWidget* parent);

protected:
    void prepare() override;

private:
    tagOlvar_NetKeyBoardConfig* _config = nullptr;
    QComboBox* comboBoxTransferPro;
    QComboBox* comboBoxProtocol;
};
