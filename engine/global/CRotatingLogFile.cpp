/*
 * Appends stamped lines to a file, checking before each write whether the new bytes would exceed
 * the limit and rotating first if so.
 */
#include "CRotatingLogFile.h"

#include <QDateTime>
#include <QFile>

#include <utility>

CRotatingLogFile::CRotatingLogFile(QString path, qint64 maxBytes, int parts)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_parts(qMax(parts, 1))
{}

QString CRotatingLogFile::Stamped(const QString& line)
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + line;
}

void CRotatingLogFile::Append(const QString& line)
{
    const QByteArray bytes = (Stamped(line) + QStringLiteral("\r\n")).toUtf8();
    QFile file(m_path);
    // An empty file is never rotated, so a line longer than the limit is still written whole.
    if (file.exists() && file.size() > 0 && file.size() + bytes.size() > m_maxBytes)
        Rotate();
    // Closed after every line, so each line is on disk once written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(bytes);
}

void CRotatingLogFile::Rotate()
{
    const auto part = [this](int n) { return m_path + QLatin1Char('.') + QString::number(n); };
    // QFile::rename does not overwrite, so the last part is removed first and the others move
    // highest number first.
    QFile::remove(part(m_parts));
    for (int n = m_parts - 1; n >= 1; --n)
        QFile::rename(part(n), part(n + 1));
    QFile::rename(m_path, part(1));
}
