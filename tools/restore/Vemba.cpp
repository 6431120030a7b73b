#include "Vemba.h"

#include "CDataFileCheck.h"
#include "CDataSetRestore.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "DetachedStart.h"
#include "HevloRunType.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimerEvent>

#include <chrono>

#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kPollMs = 1000;
// Korvi's shutdown stops the engine and its devices; two minutes covers a slow machine.
constexpr int kWaitLimitSeconds = 120;
// The kernel keeps this much of a command name.
constexpr qsizetype kCommLength = 15;
const QString kDeleted = QStringLiteral(" (deleted)");
const QString kService = QStringLiteral("Hevlo");
const QString kRunStatusKey = QStringLiteral("Hevlo/RunStatus");
// The service ends its engine before it goes; a minute covers a slow machine.
constexpr int kServiceWaitSeconds = 60;
// The program writes the password before it starts Vemba; a silent input must not keep it waiting.
constexpr std::chrono::milliseconds kPasswordWait{2000};
constexpr qsizetype kMaxPassword = 64;

// The service's password as the program handed it on standard input, up to the end of the line.
QByteArray readPassword()
{
    QByteArray line;
    if (::isatty(STDIN_FILENO))
        return line;
    const auto deadline = std::chrono::steady_clock::now() + kPasswordWait;
    while (line.size() <= kMaxPassword) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd input{STDIN_FILENO, POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || ::poll(&input, 1, int(left.count())) <= 0 ||
            ::read(STDIN_FILENO, &c, 1) != 1 || c == '\n')
            break;
        line.append(c);
    }
    return line;
}

QStringList processArguments(const QString& proc)
{
    QFile cmdline(proc + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    const QList<QByteArray> parts = cmdline.readAll().split('\0');
    // The last part is the empty text after the closing zero.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i)
        arguments.append(QString::fromLocal8Bit(parts[i]));
    return arguments;
}

// The service's data root follows its KORVI_HOME; one of another data root is not ours to stop.
QByteArray environmentValue(const QString& proc, const QByteArray& name)
{
    QFile variables(proc + QStringLiteral("/environ"));
    if (!variables.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : variables.readAll().split('\0')) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return QByteArray();
}

// The data root follows these; a program of another data root (or another user) is not the one to wait for.
bool sameDataRoot(const QString& proc)
{
    if (QFileInfo(proc).ownerId() != ::geteuid())
        return false;
    for (const QByteArray& name : {QByteArrayLiteral("KORVI_HOME"), QByteArrayLiteral("XDG_DATA_HOME")}) {
        if (environmentValue(proc, name) != qgetenv(name.constData()))
            return false;
    }
    return true;
}

QString globalConfig()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/config.ini");
}

bool isZombie(const QString& proc)
{
    QFile stat(proc + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The state follows the command name, which is in parentheses and may hold anything.
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

// The program file's name; the command name (cut to 15 bytes) when the program link is not readable.
QString programName(const QString& proc, bool* exact)
{
    QString target = QFile::symLinkTarget(proc + QStringLiteral("/exe"));
    *exact = !target.isEmpty();
    if (*exact) {
        if (target.endsWith(kDeleted))
            target.chop(kDeleted.size());
        return QFileInfo(target).fileName();
    }
    QFile comm(proc + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}
} // namespace

Vemba::Vemba(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_appName(QStringLiteral("Korvi")), m_nWaitLimit(kWaitLimitSeconds)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui.label->setText(tr("Data is recovering, please wait a moment"));
}

void Vemba::setBackupPath(const QString& path)
{
    m_backupPath = path;
}

void Vemba::setUserDataPath(const QString& path)
{
    m_userDataPath = path;
}

void Vemba::setAppName(const QString& name)
{
    if (!name.isEmpty())
        m_appName = name;
    m_timerId = startTimer(kPollMs);
}

int Vemba::exitCode() const
{
    // Closed while still waiting counts as not restored.
    return m_bFailed || m_timerId != 0 ? 1 : 0;
}

void Vemba::setWaitLimit(int seconds)
{
    m_nWaitLimit = seconds;
}

qint64 Vemba::findProcessByName(const QString& name)
{
    return findProcess(name, [](const QString&) { return true; });
}

qint64 Vemba::findProgram(const QString& name)
{
    return findProcess(name, &sameDataRoot);
}

qint64 Vemba::findService(const QString& userName)
{
    const QByteArray home = qgetenv("KORVI_HOME");
    return findProcess(kService, [&](const QString& proc) {
        return processArguments(proc) == QStringList{userName} &&
               environmentValue(proc, "KORVI_HOME") == home;
    });
}

qint64 Vemba::findProcess(const QString& name, const std::function<bool(const QString& proc)>& also)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString proc = QStringLiteral("/proc/") + entry;
        bool exact = false;
        const QString program = programName(proc, &exact);
        const bool same = exact ? program == name : !program.isEmpty() && program == name.left(kCommLength);
        if (same && !isZombie(proc) && also(proc))
            return pid;
    }
    return 0;
}

void Vemba::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    if (m_ePhase == EPhase::WaitService) {
        if (findService(QFileInfo(m_userDataPath).fileName()) == 0) {
            stopTimer();
            runRestore();
        } else if (++m_nWaited >= kServiceWaitSeconds) {
            stopTimer();
            refuse(tr("The record plan service did not stop, so the data was not restored."));
        }
        return;
    }
    if (findProgram(m_appName) != 0) {
        if (m_nWaited == 0)
            qDebug().noquote() << QStringLiteral("waiting for") << m_appName;
        if (++m_nWaited < m_nWaitLimit)
            return;
        stopTimer();
        refuse(tr("%1 is still running, so the data was not restored.").arg(m_appName));
        return;
    }
    programEnded();
}

void Vemba::programEnded()
{
    // Nothing is swapped in that this program could not open again.
    const QString problem = CDataFileCheck::BackupProblem(m_backupPath, m_userDataPath);
    if (!problem.isEmpty()) {
        stopTimer();
        refuse(tr("The backup was not restored, your data is unchanged: %1").arg(problem));
        return;
    }
    // The user's record plan service writes into the stores that are about to be replaced.
    if (findService(QFileInfo(m_userDataPath).fileName()) == 0) {
        stopTimer();
        runRestore();
        return;
    }
    qDebug().noquote() << QStringLiteral("stopping the record plan service");
    CIniSettings ini(globalConfig());
    ini.setValue(kRunStatusKey, int(Hevlo_RunType_Stop));
    ini.sync();
    m_bServiceStopped = true;
    m_ePhase = EPhase::WaitService;
    m_nWaited = 0;
}

void Vemba::closedWhileWaiting()
{
    if (m_timerId == 0)
        return;
    stopTimer();
    restartService();
    if (!startProgram())
        qWarning().noquote() << m_appName << QStringLiteral("could not be started");
    m_bFailed = true;
}

void Vemba::stopTimer()
{
    killTimer(m_timerId);
    m_timerId = 0;
}

void Vemba::runRestore()
{
    qDebug().noquote() << QStringLiteral("runRestore") << m_appName;
    CDataSetRestore restore(m_backupPath, m_userDataPath, CDataSetRestore::DatedKeptFolder(m_userDataPath));
    QString error;
    const bool restored = restore.run(&error);
    if (!restore.keptFolder().isEmpty())
        qDebug().noquote() << QStringLiteral("the replaced data is kept in") << restore.keptFolder();
    restartService();
    // The program comes back either way: with the restored data, or with the data it had.
    const bool started = startProgram();
    if (!restored)
        fail(tr("The data could not be restored, the previous data is kept: %1").arg(error));
    else if (!started)
        fail(tr("The data was restored, but %1 could not be started.").arg(m_appName));
    else
        done(0);
}

void Vemba::refuse(const QString& text)
{
    restartService();
    if (!startProgram())
        qWarning().noquote() << m_appName << QStringLiteral("could not be started");
    fail(text);
}

bool Vemba::startProgram()
{
    return QProcess::startDetached(CKorviPaths::ProgramDir() + '/' + m_appName, {});
}

void Vemba::restartService()
{
    if (!m_bServiceStopped)
        return;
    m_bServiceStopped = false;
    QByteArray password = readPassword();
    password.append('\n');
    if (!StartDetachedWithInput(CKorviPaths::ProgramDir() + '/' + kService,
                                {QFileInfo(m_userDataPath).fileName()}, password))
        qWarning().noquote() << QStringLiteral("the record plan service could not be started again");
    password.fill('\0');
}

void Vemba::fail(const QString& text)
{
    qWarning().noquote() << text;
    m_bFailed = true;
    ui.label->setWordWrap(true);
    ui.label->setText(text);
    ui.label->adjustSize();
    resize(width(), ui.label->geometry().bottom() + ui.label->y());
}
