#include "PrivatePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool MakePrivatePath(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        folder += QLatin1Char('/') + part;
        // mkdir() takes the mode at once, so no other user ever sees the folder open.
        if (!QFileInfo::exists(folder))
            ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    if (!QFileInfo(clean).isDir())
        return false;
    return ::chmod(QFile::encodeName(clean).constData(), 0700) == 0;
}

void CreateFilesOwnerOnly()
{
    ::umask(077);
}
