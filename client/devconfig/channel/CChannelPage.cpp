/*
 * Gives channel pages a common grid, named labels and wired buttons. OK and Apply both go through
 * onSaveConfig, which a page can override to collect its values first; OK then also leaves the
 * page.
 */
#include "devconfig/channel/CChannelPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

CChannelPage::CChannelPage(QWidget* parent, const char* className, const QSize& size)
    : CConfigPageBase(parent), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_") + QLatin1String(className));
    resize(size);
    m_grid->setSpacing(10);
    m_grid->setContentsMargins(30, 40, 20, 20);
}

QLabel* CChannelPage::namedLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    return label;
}

PageButtons CChannelPage::addButtons(int row)
{
    const PageButtons buttons = AddPageButtons(this, m_grid, row, QStringLiteral("NormalControlButton"));
    // Kept for onEnableAllControl, which spares Cancel so the operator can still leave a disabled
    // page. A page should therefore add its buttons before its controls are switched.
    toolButtonCancel = buttons.cancel;
    connect(buttons.ok, &QToolButton::clicked, this, &CChannelPage::onOK);
    connect(buttons.apply, &QToolButton::clicked, this, &CChannelPage::onApply);
    connect(buttons.cancel, &QToolButton::clicked, this, &CChannelPage::returnToMainPanel);
    return buttons;
}

void CChannelPage::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}

void CChannelPage::onApply()
{
    onSaveConfig();
}

void CChannelPage::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}
