/*
 * Writes, reads and collects whole files for tests that compare folder contents before and after
 * an action. snapshot() calls itself for each subfolder and reads files through read(), so an
 * unreadable file appears as its marker text.
 */
#include "FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool FileTree::write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray FileTree::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QMap<QString, QByteArray> FileTree::snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, read(dir.filePath(name)));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QMap<QString, QByteArray> inner = snapshot(dir.filePath(name));
        // The inner key "b.txt" under folder "a" becomes "a/b.txt". An empty folder adds no entry.
        for (auto it = inner.cbegin(); it != inner.cend(); ++it)
            files.insert(name + QLatin1Char('/') + it.key(), it.value());
    }
    return files;
}
