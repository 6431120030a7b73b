/*
 * Hosts the channel pages as tabs above one shared row of buttons. The pages are created once and
 * live as long as this widget, while the tabs are rebuilt from the bound device's type and digital
 * channel count when the widget is shown. Apply and OK save the page in front; the update signals
 * declared here are passed straight on to the digital channel page.
 */
#include "devconfig/channel/CChannelManagerConfig.h"
#include "devconfig/CPageButtons.h"

#include "devconfig/ConfigWindow.h"
#include "devconfig/channel/CChannelModeConfig.h"
#include "devconfig/channel/CDigitalChannelConfig.h"
#include "devconfig/channel/CDigitalChannelStatusConfig.h"

#include <QGridLayout>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

CChannelManagerConfig::CChannelManagerConfig(QWidget* parent)
    : QWidget(parent), m_digitalChannelConfig(new CDigitalChannelConfig(this)),
      m_digitalChannelStatusConfig(new CDigitalChannelStatusConfig(this)),
      m_channelModeConfig(new CChannelModeConfig(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CChannelManagerConfig"));
    auto* grid = new QGridLayout(this);
    connect(this, &CChannelManagerConfig::updateDigRemoteChannelConfig, m_digitalChannelConfig,
            &CDigitalChannelConfig::updateDigRemoteChannelConfig);
    connect(this, &CChannelManagerConfig::updateDigRemoteChannelSearchDevice, m_digitalChannelConfig,
            &CDigitalChannelConfig::updateDigRemoteChannelSearchDevice);
    connect(this, &CChannelManagerConfig::updateDigitalChannelModifyDeviceIP, m_digitalChannelConfig,
            &CDigitalChannelConfig::updateDigitalChannelModifyDeviceIP);
    _configTabView = new QTabWidget(this);
    _configTabView->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    _configTabView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(_configTabView, 0, 0, 1, 4);
    const PageButtons buttons = AddTabButtons(this, grid, 1);
    connect(buttons.apply, &QToolButton::clicked, this, &CChannelManagerConfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &CChannelManagerConfig::onOk);
    connect(buttons.cancel, &QToolButton::clicked, this, &CChannelManagerConfig::onCancel);
    // Slots run in the order they were connected, so onCancel resets the digital channel page
    // before the panel is left.
    connect(buttons.cancel, &QToolButton::clicked, this, &CChannelManagerConfig::returnToMainPanel);
    connect(_configTabView, &QTabWidget::currentChanged, this, &CChannelManagerConfig::onTabChanged);
}

void CChannelManagerConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->type() != QEvent::Show)
        return;
    // Clearing removes the tabs but does not delete the pages, so the same page objects can be
    // added again below.
    _configTabView->clear();
    const DeviceConfigCommonInfo& info = BoundOf(this);
    // A hybrid recorder with digital channels gets three tabs, another device with digital
    // channels gets two, and a device without them gets Channel Mode alone. A page left without a
    // tab is hidden explicitly, as it still exists as a child widget.
    if (info.nDeviceType == DeviceType_HVR && info.nDigChanNum > 0) {
        _configTabView->addTab(m_digitalChannelConfig, tr("Digital Channel"));
        m_digitalChannelConfig->show();
    } else {
        m_digitalChannelConfig->hide();
    }
    if (info.nDigChanNum > 0) {
        _configTabView->addTab(m_digitalChannelStatusConfig, tr("Channel Status"));
        m_digitalChannelStatusConfig->show();
    } else {
        m_digitalChannelStatusConfig->hide();
    }
    _configTabView->addTab(m_channelModeConfig, tr("Channel Mode"));
    _configTabView->setCurrentIndex(0);
}

void CChannelManagerConfig::onApply()
{
    // The cast gives null when there is no current tab, and then nothing is saved.
    if (auto* page = qobject_cast<CConfigPageBase*>(_configTabView->currentWidget()))
        page->onSaveConfig();
}

void CChannelManagerConfig::onOk()
{
    onApply();
    // The flag is reset whichever tab was in front, after the save and before the panel is left.
    m_digitalChannelConfig->setHasGetConfig(false);
    emit returnToMainPanel();
}

void CChannelManagerConfig::onCancel()
{
    m_digitalChannelConfig->setHasGetConfig(false);
}

void CChannelManagerConfig::onTabChanged(int) {}
