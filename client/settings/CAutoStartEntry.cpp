/*
 * Switches start at log-on by writing or removing one desktop entry file, which is itself the only
 * record of the state. Enabling writes an Exec line for the running program, quoted and then
 * escaped. The check undoes the escaping and compares the result with the value this program would
 * write now, so an entry for a program at another path counts as off.
 */
#include "settings/CAutoStartEntry.h"

#include "CKorviPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kGroup = QStringLiteral("Desktop Entry");

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules ignore a relative value.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Quoted for the Exec key: inside the quotes '"', '`', '$' and '\' take a backslash, and every
// backslash of the line is doubled once more as a string value of the file.
QString quotedProgram(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The second layer of escaping: a program path /opt/a$b is quoted as "/opt/a\$b" and stands in the
// file as "/opt/a\\$b".
QString escapedValue(const QString& value)
{
    QString escaped = value;
    return escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// The raw text after "Exec=" in the entry's own group, undone from its string escaping.
QString storedExec(const QString& path)
{
    // A missing or unreadable file gives an empty string, which cannot equal execValue, as that
    // has at least its two quotes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header decides anew, so an Exec line under another group, such as a
            // desktop action, is passed over.
            inGroup = line == QLatin1Char('[') + kGroup + QLatin1Char(']');
            continue;
        }
        if (!inGroup || !line.startsWith(QLatin1String("Exec=")))
            continue;
        QString value;
        const QString raw = line.mid(5);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // Skips the first backslash of a pair, so two become one; a single backslash is kept
            // as it is.
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char('\\'))
                ++i;
            value += raw[i];
        }
        return value;
    }
    return QString();
}
} // namespace

QString CAutoStartEntry::entryPath()
{
    return configHome() + QStringLiteral("/autostart/") +
           CKorviPaths::SafeFileName(QCoreApplication::applicationName()) + QStringLiteral(".desktop");
}

QString CAutoStartEntry::execValue()
{
    return quotedProgram(QCoreApplication::applicationFilePath());
}

bool CAutoStartEntry::isEnabled()
{
    return storedExec(entryPath()) == execValue();
}

bool CAutoStartEntry::setEnabled(bool enable)
{
    const QString path = entryPath();
    // An entry that is already absent counts as success.
    if (!enable)
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The text goes to a temporary file that replaces the entry only on commit, so a failed write
    // leaves the old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString name = QCoreApplication::applicationName();
    const QString text = QLatin1Char('[') + kGroup + QStringLiteral("]\nType=Application\nName=") + name +
                         QStringLiteral("\nExec=") + escapedValue(execValue()) +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    // Commit also fails if the write before it failed, so this one result covers both.
    return file.commit();
}
