/*
 * Asks how devices are to be added and carries out the automatic way. The search signals of
 * CGlobalLogic fill m_found, shown or not, and a new search empties it. onNext() runs the
 * countdown box, whose sig_timeout calls onAddAllNearbyDevice() to hand the found devices to the
 * engine. onNext() then emits sig_action for the device manager page.
 */
#include "mainwnd/CWizardDlg.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/BoxDialogPainter.h"
#include "kit/CMessageBox.h"
#include "kit/CenterOnDesktop.h"
#include "kit/DialogKeys.h"
#include "kit/FunctionWidget.h"
#include "kit/LanDeviceName.h"
#include "mainwnd/CWaitingWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {
const QSize kWizardSize(400, 179);

// The wizard's buttons share one object name, so the accessible name is what tells them apart.
QToolButton* wizardButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setAccessibleName(QLatin1String(name));
    button->setText(text);
    button->setMinimumSize(80, 35);
    return button;
}
} // namespace

CWizardDlg::CWizardDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_auto(new QRadioButton(tr("Add devices automatically"), this)),
      m_manual(new QRadioButton(tr("Add devices manually"), this)),
      m_dontShow(new QCheckBox(tr("Do not show again"), this)),
      m_cancel(wizardButton(this, tr("Cancel"), "toolButtonCancel")),
      m_next(wizardButton(this, tr("OK"), "toolButtonNext")),
      _dlgWaiting(new CWaitingWidget(CMainIni::wizardShownTime(),
                                     tr("Please wait for the program to automatically add nearby devices"),
                                     nullptr))
{
    setObjectName(QStringLiteral("CWizardDlg"));
    setWindowTitle(tr("Wizard"));
    setFixedSize(kWizardSize);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto* tip = new QLabel(tr("Select a way to add some devices."), this);
    tip->setAlignment(Qt::AlignCenter);
    m_auto->setChecked(true);
    m_dontShow->setObjectName(QStringLiteral("CommonCheckButton"));
    grid->addWidget(tip, 0, 0, 1, 3);
    grid->addWidget(m_auto, 1, 0, 1, 3);
    grid->addWidget(m_manual, 2, 0, 1, 3);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    grid->addWidget(m_dontShow, 4, 0, 1, 3);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addStretch();
    line->addWidget(m_cancel);
    line->addWidget(m_next);
    line->addStretch();
    grid->addLayout(line, 6, 0, 1, 3);

    connect(_dlgWaiting, &CWaitingWidget::sig_timeout, this, &CWizardDlg::onAddAllNearbyDevice);
    // Cancel closes with accept() but without sig_action, so that signal, not the dialog's result,
    // tells that the user went on.
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_next, &QToolButton::clicked, this, &CWizardDlg::onNext);
    connect(m_dontShow, &QCheckBox::stateChanged, this, &CWizardDlg::onNextDontShowStateChanged);
    AnswerKeys(this, m_next, m_cancel);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::searchDeviceStarted, this, [this] { m_found.clear(); });
    connect(logic, &CGlobalLogic::searchedOneDevice, this, &CWizardDlg::onSearchedDevice);
    centerOnDesktop(this);
}

CWizardDlg::~CWizardDlg()
{
    // The box was created without a parent, so no QObject parent deletes it.
    delete _dlgWaiting;
}

void CWizardDlg::SetSwitchVisible(bool visible)
{
    m_dontShow->setVisible(visible);
}

// The setting is the opposite of the box: a checked box stores false.
void CWizardDlg::onNextDontShowStateChanged(int state)
{
    CMainIni::setShowWizard(state != Qt::Checked);
}

void CWizardDlg::onNext()
{
    if (m_auto->isChecked()) {
        const int answer = CMessageBox::warning(
            QApplication::activeWindow(), tr("Prompt"),
            tr("This operation may change the device's IP address. Continue?"), tr("Yes"), tr("No"));
        // Zero stands for the first button, "Yes"; any other answer counts as a refusal, and no
        // device is added.
        if (answer != 0) {
            accept();
        } else {
            Olvar_UserInfo user{};
            CGlobalLogic::Instance()->getCurrentUser(&user);
            const QString name = QString::fromLocal8Bit(user.name);
            // The name becomes part of a file path. A name that IsSafeName() refuses leaves the
            // setting unwritten, but the countdown still runs.
            if (CKorviPaths::IsSafeName(name)) {
                CIniSettings settings(CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + name +
                                      QStringLiteral("/config.ini"));
                settings.setValue(QStringLiteral("System/automodifyip"), true);
                settings.sync();
            }
            hide();
            _dlgWaiting->start();
            // exec() returns once the box hides, at zero or on Cancel. At zero the tick that hides
            // it also emits sig_timeout, so the devices have been handed over before sig_action is
            // emitted below.
            _dlgWaiting->exec();
        }
    } else if (m_manual->isChecked()) {
        hide();
    }
    emit sig_action(Widget_DeviceManager);
}

void CWizardDlg::onAddAllNearbyDevice()
{
    // Found devices are proposed with the factory account "admin" and no password, in the default group,
    // under the name they gave (their serial number when they gave none).
    const QList<Olvar_LanDeviceInfo> found = m_found;
    // The loop walks a copy, so it can put refused devices back into the emptied member while it
    // runs.
    m_found.clear();
    for (const Olvar_LanDeviceInfo& device : found) {
        const QString serial = QString::fromLocal8Bit(device.cloudSn);
        const auto add = [&](const QString& name) {
            return CGlobalLogic::Instance()->addDevice(
                0, -1, QString::fromLocal8Bit(device.IP), device.TCPPort,
                serial + QStringLiteral("_") + QString::fromLocal8Bit(device.mac), QStringLiteral("admin"),
                QString(), name, device.vendorType);
        };
        // Say two devices both give the name "Cam": the first is added as "Cam", the second is
        // answered with OLVAR_CLIENT_ERROR_NAME_USED and tried again under its serial number. If
        // the name already was the serial number, a second try would only repeat the first.
        const QString name = LanDeviceName(device, serial);
        int id = add(name);
        // Factory names repeat: a device whose name another already has is named by its serial number.
        if (id == OLVAR_CLIENT_ERROR_NAME_USED && name != serial)
            id = add(serial);
        // A device the engine refuses (already added, limit reached) stays proposed.
        if (id <= 0)
            m_found.append(device);
    }
}

void CWizardDlg::onSearchedDevice(const Olvar_LanDeviceInfo& device)
{
    m_found.append(device);
}

// The window has no frame to drag it by, so a press goes to moveByFreeSpot() first; QDialog gets
// the presses it does not take.
void CWizardDlg::mousePressEvent(QMouseEvent* event)
{
    if (!moveByFreeSpot(this, event))
        QDialog::mousePressEvent(event);
}
