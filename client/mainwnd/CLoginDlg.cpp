/*
 * Lays out and paints a frameless login dialog, prefills it from the settings and checks the
 * entries against the engine. Login, Return and keypad Enter all lead to onAccept, which checks
 * the name, hands over to login and waits there in a nested event loop while a worker thread asks
 * the engine. A result of 1 is success: a visible dialog then stores the user and closes. Any
 * other result shows the engine's error text and leaves the dialog open. m_busy and the disabled
 * state keep a second attempt from starting during the wait.
 */
#include "mainwnd/CLoginDlg.h"

#include "core/CGlobalLogic.h"
#include "core/LoginPassword.h"
#include "ini/CMainIni.h"
#include "kit/BoxDialogPainter.h"
#include "kit/CStyleManager.h"
#include "kit/CenterOnDesktop.h"
#include "kit/FancyMessageBox.h"
#include "kit/RoundedMask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>

#include <thread>

namespace {
constexpr int kTitleBand = 55;
constexpr int kLoginDlgGradientHeight = 65;
constexpr int kMaxText = 32;
constexpr int kAccountTypes = 4;
// The position is the account type number: bit i of the platform capability offers entry i, and
// type 1 is the one that gets a server address and the register link.
const char* const kAccountNames[kAccountTypes] = {
    QT_TRANSLATE_NOOP("CLoginDlg", "Local"), QT_TRANSLATE_NOOP("CLoginDlg", "Cloud"),
    QT_TRANSLATE_NOOP("CLoginDlg", "Platform"), QT_TRANSLATE_NOOP("CLoginDlg", "ARSP")};

QLineEdit* field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumHeight(30);
    QFont font = edit->font();
    font.setPointSize(10);
    edit->setFont(font);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setMaxLength(kMaxText);
    return edit;
}

QToolButton* dialogButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    button->setMinimumSize(85, 33);
    return button;
}
} // namespace

CLoginDlg::CLoginDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_userName(field(this, "UserName")),
      m_password(field(this, "Password")), m_save(new QCheckBox(tr("Remember Password"), this)),
      m_accountType(new QComboBox(this)), m_accountTypeLabel(new QLabel(tr("Account Type:"), this)),
      m_noAccount(new QLabel(tr("Don't have an account?"), this)), m_register(new QLabel(this)),
      m_accept(dialogButton(this, tr("Login"))), m_cancel(dialogButton(this, tr("Exit")))
{
    setObjectName(QStringLiteral("LoginDlg"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(500, 310);
    setMaximumSize(720, 720);
    resize(500, 310);

    m_userName->setMinimumWidth(160);
    m_password->setEchoMode(QLineEdit::Password);
    m_save->setObjectName(QStringLiteral("CommonCheckButton"));
    m_accountType->setMinimumWidth(80);
    m_accountType->setMaximumWidth(100);
    m_noAccount->setEnabled(false);
    m_noAccount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_register->setCursor(Qt::PointingHandCursor);
    m_register->setStyleSheet(QStringLiteral("color:blue; text-decoration: underline; "));
    m_register->setOpenExternalLinks(true);
    m_register->setText(QStringLiteral("<a href=\"%1\">").arg(CMainIni::CloudRegisterUrl()) + tr("Register"));
    m_noAccount->hide();
    m_register->hide();

    auto* grid = new QGridLayout(this);
    // The top margin of 75 clears the painted title: a 55 pixel band and a 3 pixel strip, with 17
    // left over.
    grid->setContentsMargins(10, 75, 10, 30);
    auto* typeLine = new QHBoxLayout;
    typeLine->addStretch();
    typeLine->addWidget(m_accountTypeLabel);
    typeLine->addWidget(m_accountType);
    grid->addLayout(typeLine, 0, 0, 1, 5);
    grid->addItem(new QSpacerItem(10, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    grid->addWidget(new QLabel(tr("User Name:"), this), 2, 1);
    grid->addWidget(m_userName, 2, 2, 1, 2);
    grid->addItem(new QSpacerItem(114, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 4);
    grid->addWidget(new QLabel(tr("Password:"), this), 3, 1);
    grid->addWidget(m_password, 3, 2, 1, 2);
    grid->addWidget(m_save, 4, 2, 1, 2);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    auto* registerLine = new QHBoxLayout;
    registerLine->addStretch();
    registerLine->addWidget(m_noAccount);
    registerLine->addWidget(m_register);
    grid->addLayout(registerLine, 6, 0, 1, 5);
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(20);
    buttons->setVerticalSpacing(15);
    buttons->setContentsMargins(20, 0, 0, 0);
    auto* licence = new QLabel(CMainIni::LoginLicence(), this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(m_accept, 0, 0);
    buttons->addWidget(m_cancel, 0, 1);
    buttons->setColumnStretch(2, 1);
    buttons->addWidget(licence, 0, 3);
    grid->addLayout(buttons, 7, 0, 1, 5);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(CStyleManager::styleDir() + QStringLiteral("/logos/logo_top_login.png")));
    logo->adjustSize();
    logo->move(0, 0);
    centerOnDesktop(this);

    connect(m_accept, &QToolButton::clicked, this, &CLoginDlg::onAccept);
    connect(m_cancel, &QToolButton::clicked, this, &CLoginDlg::onCancel);
    // Connected before the box is filled below: the first addItem makes row 0 current, and the
    // signal then sets the register link for that type.
    connect(m_accountType, &QComboBox::currentIndexChanged, this, &CLoginDlg::onAccountTypeChanged);
    connect(m_password, &QLineEdit::returnPressed, this, &CLoginDlg::onAccept);
    // Return anywhere a name is typed is the dialog's Login, as Enter is.
    connect(m_userName, &QLineEdit::returnPressed, this, &CLoginDlg::onAccept);
    // Qt::Key_Enter is the keypad key; the main Return key has its own code and comes through
    // returnPressed of the two fields.
    m_accept->setShortcut(QKeySequence(Qt::Key_Enter));

    const CMainIni::UserInfo remembered = CMainIni::currentUser();
    m_userName->setText(remembered.username);
    m_save->setChecked(CMainIni::isSavePassword());
    // The stored text is turned back into UTF-8 bytes, the counterpart of StoredText in onAccept,
    // and only when saving was switched on.
    if (CMainIni::isSavePassword())
        m_password->setText(QString::fromUtf8(LoginPassword::Remembered(remembered.password)));

    const int capability = CGlobalLogic::Instance()->getPlatformCap();
    // Each set bit adds a row that carries the type number as data, since rows close up over
    // missing types. A capability of 5 gives Local in row 0 with data 0 and Platform in row 1 with
    // data 2.
    for (int i = 0; i < kAccountTypes; ++i) {
        if (capability & (1 << i))
            m_accountType->addItem(QIcon(), tr(kAccountNames[i]), i);
    }
    if (m_accountType->count() > 1)
        m_accountType->setCurrentIndex(remembered.accountType);
    else
        m_accountType->setCurrentIndex(0);
    // The account type in effect is the remembered one; the dialog does not offer a change.
    m_accountType->hide();
    m_accountTypeLabel->hide();

    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(500);
    fade->setStartValue(0.7);
    fade->setEndValue(1.0);
    fade->start();
}

void CLoginDlg::setAcceptBtnName(const QString& text)
{
    m_accept->setText(text);
}

// Blocks its caller but not the window: the worker thread makes the engine call while the nested
// loop goes on painting. Returns the engine's code, 1 for success.
int CLoginDlg::login(const QString& user, const QString& password, int type, const QByteArray& server)
{
    int result = 0;
    QEventLoop wait;
    m_busy = true;
    setEnabled(false);
    // The thread borrows the arguments, the result and the loop by reference; the join below keeps
    // them alive until it has ended, and only then is the result read.
    std::thread worker([&] {
        result = CGlobalLogic::Instance()->userLogin(user, password, type,
                                                     server.isEmpty() ? nullptr : server.constData());
        // Queued, so the quit runs in the GUI thread. If the engine answers before exec starts,
        // the call waits in the queue and ends the loop as soon as it runs.
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Key and mouse input is held back; timers, paints and the queued quit still get through.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    setEnabled(true);
    m_busy = false;
    return result;
}

bool CLoginDlg::onAccept()
{
    if (m_busy)
        return false;
    const QString user = m_userName->text();
    const QString password = m_password->text();
    if (user.isEmpty()) {
        FancyMessageBox::showMessage(tr("Login failed: the user name is empty"));
        return false;
    }
    // With no row in the box the type falls back to 0; otherwise it is the row's data, not its
    // position.
    const int type = m_accountType->currentIndex() < 0 ? 0 : m_accountType->currentData().toInt();
    // Kept in a local because login passes its raw pointer to the worker. For types other than 1
    // it is empty and the engine gets a null server.
    const QByteArray server = type == 1 ? CMainIni::CloudUrl().toLocal8Bit() : QByteArray();
    const int result = login(user, password, type, server);
    if (result != 1) {
        FancyMessageBox::showMessage(CGlobalLogic::parseError(result));
        // The disabled wait took the focus away; the password is ready to be typed again.
        if (isVisible()) {
            activateWindow();
            m_password->setFocus(Qt::OtherFocusReason);
            m_password->selectAll();
        }
        return false;
    }
    // A hidden dialog reports success by its return value alone: the settings stay as they were
    // and accept is not called.
    if (isVisible()) {
        const bool save = m_save->isChecked();
        CMainIni::setUser(user, save ? LoginPassword::StoredText(password.toUtf8()) : QString(), type);
        CMainIni::setSavePassword(save);
        hide();
        accept();
    }
    return true;
}

void CLoginDlg::onCancel()
{
    hide();
    reject();
}

void CLoginDlg::onAccountTypeChanged(int index)
{
    const bool cloud = m_accountType->itemData(index).toInt() == 1;
    m_noAccount->setVisible(cloud);
    m_register->setVisible(cloud);
}

void CLoginDlg::onClickedShowPassword(bool show)
{
    m_password->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

void CLoginDlg::mousePressEvent(QMouseEvent* event)
{
    if (!moveByFreeSpot(this, event))
        QDialog::mousePressEvent(event);
}

void CLoginDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, kLoginDlgGradientHeight);
    gradient.setColorAt(0, CStyleManager::color(Color_LoginTitleBackBegin));
    gradient.setColorAt(1, CStyleManager::color(Color_LoginTitleBackEnd));
    painter.fillRect(QRect(0, 0, width(), kTitleBand), gradient);
    painter.fillRect(QRect(0, kTitleBand, width(), 3), CStyleManager::color(Color_LoginTitlePartBack));
    QFont font = painter.font();
    font.setPointSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width(), kTitleBand), Qt::AlignCenter, windowTitle());
    painter.end();
    QDialog::paintEvent(event);
}

void CLoginDlg::resizeEvent(QResizeEvent* event)
{
    // The mask is a fixed shape, so it has to be cut again for every new size; the old one would
    // clip a dialog that has grown.
    setMask(roundedMask(size(), CMainIni::currentKorviMainWidgetArcR()));
    QDialog::resizeEvent(event);
}

// QDialog's own handler may move a dialog over its parent; leaving it out keeps the place chosen
// in the constructor.
void CLoginDlg::showEvent(QShowEvent*) {}
