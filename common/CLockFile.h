#pragma once

#include <QString>

// A lock file held with flock. The kernel drops the lock when its process ends in any way, so a crash
// never leaves it held, and another process can tell whether the holder still lives.
class CLockFile
{
public:
    explicit CLockFile(QString path);
    ~CLockFile();
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

    // False while another process holds the lock, or when the file cannot be made or locked at all: then
    // error() says why.
    bool tryLock();
    // Why the last tryLock failed other than by another holder (the folder cannot be written, say); empty
    // when it succeeded or another process holds the lock.
    QString error() const { return m_error; }
    void release();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // Whether some live process holds the lock of the file; a missing file is held by nobody.
    static bool IsHeld(const QString& path);

private:
    QString m_path;
    int m_fd = -1;
    QString m_error;
};
