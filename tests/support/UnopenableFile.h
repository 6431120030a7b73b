#pragma once

#include <QString>

// Makes an existing file one the program cannot open for writing while the object lives: without write
// permission for an ordinary user, immutable for root (to whom permissions do not apply). A folder made so
// takes no new file.
class CUnopenableFile
{
public:
    explicit CUnopenableFile(const QString& path);
    ~CUnopenableFile();
    CUnopenableFile(const CUnopenableFile&) = delete;
    CUnopenableFile& operator=(const CUnopenableFile&) = delete;

    // False when the file could not be made so.
    bool isSet() const { return m_bSet; }

private:
    bool setImmutable(bool on) const;

    QString m_path;
    unsigned m_mode = 0600;
    bool m_bSet = false;
};
