#pragma once

#include <QString>
#include <QtGlobal>

// A text log that stamps every line with the local time and stays bounded: a line that would take the
// file past its size turns it into "<path>.1" (older parts moving up to "<path>.<parts>", the oldest
// dropped) and starts it afresh. Not thread-safe: its owner serialises the lines.
class CRotatingLogFile
{
public:
    CRotatingLogFile(QString path, qint64 maxBytes, int parts);

    void Append(const QString& line);
    const QString& Path() const { return m_path; }
    // "yyyy-MM-dd hh:mm:ss.zzz <line>"
    static QString Stamped(const QString& line);

private:
    void Rotate();

    QString m_path;
    qint64 m_maxBytes;
    int m_parts;
};
