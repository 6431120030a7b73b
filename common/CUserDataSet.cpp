#include "CUserDataSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace {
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

bool CUserDataSet::CopyComplete(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile part(to + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() || part.write(chunk) != chunk.size())
            return false;
    }
    // On disk before the rename, so a crash never leaves a renamed but empty file.
    if (source.error() != QFile::NoError || !part.flush() || ::fsync(part.handle()) != 0)
        return false;
    part.setPermissions(source.permissions());
    // rename() replaces the old file in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}
