/*
 * Puts the media encode page into a tab and connects it with the surrounding window by chaining
 * signals to signals, so this class handles no bit-rate data itself. Requests of the page go out
 * through the section's own signals, and answers emitted on the section reach the page's slots.
 * Apply and OK act on the page of the current tab.
 */
#include "devconfig/encode/CEncodeConfig.h"
#include "devconfig/CPageButtons.h"

#include "devconfig/encode/CEncodeMediaConfig.h"
#include "devconfig/encode/CEncodeSnapShotConfig.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

CEncodeConfig::CEncodeConfig(QWidget* parent)
    : QWidget(parent), _configTabView(new QTabWidget(this)), mediaConfig(new CEncodeMediaConfig(this)),
      snapshotConfig(new CEncodeSnapShotConfig(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CEncodeConfig"));
    auto* grid = new QGridLayout(this);
    _configTabView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(_configTabView, 0, 0, 1, 4);
    _configTabView->addTab(mediaConfig, tr("Media"));
    // This page is a child without a tab or a place in the grid, so it would show over the section
    // if it were not hidden.
    snapshotConfig->hide();
    const PageButtons buttons = AddTabButtons(this, grid, 1);
    connect(buttons.apply, &QToolButton::clicked, this, &CEncodeConfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &CEncodeConfig::onOk);
    connect(buttons.cancel, &QToolButton::clicked, this, &CEncodeConfig::onConcel);

    connect(snapshotConfig, &CEncodeSnapShotConfig::getConfig, this, &CEncodeConfig::getConfig);
    connect(snapshotConfig, &CEncodeSnapShotConfig::saveConfig, this, &CEncodeConfig::saveConfig);
    connect(this, &CEncodeConfig::updateEncodeBitRateValue, mediaConfig,
            &CEncodeMediaConfig::onUpdateEncodeBitRateValue);
    connect(this, &CEncodeConfig::updateQualifiedRate, mediaConfig,
            &CEncodeMediaConfig::onUpdateQualifiedRate);
    connect(mediaConfig, &CEncodeMediaConfig::getCodeStearmValue, this, &CEncodeConfig::getCodeStearmValue);
    connect(mediaConfig, &CEncodeMediaConfig::getCodeStreamValueByFrameChanged, this,
            &CEncodeConfig::getCodeStreamValueByFrameChanged);
    connect(_configTabView, &QTabWidget::currentChanged, this, &CEncodeConfig::tabCurrentChanged);
}

void CEncodeConfig::showEvent(QShowEvent* event)
{
    // Opening the section starts at the first tab, whichever was left open.
    if (event->type() == QEvent::Show)
        _configTabView->setCurrentIndex(0);
    QWidget::showEvent(event);
}

void CEncodeConfig::onApply()
{
    // The cast gives null when no tab is current or its widget is no configuration page; nothing
    // is saved then.
    if (auto* page = qobject_cast<CConfigPageBase*>(_configTabView->currentWidget()))
        page->onSaveConfig();
}

void CEncodeConfig::onOk()
{
    // The section closes right after the save call, which returns no result to wait for.
    onApply();
    emit returnToMainPanel();
}

void CEncodeConfig::onConcel()
{
    emit returnToMainPanel();
}

void CEncodeConfig::tabCurrentChanged(int) {}
