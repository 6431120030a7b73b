#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Files a test lays out and reads back.
namespace FileTree {
// Writes the file, making its folders; false when it cannot.
bool write(const QString& path, const QByteArray& content);
// The file's content, "<missing>" when it cannot be read.
QByteArray read(const QString& path);
// Every file below the folder (hidden ones included) by its path relative to it, with its content.
QMap<QString, QByteArray> snapshot(const QString& folder);
} // namespace FileTree
