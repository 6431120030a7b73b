/*
 * Puts two displays on one overlay: the animated picture while the page is disabled, and a label
 * with a progress bar during a firmware upgrade. Changes of the enabled state emit the loading
 * signals, which switch the front widget and the movie. Upgrade reports enter through
 * UpdateDeviceUpgradeProgress(), which either refreshes the step display or announces the result
 * and takes the display down.
 */
#include "kit/CLoadingWidget.h"

#include "kit/FancyMessageBox.h"

#include <OlvarClient.h>

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr QSize kProgressSize(300, 30);

// Firmware upgrade states as the engine reports them.
enum LoadingWidgetUpgradeState
{
    UpgradeFailed = 0,
    UpgradeSucceeded = 1,
    UpgradeDownloading = 3,
    UpgradeSending = 4,
    UpgradeWriting = 5,
};
} // namespace

// The label and the bar are children of the overlay's front widget, so m_overlay must be
// initialised before them.
CLoadingWidget::CLoadingWidget(QWidget* parent)
    : QWidget(parent), m_overlay(this, new QVBoxLayout), _widgetFront(m_overlay.front()),
      m_labelUpgradeStatus(new QLabel(tr("Upgrade"), _widgetFront)),
      m_progressBarUpgrade(new QProgressBar(_widgetFront))
{
    m_progressBarUpgrade->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_progressBarUpgrade->setFixedSize(kProgressSize);
    m_progressBarUpgrade->setValue(100);
    m_labelUpgradeStatus->setAlignment(Qt::AlignCenter);
    // The overlay has already put its picture into this vertical layout, so the status and the bar
    // come below it.
    _widgetFront->layout()->addWidget(m_labelUpgradeStatus);
    _widgetFront->layout()->addWidget(m_progressBarUpgrade);
    m_labelUpgradeStatus->hide();
    m_progressBarUpgrade->hide();

    connect(this, &CLoadingWidget::showLoading, _widgetFront, &QWidget::show);
    connect(this, &CLoadingWidget::showLoading, m_overlay.movie(), &QMovie::start);
    connect(this, &CLoadingWidget::hideLoading, _widgetFront, &QWidget::hide);
    connect(this, &CLoadingWidget::hideLoading, m_overlay.movie(), &QMovie::stop);
    // The upgrade signals switch just the picture; the front widget, label and bar are handled in
    // the two slots.
    connect(this, &CLoadingWidget::showUpgrading, m_overlay.picture(), &QWidget::hide);
    connect(this, &CLoadingWidget::hideUpgrading, m_overlay.picture(), &QWidget::show);
}

void CLoadingWidget::showEvent(QShowEvent* event)
{
    m_overlay.raise();
    QWidget::showEvent(event);
}

void CLoadingWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            emit hideLoading();
        else
            emit showLoading();
    }
    QWidget::changeEvent(event);
}

void CLoadingWidget::resizeEvent(QResizeEvent* event)
{
    m_overlay.cover(size());
    QWidget::resizeEvent(event);
}

// Runs again with every progress report; showing what is already visible changes nothing, so no
// separate start call is needed.
void CLoadingWidget::onShowUpgrading()
{
    _widgetFront->show();
    m_labelUpgradeStatus->show();
    m_progressBarUpgrade->show();
    emit showUpgrading();
}

void CLoadingWidget::onHideUpgrading()
{
    // Brings the picture back, so that the next wait on a disabled page has something to show.
    emit hideUpgrading();
    _widgetFront->hide();
    m_labelUpgradeStatus->hide();
    m_progressBarUpgrade->hide();
}

// A state outside the five listed ones leaves the display as it is.
void CLoadingWidget::UpdateDeviceUpgradeProgress(long lDevID, long, int, int progress, int state, int)
{
    switch (state) {
    case UpgradeFailed:
        finishUpgrade(tr("Upgrade Failed"), lDevID);
        break;
    case UpgradeSucceeded:
        finishUpgrade(tr("Upgrade Success"), lDevID);
        break;
    case UpgradeDownloading:
        showUpgradeStep(tr("Downloading"), 0, 100, progress);
        break;
    case UpgradeSending:
        showUpgradeStep(tr("Send Data"), 0, 100, progress);
        break;
    case UpgradeWriting:
        // With this range a progress of 0 is raised to 1 and shows an empty bar, while 100 is
        // lowered to 99 and shows a full one.
        showUpgradeStep(tr("Upgrading"), 1, 99, progress);
        break;
    default:
        break;
    }
}

void CLoadingWidget::showUpgradeStep(const QString& status, int minimum, int maximum, int progress)
{
    m_labelUpgradeStatus->setText(status);
    // The range has to be set first, because setValue() checks against the range in force.
    m_progressBarUpgrade->setRange(minimum, maximum);
    // The bar ignores a value outside its range; clamp so it never shows a stale one.
    m_progressBarUpgrade->setValue(qBound(minimum, progress, maximum));
    onShowUpgrading();
}

void CLoadingWidget::finishUpgrade(const QString& result, long lDevID)
{
    // Zeroed, so the address comes out empty if the call below writes nothing.
    Olvar_DeviceInfo device{};
    Olvar_Client_GetDeviceInfo(int(lDevID), &device);
    // The length is bounded by the array, so an address that fills it without a terminating zero
    // is not read past its end.
    const QString address = QString::fromLocal8Bit(device.IP, int(qstrnlen(device.IP, sizeof(device.IP))));
    FancyMessageBox::showMessage(tr("Device:") + address + QLatin1Char(' ') + result);
    emit hideUpgrading();
    onHideUpgrading();
}
