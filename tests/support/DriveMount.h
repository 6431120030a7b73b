#pragma once

#include <QString>

// A small file system of its own on a folder, which a test can fill and take away; unmounted at the end.
// A tmpfs by default; an ext4 image on a loop device where a drive must be listed as a real disk (the
// image lies beside the folder). Mounting needs root: mounted() is false otherwise, with why().
class CDriveMount
{
public:
    enum Kind
    {
        Tmpfs,
        LoopExt4,
    };

    CDriveMount(const QString& folder, int sizeMiB, Kind kind = Tmpfs);
    ~CDriveMount();
    CDriveMount(const CDriveMount&) = delete;
    CDriveMount& operator=(const CDriveMount&) = delete;

    bool mounted() const { return m_bMounted; }
    QString why() const { return m_why; }
    bool unmount();

private:
    bool run(const QString& program, const QStringList& arguments);

    QString m_folder;
    QString m_why;
    bool m_bMounted = false;
};
