#pragma once

#include <QString>
#include <QStringList>

// A list of drive or folder paths without duplicates, kept in a file whose path the caller gives.
class XMLDriveManage
{
public:
    // 0, -101 null path, -102 missing or malformed file (the list stays), -201 no root, -202 drive
    // without path.
    int loadFile(const char* path);
    int saveFile(const char* path) const;
    bool IsPathExist(const QString& path) const { return m_strList.contains(path); }
    bool AddPath(const QString& path);
    void DelPath(const QString& path) { m_strList.removeOne(path); }
    void ClearAllPath();
    int GetFirstPath(QString& out);
    int GetNextPath(QString& out);

private:
    QStringList m_strList;
    qsizetype m_strListIter = 0;
};
