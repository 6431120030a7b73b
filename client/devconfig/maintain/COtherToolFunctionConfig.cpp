/*
 * Runs a device's upkeep page: firmware upgrade from a file or online, automatic reboot and file
 * deletion, and moving the whole configuration to or from a file. A reply to the page's load
 * passes through onUpdateConfig, which fills the controls; onSaveConfig copies edited ones back
 * into the record. Upgrades leave by the startUpgrade signal with a pointer into a member buffer.
 * Export and import talk to CGlobalLogic directly and end in their own result slots; they share
 * one transfer buffer, so starting either wipes what the other left there. An export needs its
 * folder remembered until the reply comes.
 */
#include "devconfig/maintain/COtherToolFunctionConfig.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "core/FailureText.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigSystem.h>
#include <OlvarConfigTypes.h>
#include <OlvarRemoteConfigDefine.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr int kMaxPathChars = 256;
// The engine carries the path zero-terminated in a 256-byte field.
constexpr int kMaxPathBytes = 255;
// Bounds the transfer both ways: the bytes an export writes from pConfigBuf and the bytes an
// import reads into it.
constexpr int kConfigBytes = 65536;
// Shared by the field's validator and the clamp in onDaysAgoChanged, so the two agree on the upper
// end.
constexpr int kMostDays = 255;

QToolButton* Button(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(QStringLiteral("NormalControlButton"));
    button->setMinimumSize(80, 32);
    return button;
}

template <typename T> T* Named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* OtherToolFunctionConfigText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = Named<QLabel>(parent, name);
    label->setText(text);
    return label;
}

// The device's version names the export file; only plain characters keep it inside the folder.
QString FileNamePart(const QString& text)
{
    QString part = text;
    // The slash goes first, then pairs of dots: "V4.02/R11..b" becomes "V4.02_R11..b" and then
    // "V4.02_R11__b". Single dots survive, so version numbers stay readable.
    part.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return part.replace(QStringLiteral(".."), QStringLiteral("__"));
}
} // namespace

// Builds the three groups and the button row. The two large records live on the heap for the
// page's lifetime, because their addresses are handed to calls and signals.
COtherToolFunctionConfig::COtherToolFunctionConfig(QWidget* parent)
    : CConfigPage(parent), m_cloudUpgradeVersion(std::make_unique<tagOlvar_CloudUpgradeVersion>()),
      m_ImportAndExportConfig(std::make_unique<tagOlvar_DeviceImportAndExportConfig>())
{
    setObjectName(QStringLiteral("DeviceConfigWidget_COtherToolFunctionConfig"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(40, 30, 40, 30);
    page->setSpacing(14);

    groupBoxUpgrade = new QGroupBox(tr("Upgrade"), this);
    groupBoxUpgrade->setObjectName(QStringLiteral("ButtonPanelGroup"));
    auto* upgrade = new QGridLayout(groupBoxUpgrade);
    QLabel* localLabel =
        OtherToolFunctionConfigText(groupBoxUpgrade, "labelLocalUpgrade", tr("Local Upgrade:"));
    QLabel* fileLabel = OtherToolFunctionConfigText(groupBoxUpgrade, "labelFileName", tr("File Name"));
    lineEditFilePath = Named<QLineEdit>(groupBoxUpgrade, "lineEditFilePath");
    QToolButton* browse = Button(groupBoxUpgrade, tr("Browse"));
    QToolButton* localUpgrade = Button(groupBoxUpgrade, tr("Upgrade"));
    // Kept as a set so that onUpdateConfig can show or hide the whole local row in one loop.
    m_localUpgrade = {localLabel, fileLabel, lineEditFilePath, browse, localUpgrade};
    upgrade->addWidget(localLabel, 0, 0);
    upgrade->addWidget(fileLabel, 0, 1);
    upgrade->addWidget(lineEditFilePath, 0, 2);
    upgrade->addWidget(browse, 0, 3);
    upgrade->addWidget(localUpgrade, 0, 4);
    labelUpgradeOnlineUpgrade =
        OtherToolFunctionConfigText(groupBoxUpgrade, "labelUpgradeOnlineUpgrade", tr("Online Upgrade:"));
    labelOnlineUpgradeVersion =
        OtherToolFunctionConfigText(groupBoxUpgrade, "labelOnlineUpgradeVersion", QString());
    toolButtonOnlineUpgrade = Button(groupBoxUpgrade, tr("Upgrade"));
    upgrade->addWidget(labelUpgradeOnlineUpgrade, 1, 0);
    upgrade->addWidget(labelOnlineUpgradeVersion, 1, 1, 1, 3);
    upgrade->addWidget(toolButtonOnlineUpgrade, 1, 4);
    upgrade->setColumnStretch(2, 1);
    page->addWidget(groupBoxUpgrade);

    auto* maintenance = new QGroupBox(tr("Auto Maintenance"), this);
    maintenance->setObjectName(QStringLiteral("ButtonPanelGroup"));
    auto* auto_ = new QGridLayout(maintenance);
    comboBoxAutoReboot = Named<QComboBox>(maintenance, "comboBoxAutoReboot");
    // The position in this list is the stored day: 0 is never, 1 every day, 2 Sunday, up to 8 for
    // Saturday. Reordering the texts would change what gets saved.
    comboBoxAutoReboot->addItems({tr("Never"), tr("Everyday"), tr("Sunday"), tr("Monday"), tr("Tuesday"),
                                  tr("Wednesday"), tr("Thursday"), tr("Friday"), tr("Saturday")});
    labelAt = OtherToolFunctionConfigText(maintenance, "labelAt", tr("At"));
    comboBoxAtTime = Named<QComboBox>(maintenance, "comboBoxAtTime");
    // The position equals the hour, so item 7 reads "07:00" and is stored as 7.
    for (int hour = 0; hour < 24; ++hour)
        comboBoxAtTime->addItem(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    comboBoxAutoDelete = Named<QComboBox>(maintenance, "comboBoxAutoDelete");
    comboBoxAutoDelete->addItems({tr("Never Delete"), tr("Delete After")});
    lineEditDaysAgo = Named<QLineEdit>(maintenance, "lineEditDaysAgo");
    lineEditDaysAgo->setValidator(new QIntValidator(0, kMostDays, lineEditDaysAgo));
    labelDaysAgo = OtherToolFunctionConfigText(maintenance, "labelDaysAgo", tr("Days Ago"));
    labelOnlineUpgrade = OtherToolFunctionConfigText(maintenance, "labelOnlineUpgrade", tr("Online Upgrade"));
    checkBoxAutoUpgrade = Named<QCheckBox>(maintenance, "checkBoxAutoUpgrade");
    checkBoxAutoUpgrade->setText(tr("Auto Upgrade"));
    auto_->addWidget(OtherToolFunctionConfigText(maintenance, "labelAutoReboot", tr("Auto Reboot")), 0, 0);
    auto_->addWidget(comboBoxAutoReboot, 0, 1);
    auto_->addWidget(labelAt, 0, 2);
    auto_->addWidget(comboBoxAtTime, 0, 3);
    auto_->addWidget(OtherToolFunctionConfigText(maintenance, "labelAutoDelete", tr("Auto Delete")), 1, 0);
    auto_->addWidget(comboBoxAutoDelete, 1, 1);
    auto_->addWidget(lineEditDaysAgo, 1, 2);
    auto_->addWidget(labelDaysAgo, 1, 3);
    auto_->addWidget(labelOnlineUpgrade, 2, 0);
    auto_->addWidget(checkBoxAutoUpgrade, 2, 1);
    auto_->setColumnStretch(4, 1);
    page->addWidget(maintenance);

    auto* transfer = new QGroupBox(tr("Import and Export"), this);
    transfer->setObjectName(QStringLiteral("ButtonPanelGroup"));
    auto* transferRow = new QHBoxLayout(transfer);
    QToolButton* importConfig = Button(transfer, tr("Import Config"));
    QToolButton* exportConfig = Button(transfer, tr("Export Config"));
    importConfig->setMinimumWidth(120);
    exportConfig->setMinimumWidth(120);
    transferRow->addWidget(importConfig);
    transferRow->addWidget(exportConfig);
    transferRow->addStretch();
    page->addWidget(transfer);
    page->addStretch();

    QToolButton* ok = Button(this, tr("OK"));
    toolButtonCancel = Button(this, tr("Cancel"));
    PinPageButtons(this, {ok, toolButtonCancel});

    // The signals are connected after the lists are filled. Adding the first item to an empty
    // combo box changes its index, which would otherwise run the slots while the page is still
    // being built.
    connect(browse, &QToolButton::clicked, this, &COtherToolFunctionConfig::onBtnLocalUpgradeBrowse);
    connect(localUpgrade, &QToolButton::clicked, this, &COtherToolFunctionConfig::onBtnLocalUpgradeUpgrade);
    connect(toolButtonOnlineUpgrade, &QToolButton::clicked, this,
            &COtherToolFunctionConfig::onBtnOnlineUpgradeUpgrade);
    connect(comboBoxAutoReboot, &QComboBox::currentIndexChanged, this,
            &COtherToolFunctionConfig::onAutoRebootDayChanged);
    connect(comboBoxAutoDelete, &QComboBox::currentIndexChanged, this,
            &COtherToolFunctionConfig::onAutoDeleteChanged);
    connect(lineEditDaysAgo, &QLineEdit::textChanged, this, &COtherToolFunctionConfig::onDaysAgoChanged);
    connect(importConfig, &QToolButton::clicked, this, &COtherToolFunctionConfig::onBtnImportConfig);
    connect(exportConfig, &QToolButton::clicked, this, &COtherToolFunctionConfig::onBtnExportConfig);
    connect(ok, &QToolButton::clicked, this, &COtherToolFunctionConfig::onOK);
    connect(toolButtonCancel, &QToolButton::clicked, this, &COtherToolFunctionConfig::returnToMainPanel);
}

COtherToolFunctionConfig::~COtherToolFunctionConfig() = default;

void COtherToolFunctionConfig::onEnableAllControl(bool enable)
{
    // Cancel is left out, so the operator can still leave the page when the configuration failed
    // to load.
    enableAllControlsBut(toolButtonCancel, enable);
}

// Takes only replies meant for this page's type, device and channel. A failed one disables the
// controls but still runs through the filling below. The base handler is called last, once the
// controls show the record's values.
void COtherToolFunctionConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    lineEditFilePath->clear();
    const tagOlvar_UpgradeConfig& upgrade = record().stUpgradeConfig;
    // One particular firmware, known by its hardware text together with its exact build day, gets
    // no upgrade controls; all the conditions must hold.
    const bool oldFirmware = ReadFixedText(upgrade.sHardWare).contains(QLatin1String("HI3518E_72K04R_T18")) &&
                             upgrade.tmBuildTime.year == 2014 && upgrade.tmBuildTime.month == 9 &&
                             upgrade.tmBuildTime.day == 26;
    for (QWidget* widget : m_localUpgrade)
        widget->setVisible(!oldFirmware);
    showOnlineRow();
    // Hiding the group also covers the online row, whatever showOnlineRow has just made visible
    // inside it.
    groupBoxUpgrade->setVisible(!oldFirmware);

    const tagOlvar_AutoMaintainConfigInfo& info = record().stAutoMaintainConfigInfo;
    const tagOlvar_AutoMaintainConfig& maintain = info.stAutoMaintainConfig;
    // QComboBox emits currentIndexChanged only on a real change. Clearing to -1 first makes the
    // slots run even if the new record holds the same values as the last one, so the dependent
    // fields are shown or hidden afresh; the slots ignore the -1 itself.
    for (QComboBox* combo : {comboBoxAutoReboot, comboBoxAtTime, comboBoxAutoDelete})
        combo->setCurrentIndex(-1);
    // A stored day past the end of the list leaves the box blank instead of showing a wrong day.
    // The hour is treated the same way.
    comboBoxAutoReboot->setCurrentIndex(
        maintain.iAutoRebootDay < comboBoxAutoReboot->count() ? maintain.iAutoRebootDay : -1);
    comboBoxAtTime->setCurrentIndex(
        maintain.iAutoRebootHour < comboBoxAtTime->count() ? maintain.iAutoRebootHour : -1);
    // Zero days stands for never deleting. A stored 7 selects "Delete After" with 7 in the field;
    // a stored 0 selects "Never Delete" and puts 1 in the field as a starting value.
    comboBoxAutoDelete->setCurrentIndex(maintain.iAutoDeleteFilesDays > 0 ? 1 : 0);
    lineEditDaysAgo->setText(
        QString::number(maintain.iAutoDeleteFilesDays > 0 ? maintain.iAutoDeleteFilesDays : 1));
    // The row appears only if the device both supports the setting and has it enabled.
    // onSaveConfig relies on this visibility when it decides whether to write the choice.
    const bool autoUpgrade = info.bSupportCloudUpgradeConfig != 0 && info.stOnlineUpgradeConfig.cEnable != 0;
    labelOnlineUpgrade->setVisible(autoUpgrade);
    checkBoxAutoUpgrade->setVisible(autoUpgrade);
    checkBoxAutoUpgrade->setChecked(autoUpgrade && info.stOnlineUpgradeConfig.cAutoCheck != 0);
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// Settles the online row from the upgrade record: hidden without support, a failure text when the
// check gave no result, or the offered version with its button when it is newer than the running
// build.
void COtherToolFunctionConfig::showOnlineRow()
{
    const tagOlvar_UpgradeConfig& upgrade = record().stUpgradeConfig;
    const bool supported = upgrade.bSupportCloudUpgradeConfig != 0;
    labelUpgradeOnlineUpgrade->setVisible(supported);
    labelOnlineUpgradeVersion->setVisible(supported);
    // Hidden up front so that each early return leaves no upgrade button behind; only the
    // newer-version branch shows it again.
    toolButtonOnlineUpgrade->setVisible(false);
    if (!supported)
        return;
    if (upgrade.nGetConfigResult < 1) {
        labelOnlineUpgradeVersion->setText(tr("Online check failed"));
        return;
    }
    const tagOlvar_CloudUpgradeVersion& first = upgrade.stCloudUpgradeList.versions[0];
    // Zero padding makes plain byte order match date order, provided the offered date has the same
    // form. Month 03 sorts before month 10, whereas an unpadded 3 would sort after it.
    const QByteArray built = QString::asprintf("%04d-%02d-%02d", upgrade.tmBuildTime.year,
                                               upgrade.tmBuildTime.month, upgrade.tmBuildTime.day)
                                 .toLatin1();
    // The length is bounded by the field, so a date that fills it without a terminating zero is
    // not read past its end.
    const QByteArray offered(first.date, static_cast<int>(qstrnlen(first.date, sizeof first.date)));
    if (upgrade.stCloudUpgradeList.num > 0 && offered > built) {
        const QString name = ReadFixedText(first.name);
        // Shows the name from its version on: "ABC_V4.02" gives "V4.02", as the search finds the
        // underscore and the text starts one after it. A name without "_V" is shown whole.
        const int at = static_cast<int>(name.indexOf(QLatin1String("_V")));
        labelOnlineUpgradeVersion->setText(at >= 0 ? name.mid(at + 1) : name);
        toolButtonOnlineUpgrade->setVisible(true);
        return;
    }
    labelOnlineUpgradeVersion->setText(tr("Checking the online version"));
}

// The hour means nothing when rebooting is set to never, so it hides at index 0. A negative index
// comes from the reset during loading and changes nothing.
void COtherToolFunctionConfig::onAutoRebootDayChanged(int index)
{
    if (index < 0)
        return;
    labelAt->setVisible(index != 0);
    comboBoxAtTime->setVisible(index != 0);
}

// The day count belongs only to "Delete After", index 1.
void COtherToolFunctionConfig::onAutoDeleteChanged(int index)
{
    if (index < 0)
        return;
    lineEditDaysAgo->setVisible(index == 1);
    labelDaysAgo->setVisible(index == 1);
}

// Holds the field between 1 and 255 as it changes: 300 turns into 255, while 0 or an emptied field
// turns into 1, since toInt gives 0 for text that is no number. Calling setText enters this slot
// once more, with a value in range, and it ends there.
void COtherToolFunctionConfig::onDaysAgoChanged(const QString& text)
{
    const int days = text.toInt();
    if (days > kMostDays)
        lineEditDaysAgo->setText(QString::number(kMostDays));
    else if (days < 1)
        lineEditDaysAgo->setText(QStringLiteral("1"));
}

// Copies edited controls into the record before the base class saves it. Untouched ones are
// skipped, so a stored value that could not be shown, and left its box blank, is not overwritten
// by -1.
void COtherToolFunctionConfig::onSaveConfig()
{
    tagOlvar_AutoMaintainConfigInfo& info = record().stAutoMaintainConfigInfo;
    tagOlvar_AutoMaintainConfig& maintain = info.stAutoMaintainConfig;
    if (isEdited(comboBoxAutoReboot))
        maintain.iAutoRebootDay = comboBoxAutoReboot->currentIndex();
    if (isEdited(comboBoxAtTime))
        maintain.iAutoRebootHour = comboBoxAtTime->currentIndex();
    // Two controls make up one stored number, so an edit to either recomputes it: "Delete After"
    // with 30 stores 30, and "Never Delete" stores 0 whatever the field holds.
    if (isEdited(comboBoxAutoDelete) || isEdited(lineEditDaysAgo))
        maintain.iAutoDeleteFilesDays =
            comboBoxAutoDelete->currentIndex() != 0 ? lineEditDaysAgo->text().toInt() : 0;
    // isVisibleTo asks whether the box would show if the page did. Plain isVisible would be false
    // on a hidden page and would drop the edit.
    if (checkBoxAutoUpgrade->isVisibleTo(this) && isEdited(checkBoxAutoUpgrade))
        info.stOnlineUpgradeConfig.cAutoCheck = checkBoxAutoUpgrade->isChecked() ? 1 : 0;
    CConfigPageBase::onSaveConfig();
}

// Leaves the page right after asking for the save, without waiting for its outcome.
void COtherToolFunctionConfig::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}

void COtherToolFunctionConfig::onApply()
{
    onSaveConfig();
}

// The common gate for browsed and typed paths; on refusal the field keeps its old text. Both
// counts are checked because they differ: 100 Chinese characters are 100 units in a QString but
// 300 bytes in UTF-8, so they pass the first limit and fail the second.
bool COtherToolFunctionConfig::setUpgradeFile(const QString& path)
{
    if (path.size() > kMaxPathChars || path.toUtf8().size() > kMaxPathBytes) {
        FancyMessageBox::showMessage(tr("The upgrade file path is too long"));
        return false;
    }
    lineEditFilePath->setText(path);
    return true;
}

void COtherToolFunctionConfig::onBtnLocalUpgradeBrowse()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Upgrade File"), QStringLiteral("/"),
                                                      QStringLiteral("*zip *.bin"));
    // The dialog returns an empty path when cancelled, and the earlier choice then stays.
    if (!path.isEmpty())
        setUpgradeFile(path);
}

void COtherToolFunctionConfig::onBtnLocalUpgradeUpgrade()
{
    const QString path = lineEditFilePath->text();
    if (path.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select an upgrade file"));
        return;
    }
    // Typed paths meet the same limit as chosen ones.
    if (!setUpgradeFile(path))
        return;
    // Held in a member because the signal carries only a raw pointer; the bytes of a local would
    // be gone once this method returns. The next local upgrade replaces them.
    m_upgradePath = path.toUtf8();
    // The engine checks the file against this size before it sends anything.
    const qint64 size = QFileInfo(path).size();
    // The signal takes an int, so a size that does not fit is sent as 0 rather than wrapped; a 3
    // GiB file is such a case. A missing file also gives 0.
    emit startUpgrade(m_upgradePath.data(), size > 0 && size <= INT_MAX ? static_cast<int>(size) : 0,
                      UpgradeType_LocalUpgrade);
    emit returnToMainPanel();
}

void COtherToolFunctionConfig::onBtnOnlineUpgradeUpgrade()
{
    *m_cloudUpgradeVersion = record().stUpgradeConfig.stCloudUpgradeList.versions[0];
    // The member holds a copy of the first listed version, the same entry showOnlineRow compared
    // and displayed. Being a copy, it does not change if the page's record is loaded again while
    // the pointer is in use.
    emit startUpgrade(reinterpret_cast<char*>(m_cloudUpgradeVersion.get()),
                      sizeof(tagOlvar_CloudUpgradeVersion), UpgradeType_OnlineUpgrade);
    emit returnToMainPanel();
}

void COtherToolFunctionConfig::onBtnExportConfig()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Config File"),
                                                             QStringLiteral("/"), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        exportConfig(folder);
}

// Only starts the export: it asks the device for its configuration, and onUpdateExportDeviceConfig
// writes the file when the answer arrives.
void COtherToolFunctionConfig::exportConfig(const QString& folder)
{
    // Stored before the request, since the reply slot ignores answers while no folder is known.
    m_strExportFileName = folder;
    *m_ImportAndExportConfig = tagOlvar_DeviceImportAndExportConfig{};
    CGlobalLogic::Instance()->getDeviceConfig(bound().lDeviceID, bound().nChannelNo,
                                              DeviceConfig_ImportAndExportDeviceConfig,
                                              reinterpret_cast<char*>(m_ImportAndExportConfig.get()),
                                              sizeof(tagOlvar_DeviceImportAndExportConfig), -1);
}

void COtherToolFunctionConfig::onUpdateExportDeviceConfig(long device, int channel, int type, char* config,
                                                          int result)
{
    // Lets through only a successful export answer for this page's device and channel. The null
    // and folder checks guard the uses of both further down.
    if (result <= 0 || type != DeviceConfig_ImportAndExportDeviceConfig || device != bound().lDeviceID ||
        channel != bound().nChannelNo || config == nullptr || m_strExportFileName.isEmpty())
        return;
    const auto* record = reinterpret_cast<const tagOlvar_DeviceImportAndExportConfig*>(config);
    // The time goes down to the minute, so two exports of the same version into one folder within
    // a minute share a name, and the later one replaces the earlier.
    const QString name =
        QStringLiteral("Cfg_") + FileNamePart(ReadFixedText(record->sVersion)) + QLatin1Char('_') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral("_.cfg");
    const QString path = m_strExportFileName + QLatin1Char('/') + name;
    // A half-written file never takes the place of a good one.
    QSaveFile file(path);
    // The length is the one the reply states, so it is capped before the write: 70000 would be cut
    // to 65536 bytes.
    const qint64 length = std::min<qint64>(record->dwLen, kConfigBytes);
    // The order counts: commit runs only after every byte was accepted. On an earlier return the
    // QSaveFile is destroyed uncommitted and an existing file of that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(record->pConfigBuf, length) != length ||
        !file.commit())
        return;
    // Set only after the commit, so it names a file that was completely written.
    m_lastExport = path;
    FancyMessageBox::showMessage(tr("Configuration exported"));
}

void COtherToolFunctionConfig::onBtnImportConfig()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import Config File"), QStringLiteral("/"), tr("Cfg (*.cfg)"));
    if (!path.isEmpty())
        importConfig(path);
}

void COtherToolFunctionConfig::importConfig(const QString& path)
{
    // Only a whole export of ours goes to the device; a cut or foreign file could leave it half configured.
    const QFileInfo info(path);
    QFile file(path);
    // The suffix may be in either case, and the size must be 1 to 65536 bytes, so that the content
    // fits the buffer. Opening comes last and is tried only on a file that passed the rest.
    if (!info.isFile() || info.suffix().compare(QLatin1String("cfg"), Qt::CaseInsensitive) != 0 ||
        info.size() < 1 || info.size() > kConfigBytes || !file.open(QIODevice::ReadOnly)) {
        FancyMessageBox::showMessage(tr("Could not import the configuration"));
        return;
    }
    *m_ImportAndExportConfig = tagOlvar_DeviceImportAndExportConfig{};
    const qint64 read = file.read(m_ImportAndExportConfig->pConfigBuf, kConfigBytes);
    // A read error gives -1, and a file that shrank or grew since its size was taken gives another
    // count; either way nothing is sent.
    if (read != info.size()) {
        FancyMessageBox::showMessage(tr("Could not import the configuration"));
        return;
    }
    // Tells how much of the fixed-size buffer is configuration; the rest stays zero from the reset
    // above.
    m_ImportAndExportConfig->dwLen = static_cast<uint32_t>(read);
    CGlobalLogic::Instance()->saveDeviceConfig(
        bound().lDeviceID, bound().nChannelNo, DeviceConfig_ImportAndExportDeviceConfig,
        reinterpret_cast<char*>(m_ImportAndExportConfig.get()), sizeof(tagOlvar_DeviceImportAndExportConfig));
}

// Reports the outcome of an import and ignores results of other types. A result asking for a
// reboot counts as success, even though its name calls it an error, so it is excluded from the
// failure test.
void COtherToolFunctionConfig::onUpdateDeviceImportConfigResult(long device, int, int type, int result)
{
    if (type != DeviceConfig_ImportAndExportDeviceConfig)
        return;
    if (result <= 0 && result != OLVAR_CLIENT_ERROR_NEED_REBOOT) {
        FancyMessageBox::showMessage(FailureText(tr("Could not import the configuration"), result));
        return;
    }
    FancyMessageBox::showMessage(tr("Configuration imported"));
    // The message comes before the reboot request, and the page is left afterwards because the
    // device is about to restart.
    if (result == OLVAR_CLIENT_ERROR_NEED_REBOOT) {
        CGlobalLogic::Instance()->rebootDevice(device);
        emit returnToMainPanel();
    }
}
