#pragma once

#include <unistd.h>

// Owns one file descriptor (a socket, mostly) and closes it on every way out.
class CFileDescriptor
{
public:
    explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~CFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};
