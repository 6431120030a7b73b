/*
 * Lays out a small form for one device's address, port and login, and sends it to the engine in a
 * single call. The owner fills it through the setters, with the row and key telling which device
 * it stands for. onSave reads the fields back through the getters, and after a success it emits
 * ipSaved with the row so that the owner can update its own data.
 */
#include "devmgr/CModifyIPWidget.h"

#include "core/CGlobalLogic.h"
#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CModifyIPWidget::CModifyIPWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ItemDelegateWidget"));
    setAutoFillBackground(true);
    resize(168, 154);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    // Adds one labelled line edit to the grid. The object name is what field() searches for, and
    // the length caps the typed characters.
    const auto row = [&](int r, const QString& label, const char* name, int length) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(length);
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(edit, r, 1);
        return edit;
    };
    lineEditIP = row(0, tr("IP"), "lineEditIP", 16);
    // Five characters are enough for the highest port, 65535.
    lineEditPort = row(1, tr("Port"), "lineEditPort", 5);
    lineEditSubMask = row(2, tr("Subnet Mask"), "lineEditSubMask", 16);
    lineEditGateway = row(3, tr("Gateway"), "lineEditGateway", 16);
    lineEditUserName = row(4, tr("User Name"), "lineEditUserName", 31);
    lineEditUserName->setText(QStringLiteral("admin"));
    lineEditPassword = row(5, tr("Password"), "lineEditPassword", 31);
    lineEditPassword->setEchoMode(QLineEdit::Password);
    m_ok = new QToolButton(this);
    m_ok->setObjectName(QStringLiteral("toolButtonOK"));
    m_ok->setText(tr("OK"));
    m_ok->setMinimumWidth(60);
    grid->addWidget(m_ok, 6, 1);
    for (QLineEdit* e : {lineEditIP, lineEditSubMask, lineEditGateway})
        DeviceFields::setAddressInput(e);
    connect(m_ok, &QToolButton::clicked, this, &CModifyIPWidget::onSave);
}

QLineEdit* CModifyIPWidget::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

// Keeps the address apart from the field, so shownIP() still gives the old one after the user has
// typed over it.
void CModifyIPWidget::setIP(const QString& address)
{
    m_shownIP = address;
    lineEditIP->setText(address);
}

void CModifyIPWidget::setPort(int port)
{
    lineEditPort->setText(QString::number(port));
}

void CModifyIPWidget::setSubmask(const QString& mask)
{
    lineEditSubMask->setText(mask);
}

void CModifyIPWidget::setGateway(const QString& gateway)
{
    lineEditGateway->setText(gateway);
}

QString CModifyIPWidget::getIP() const
{
    return lineEditIP->text();
}

// An empty or non-numeric field gives 0, because toInt returns 0 when it cannot convert.
int CModifyIPWidget::getPort() const
{
    return lineEditPort->text().toInt();
}

QString CModifyIPWidget::getSubmask() const
{
    return lineEditSubMask->text();
}

QString CModifyIPWidget::getGateway() const
{
    return lineEditGateway->text();
}

void CModifyIPWidget::onSave()
{
    // Named arrays, because the constData pointers passed below hold only while these live.
    const QByteArray key = m_key.toUtf8(), ip = getIP().toUtf8(), mask = getSubmask().toUtf8(),
                     gateway = getGateway().toUtf8(), user = lineEditUserName->text().toUtf8(),
                     password = lineEditPassword->text().toUtf8();
    const int result = CGlobalLogic::Instance()->modifyIPWithoutLogin(
        key.constData(), ip.constData(), getPort(), mask.constData(), gateway.constData(), user.constData(),
        password.constData());
    // On failure ipSaved is not sent, so the owner's row keeps the old address.
    if (result <= 0) {
        FancyMessageBox::showMessage(CGlobalLogic::parseError(result));
        return;
    }
    FancyMessageBox::showMessage(tr("Device IP changed"));
    emit ipSaved(m_row, getIP(), getPort(), getSubmask(), getGateway());
}
