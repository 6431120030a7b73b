/*
 * Declares an in-place editor that holds a row number and a device key next to its input fields.
 * The setters load it, onSave applies the change, and ipSaved reports it.
 */
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The editor over a found device's address cell: changes the device's address at once, without
// adding or logging in to it.
class CModifyIPWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CModifyIPWidget(QWidget* parent);

    // The row is only handed back in ipSaved, while setID decides which device is changed; set
    // both before onSave can run.
    void setIndex(int row) { m_row = row; }
    void setID(const QString& key) { m_key = key; }
    void setIP(const QString& address);
    void setPort(int port);
    void setSubmask(const QString& mask);
    void setGateway(const QString& gateway);

    int getIndex() const { return m_row; }
    QString getID() const { return m_key; }
    QString getIP() const;
    int getPort() const;
    QString getSubmask() const;
    QString getGateway() const;
    // The address as last set by setIP, not what the user has typed since.
    QString shownIP() const { return m_shownIP; }

    QLineEdit* field(const QString& objectName) const;
    QToolButton* okButton() const { return m_ok; }

signals:
    void ipSaved(int row, const QString& address, int port, const QString& mask, const QString& gateway);

public slots:
    void onSave();

private:
    QString m_key;
    QString m_shownIP;
    // -1 until setIndex names a row.
    int m_row = -1;
    QLineEdit* lineEditIP;
    QLineEdit* lineEditPort;
    QLineEdit* lineEditSubMask;
    QLineEdit* lineEditGateway;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
    QToolButton* m_ok;
};
