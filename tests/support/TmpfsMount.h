#pragma once

#include <QString>

// A small file system of its own on a folder, which a test can fill and take away; unmounted at the end.
// Mounting needs root: mounted() is false otherwise, with why().
class CTmpfsMount
{
public:
    CTmpfsMount(const QString& folder, int sizeMiB);
    ~CTmpfsMount();
    CTmpfsMount(const CTmpfsMount&) = delete;
    CTmpfsMount& operator=(const CTmpfsMount&) = delete;

    bool mounted() const { return m_bMounted; }
    QString why() const { return m_why; }
    bool unmount();

private:
    QString m_folder;
    QString m_why;
    bool m_bMounted = false;
};
