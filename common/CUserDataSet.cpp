/*
 * Lists the files of a data set and replaces single files as a whole, through a temporary sibling
 * that is synced and then renamed over the target. WriteComplete drives the two steps it is given,
 * one filling the sibling and one judging it; CopyBytes can be the first once its source and error
 * pointers are bound. Apart from that, a note in the backup folder records what a backup lacks,
 * and its mere existence marks the folder as incomplete.
 */
#include "CUserDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace {
const QString kIncompleteNote = QStringLiteral("/.backup-incomplete");

// Gives bare names, so callers must put the folder in front again. A folder that does not exist
// gives an empty list, and the filters match "A.JPG" as well as "a.jpg".
QStringList list(const QString& folder, const QStringList& filters)
{
    QDir dir(folder);
    dir.setNameFilters(filters);
    dir.setFilter(QDir::Files | QDir::NoSymLinks);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}
} // namespace

QString CUserDataSet::MapsFolder(const QString& folder)
{
    return folder + QStringLiteral("/maps");
}

QStringList CUserDataSet::TopFiles(const QString& folder)
{
    return list(folder, {QStringLiteral("*.db"), QStringLiteral("*.ini"), QStringLiteral("*.xml")});
}

QStringList CUserDataSet::MapFiles(const QString& folder)
{
    return list(MapsFolder(folder),
                {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")});
}

bool CUserDataSet::CopyBytes(const QString& from, const QString& part, QString* error, bool* readFailed)
{
    QFile source(from);
    QFile target(part);
    // Returns false so that each failing step can return it directly; comparing addresses tells
    // which of the two files failed.
    const auto failed = [&](const QFile& which) {
        if (error)
            *error = which.errorString();
        if (readFailed)
            *readFailed = &which == &source;
        return false;
    };
    if (!source.open(QIODevice::ReadOnly))
        return failed(source);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed(target);
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        // Not at the end, yet nothing was read: a read error. Without this check the loop would
        // never finish.
        if (chunk.isEmpty())
            return failed(source);
        if (target.write(chunk) != chunk.size())
            return failed(target);
    }
    if (source.error() != QFile::NoError)
        return failed(source);
    // Writes out what QFile still buffers, so that a full disk is reported here and not lost when
    // the file closes.
    return target.flush() || failed(target);
}

bool CUserDataSet::MarkIncomplete(const QString& backupFolder, const QStringList& missing)
{
    QSaveFile note(backupFolder + kIncompleteNote);
    if (!note.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check: QSaveFile remembers a write error and commit() then fails. An
    // empty list still writes a line break, so IsIncomplete is true while Missing names nothing.
    note.write(missing.join(QLatin1Char('\n')).toUtf8() + '\n');
    return note.commit();
}

bool CUserDataSet::ClearIncomplete(const QString& backupFolder)
{
    // No note counts as success, since removing a missing file would fail.
    return !IsIncomplete(backupFolder) || QFile::remove(backupFolder + kIncompleteNote);
}

QStringList CUserDataSet::Missing(const QString& backupFolder)
{
    QFile note(backupFolder + kIncompleteNote);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool CUserDataSet::IsIncomplete(const QString& backupFolder)
{
    return QFileInfo::exists(backupFolder + kIncompleteNote);
}

bool CUserDataSet::WriteComplete(const QString& to, const PartStep& write, const PartStep& accept)
{
    // A sibling lies on the same file system, which rename() needs. Each early return below
    // deletes it through the destructor.
    QTemporaryFile part(to + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return false;
    part.close();
    if (!write(part.fileName()))
        return false;
    // On disk before the rename, so a crash never leaves a renamed but empty file.
    QFile written(part.fileName());
    // fsync works on the file, not on the descriptor that wrote it, so opening it again for
    // reading is enough.
    if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0)
        return false;
    written.close();
    if (!accept(part.fileName()))
        return false;
    // rename() replaces the old file in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The temporary name is gone after the rename, so nothing is left for the destructor to
    // remove.
    part.setAutoRemove(false);
    return true;
}
