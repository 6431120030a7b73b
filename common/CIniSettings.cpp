/*
 * Gives QSettings lookups that ignore case. The path is resolved once, in the constructor, and
 * every key then passes through actualKey before it is read, written or removed. sync writes the
 * changes out and narrows the file's mode.
 */
#include "CIniSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CIniSettings::CIniSettings(const QString& path)
    : m_settings(std::make_unique<QSettings>(ResolveFile(path), QSettings::IniFormat))
{}

CIniSettings::~CIniSettings() = default;

QString CIniSettings::ResolveFile(const QString& path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    // An exact match wins, so where both "Config.ini" and "config.ini" exist the one asked for is
    // taken.
    if (entries.contains(wanted))
        return dir.filePath(wanted);
    for (const QString& entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(wanted.toLower());
}

QString CIniSettings::actualKey(const QString& key) const
{
    if (m_settings->contains(key))
        return key;
    const QStringList keys = m_settings->allKeys();
    for (const QString& existing : keys) {
        if (existing.compare(key, Qt::CaseInsensitive) == 0)
            return existing;
    }
    // A new key joins the group as the file already spells it, so "[Gui]" and "[GUI]" stay one section.
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return key;
    // For "GUI/Lang" in a file with "Gui/Size" the slash is at 3, so the group is "GUI/" and the
    // result "Gui/Lang". Both spellings have the same length, so one index cuts either.
    const QString group = key.left(slash + 1);
    for (const QString& existing : keys) {
        if (existing.startsWith(group, Qt::CaseInsensitive))
            return existing.left(slash + 1) + key.mid(slash + 1);
    }
    return key;
}

QVariant CIniSettings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings->value(actualKey(key), defaultValue);
}

void CIniSettings::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(actualKey(key), value);
}

bool CIniSettings::contains(const QString& key) const
{
    return m_settings->contains(actualKey(key));
}

void CIniSettings::remove(const QString& key)
{
    m_settings->remove(actualKey(key));
}

// The folder is made first so that it gets an owner-only mode; the file's mode is set after the
// write, which may create it. An existing folder keeps its mode.
bool CIniSettings::sync()
{
    const QString folder = QFileInfo(m_settings->fileName()).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_settings->sync();
    // Settings hold enciphered passwords and keys: readable by their owner only.
    if (QFileInfo::exists(m_settings->fileName()))
        QFile::setPermissions(m_settings->fileName(), QFile::ReadOwner | QFile::WriteOwner);
    return m_settings->status() == QSettings::NoError;
}

QString CIniSettings::fileName() const
{
    return m_settings->fileName();
}
