#pragma once

#include "OlvarConfigEncode.h"

#include <QDialog>

class CDialogTitle;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// One remote source of a decoder's digital channel: its name, device type, remote channel, stream,
// address, port, user and password. Ok takes only a source with an address and a port.
class CRemoteChannelCfgPanel : public QDialog
{
    Q_OBJECT
public:
    explicit CRemoteChannelCfgPanel(QWidget* parent);

    // Shows a source for editing; a zeroed one starts a new source.
    void init(const tagOlvar_NetDecorderConfigV3& source);
    // The source as edited; what the form does not show stays as handed to init.
    tagOlvar_NetDecorderConfigV3 config() const;

    QLineEdit* nameEdit() const { return m_leCfgName; }
    QLineEdit* channelEdit() const { return m_leChannel; }
    QLineEdit* ipEdit() const { return m_leIp; }
    QLineEdit* portEdit() const { return m_lePort; }
    QLineEdit* userEdit() const { return m_leUserName; }
    QLineEdit* passwordEdit() const { return m_lePassword; }
    QComboBox* deviceTypeBox() const { return m_cmbDevType; }
    QComboBox* streamBox() const { return m_cmbStreamType; }
    QToolButton* okButton() const { return m_btnOk; }

public slots:
    void onOk();
    void onCancel();

private:
    void translations();

    QString devIp;
    tagOlvar_NetDecorderConfigV3 m_source{};
    CDialogTitle* m_titlebar;
    QLabel* m_lbCfgName;
    QLineEdit* m_leCfgName;
    QLabel* m_lbDevType;
    QComboBox* m_cmbDevType;
    QLabel* m_lbProtocal;
    QComboBox* m_cmbProtocol;
    QLabel* m_lbChannel;
    QLineEdit* m_leChannel;
    QLabel* m_lbStream;
    QComboBox* m_cmbStreamType;
    QLabel* m_lbIP;
    QLineEdit* m_leIp;
    QLabel* m_lbPort;
    QLineEdit* m_lePort;
    QLabel* m_lbUserName;
    QLineEdit* m_leUserName;
    QLabel* m_lbPassWord;
    QLineEdit* m_lePassword;
    QToolButton* m_btnOk;
    QToolButton* m_btnCancel;
};
