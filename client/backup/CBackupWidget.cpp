/*
 * Builds the page for backing up and recovering the user's data and for converting raw recordings
 * to AVI. The choosers fill disabled path fields, and the action buttons check those paths again
 * before anything starts. Backup and conversion run on threads owned by CBackupRun and
 * CAviConversion; their buttons stay disabled until the finished signal comes back. Recovery is
 * not done here: the page starts the separate Vemba program with the folders and then ends this
 * one, so a failed check or start must leave the program running.
 */
#include "backup/CBackupWidget.h"

#include "backup/CAviConversion.h"
#include "backup/CBackupRun.h"
#include "backup/CDataBackup.h"
#include "core/CAppVersionInfo.h"
#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "core/UserFolder.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"

#include "CDataFileCheck.h"
#include "CKorviPaths.h"
#include "DetachedStart.h"
#include "FixedText.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kDatabasePanelWidth = 700;
constexpr int kRecordPanelWidth = 780;
constexpr int kPanelHeight = 150;
constexpr int kPanelOffset = 30;
// Raw recordings and downloads are named for their codec; both convert.
const QStringList kRawSuffixes{QStringLiteral(".h264"), QStringLiteral(".h265")};
// Length of each suffix in the list above, cut off to form the AVI name; a suffix of another
// length would need its own count.
const qsizetype kRawSuffixSize = 5;

// The object name is shared by these buttons, so one style sheet rule can address them together.
QToolButton* commonButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    return button;
}

QLineEdit* pathField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    // Filled only through its chooser.
    field->setEnabled(false);
    return field;
}

// A group box holding a fixed panel with a grid, as the skin lays these pages out.
QGridLayout* panelGrid(const QString& title, int width, QVBoxLayout* page, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QStringLiteral("ButtonPanelGroup"));
    // The panel is placed by hand and the group has no layout to take a size from, so the height
    // is set here: 150 for the panel plus 30 above and below makes 210.
    group->setMinimumHeight(kPanelHeight + 2 * kPanelOffset);
    auto* panel = new QWidget(group);
    panel->setFixedSize(width, kPanelHeight);
    panel->move(kPanelOffset, kPanelOffset);
    page->addWidget(group);
    return new QGridLayout(panel);
}

// True means the path is refused and the operator has already been told, so callers just return.
// An empty path passes, which is why emptiness is tested separately.
bool hasQuote(const QString& path)
{
    if (!path.contains(QLatin1Char('\'')))
        return false;
    FancyMessageBox::showMessage(CBackupWidget::tr("Path name can't contain single quotes"));
    return true;
}
} // namespace

// Both workers are children of the page and are destroyed with it. Their destructors wait for a
// running thread, so destroying the page during a backup blocks until the copy has ended.
CBackupWidget::CBackupWidget(QWidget* parent)
    : QWidget(parent), m_conversion(new CAviConversion(this)), m_backup(new CBackupRun(this)),
      m_vembaProgram(CKorviPaths::ProgramDir() + QStringLiteral("/Vemba"))
{
    setObjectName(QStringLiteral("MainWidget_CBackupWidget"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 20, 20, 4);

    QGridLayout* data = panelGrid(tr("Database Backup"), kDatabasePanelWidth, page, this);
    m_leDevicesExportPath = pathField(this);
    m_leDevicesImportPath = pathField(this);
    QToolButton* exportBrowse = commonButton(tr("Browse"), this);
    m_btnBackup = commonButton(tr("Backup"), this);
    QToolButton* importBrowse = commonButton(tr("Browse"), this);
    m_btnRecovery = commonButton(tr("Recovery"), this);
    data->addWidget(new QLabel(tr("Backup data path:"), this), 0, 0);
    data->addWidget(m_leDevicesExportPath, 0, 1);
    data->addWidget(exportBrowse, 0, 2);
    data->addWidget(m_btnBackup, 0, 3);
    data->addWidget(new QLabel(tr("Recovery data path:"), this), 1, 0);
    data->addWidget(m_leDevicesImportPath, 1, 1);
    data->addWidget(importBrowse, 1, 2);
    data->addWidget(m_btnRecovery, 1, 3);
    m_backupState = new QLabel(this);
    m_backupState->setObjectName(QStringLiteral("labelBackupState"));
    m_backupProgress = new QProgressBar(this);
    m_backupProgress->setObjectName(QStringLiteral("progressBackup"));
    m_backupProgress->hide();
    // State text and progress bar share the third row, two columns each.
    data->addWidget(m_backupState, 2, 0, 1, 2);
    data->addWidget(m_backupProgress, 2, 2, 1, 2);

    QGridLayout* record = panelGrid(tr("Record Backup"), kRecordPanelWidth, page, this);
    m_leH264FilePath = pathField(this);
    m_leAviFilePath = pathField(this);
    m_leAviFilePath->setSizePolicy(QSizePolicy::Expanding, m_leAviFilePath->sizePolicy().verticalPolicy());
    QToolButton* h264Browse = commonButton(tr("Browse"), this);
    QToolButton* aviBrowse = commonButton(tr("Browse"), this);
    m_btnConvert = commonButton(tr("Convert to AVI"), this);
    record->addWidget(new QLabel(tr("H.264 Record File:"), this), 3, 0);
    record->addWidget(m_leH264FilePath, 3, 1);
    record->addWidget(h264Browse, 3, 2);
    record->addWidget(new QLabel(tr("AVI File Path:"), this), 4, 0);
    record->addWidget(m_leAviFilePath, 4, 1);
    record->addWidget(aviBrowse, 4, 2);
    record->addWidget(m_btnConvert, 4, 3);
    page->addStretch();

    connect(exportBrowse, &QToolButton::clicked, this, &CBackupWidget::onDevicesExportPathBtnClicked);
    connect(m_btnBackup, &QToolButton::clicked, this, &CBackupWidget::onDevicesExportClicked);
    connect(importBrowse, &QToolButton::clicked, this, &CBackupWidget::onDevicesImportPathBtnClicked);
    connect(m_btnRecovery, &QToolButton::clicked, this, &CBackupWidget::onDevicesImportClicked);
    connect(h264Browse, &QToolButton::clicked, this, &CBackupWidget::onbtnH264BackClicked);
    connect(aviBrowse, &QToolButton::clicked, this, &CBackupWidget::onbtnAviBrowseClicked);
    connect(m_btnConvert, &QToolButton::clicked, this, &CBackupWidget::onbtnConvertClicked);
    connect(m_conversion, &CAviConversion::finished, this, &CBackupWidget::onConversionFinished);
    // Progress is emitted on the backup thread; as this page lives in the window's thread, Qt
    // queues the call, and the slot may touch the widgets.
    connect(m_backup, &CBackupRun::progress, this, &CBackupWidget::onBackupProgress);
    connect(m_backup, &CBackupRun::finished, this, &CBackupWidget::onBackupFinished);
}

CBackupWidget::~CBackupWidget() = default;

// Replaces the default path set by the constructor; read at the next recovery.
void CBackupWidget::setVembaProgram(const QString& program)
{
    m_vembaProgram = program;
}

// A cancelled dialog returns an empty path, which empties the field; the action buttons then ask
// for a path. A path with a quote leaves the field as it was.
void CBackupWidget::chooseFolder(QLineEdit* field)
{
    const QString path = QFileDialog::getExistingDirectory(this, tr("Browse Folder"), QStringLiteral("/"),
                                                           QFileDialog::ShowDirsOnly);
    if (!hasQuote(path))
        field->setText(path);
}

void CBackupWidget::onDevicesExportPathBtnClicked()
{
    chooseFolder(m_leDevicesExportPath);
}

void CBackupWidget::onDevicesExportClicked()
{
    const QString backup = m_leDevicesExportPath->text();
    if (hasQuote(backup))
        return;
    if (backup.isEmpty() || !QFileInfo::exists(backup)) {
        FancyMessageBox::showMessage(tr("Please select a file path"));
        return;
    }
    const QString user = CurrentUserFolder();
    if (user.isEmpty() || !QFileInfo(user).isDir()) {
        FancyMessageBox::showMessage(tr("The user's data folder does not exist, nothing was backed up."));
        return;
    }
    // False means a copy is already under way, whose state text and buttons are left alone.
    if (!m_backup->start(user, backup))
        return;
    // One backup, and no recovery, while the copy runs.
    m_btnBackup->setEnabled(false);
    m_btnRecovery->setEnabled(false);
    m_backupState->setText(tr("Backing up..."));
}

void CBackupWidget::onBackupProgress(const QString& name, int done, int total)
{
    // The count covers the files before this one, as each is told when it starts. For the third of
    // ten, done is 2: the bar stands at 2 of 10 and the text says 3 of 10.
    m_backupProgress->setRange(0, total);
    m_backupProgress->setValue(done);
    m_backupProgress->show();
    m_backupState->setText(tr("Backing up %1 (%2 of %3)").arg(name).arg(done + 1).arg(total));
}

void CBackupWidget::onBackupFinished(const CDataBackup::Result& result)
{
    // Undoes the lock set at the start, before the result is looked at, so a failed backup can be
    // tried again.
    m_btnBackup->setEnabled(true);
    m_btnRecovery->setEnabled(true);
    m_backupProgress->hide();
    m_backupState->clear();
    if (result.bComplete) {
        FancyMessageBox::showMessage(tr("Data backed up"));
        return;
    }
    const QString copied =
        tr("Backup data failed: %1 of %2 files copied").arg(result.nCopied).arg(result.nFiles);
    // Both texts go in with one arg call, so a "%1" or "%2" inside the problem text is not
    // replaced in its turn.
    FancyMessageBox::showMessage(result.problem.isEmpty()
                                     ? copied
                                     : tr("%1. %2. The backup is marked incomplete and cannot be restored.")
                                           .arg(copied, result.problem));
}

void CBackupWidget::onDevicesImportPathBtnClicked()
{
    chooseFolder(m_leDevicesImportPath);
}

// The order matters: every check and the operator's consent come before the tool is started, and
// the program ends only after that start has succeeded.
void CBackupWidget::onDevicesImportClicked()
{
    const QString backup = m_leDevicesImportPath->text();
    if (hasQuote(backup))
        return;
    const QString user = CurrentUserFolder();
    // The user's folder only has to be known; unlike for a backup, its existence is not tested
    // here.
    if (backup.isEmpty() || !QFileInfo(backup).isDir() || user.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select a file path"));
        return;
    }
    // Refused here, the program keeps running; Vemba would only find out after it has ended.
    const QString refused = CDataFileCheck::BackupProblem(backup, user);
    if (!refused.isEmpty()) {
        CMessageBox::warning(QApplication::activeWindow(), tr("Prompt"), refused, tr("OK"));
        return;
    }
    // Button 0 is Yes; any other result leaves the program and its data as they are.
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Recovering data needs a restart of the program. Restart now?"), tr("Yes"),
                              tr("No"), QString(), 0, -1, false) != 0)
        return;
    // The tool gets these by position: backup folder, user folder, program name.
    const QStringList arguments{backup, user, CAppVersionInfo::Instance()->versionInfo().strAppName};
    // Zeroed first, so the fields read below are empty texts if the call fills nothing in.
    Olvar_UserInfo account{};
    CGlobalLogic::Instance()->getCurrentUser(&account);
    // Vemba starts the user's record plan service again with it, when it had to stop it.
    QByteArray password = ReadFixedText(account.password).toLocal8Bit() + '\n';
    // The password goes in as input and not among the arguments, which other processes can list;
    // the newline marks its end.
    const bool started = StartDetachedWithInput(m_vembaProgram, arguments, password);
    // Done before the result is tested, so the failure path overwrites this buffer too.
    password.fill('\0');
    // The program ends only when Vemba is there to bring it back with the recovered data.
    if (!started) {
        FancyMessageBox::showMessage(
            tr("The data restore tool could not be started, nothing was recovered."));
        return;
    }
    qCDebug(lcClientBackup).noquote() << QStringLiteral("Vemba Path:") + m_vembaProgram;
    // Code 0 and not the restart code: the normal shutdown runs, but does not start the program
    // again itself, as that is left to Vemba.
    QCoreApplication::exit(0);
}

void CBackupWidget::onbtnH264BackClicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Look up File"), QStringLiteral("/"),
                                     tr("H.264 Record File") + QStringLiteral("(*.h264 *.h265)"));
    if (!hasQuote(path))
        m_leH264FilePath->setText(path);
}

void CBackupWidget::onbtnAviBrowseClicked()
{
    chooseFolder(m_leAviFilePath);
}

void CBackupWidget::onbtnConvertClicked()
{
    const QString source = m_leH264FilePath->text();
    // Also catches an empty field, which ends with neither suffix. The comparison is
    // case-sensitive, so "cam1.H264" is refused.
    if (std::none_of(kRawSuffixes.cbegin(), kRawSuffixes.cend(),
                     [&](const QString& suffix) { return source.endsWith(suffix); })) {
        FancyMessageBox::showMessage(tr("Please select a record file in H.264 format"));
        return;
    }
    const QString folder = m_leAviFilePath->text();
    if (folder.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select a file path"));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        FancyMessageBox::showMessage(tr("Directory does not exist"));
        return;
    }
    const QString name = QFileInfo(source).fileName();
    // "/rec/cam1.h265" with the folder "/out" gives "/out/cam1.avi". The suffix test above
    // guarantees the five characters that chopped() needs.
    const QString target = QDir(folder).filePath(name.chopped(kRawSuffixSize) + QStringLiteral(".avi"));
    qCDebug(lcClientBackup).noquote() << QStringLiteral("/") + name;
    qCDebug(lcClientBackup).noquote() << QFileInfo(target).fileName();
    // The button is disabled only for a conversion that really started, since only that one brings
    // the finished signal that enables it again.
    if (m_conversion->start(source, target))
        m_btnConvert->setEnabled(false);
}

// Called in the window's thread after the conversion thread has been deleted, so a new conversion
// can be started from here on, whatever the outcome.
void CBackupWidget::onConversionFinished(bool ok, const QString& target)
{
    m_btnConvert->setEnabled(true);
    if (ok)
        FancyMessageBox::showMessage(tr("Converted to AVI: %1").arg(target));
    else
        FancyMessageBox::showMessage(tr("Could not convert H.264 to AVI"));
}
