/*
 * Models a backup task as channel and disk entries owned by one manager, which also holds the
 * scalar settings. Pointers from the add, first and next calls are borrowed: they end when the
 * entry is deleted or its list cleared, which loadFile does too. Setters and list edits change
 * memory only, until saveFile is called.
 */
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

// One channel of the backup task.
class CXmlBackupChannel
{
public:
    CXmlBackupChannel(int32_t devID, int32_t channelNo, const char* name, int32_t type);
    virtual ~CXmlBackupChannel() = default;

    int32_t _type;
    int32_t _devID;
    int32_t _No;
    char _name[36] = {};
};

// One target disk of the backup task.
class CXmlBackupDisk
{
public:
    explicit CXmlBackupDisk(int32_t diskID) : _diskID(diskID) {}
    virtual ~CXmlBackupDisk() = default;

    int32_t _diskID;
};

// The backup task of "backup.xml": main settings, target disks and the channels to back up.
class CXmlBackUpManager
{
public:
    CXmlBackUpManager() = default;
    // A copied cursor would still point into the lists of the source object.
    CXmlBackUpManager(const CXmlBackUpManager&) = delete;
    CXmlBackUpManager& operator=(const CXmlBackUpManager&) = delete;
    virtual ~CXmlBackUpManager() = default;

    // 0, -101 null path, -102 missing or malformed file, -201 no root, -202 channel without name.
    int loadFile(const char* path);
    // Writes to the path of the last load; -101 before any.
    int saveFile();

    CXmlBackupChannel* firstChannel();
    CXmlBackupChannel* nextChannel();
    CXmlBackupDisk* firstDisk();
    CXmlBackupDisk* nextDisk();
    bool isDiskExist(int32_t diskId) const;
    bool isChannelExist(int32_t devId, int32_t channelNo) const;
    CXmlBackupChannel* addChannel(int32_t devId, int32_t channelNo, const char* name, int32_t type);
    CXmlBackupDisk* addDisk(int32_t diskId);
    bool deleteDisk(int32_t diskId);
    void clearChannels();
    void clearDisks();

    const char* GetTaskName() const { return _taskName; }
    void SetTaskName(const char* name);
    int32_t GetPacketTime() const { return _packetTime; }
    void SetPacketTime(int32_t value) { _packetTime = value; }
    bool GetAutoCover() const { return _bAutoCover; }
    void SetAutoCover(bool value) { _bAutoCover = value; }
    // The alarm packet time is the value held in _nLinkPacketTime and stored as "Linkpackettime".
    int32_t GetAlarmpacketTime() const { return _nLinkPacketTime; }
    void SetAlarmPacketTime(int32_t value) { _nLinkPacketTime = value; }
    int32_t GetReserveTime() const { return _nReserveTime; }
    void SetReserveTime(int32_t value) { _nReserveTime = value; }
    int32_t GetCreateTime() const { return _createTime; }

protected:
    // Adds to the lists without emptying them, so loadFile clears both beforehand.
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;

private:
    std::list<std::unique_ptr<CXmlBackupChannel>> _channels;
    // Must be declared after _channels: members are initialised in declaration order, and this one
    // calls end() on the list.
    std::list<std::unique_ptr<CXmlBackupChannel>>::iterator _current_channel_entry = _channels.end();
    // Empty until a path has been given to loadFile, which is how saveFile knows it has no target.
    char _szFile[256] = {};
    int32_t _createTime = 0;
    int32_t _packetTime = 15;
    bool _bAutoCover = false;
    int32_t _nLinkPacketTime = 1;
    int32_t _nReserveTime = 5;
    char _taskName[256] = {};
    std::list<std::unique_ptr<CXmlBackupDisk>> _diskList;
    std::list<std::unique_ptr<CXmlBackupDisk>>::iterator _current_disk_entry = _diskList.end();
};
