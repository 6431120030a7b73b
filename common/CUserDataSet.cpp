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

bool CUserDataSet::CopyBytes(const QString& from, const QString& part)
{
    QFile source(from);
    QFile target(part);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
    }
    return source.error() == QFile::NoError && target.flush();
}

bool CUserDataSet::WriteComplete(const QString& to, const PartStep& write, const PartStep& accept)
{
    QTemporaryFile part(to + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        return false;
    part.close();
    if (!write(part.fileName()))
        return false;
    // On disk before the rename, so a crash never leaves a renamed but empty file.
    QFile written(part.fileName());
    if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0)
        return false;
    written.close();
    if (!accept(part.fileName()))
        return false;
    // rename() replaces the old file in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}
