/*
 * Holds a backup schedule in memory: the manager owns the weeks, and each week owns its periods in
 * the order they were added. Pointers returned by the add and get calls are borrowed and end when
 * the owning list is cleared, which loadFile also does.
 */
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <list>
#include <memory>

// One period with its status; the times are kept as given, with no check of their order.
class CXmlBackupPeriod
{
public:
    CXmlBackupPeriod(int32_t index, int32_t status, int32_t start, int32_t end)
        : _index(index), _status(status), _startTime(start), _endTime(end)
    {}
    virtual ~CXmlBackupPeriod() = default;

    int32_t _index;
    int32_t _status;
    int32_t _startTime;
    int32_t _endTime;
};

// One numbered week entry with its periods.
class CXmlBackupWeek
{
public:
    explicit CXmlBackupWeek(int32_t weekNo) : _weekNo(weekNo) {}
    // A copied cursor would still point into the source's period list.
    CXmlBackupWeek(const CXmlBackupWeek&) = delete;
    CXmlBackupWeek& operator=(const CXmlBackupWeek&) = delete;
    virtual ~CXmlBackupWeek() = default;

    CXmlBackupPeriod* addPeriod(int32_t index, int32_t status, int32_t start, int32_t end);
    CXmlBackupPeriod* getPeriod(int32_t index) const;
    CXmlBackupPeriod* firstPeriod();
    CXmlBackupPeriod* nextPeriod();
    void clearperiods();

    int32_t _weekNo;
    std::list<std::unique_ptr<CXmlBackupPeriod>> _PeriodList;

private:
    // Declared after _PeriodList because its initialiser needs that list to exist.
    std::list<std::unique_ptr<CXmlBackupPeriod>>::iterator _current_period_entry = _PeriodList.end();
};

// The backup periods of "backupPeriod.xml".
class CXmlBackupPeriodTimeManager
{
public:
    CXmlBackupPeriodTimeManager() = default;
    CXmlBackupPeriodTimeManager(const CXmlBackupPeriodTimeManager&) = delete;
    CXmlBackupPeriodTimeManager& operator=(const CXmlBackupPeriodTimeManager&) = delete;
    virtual ~CXmlBackupPeriodTimeManager() = default;

    // 0, -101 null path, -102 missing or malformed file, -201 no root.
    int loadFile(const char* path);
    // Writes to the path of the last load; -101 before any.
    int saveFile();
    CXmlBackupWeek* getWeek(int32_t weekNo) const;
    CXmlBackupWeek* addWeek(int32_t weekNo);
    // Destroys the periods along with their weeks; there is no week cursor to reset.
    void ClearWeeks() { _weekList.clear(); }

protected:
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;

private:
    char _szFile[256] = {};
    std::list<std::unique_ptr<CXmlBackupWeek>> _weekList;
};
