#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Puts a backup's data set back into a user's data folder. Every file is first copied into a staging
// folder inside the user's folder; only when all copies are complete are they renamed into place, so
// a restore that stops part way leaves the user's data set as it was. The maps folder is emptied
// only when the backup holds one. The files replaced are moved into the kept folder; of the user's dated
// kept folders beside it, the newest few stay.
class CDataSetRestore
{
public:
    static constexpr int kKeptSets = 5;

    CDataSetRestore(const QString& backupFolder, const QString& userFolder, const QString& keptFolder);
    virtual ~CDataSetRestore() = default;

    // False with the reason when nothing was changed.
    bool run(QString* error);
    // Where the replaced files went; empty when none was replaced.
    QString keptFolder() const;
    // A dated folder of its own under the data root for the files a restore into the user's folder
    // replaces.
    static QString DatedKeptFolder(const QString& userFolder);

protected:
    virtual bool copyFile(const QString& from, const QString& to);

private:
    bool stage(QString* error);
    bool swapIn(QString* error);
    bool move(const QString& from, const QString& to);
    void rollBack();
    void dropEmptyKeptFolder();
    void dropOldKeptFolders();

    QString m_backupFolder;
    QString m_userFolder;
    QString m_staging;
    QString m_kept;
    bool m_bBackupHasMaps = false;
    // Renames done while swapping, undone in reverse order when a later one fails.
    QList<QPair<QString, QString>> m_moves;
};
