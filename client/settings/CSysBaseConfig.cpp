/*
 * Edits the general settings of the client: log and alarm retention, language, fluency, auto
 * capture, log-on behaviour and the picture and download folders. The constructor builds the form,
 * fills the lists and connects the slots, and each show event then loads the current values. Those
 * come from the logged-in user's settings file, from CMainIni and from CGlobalLogic, and onApply
 * sends them back the same ways. The slots of the check boxes keep auto start, auto login and the
 * remembered password consistent, and they also run while values are being loaded. A changed
 * language ends in a request to restart.
 */
#include "settings/CSysBaseConfig.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FixedText.h"
#include "core/CAutoCapture.h"
#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "core/LoginPassword.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"
#include "kit/IPageHost.h"
#include "settings/CAutoStartEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

namespace {
// The lower limit is used twice, by the validator of the field and again by onApply.
constexpr int kMinCaptureSeconds = 30;
constexpr int kMaxCaptureSeconds = 6000;
constexpr int kDefaultCaptureSeconds = 60;
constexpr int kDefaultFluency = 4;
constexpr int kMaxDownloadPathLength = 170;
constexpr int kRefusalWidth = 320;
// The order must match the "30 days", "60 days" and "90 days" items that the constructor adds,
// because a value is found by its position in the list.
const int kLogDays[] = {30, 60, 90};
// The list items are made from this table, so a new count needs no other change.
const int kAlarmCounts[] = {30000, 60000, 90000};

// Returns a copy. The structure is zeroed first, so its texts read as empty if the call fills
// nothing in.
Olvar_UserInfo sysBaseConfigLoggedInUser()
{
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    return user;
}

// Callers must test the result for being empty before they open it as a settings file.
QString userFileOf(const Olvar_UserInfo& user)
{
    return CMainIni::userFileOf(ReadFixedText(user.name));
}

// Index of the value in the table, 0 (the first entry) for any other value.
template <std::size_t N> int indexOf(const int (&table)[N], int value)
{
    // For example, 60 in kLogDays gives 1, while a missing setting reads as 0, is not found and so
    // selects "30 days".
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == value)
            return static_cast<int>(i);
    }
    return 0;
}

// The reverse of indexOf. An index of -1, which a combo box reports when nothing is selected,
// gives the first entry; the sign is tested before the cast, which would turn -1 into a huge
// number.
template <std::size_t N> int valueAt(const int (&table)[N], int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : table[0];
}

QToolButton* baseConfigButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setMinimumSize(80, 25);
    return button;
}

// Returns an empty string when the dialog is cancelled, and the callers then keep the old path.
// The dialog starts in /home if no folder is set yet.
QString chooseFolder(QWidget* parent, const QString& current)
{
    return QFileDialog::getExistingDirectory(parent, CSysBaseConfig::tr("Open Directory"),
                                             current.isEmpty() ? QStringLiteral("/home") : current,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
} // namespace

CSysBaseConfig::CSysBaseConfig(QWidget* parent) : QWidget(parent)
{
    // Language names that catalogues may translate.
    (void)tr("SimpChinese");
    (void)tr("Russian");
    (void)tr("TradChinese");
    (void)tr("Portugues(Br)");
    // Has to come first, since everything below works on the widgets it creates.
    buildForm();

    comboBoxLogRetentionTime->addItem(QIcon(), tr("30 days"));
    comboBoxLogRetentionTime->addItem(QIcon(), tr("60 days"));
    comboBoxLogRetentionTime->addItem(QIcon(), tr("90 days"));
    for (const int count : kAlarmCounts)
        comboBoxAlarmInfoNum->addItem(QIcon(), QString::number(count));
    static const char* const fluency[] = {QT_TR_NOOP("Most Fluency"),  QT_TR_NOOP("More Fluency"),
                                          QT_TR_NOOP("Fluency"),       QT_TR_NOOP("Middle"),
                                          QT_TR_NOOP("Real Time"),     QT_TR_NOOP("More Real Time"),
                                          QT_TR_NOOP("Most Real Time")};
    // The level is kept as item data, because it is one more than the position: level 4, the
    // default, is "Middle" at position 3. Code that reads or selects a level therefore goes
    // through currentData and findData.
    for (int level = 1; level <= 7; ++level)
        comboBoxFluencyLevel->addItem(QIcon(), tr(fluency[level - 1]), level);

    bool hasEnglish = false;
    const QDir folder(CKorviPaths::ResourcePath(QStringLiteral("translations")));
    for (const QString& file : folder.entryList(QDir::Files, QDir::Unsorted)) {
        // The toolkit's own catalogues are not languages of their own.
        if (file.contains(QLatin1String("_Qt")) || !file.contains(QLatin1String(".qm")))
            continue;
        // The file name without its ending is the language's identity: Russian.qm gives the item
        // data "Russian", which is what gets stored, while the shown text is its translation.
        const QString base = QString(file).remove(QStringLiteral(".qm"));
        comboBoxLanguage->addItem(QIcon(), tr(base.toUtf8().constData()), base);
        hasEnglish = hasEnglish || base == QLatin1String("English");
    }
    // A validator still lets an unfinished number such as 5 stand while it is being typed, and it
    // does not check text set by code. That is why onApply tests the lower limit itself.
    lineEditAutoCapture->setValidator(
        new QIntValidator(kMinCaptureSeconds, kMaxCaptureSeconds, lineEditAutoCapture));
    // English gets an entry even without a catalogue, so the list is never empty.
    if (!hasEnglish)
        comboBoxLanguage->addItem(QIcon(), tr("English"), QStringLiteral("English"));

    // This replaces the object names that buildForm gave the two browse buttons, so they can no
    // longer be found under those.
    for (QToolButton* button :
         {toolButtonApply, toolButtonDefault, toolButtonBrowse, toolButtonDownloadBrowse})
        button->setObjectName(QStringLiteral("CommonToolButton"));

    connect(toolButtonApply, &QToolButton::clicked, this, &CSysBaseConfig::onApply);
    connect(toolButtonDefault, &QToolButton::clicked, this, &CSysBaseConfig::onSettingDefault);
    connect(toolButtonBrowse, &QToolButton::clicked, this, &CSysBaseConfig::onOpenFilePath);
    connect(toolButtonDownloadBrowse, &QToolButton::clicked, this, &CSysBaseConfig::onOpenDownloadFilePath);
    connect(toolButtonShowWizard, &QToolButton::clicked, this, &CSysBaseConfig::onShowWizard);
    // The connections exist before the first loading, so loadControls sets these slots off
    // whenever it changes a box.
    connect(checkBoxRememberPassword, &QCheckBox::stateChanged, this,
            &CSysBaseConfig::onCheckRememberPswStateChanged);
    connect(checkBoxAutoLogin, &QCheckBox::stateChanged, this, &CSysBaseConfig::onCheckAutoLoginStateChanged);
    connect(checkBoxAutoStartApp, &QCheckBox::stateChanged, this,
            &CSysBaseConfig::onCheckAutoStartAppStateChanged);
    connect(checkBoxAutoCapture, &QCheckBox::stateChanged, this, &CSysBaseConfig::onAutoCaptureStateChanged);
    connect(this, &CSysBaseConfig::sig_autoCapture, CAutoCapture::Instance(), &CAutoCapture::onAutoCapture);

    toolButtonShowWizard->hide();
    // Decided once, when the page is built. The hidden box still takes part in loading and
    // applying.
    if (CMainIni::currentUser().accountType != 0)
        checkBoxShowWizard->hide();
}

// Stacks four blocks in the outer grid: lists in row 0, check boxes in row 1, folders in row 2 and
// buttons in row 3, with row 4 taking the spare height. It only creates and places the widgets;
// the constructor fills and connects them.
void CSysBaseConfig::buildForm()
{
    setWindowTitle(QStringLiteral("CSysBaseConfig"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_6"));
    outer->setSpacing(10);
    outer->setContentsMargins(20, 20, 20, 20);

    auto* combos = new QGridLayout;
    combos->setObjectName(QStringLiteral("gridLayout_3"));
    combos->setSpacing(10);
    // Adds one labelled list per row and returns it, so that the caller can keep it in a member.
    // It captures by reference and is used only while this method runs.
    const auto addCombo = [&](int row, const char* labelName, const QString& text, const char* name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->setMinimumWidth(120);
        combo->setMaximumWidth(150);
        combos->addWidget(label, row, 0);
        combos->addWidget(combo, row, 1);
        return combo;
    };
    comboBoxLogRetentionTime =
        addCombo(0, "labelLogRetentionTime", tr("Keep Logs For"), "comboBoxLogRetentionTime");
    comboBoxAlarmInfoNum =
        addCombo(1, "labelAlarmInfoNum", tr("Alarm messages kept"), "comboBoxAlarmInfoNum");
    comboBoxLanguage = addCombo(2, "label_2", tr("Language"), "comboBoxLanguage");
    comboBoxFluencyLevel = addCombo(3, "labelFluencyLevel", tr("Fluency Level"), "comboBoxFluencyLevel");
    checkBoxAutoCapture = new QCheckBox(tr("Auto capture"), this);
    checkBoxAutoCapture->setObjectName(QStringLiteral("checkBoxAutoCapture"));
    lineEditAutoCapture = new QLineEdit(this);
    lineEditAutoCapture->setObjectName(QStringLiteral("lineEditAutoCapture"));
    lineEditAutoCapture->setMaximumSize(90, 20);
    auto* unit = new QLabel(tr("second"), this);
    unit->setObjectName(QStringLiteral("labelCaptureTime"));
    auto* captureRow = new QHBoxLayout;
    captureRow->addWidget(lineEditAutoCapture);
    captureRow->addWidget(unit);
    captureRow->addStretch();
    combos->addWidget(checkBoxAutoCapture, 4, 0);
    combos->addLayout(captureRow, 4, 1);
    // The empty third column takes the spare width, which keeps the lists next to their labels.
    combos->setColumnStretch(2, 1);
    outer->addLayout(combos, 0, 0);

    auto* checks = new QGridLayout;
    checks->setObjectName(QStringLiteral("gridLayout_4"));
    checks->setSpacing(10);
    const auto addCheck = [&](int row, const QString& text, const char* name) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        // The box in row 3 has the longest text, so it spans two columns instead of widening the
        // first one.
        checks->addWidget(box, row, 0, 1, row == 3 ? 2 : 1);
        return box;
    };
    checkBoxAutoLogin = addCheck(0, tr("Auto login"), "checkBoxAutoLogin");
    checkBoxRememberPassword = addCheck(1, tr("Remember login password"), "checkBoxRememberPassword");
    checkBoxAutoStartApp = addCheck(2, tr("Auto start application"), "checkBoxAutoStartApp");
    checkBoxAutoSelectStream =
        addCheck(3, tr("Auto Switching between Sub Stream and Main Stream"), "checkBoxAutoSelectStream");
    checkBoxResumeLastPreviewStatus =
        addCheck(4, tr("Resume the last preview status"), "checkBoxResumeLastPreviewStatus");
    checkBoxAutoSyncSystemTime =
        addCheck(5, tr("Synchronise the System Time Automatically"), "checkBoxAutoSyncSystemTime");
    checkBoxShowWizard = addCheck(6, tr("Show Start Up Wizard"), "checkBoxShowWizard");
    toolButtonShowWizard = new QToolButton(this);
    toolButtonShowWizard->setObjectName(QStringLiteral("toolButtonShowWizard"));
    toolButtonShowWizard->setText(tr("Show Wizard"));
    checks->addWidget(toolButtonShowWizard, 6, 1);
    checks->setColumnStretch(2, 1);
    outer->addLayout(checks, 1, 0);

    auto* folders = new QGridLayout;
    folders->setObjectName(QStringLiteral("gridLayout_5"));
    folders->setSpacing(10);
    // Builds one folder row and returns its field; the button and the refusal label are handed
    // back through the two pointer arguments. The label starts empty and is filled by applyFolder
    // when a path is turned down.
    const auto addFolder = [&](int row, const char* labelName, const QString& text, const char* fieldName,
                               const char* buttonName, QToolButton** button, QLabel** refusal) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        auto* field = new QLineEdit(this);
        field->setObjectName(QLatin1String(fieldName));
        field->setMinimumWidth(400);
        // Set through the folder dialog only.
        field->setEnabled(false);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        *button = baseConfigButton(tr("Browse"), this);
        (*button)->setObjectName(QLatin1String(buttonName));
        *refusal = new QLabel(this);
        (*refusal)->setObjectName(QLatin1String(fieldName) + QStringLiteral("Refused"));
        (*refusal)->setStyleSheet(QStringLiteral("color: red;"));
        folders->addWidget(label, row, 0);
        folders->addWidget(field, row, 1);
        folders->addWidget(*button, row, 2);
        folders->addWidget(*refusal, row, 3);
        return field;
    };
    lineEditPicturePath = addFolder(0, "label_3", tr("Picture Path"), "lineEditPicturePath",
                                    "toolButtonBrowse", &toolButtonBrowse, &labelPicturePathRefused);
    lineEditDownloadPath =
        addFolder(1, "labelDownloadPath", tr("Download Path"), "lineEditDownloadPath",
                  "toolButtonDownloadBrowse", &toolButtonDownloadBrowse, &labelDownloadPathRefused);
    // The refusal column takes the spare width, so that a message has room beside the button.
    folders->setColumnStretch(3, 1);
    outer->addLayout(folders, 2, 0);

    auto* buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout"));
    buttons->setSpacing(6);
    toolButtonApply = baseConfigButton(tr("Apply"), this);
    // Raises the minimum height of 25 set by baseConfigButton, which the browse buttons keep.
    toolButtonApply->setMinimumSize(80, 35);
    toolButtonDefault = baseConfigButton(tr("Default"), this);
    toolButtonDefault->setMinimumSize(80, 35);
    // This spacer and the one in column 3 share the spare width and so centre the two buttons.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    buttons->addWidget(toolButtonApply, 0, 1);
    buttons->addWidget(toolButtonDefault, 0, 2);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    outer->addLayout(buttons, 3, 0);
    outer->setRowStretch(4, 1);
}

// Loads on each show, so edits that were not applied before the page was hidden are replaced by
// the current values.
void CSysBaseConfig::showEvent(QShowEvent* event)
{
    if (event->type() == QEvent::Show)
        loadControls();
    QWidget::showEvent(event);
}

void CSysBaseConfig::loadControls()
{
    // Gives -1 if the stored language has no entry in the list, and the selection then stays where
    // it was.
    const int language = comboBoxLanguage->findData(CMainIni::currentLanguage());
    if (language >= 0)
        comboBoxLanguage->setCurrentIndex(language);
    // Remembers what the list really shows, which may differ from the stored language; onApply
    // needs it to tell whether the user changed anything.
    m_loadedLanguage = comboBoxLanguage->currentData().toString();
    const Olvar_UserInfo user = sysBaseConfigLoggedInUser();
    const QString file = userFileOf(user);
    // Without a user file each key reads as an invalid QVariant, so numbers become 0 and flags
    // become false.
    const auto readUser = [&file](const QString& key) {
        return file.isEmpty() ? QVariant() : CIniSettings(file).value(key);
    };
    comboBoxLogRetentionTime->setCurrentIndex(
        indexOf(kLogDays, readUser(QStringLiteral("System/LogSavingdays")).toInt()));
    comboBoxAlarmInfoNum->setCurrentIndex(indexOf(kAlarmCounts, CMainIni::GetAlarmInfoNum()));
    comboBoxFluencyLevel->setCurrentIndex(comboBoxFluencyLevel->findData(CMainIni::GetFluencyLevel()));
    // Must come before auto login and the remembered password are set. Ticking this box ticks both
    // of those through its slot; the stored values below then correct them, and if either is off,
    // its own slot unticks this box again.
    checkBoxAutoStartApp->setChecked(CAutoStartEntry::isEnabled());
    lineEditPicturePath->setText(CGlobalLogic::Instance()->getCapturePath());
    lineEditDownloadPath->setText(CGlobalLogic::Instance()->getDownloadPath());
    // Drops refusals left by an earlier onApply, as the fields now show the folders in force.
    labelPicturePathRefused->clear();
    labelDownloadPathRefused->clear();
    checkBoxAutoSelectStream->setChecked(readUser(QStringLiteral("Monitor/AutoStream")).toBool());
    checkBoxResumeLastPreviewStatus->setChecked(readUser(QStringLiteral("Monitor/ResumePreview")).toBool());
    checkBoxShowWizard->setChecked(CMainIni::isShowWizard());
    checkBoxAutoLogin->setChecked(CMainIni::isAutoLogin());
    checkBoxRememberPassword->setChecked(CMainIni::isSavePassword());
    checkBoxAutoCapture->setChecked(CMainIni::isAutoCapture());
    // Set here as well as in the slot, because the slot runs only on a change: a box that was
    // unticked and stays so would leave the field enabled.
    lineEditAutoCapture->setEnabled(CMainIni::isAutoCapture());
    lineEditAutoCapture->setText(QString::number(CMainIni::GetAutoCaptureTime()));
    checkBoxAutoSyncSystemTime->setChecked(CMainIni::GetAutoSyncSystemTime());
}

// Passes the level to CGlobalLogic only if it differs from the stored one. The comparison has to
// come before the level is stored, or the two would always be equal.
void CSysBaseConfig::storeFluency(int level)
{
    if (level != CMainIni::GetFluencyLevel())
        CGlobalLogic::Instance()->setFluencyLevel(level);
    CMainIni::SetFluencyLevel(level);
}

// Checks the capture interval before anything is stored, so a refusal there leaves all settings as
// they were. After that each part is stored in turn, a failure does not stop the rest, and the
// outcome is reported once at the end.
void CSysBaseConfig::onApply()
{
    const Olvar_UserInfo user = sysBaseConfigLoggedInUser();
    const bool autoCapture = checkBoxAutoCapture->isChecked();
    const int seconds = lineEditAutoCapture->text().toInt();
    // Empty or non-numeric text converts to 0 and is refused as well; 29 is refused and 30 passes.
    // The test applies whether or not auto capture is ticked.
    if (seconds < kMinCaptureSeconds) {
        FancyMessageBox::showMessage(tr("The auto capture interval must be more than 30 seconds"));
        return;
    }
    CMainIni::EnableAutoCapture(autoCapture);
    CMainIni::SetAutoCaptureTime(seconds);
    // Sent on every apply, changed or not, so the receiver gets the switch and the interval
    // together.
    emit sig_autoCapture(autoCapture, seconds);

    const QString userName = ReadFixedText(user.name);
    const QString file = userFileOf(user);
    const int days = valueAt(kLogDays, comboBoxLogRetentionTime->currentIndex());
    CMainIni::SetMaxAlarmInfoNum(valueAt(kAlarmCounts, comboBoxAlarmInfoNum->currentIndex()));
    storeFluency(comboBoxFluencyLevel->currentData().toInt());
    CMainIni::SetAutoSyncSystemTime(checkBoxAutoSyncSystemTime->isChecked());
    // Collects the outcome of the steps below; once false, it stays false.
    bool stored = true;
    if (!file.isEmpty()) {
        CIniSettings ini(file);
        ini.setValue(QStringLiteral("System/LogSavingdays"), days);
        ini.setValue(QStringLiteral("Monitor/ResumePreview"), checkBoxResumeLastPreviewStatus->isChecked());
        ini.setValue(QStringLiteral("Monitor/AutoStream"), checkBoxAutoSelectStream->isChecked());
        stored = ini.sync();
    }
    // The new limit goes to the log manager directly as well as into the user's file.
    CSqlLogManager::Instance()->SetLogMaxSaveDays(days);
    // The call stands to the left of && so that it runs even after an earlier failure. The two
    // applyFolder calls below are ordered the same way, and swapping the operands would skip them.
    stored = CAutoStartEntry::setEnabled(checkBoxAutoStartApp->isChecked()) && stored;
    stored = applyFolder(lineEditPicturePath, labelPicturePathRefused, &CGlobalLogic::setCapturePath,
                         &CGlobalLogic::getCapturePath) &&
             stored;
    stored = applyFolder(lineEditDownloadPath, labelDownloadPathRefused, &CGlobalLogic::setDownloadPath,
                         &CGlobalLogic::getDownloadPath) &&
             stored;

    CMainIni::setShowWizard(checkBoxShowWizard->isChecked());
    CMainIni::setAutoLogin(checkBoxAutoLogin->isChecked());
    CMainIni::setSavePassword(checkBoxRememberPassword->isChecked());
    // The password array need not end in a zero byte, so its length is limited to the size of the
    // array. The user is handed on only while the box is ticked.
    if (checkBoxRememberPassword->isChecked())
        CMainIni::setUser(userName,
                          LoginPassword::StoredText(
                              QByteArray(user.password, qstrnlen(user.password, sizeof(user.password)))),
                          user.accountType);

    const QString language = comboBoxLanguage->currentData().toString();
    // A stored language without a catalogue shows as the one loading left selected.
    const bool offered = comboBoxLanguage->findData(CMainIni::currentLanguage()) >= 0;
    // For example, if the stored language is not in the list and loading left "Russian" selected,
    // keeping "Russian" counts as no change and brings no restart.
    if (language == (offered ? CMainIni::currentLanguage() : m_loadedLanguage)) {
        FancyMessageBox::showMessage(stored ? tr("Saved") : tr("Some settings could not be saved"));
        return;
    }
    CMainIni::setLanguage(language);
    // When the language changes, the restart request takes the place of the "Saved" message, so
    // only a failure is told first.
    if (!stored)
        FancyMessageBox::showMessage(tr("Some settings could not be saved"));
    IPageHost::instance().askRestart();
}

// Serves both folders: the member pointers choose which setter and getter of CGlobalLogic to use.
// A setter result above 0 means that the folder was accepted.
bool CSysBaseConfig::applyFolder(QLineEdit* field, QLabel* refusal, int (CGlobalLogic::*set)(const QString&),
                                 QString (CGlobalLogic::*get)())
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // The text is a copy, so turning backslashes into slashes leaves the field itself as it was.
    const QString asked = field->text().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if ((logic->*set)(asked) > 0) {
        refusal->clear();
        refusal->setToolTip(QString());
        return true;
    }
    // A long name is cut in its middle, so that the page keeps its width; the whole name is its tip.
    const QString text = tr("Refused: %1").arg(asked);
    refusal->setText(refusal->fontMetrics().elidedText(text, Qt::ElideMiddle, kRefusalWidth));
    refusal->setToolTip(text);
    // The field goes back to the folder in force, while the refused one stays readable in the
    // label, so the next apply does not ask for it again.
    field->setText((logic->*get)());
    return false;
}

// Works in two ways. Log days, alarm count, fluency and time synchronisation are stored at once,
// while the folders, language, capture interval and other check boxes only change on the page and
// wait for onApply.
void CSysBaseConfig::onSettingDefault()
{
    const Olvar_UserInfo user = sysBaseConfigLoggedInUser();
    comboBoxLogRetentionTime->setCurrentIndex(0);
    comboBoxAlarmInfoNum->setCurrentIndex(0);
    const QString file = userFileOf(user);
    if (!file.isEmpty()) {
        CIniSettings ini(file);
        ini.setValue(QStringLiteral("System/LogSavingdays"), kLogDays[0]);
        ini.sync();
    }
    // The shown text can be used as the number because the items were made from kAlarmCounts;
    // position 0 gives 30000.
    CMainIni::SetMaxAlarmInfoNum(comboBoxAlarmInfoNum->currentText().toInt());
    CSqlLogManager::Instance()->SetLogMaxSaveDays(kLogDays[0]);
    // Both folders lie under the user's own data folder. They are only shown here, and onApply
    // passes them to the setters.
    const QString folder =
        CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + ReadFixedText(user.name);
    lineEditPicturePath->setText(folder + QStringLiteral("/pictures"));
    lineEditDownloadPath->setText(folder + QStringLiteral("/downloads"));
    // Searches by shown text, so the name goes through tr() just as it did when the list was
    // filled. If there is no such entry, the first one is selected.
    const int language =
        comboBoxLanguage->findText(tr("SimpChinese"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    comboBoxLanguage->setCurrentIndex(language >= 0 ? language : 0);
    // The order does not matter: the slots that unticking sets off only untick other boxes of this
    // list or disable the interval field.
    for (QCheckBox* box :
         {checkBoxAutoCapture, checkBoxAutoStartApp, checkBoxResumeLastPreviewStatus,
          checkBoxAutoSelectStream, checkBoxShowWizard, checkBoxAutoLogin, checkBoxRememberPassword})
        box->setChecked(false);
    lineEditAutoCapture->setText(QString::number(kDefaultCaptureSeconds));
    comboBoxFluencyLevel->setCurrentIndex(comboBoxFluencyLevel->findData(kDefaultFluency));
    // Selecting the item stores nothing by itself, so the level is stored here explicitly.
    storeFluency(kDefaultFluency);
    // The one check box whose default is on, which is why it is not in the list above.
    checkBoxAutoSyncSystemTime->setChecked(true);
    CMainIni::SetAutoSyncSystemTime(true);
}

void CSysBaseConfig::onShowWizard() {}

void CSysBaseConfig::onOpenFilePath()
{
    const QString folder = chooseFolder(this, lineEditPicturePath->text());
    if (!folder.isEmpty())
        lineEditPicturePath->setText(folder);
}

void CSysBaseConfig::onOpenDownloadFilePath()
{
    const QString folder = chooseFolder(this, lineEditDownloadPath->text());
    if (folder.isEmpty())
        return;
    // A path of 170 characters passes; a longer one is turned down with a message, and the field
    // keeps its old path.
    if (folder.size() > kMaxDownloadPathLength) {
        FancyMessageBox::showMessage(tr("The download path is too long, please choose a shorter one"));
        return;
    }
    lineEditDownloadPath->setText(folder);
}

// Auto start depends on auto login, and auto login on the remembered password, so taking away the
// password clears the other two.
void CSysBaseConfig::onCheckRememberPswStateChanged(int state)
{
    if (state != Qt::Checked) {
        checkBoxAutoStartApp->setChecked(false);
        checkBoxAutoLogin->setChecked(false);
    }
}

void CSysBaseConfig::onCheckAutoLoginStateChanged(int state)
{
    // Only unticking has an effect here, so this slot does nothing when auto start ticks the box.
    if (state != Qt::Checked)
        checkBoxAutoStartApp->setChecked(false);
}

void CSysBaseConfig::onCheckAutoStartAppStateChanged(int state)
{
    // Ticks everything auto start depends on. The slots cannot go round in a loop: those of the
    // other two boxes act only on unticking, and setChecked sends no signal when the state stays
    // the same.
    if (state == Qt::Checked) {
        checkBoxRememberPassword->setChecked(true);
        checkBoxAutoLogin->setChecked(true);
    }
}

void CSysBaseConfig::onAutoCaptureStateChanged(int state)
{
    // The interval can be edited only while auto capture is ticked; its text is kept either way,
    // and onApply reads it in both cases.
    lineEditAutoCapture->setEnabled(state == Qt::Checked);
}
