#pragma once

#include "kit/CBoxDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Adds a device by hand (device id -1) or edits an added one: by address, cloud serial number, IPv6
// address or (edit only) UID.
class CDeviceEditDlg : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CDeviceEditDlg(QWidget* parent);

    void setDeviceID(int id) { m_lDeviceID = id; }
    int deviceID() const { return m_lDeviceID; }
    void setCurLoginType(int type);
    // Fills the form for the current mode.
    void iniDlg();

    QLineEdit* field(const QString& objectName) const;
    QComboBox* combo(const QString& objectName) const;

public slots:
    bool onSaveDeviceInfo();
    void onAccept();
    void onCancel();
    void onSelectedLoginType(int index);
    void onAddrChanged(const QString& text);
    void onDeviceNameChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows(bool address, bool port, bool cloud, bool uid, bool ipv6);
    void fillGroups();
    QString refusal(int loginType) const;
    // The address field holds an IPv4 address or a host name; else it is refused, named, with the reason.
    bool holdsHost(const QString& text) const;
    int saveEdit(int loginType, int group, int port);
    // Another added device answers at this address and port; an edit may not make a second one, as an
    // add may not.
    bool addressTaken(const QString& address, int port) const;

    int m_lDeviceID = -1;
    QString m_strDeviceName;
    // The edited device's password as shown: an untouched field keeps the stored bytes.
    QString m_shownPassword;

    QLineEdit* DeviceName;
    QComboBox* Group;
    QComboBox* LoginType;
    QLineEdit* IPorDomain;
    QLineEdit* Port;
    QLineEdit* CloudID;
    QLineEdit* lineEditUUID;
    QLineEdit* lineEditIPV6Address;
    QLineEdit* UserName;
    QLineEdit* Password;
    QComboBox* comboBoxVendor;
    QLabel* labelAddr;
    QLabel* labelPort;
    QLabel* labelCloudID;
    QLabel* labelUUID;
    QLabel* labelIPV6Address;
    QLabel* labelVendor;
    QPushButton* SaveAndContinueBtn;
};
