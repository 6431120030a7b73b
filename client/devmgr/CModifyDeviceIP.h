#pragma once

#include "kit/AddressFields.h"
#include "kit/CBoxDialog.h"

#include "OlvarClientDefine.h"

#include <list>
#include <memory>

class QLineEdit;
class QToolButton;

// Changes an added device's IPv4 address, mask and gateway through the engine, with the device's
// login; the device must have been seen by the last LAN search.
class CModifyDeviceIP : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CModifyDeviceIP(QWidget* parent);

    // Fills the dialog for the device; above 0 when its LAN record was found.
    int setWnd(const QString& serial, const QString& mac);
    // The added device the dialog works for; 0 when the key names none.
    int deviceId() const { return m_deviceId; }

    QLineEdit* field(const QString& objectName) const;
    QToolButton* button(const QString& objectName) const;

public slots:
    void onbtnAutoGetAddress();
    void onbtnModifyIPAddress();
    void onbtnClose();
    void onUpdateGetAutoGetAddressInfo(long device, int result);
    void onUpdateModifyDeviceIPResult(long device, int result);

private:
    QString deviceKey() const;

    Olvar_LanDeviceInfo m_lanRecord;
    // Written by the engine after the automatic-address request, read at its answer.
    std::unique_ptr<Olvar_LanDeviceInfo> m_autoAnswer;
    // The engine reads a change request after the call returns: each stays until the dialog goes.
    std::list<tagOlvar_AddrConfig> m_requests;
    QString m_serial;
    QString m_mac;
    QString m_foundIP;
    QString m_sentIP;
    int m_deviceId = 0;

    AddressFields m_address;
    QLineEdit* lineEditName;
    QLineEdit* lineEditPassword;
    QToolButton* toolButtonAutoGetAddress;
    QToolButton* toolButtonModify;
};
