#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The login before the main window: user name, password, "Remember Password" and the account type
// remembered from the last login. The engine checks the login; a visible success is remembered.
class CLoginDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CLoginDlg(QWidget* parent);

    void setAcceptBtnName(const QString& text);

    QLineEdit* userNameEdit() const { return m_userName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QCheckBox* saveBox() const { return m_save; }
    QComboBox* accountTypeBox() const { return m_accountType; }
    QToolButton* acceptButton() const { return m_accept; }
    QToolButton* cancelButton() const { return m_cancel; }
    QLabel* registerLink() const { return m_register; }
    QLabel* noAccountLabel() const { return m_noAccount; }

public slots:
    bool onAccept();
    void onCancel();
    void onAccountTypeChanged(int index);
    void onClickedShowPassword(bool show);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The engine call can wait seconds for the cloud server: it runs off the GUI thread while the
    // dialog keeps drawing.
    int login(const QString& user, const QString& password, int type, const QByteArray& server);

    QLineEdit* m_userName;
    QLineEdit* m_password;
    QCheckBox* m_save;
    QComboBox* m_accountType;
    QLabel* m_accountTypeLabel;
    QLabel* m_noAccount;
    QLabel* m_register;
    QToolButton* m_accept;
    QToolButton* m_cancel;
    bool m_busy = false;
};
