/*
 * Builds the form for a device's system settings and moves values between its widgets and the
 * record the page holds. Simple rows are bound to a record field through m_fields, while the
 * clock, time zone and language are carried by hand in loaded and store. prepare fills the
 * language and video standard lists from what the device reports, so it has to run before loaded
 * looks up the current language. The daylight saving dialog writes its start and end points
 * straight into the record, without passing through store.
 */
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
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QToolButton>

#include <iterator>

namespace {
constexpr int kMostStandbyMinutes = 60;
} // namespace

CSystemConfig::CSystemConfig(QWidget* parent) : CConfigPage(parent, "CSystemConfig")
{
    m_grid->setContentsMargins(40, 40, 40, 40);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(15);
    tagOlvar_NormalConfig& n = record().stConfigNormal;

    comboBoxTimeZone = addCombo("comboBoxTimeZone", tr("Time Zone"));
    // The item data is the zone number, such as 530 for "[UTC+05:30]"; loaded finds the row by it
    // and store converts it back, so the shown text can be translated freely.
    for (int zone : SystemTimeZones())
        comboBoxTimeZone->addItem(tr(qPrintable(TimeZoneText(zone))), zone);
    labelTimeZone = labelOf(comboBoxTimeZone);
    labelTimeZone->setObjectName(QStringLiteral("labelTimeZone"));

    // The clock and its daylight saving are kept by hand: the form has no date or time row.
    dateEditDate = new QDateEdit(this);
    dateEditDate->setObjectName(QStringLiteral("dateEditDate"));
    addRow(tr("System Time"), dateEditDate);
    auto* clock = new QWidget(this);
    auto* line = new QHBoxLayout(clock);
    line->setContentsMargins(0, 0, 0, 0);
    timeEditTime = new QTimeEdit(clock);
    timeEditTime->setObjectName(QStringLiteral("timeEditTime"));
    checkBoxDST = new QCheckBox(tr("DST"), clock);
    checkBoxDST->setObjectName(QStringLiteral("checkBoxDST"));
    toolButtonDSTSetting = new QToolButton(clock);
    toolButtonDSTSetting->setObjectName(QStringLiteral("NormalControlButton"));
    toolButtonDSTSetting->setText(tr("Setting"));
    toolButtonDSTSetting->setMaximumSize(60, 30);
    for (QWidget* w : {static_cast<QWidget*>(timeEditTime), static_cast<QWidget*>(checkBoxDST),
                       static_cast<QWidget*>(toolButtonDSTSetting)})
        line->addWidget(w);
    addBeside(clock);
    // The box is bound like any other field, but the button beside it needs onEnableDst and loaded
    // to follow its state.
    m_fields.add(checkBoxDST, n.iDSTRule);

    const struct
    {
        const char* name;
        const char* label;
        QStringList items;
        // A reference into the page's record, so the loop below can bind each list to its own
        // field.
        int32_t& field;
    } lists[] = {
        {"comboBoxDateFormat",
         QT_TR_NOOP("Date Format"),
         {tr("YYMMDD"), tr("MMDDYY"), tr("DDMMYY")},
         n.iDateFormat},
        {"comboBoxDateSeparator",
         QT_TR_NOOP("Date Separator"),
         {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/")},
         n.iDateSeparator},
        {"comboBoxTimeFormat", QT_TR_NOOP("Time Format"), {tr("24H"), tr("12H")}, n.iTimeFormat},
    };
    for (const auto& l : lists)
        m_fields.add(addCombo(l.name, tr(l.label), l.items), l.field);
    // Not bound through m_fields: a language's number differs from its row. With English and
    // German listed, German is row 1 but number 8, so loaded and store go through the item data.
    comboBoxLanguage = addCombo("comboBoxLanguage", tr("Language"));
    m_fields.add(addCombo("comboBoxOprWhenDiskFull", tr("Operation When Disk Full"),
                          {tr("Stop Record"), tr("Overwrite")}),
                 n.iOverWrite);
    // Created empty, since its choices come from the device; prepare adds them.
    comboBoxVideoStandard = addCombo("comboBoxVideoStandard", tr("Video Standard"));
    m_fields.add(comboBoxVideoStandard, n.iVideoFormat);

    QLineEdit* standby = addNumber("lineEditStandbyTime", tr("Standby Time"), 0, kMostStandbyMinutes);
    // Typing is held to 0 to 60; the edit box owns the validator and deletes it.
    standby->setValidator(new QIntValidator(0, kMostStandbyMinutes, standby));
    m_fields.add(standby, n.iAutoLogout);
    auto* minutes = new QLabel(tr("Minutes"), this);
    addBeside(minutes);

    const PageButtons buttons = addPageButtons(QStringLiteral("NormalControlButton"));
    connect(buttons.ok, &QToolButton::clicked, this, &CSystemConfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &CSystemConfig::returnToMainPanel);
    connect(buttons.apply, &QToolButton::clicked, this, &CSystemConfig::onApply);
    connect(toolButtonDSTSetting, &QToolButton::clicked, this, &CSystemConfig::onBtnDstSetting);
    connect(checkBoxDST, &QCheckBox::stateChanged, this, &CSystemConfig::onEnableDst);
}

void CSystemConfig::onEnableDst(int state)
{
    // Runs when the box changes state. Loading a value the box already shows sends no signal,
    // which is why loaded sets the button as well.
    toolButtonDSTSetting->setEnabled(state == Qt::Checked);
}

void CSystemConfig::prepare()
{
    qCDebug(lcClientConfig, "updateSystemConfig");
    const tagOlvar_GeneralConfig& g = record();
    // The row is hidden when the device has no time zone support, and also when it supports NTP.
    setRowVisible(comboBoxTimeZone, g.bSupportTimeZone && !g.bSupportNTP);
    // The lists are emptied first, or a second run would add every entry again.
    comboBoxLanguage->clear();
    // The count comes from the device, so it is clamped to the array: a negative count gives no
    // rows and one too large stops at the last slot.
    const int languages =
        std::clamp(g.stLanguage.nLangNum, 0, static_cast<int>(std::size(g.stLanguage.vLanguageName)));
    for (int i = 0; i < languages; ++i) {
        // A name may fill its slot with no terminating zero, so the length search stops at the
        // slot's size.
        const QByteArray name(
            g.stLanguage.vLanguageName[i],
            static_cast<int>(qstrnlen(g.stLanguage.vLanguageName[i], sizeof g.stLanguage.vLanguageName[i])));
        // A name missing from the client's table gives -1 and is skipped, so a row's position may
        // differ from the device's own index.
        const int number = DeviceLanguageNumber(name);
        if (number >= 0)
            comboBoxLanguage->addItem(tr(DeviceLanguageName(number)), number);
    }
    comboBoxVideoStandard->clear();
    const int standards = std::clamp(g.stVstd.nVstdNum, 0, static_cast<int>(std::size(g.stVstd.vVstdName)));
    // Unlike the languages, each standard gets a row, so row numbers match the device's indexes.
    for (int i = 0; i < standards; ++i)
        comboBoxVideoStandard->addItem(tr(qPrintable(ReadFixedText(g.stVstd.vVstdName[i]))));
}

void CSystemConfig::loaded()
{
    const tagOlvar_GeneralConfig& g = record();
    const tagOlvar_NormalConfig& n = g.stConfigNormal;
    // The record counts minutes west of UTC and the list holds zone numbers: -330 becomes 530. A
    // zone not in the list gives index -1 and the selection stays as it was.
    const int zoneIndex = comboBoxTimeZone->findData(ZoneOfMinutesWest(g.stTimeZone.minuteswest));
    if (zoneIndex >= 0)
        comboBoxTimeZone->setCurrentIndex(zoneIndex);
    // A failed load leaves the box disabled, and the setting with it.
    toolButtonDSTSetting->setEnabled(n.iDSTRule != 0 && checkBoxDST->isEnabledTo(this));
    // Qt's date and time editors ignore invalid values, so a record with month 0 leaves the
    // previous date showing.
    dateEditDate->setDate(QDate(n.sysTime.year, n.sysTime.month, n.sysTime.day));
    timeEditTime->setTime(QTime(n.sysTime.hour, n.sysTime.minute, n.sysTime.second, 0));
    // If the device's language was not listed, the box keeps its current row; store leaves the
    // record's number alone unless the operator edits the box.
    const int languageIndex = comboBoxLanguage->findData(n.iLanguage);
    if (languageIndex >= 0)
        comboBoxLanguage->setCurrentIndex(languageIndex);
}

void CSystemConfig::store()
{
    // Only what the operator changed is written; every other field goes back as the device gave it.
    tagOlvar_GeneralConfig& g = record();
    tagOlvar_NormalConfig& n = g.stConfigNormal;
    if (isEdited(comboBoxTimeZone))
        g.stTimeZone.minuteswest = MinutesWestOfZone(comboBoxTimeZone->currentData().toInt());
    // Date and time form one moment, so an edit to either writes all six parts from the two
    // editors.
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
    if (isEdited(comboBoxLanguage))
        n.iLanguage = comboBoxLanguage->currentData().toInt();
}

void CSystemConfig::onApply()
{
    onSaveConfig();
}

void CSystemConfig::onOK()
{
    // The save runs inside passes, and the page is left when that returns true; otherwise the
    // operator stays on the form.
    if (CFieldRanges::passes([this] { onSaveConfig(); }))
        emit returnToMainPanel();
}

// Changes the record held by the page and does not save it to the device itself.
void CSystemConfig::onBtnDstSetting()
{
    tagOlvar_NormalConfig& n = record().stConfigNormal;
    // Both points take the year of the device clock in the record, not the one in the date editor,
    // and must have it before the dialog is given them.
    n.dDSTEnd.iYear = n.sysTime.year;
    n.dDSTStart.iYear = n.sysTime.year;
    CDSTSettingDlg dialog(nullptr);
    dialog.initWithDst(&n.dDSTStart, &n.dDSTEnd);
    // The dialog works on copies, so cancelling leaves the months, weeks, dates and times in the
    // record as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.onSaveConfig();
    dialog.getDst(&n.dDSTStart, &n.dDSTEnd);
}
