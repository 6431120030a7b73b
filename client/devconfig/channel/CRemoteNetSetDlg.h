#pragma once

#include "kit/AddressFields.h"
#include "kit/CBoxDialog.h"

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

class QLineEdit;

// Base64 text (RFC 4648, padded) of the bytes into the destination, zero-terminated; nothing for a
// length of 0 or less. The destination holds at least 4 * ((length + 2) / 3) + 1 bytes.
void Base64Encode(const unsigned char* source, int length, char* destination);

// New address, mask and gateway of a device behind a recorder's digital channel, with the login the
// device accepts. It only builds the request; the remote channel dialog sends it.
class CRemoteNetSetDlg : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CRemoteNetSetDlg(QWidget* parent);

    void showData(const tagOlvar_NetworkCommon* net);
    void showData2(const QString& address, const Olvar_IPAddress* mask, const Olvar_IPAddress* gateway);
    void iniDlg();

    // Set by the remote channel dialog before each use.
    QString m_strIP;
    bool m_bSearch = false;
    int m_nDeviceType = 0;
    int m_nChannel = 0;
    tagOlvar_NetworkCommon m_NetComm{};
    Olvar_IPAddress m_subMask{};
    Olvar_IPAddress m_gateWay{};
    Olvar_IPAddress m_LocalIP{};
    Olvar_IPAddress m_LocalMask{};
    Olvar_IPAddress m_LocalGateWay{};
    // Built by OK.
    tagOlvar_IPSetConfig m_IPSetConfig{};

public slots:
    void onbtnOK();
    void onbtnCancel();
    void onBtnAuto();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AddressFields m_address;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
};
