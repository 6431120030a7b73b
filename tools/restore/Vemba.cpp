#include "Vemba.h"

#include "CDataSetRestore.h"
#include "CKorviPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimerEvent>

namespace {
constexpr int kPollMs = 1000;
// Korvi's shutdown stops the engine and its devices; two minutes covers a slow machine.
constexpr int kWaitLimitSeconds = 120;
// The kernel keeps this much of a command name.
constexpr qsizetype kCommLength = 15;
const QString kDeleted = QStringLiteral(" (deleted)");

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
        if (same && !isZombie(proc))
            return pid;
    }
    return 0;
}

void Vemba::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    if (findProcessByName(m_appName) != 0) {
        if (m_nWaited == 0)
            qDebug().noquote() << QStringLiteral("waiting for") << m_appName;
        if (++m_nWaited < m_nWaitLimit)
            return;
        killTimer(m_timerId);
        m_timerId = 0;
        fail(tr("%1 is still running, so the data was not restored.").arg(m_appName));
        return;
    }
    killTimer(m_timerId);
    m_timerId = 0;
    runRestore();
}

void Vemba::runRestore()
{
    qDebug().noquote() << QStringLiteral("runRestore") << m_appName;
    CDataSetRestore restore(m_backupPath, m_userDataPath);
    QString error;
    const bool restored = restore.run(&error);
    // The program comes back either way: with the restored data, or with the data it had.
    const QString program = CKorviPaths::ProgramDir() + '/' + m_appName;
    const bool started = QProcess::startDetached(program, {});
    if (!restored)
        fail(tr("The data could not be restored, the previous data is kept: %1").arg(error));
    else if (!started)
        fail(tr("The data was restored, but %1 could not be started.").arg(m_appName));
    else
        done(0);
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
