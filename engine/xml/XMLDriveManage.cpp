/*
 * Reads and writes a list of paths as Drive elements under DrivesInfo and offers a walk over it
 * with GetFirstPath and GetNextPath. Loading replaces the list and goes through AddPath, which
 * drops repeated entries.
 */
#include "XMLDriveManage.h"

#include "XmlFile.h"

int XMLDriveManage::loadFile(const char* path)
{
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    if (loaded != 0)
        return loaded;
    // From here on the old list is gone: a missing root leaves it empty, and a drive without
    // FilePath leaves the paths read before it.
    ClearAllPath();
    const TiXmlElement* root = doc.FirstChildElement("DrivesInfo");
    if (!root)
        return XmlFile::kNoRoot;
    for (const TiXmlElement* drive = root->FirstChildElement("Drive"); drive;
         drive = drive->NextSiblingElement("Drive")) {
        const char* filePath = drive->Attribute("FilePath");
        if (!filePath)
            return XmlFile::kNoAttribute;
        // The bytes are taken in the system's local 8-bit encoding, matching toLocal8Bit in
        // saveFile.
        AddPath(QString::fromLocal8Bit(filePath));
    }
    return 0;
}

int XMLDriveManage::saveFile(const char* path) const
{
    if (!path)
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "DrivesInfo");
    for (const QString& drive : m_strList)
        XmlFile::AddChild(root, "Drive")->SetAttribute("FilePath", drive.toLocal8Bit().constData());
    return XmlFile::Save(path, doc);
}

bool XMLDriveManage::AddPath(const QString& path)
{
    if (m_strList.contains(path))
        return false;
    m_strList.append(path);
    return true;
}

void XMLDriveManage::ClearAllPath()
{
    m_strList.clear();
    m_strListIter = 0;
}

int XMLDriveManage::GetFirstPath(QString& out)
{
    m_strListIter = 0;
    return GetNextPath(out);
}

int XMLDriveManage::GetNextPath(QString& out)
{
    if (m_strListIter >= m_strList.size())
        return -1;
    out = m_strList.at(m_strListIter++);
    return 0;
}
