/*
 * Loads a backup task from XML into two owning lists, channels and disks, plus plain settings, and
 * writes it back in the same layout. loadFile empties the lists, remembers the path and parses;
 * saveFile builds a new document from the members and needs that remembered path. Each list has
 * one cursor shared by its first and next calls, so a channel walk and a disk walk do not disturb
 * each other, but two walks over the same list do.
 */
#include "CXmlBackUpManager.h"

#include "XmlFile.h"

#include <algorithm>
#include <string>

namespace {
// Walks one list of owned entries; the cursor stands on the entry last returned.
template <typename T>
T* walk(std::list<std::unique_ptr<T>>& list, typename std::list<std::unique_ptr<T>>::iterator& cursor,
        bool first)
{
    // A cursor at the end stays there, since stepping past it is undefined. A next call therefore
    // keeps returning null after the last entry, and also before any first call.
    if (first)
        cursor = list.begin();
    else if (cursor != list.end())
        ++cursor;
    return cursor == list.end() ? nullptr : cursor->get();
}
} // namespace

CXmlBackupChannel::CXmlBackupChannel(int32_t devID, int32_t channelNo, const char* name, int32_t type)
    : _type(type), _devID(devID), _No(channelNo)
{
    XmlFile::CopyText(_name, sizeof(_name), name);
}

int CXmlBackUpManager::loadFile(const char* path)
{
    if (!path)
        return XmlFile::kNoPath;
    // The lists are emptied before the file is read, so a failed load leaves no entries of the
    // former task. A null path returns earlier and changes nothing.
    clearChannels();
    clearDisks();
    // Remembered before the read, so saveFile has a target even when the file does not exist yet.
    XmlFile::CopyText(_szFile, sizeof(_szFile), path);
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    return loaded != 0 ? loaded : parseXmlInside(doc);
}

int CXmlBackUpManager::saveFile()
{
    if (_szFile[0] == '\0')
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    packetXmlInside(doc);
    return XmlFile::Save(_szFile, doc);
}

int CXmlBackUpManager::parseXmlInside(const TiXmlDocument& doc)
{
    using XmlFile::NumberOrZero;
    const TiXmlElement* root = doc.FirstChildElement("BackupManager");
    if (!root)
        return XmlFile::kNoRoot;
    // Without this element the settings keep their values, such as the packet time of 15 in a new
    // object.
    if (const TiXmlElement* main = root->FirstChildElement("Maininfo")) {
        _packetTime = NumberOrZero<int32_t>(main, "PacketTime");
        _nReserveTime = NumberOrZero<int32_t>(main, "Reservetime");
        _nLinkPacketTime = NumberOrZero<int32_t>(main, "Linkpackettime");
        _bAutoCover = NumberOrZero<bool>(main, "Cover");
        XmlFile::ReadText(main, "Name", _taskName);
        for (const TiXmlElement* disk = main->FirstChildElement("Disk"); disk;
             disk = disk->NextSiblingElement("Disk"))
            addDisk(NumberOrZero<int32_t>(disk, "Diskid"));
    }
    // XML names are case-sensitive, so the capital S must match what packetXmlInside writes.
    if (const TiXmlElement* channels = root->FirstChildElement("ChannelS")) {
        for (const TiXmlElement* channel = channels->FirstChildElement("Channel"); channel;
             channel = channel->NextSiblingElement("Channel")) {
            const char* name = channel->Attribute("Name");
            // Parsing stops here but keeps what was already added: if the third channel has no
            // name, the first two stay in the list.
            if (!name)
                return XmlFile::kNoAttribute;
            addChannel(NumberOrZero<int32_t>(channel, "DevID"), NumberOrZero<int32_t>(channel, "ChannelNo"),
                       name, NumberOrZero<int32_t>(channel, "channeltype"));
        }
    }
    return 0;
}

int CXmlBackUpManager::packetXmlInside(TiXmlDocument& doc) const
{
    using XmlFile::SetNumber;
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "BackupManager");
    TiXmlElement* main = XmlFile::AddChild(root, "Maininfo");
    XmlFile::SetText(main, "Name", _taskName);
    SetNumber(main, "PacketTime", _packetTime);
    SetNumber(main, "Cover", _bAutoCover ? 1 : 0);
    SetNumber(main, "Reservetime", _nReserveTime);
    SetNumber(main, "Linkpackettime", _nLinkPacketTime);
    // Disks are written inside Maininfo, not beside it, because parseXmlInside looks for them
    // there.
    for (const auto& disk : _diskList)
        SetNumber(XmlFile::AddChild(main, "Disk"), "Diskid", disk->_diskID);
    // With no channels the element is left out, which parseXmlInside accepts as an empty list.
    if (!_channels.empty()) {
        TiXmlElement* channels = XmlFile::AddChild(root, "ChannelS");
        for (const auto& channel : _channels) {
            TiXmlElement* element = XmlFile::AddChild(channels, "Channel");
            SetNumber(element, "DevID", channel->_devID);
            SetNumber(element, "ChannelNo", channel->_No);
            XmlFile::SetText(element, "Name", channel->_name);
            SetNumber(element, "channeltype", channel->_type);
        }
    }
    return 0;
}

CXmlBackupChannel* CXmlBackUpManager::firstChannel()
{
    return walk(_channels, _current_channel_entry, true);
}

CXmlBackupChannel* CXmlBackUpManager::nextChannel()
{
    return walk(_channels, _current_channel_entry, false);
}

CXmlBackupDisk* CXmlBackUpManager::firstDisk()
{
    return walk(_diskList, _current_disk_entry, true);
}

CXmlBackupDisk* CXmlBackUpManager::nextDisk()
{
    return walk(_diskList, _current_disk_entry, false);
}

// Does not use the cursor, so it can be called in the middle of a disk walk.
bool CXmlBackUpManager::isDiskExist(int32_t diskId) const
{
    return std::any_of(_diskList.begin(), _diskList.end(),
                       [&](const auto& d) { return d->_diskID == diskId; });
}

// Both numbers must match: channel 1 of device 7 is not channel 1 of device 8.
bool CXmlBackUpManager::isChannelExist(int32_t devId, int32_t channelNo) const
{
    return std::any_of(_channels.begin(), _channels.end(),
                       [&](const auto& c) { return c->_devID == devId && c->_No == channelNo; });
}

// Appends without looking for duplicates; a caller that needs unique channels asks isChannelExist
// first. Growing a std::list leaves the cursor and earlier pointers valid.
CXmlBackupChannel* CXmlBackUpManager::addChannel(int32_t devId, int32_t channelNo, const char* name,
                                                 int32_t type)
{
    _channels.push_back(std::make_unique<CXmlBackupChannel>(devId, channelNo, name, type));
    return _channels.back().get();
}

CXmlBackupDisk* CXmlBackUpManager::addDisk(int32_t diskId)
{
    _diskList.push_back(std::make_unique<CXmlBackupDisk>(diskId));
    return _diskList.back().get();
}

bool CXmlBackUpManager::deleteDisk(int32_t diskId)
{
    const auto found =
        std::find_if(_diskList.begin(), _diskList.end(), [&](const auto& d) { return d->_diskID == diskId; });
    if (found != _diskList.end()) {
        // Erasing invalidates an iterator to the entry, so the cursor is parked at the end first.
        // With disks 1, 2, 3 and the cursor on 2, deleting 2 makes nextDisk return null, while
        // deleting 1 lets the walk go on to 3.
        if (_current_disk_entry == found)
            _current_disk_entry = _diskList.end();
        _diskList.erase(found);
    }
    return false;
}

void CXmlBackUpManager::clearChannels()
{
    _channels.clear();
    // The cursor may have stood on a destroyed entry and must be set anew.
    _current_channel_entry = _channels.end();
}

void CXmlBackUpManager::clearDisks()
{
    _diskList.clear();
    _current_disk_entry = _diskList.end();
}

void CXmlBackUpManager::SetTaskName(const char* name)
{
    XmlFile::CopyText(_taskName, sizeof(_taskName), name);
}
