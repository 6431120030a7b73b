#include "devconfig/system/CSystemConfig.h"

#include "core/ClientLog.h"
#include "devconfig/system/CDSTSettingDlg.h"
#include "devconfig/system/SystemConfigRules.h"

#include <FixedText.h>
#include <OlvarClient.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTimeEdit>
#include <QToolButton>

#include <iterator>

namespace {
constexpr int kMostStandbyMinutes = 60;
constexpr int kEditorMaxWidth = 100;
constexpr int kListMaxWidth = 120;
constexpr QSize kSystemButtonSize(80, 35);

QToolButton* SystemConfigButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setMinimumSize(kSystemButtonSize);
    button->setObjectName(name);
    return button;
}

QComboBox* SystemConfigList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMaximumWidth(kListMaxWidth);
    combo->addItems(items);
    return combo;
}
} // namespace

CSystemConfig::CSystemConfig(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CSystemConfig"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(40, 40, 40, 40);
    auto label = [this, grid](const char* name, const QString& text, int row) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
        return l;
    };

    labelTimeZone = label("labelTimeZone", tr("Time Zone"), 0);
    comboBoxTimeZone = new QComboBox(this);
    comboBoxTimeZone->setObjectName(QStringLiteral("comboBoxTimeZone"));
    for (int zone : SystemTimeZones())
        comboBoxTimeZone->addItem(tr(qPrintable(TimeZoneText(zone))), zone);
    grid->addWidget(comboBoxTimeZone, 0, 1, 1, 3);

    label("label_2", tr("System Time"), 1);
    dateEditDate = new QDateEdit(this);
    dateEditDate->setObjectName(QStringLiteral("dateEditDate"));
    dateEditDate->setMaximumWidth(kEditorMaxWidth);
    timeEditTime = new QTimeEdit(this);
    timeEditTime->setObjectName(QStringLiteral("timeEditTime"));
    timeEditTime->setMaximumWidth(kEditorMaxWidth);
    checkBoxDST = new QCheckBox(tr("DST"), this);
    checkBoxDST->setObjectName(QStringLiteral("checkBoxDST"));
    toolButtonDSTSetting = new QToolButton(this);
    toolButtonDSTSetting->setObjectName(QStringLiteral("toolButtonDSTSetting"));
    toolButtonDSTSetting->setText(tr("Setting"));
    toolButtonDSTSetting->setMaximumSize(60, 30);
    grid->addWidget(dateEditDate, 1, 1);
    grid->addWidget(timeEditTime, 1, 2);
    grid->addWidget(checkBoxDST, 1, 3);
    grid->addWidget(toolButtonDSTSetting, 1, 4);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 5);

    label("label_3", tr("Date Format"), 2);
    comboBoxDateFormat =
        SystemConfigList(this, "comboBoxDateFormat", {tr("YYMMDD"), tr("MMDDYY"), tr("DDMMYY")});
    label("label_4", tr("Date Separator"), 3);
    comboBoxDateSeparator = SystemConfigList(this, "comboBoxDateSeparator",
                                             {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/")});
    label("label_5", tr("Time Format"), 4);
    comboBoxTimeFormat = SystemConfigList(this, "comboBoxTimeFormat", {tr("24H"), tr("12H")});
    label("label_6", tr("Language"), 5);
    comboBoxLanguage = SystemConfigList(this, "comboBoxLanguage", {});
    label("label_7", tr("Operation When Disk Full"), 6);
    comboBoxOprWhenDiskFull =
        SystemConfigList(this, "comboBoxOprWhenDiskFull", {tr("Stop Record"), tr("Overwrite")});
    label("label_8", tr("Video Standard"), 7);
    comboBoxVideoStandard = SystemConfigList(this, "comboBoxVideoStandard", {});
    int row = 2;
    for (QComboBox* combo : {comboBoxDateFormat, comboBoxDateSeparator, comboBoxTimeFormat, comboBoxLanguage,
                             comboBoxOprWhenDiskFull, comboBoxVideoStandard})
        grid->addWidget(combo, row++, 1, 1, 2);

    label("label_9", tr("Standby Time"), 8);
    lineEditStandbyTime = new QLineEdit(this);
    lineEditStandbyTime->setObjectName(QStringLiteral("lineEditStandbyTime"));
    lineEditStandbyTime->setMaximumWidth(kEditorMaxWidth);
    lineEditStandbyTime->setValidator(new QIntValidator(0, kMostStandbyMinutes, lineEditStandbyTime));
    grid->addWidget(lineEditStandbyTime, 8, 1);
    addRange(lineEditStandbyTime, 0, kMostStandbyMinutes, tr("Standby Time"));
    auto* minutes = new QLabel(tr("Minutes"), this);
    minutes->setObjectName(QStringLiteral("label_10"));
    grid->addWidget(minutes, 8, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);

    toolButtonApply = SystemConfigButton(this, QStringLiteral("NormalControlButton"), tr("Apply"));
    toolButtonOK = SystemConfigButton(this, QStringLiteral("NormalControlButton"), tr("OK"));
    toolButtonCancel = SystemConfigButton(this, QStringLiteral("NormalControlButton"), tr("Cancel"));
    toolButtonDSTSetting->setObjectName(QStringLiteral("NormalControlButton"));
    grid->addWidget(toolButtonApply, 10, 6);
    grid->addWidget(toolButtonOK, 10, 7);
    grid->addWidget(toolButtonCancel, 10, 8);

    connect(toolButtonOK, &QToolButton::clicked, this, &CSystemConfig::onOK);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CSystemConfig::returnToMainPanel);
    connect(toolButtonApply, &QToolButton::clicked, this, &CSystemConfig::onApply);
    connect(toolButtonDSTSetting, &QToolButton::clicked, this, &CSystemConfig::onBtnDstSetting);
    connect(checkBoxDST, &QCheckBox::stateChanged, this, &CSystemConfig::onEnableDst);
}

void CSystemConfig::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
}

void CSystemConfig::onEnableDst(int state)
{
    toolButtonDSTSetting->setEnabled(state == Qt::Checked);
}

void CSystemConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig, "updateSystemConfig");
    onEnableAllControl(ok != 0);
    const tagOlvar_GeneralConfig& g = record();
    const tagOlvar_NormalConfig& n = g.stConfigNormal;
    const bool zoneShown = g.bSupportTimeZone && !g.bSupportNTP;
    comboBoxTimeZone->setVisible(zoneShown);
    labelTimeZone->setVisible(zoneShown);
    const int zoneIndex = comboBoxTimeZone->findData(ZoneOfMinutesWest(g.stTimeZone.minuteswest));
    if (zoneIndex >= 0)
        comboBoxTimeZone->setCurrentIndex(zoneIndex);
    checkBoxDST->setChecked(n.iDSTRule != 0);
    toolButtonDSTSetting->setEnabled(n.iDSTRule != 0 && ok != 0);
    dateEditDate->setDate(QDate(n.sysTime.year, n.sysTime.month, n.sysTime.day));
    timeEditTime->setTime(QTime(n.sysTime.hour, n.sysTime.minute, n.sysTime.second, 0));
    comboBoxDateFormat->setCurrentIndex(n.iDateFormat);
    comboBoxDateSeparator->setCurrentIndex(n.iDateSeparator);
    comboBoxTimeFormat->setCurrentIndex(n.iTimeFormat);

    comboBoxLanguage->clear();
    const int languages =
        std::clamp(g.stLanguage.nLangNum, 0, static_cast<int>(std::size(g.stLanguage.vLanguageName)));
    for (int i = 0; i < languages; ++i) {
        const QByteArray name(
            g.stLanguage.vLanguageName[i],
            static_cast<int>(qstrnlen(g.stLanguage.vLanguageName[i], sizeof g.stLanguage.vLanguageName[i])));
        const int number = DeviceLanguageNumber(name);
        if (number >= 0)
            comboBoxLanguage->addItem(tr(DeviceLanguageName(number)), number);
    }
    const int languageIndex = comboBoxLanguage->findData(n.iLanguage);
    if (languageIndex >= 0)
        comboBoxLanguage->setCurrentIndex(languageIndex);
    comboBoxOprWhenDiskFull->setCurrentIndex(n.iOverWrite);

    comboBoxVideoStandard->clear();
    const int standards = std::clamp(g.stVstd.nVstdNum, 0, static_cast<int>(std::size(g.stVstd.vVstdName)));
    for (int i = 0; i < standards; ++i)
        comboBoxVideoStandard->addItem(tr(qPrintable(ReadFixedText(g.stVstd.vVstdName[i]))));
    comboBoxVideoStandard->setCurrentIndex(n.iVideoFormat);
    lineEditStandbyTime->setText(QString::number(n.iAutoLogout));
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CSystemConfig::onSaveConfig()
{
    if (!rangesHold())
        return;
    // Only what the operator changed is written; every other field goes back as the device gave it.
    tagOlvar_GeneralConfig& g = record();
    tagOlvar_NormalConfig& n = g.stConfigNormal;
    if (isEdited(comboBoxTimeZone))
        g.stTimeZone.minuteswest = MinutesWestOfZone(comboBoxTimeZone->currentData().toInt());
    if (isEdited(checkBoxDST))
        n.iDSTRule = checkBoxDST->isChecked() ? 1 : 0;
    if (isEdited(dateEditDate) || isEdited(timeEditTime)) {
        const QDate date = dateEditDate->date();
        const QTime time = timeEditTime->time();
        n.sysTime.year = date.year();
        n.sysTime.month = date.month();
        n.sysTime.day = date.day();
        n.sysTime.hour = time.hour();
        n.sysTime.minute = time.minute();
        n.sysTime.second = time.second();
    }
    if (isEdited(comboBoxDateFormat))
        n.iDateFormat = comboBoxDateFormat->currentIndex();
    if (isEdited(comboBoxDateSeparator))
        n.iDateSeparator = comboBoxDateSeparator->currentIndex();
    if (isEdited(comboBoxTimeFormat))
        n.iTimeFormat = comboBoxTimeFormat->currentIndex();
    if (isEdited(comboBoxLanguage))
        n.iLanguage = comboBoxLanguage->currentData().toInt();
    if (isEdited(comboBoxOprWhenDiskFull))
        n.iOverWrite = comboBoxOprWhenDiskFull->currentIndex();
    if (isEdited(comboBoxVideoStandard))
        n.iVideoFormat = comboBoxVideoStandard->currentIndex();
    if (isEdited(lineEditStandbyTime))
        n.iAutoLogout = lineEditStandbyTime->text().toInt();
    CConfigPageBase::onSaveConfig();
}

void CSystemConfig::onApply()
{
    onSaveConfig();
}

void CSystemConfig::onOK()
{
    if (CFieldRanges::passes([this] { onSaveConfig(); }))
        emit returnToMainPanel();
}

void CSystemConfig::onBtnDstSetting()
{
    tagOlvar_NormalConfig& n = record().stConfigNormal;
    n.dDSTEnd.iYear = n.sysTime.year;
    n.dDSTStart.iYear = n.sysTime.year;
    CDSTSettingDlg dialog(nullptr);
    dialog.initWithDst(&n.dDSTStart, &n.dDSTEnd);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.onSaveConfig();
    dialog.getDst(&n.dDSTStart, &n.dDSTEnd);
}
