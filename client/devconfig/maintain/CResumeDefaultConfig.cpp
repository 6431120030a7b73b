#include "devconfig/maintain/CResumeDefaultConfig.h"

#include "kit/CMessageBox.h"

#include <OlvarConfigSystem.h>
#include <OlvarConfigTypes.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
struct PartBox
{
    int part;
    const char* name;
    const char* text;
};

// The grid, row by row.
const PartBox kBoxes[] = {
    {OLVAR_DEFAULT_CFG_GENERAL, "checkBoxGeneralConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "General Config")},
    {OLVAR_DEFAULT_CFG_ENCODE, "checkBoxEncodeConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Encode Config")},
    {OLVAR_DEFAULT_CFG_RECORD, "checkBoxRecordConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Record Config")},
    {OLVAR_DEFAULT_CFG_ALARM, "checkBoxAlarmConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Alarm Config")},
    {OLVAR_DEFAULT_CFG_NET_COMMON, "checkBoxNetCommonConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Network Config")},
    {OLVAR_DEFAULT_CFG_NET_SERVICE, "checkBoxNetService",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Network Service")},
    {OLVAR_DEFAULT_CFG_PREVIEW, "checkBoxDisplayConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Display Config")},
    {OLVAR_DEFAULT_CFG_USERMANAGER, "checkBoxUserManager",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "User Manager")},
    {OLVAR_DEFAULT_CFG_PTZCOMM, "checkBoxCommConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Common Config")},
    {OLVAR_DEFAULT_CFG_CAMERA_PARAM, "checkBoxCameraPara",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Camera Parameter")},
};
} // namespace

CResumeDefaultConfig::CResumeDefaultConfig(QWidget* parent)
    : CConfigPage(parent), checkBoxAllDefault(new QCheckBox(tr("All Default"), this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CResumeDefaultConfig"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(40, 40, 40, 30);
    page->setSpacing(16);
    auto* label = new QLabel(tr("Please select the items to restore to their defaults"), this);
    label->setObjectName(QStringLiteral("label"));
    page->addWidget(label);
    checkBoxAllDefault->setObjectName(QStringLiteral("checkBoxAllDefault"));
    page->addWidget(checkBoxAllDefault);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(60);
    int at = 0;
    for (const PartBox& box : kBoxes) {
        auto* check = new QCheckBox(tr(box.text), this);
        check->setObjectName(QLatin1String(box.name));
        m_parts[std::size_t(box.part)] = check;
        grid->addWidget(check, at / 2, at % 2);
        ++at;
        connect(check, &QCheckBox::stateChanged, this, &CResumeDefaultConfig::onPartChanged);
    }
    grid->setColumnStretch(2, 1);
    page->addLayout(grid);
    page->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QToolButton* made[3];
    const char* const texts[] = {QT_TR_NOOP("Apply"), QT_TR_NOOP("OK"), QT_TR_NOOP("Cancel")};
    for (int i = 0; i < 3; ++i) {
        made[i] = new QToolButton(this);
        made[i]->setText(tr(texts[i]));
        made[i]->setObjectName(QStringLiteral("NormalControlButton"));
        made[i]->setMinimumSize(80, 35);
        buttons->addWidget(made[i]);
    }
    page->addLayout(buttons);
    toolButtonCancel = made[2];

    connect(checkBoxAllDefault, &QCheckBox::clicked, this, &CResumeDefaultConfig::onStateChangedAllDefault);
    connect(made[0], &QToolButton::clicked, this, &CResumeDefaultConfig::onApply);
    connect(made[1], &QToolButton::clicked, this, &CResumeDefaultConfig::onOK);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CResumeDefaultConfig::returnToMainPanel);
}

void CResumeDefaultConfig::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void CResumeDefaultConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    m_parts[OLVAR_DEFAULT_CFG_ENCODE]->setVisible(record().bSupportEncodeSet != 0);
    m_parts[OLVAR_DEFAULT_CFG_CAMERA_PARAM]->setVisible(record().bCameraResume != 0);
    m_parts[OLVAR_DEFAULT_CFG_PTZCOMM]->setVisible(record().bCommPTZ != 0);
    onStateChangedAllDefault(false);
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CResumeDefaultConfig::onStateChangedAllDefault(bool checked)
{
    for (QCheckBox* box : m_parts)
        box->setChecked(checked);
}

void CResumeDefaultConfig::onPartChanged(int state)
{
    if (state != Qt::Checked) {
        checkBoxAllDefault->setChecked(false);
        return;
    }
    checkBoxAllDefault->setChecked(
        std::all_of(m_parts.begin(), m_parts.end(), [](const QCheckBox* box) { return box->isChecked(); }));
}

bool CResumeDefaultConfig::confirmed() const
{
    // The device's own address or accounts may change under this program, which then loses it.
    if (!m_parts[OLVAR_DEFAULT_CFG_NET_COMMON]->isChecked() &&
        !m_parts[OLVAR_DEFAULT_CFG_USERMANAGER]->isChecked())
        return true;
    return CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                                 tr("Restoring the default network or user settings can cut this program off "
                                    "from the device. Restore them?"),
                                 tr("Yes"), tr("No")) == 0;
}

void CResumeDefaultConfig::send()
{
    // The device's capability flags and its factory flag go back as they came.
    for (std::size_t part = 0; part < m_parts.size(); ++part)
        record().stSetDefaultCfgTypes.vSetDefaultKinds[part] = m_parts[part]->isChecked() ? 1 : 0;
    CConfigPageBase::onSaveConfig();
}

void CResumeDefaultConfig::onSaveConfig()
{
    if (confirmed())
        send();
}

void CResumeDefaultConfig::onOK()
{
    if (!confirmed())
        return;
    send();
    emit returnToMainPanel();
}

void CResumeDefaultConfig::onApply()
{
    onSaveConfig();
}
