/*
 * Reads and writes backup periods as a two-level list of numbered weeks, each owning its periods.
 * loadFile empties the weeks, remembers the path and parses; saveFile rebuilds the document from
 * the lists and fails until a path is remembered. Period indexes exist only in memory: parsing
 * numbers them by position within the week, and saving leaves them out.
 */
#include "CXmlBackupPeriodTimeManager.h"

#include "XmlFile.h"

CXmlBackupPeriod* CXmlBackupWeek::addPeriod(int32_t index, int32_t status, int32_t start, int32_t end)
{
    _PeriodList.push_back(std::make_unique<CXmlBackupPeriod>(index, status, start, end));
    return _PeriodList.back().get();
}

// Matches the stored index, not the place in the list; of several equal ones the first added wins.
CXmlBackupPeriod* CXmlBackupWeek::getPeriod(int32_t index) const
{
    for (const auto& period : _PeriodList)
        if (period->_index == index)
            return period.get();
    return nullptr;
}

CXmlBackupPeriod* CXmlBackupWeek::firstPeriod()
{
    _current_period_entry = _PeriodList.begin();
    return _current_period_entry == _PeriodList.end() ? nullptr : _current_period_entry->get();
}

CXmlBackupPeriod* CXmlBackupWeek::nextPeriod()
{
    // Stepping past the end is undefined, so a finished walk, or one never started, keeps
    // returning null.
    if (_current_period_entry != _PeriodList.end())
        ++_current_period_entry;
    return _current_period_entry == _PeriodList.end() ? nullptr : _current_period_entry->get();
}

void CXmlBackupWeek::clearperiods()
{
    _PeriodList.clear();
    // The old position may have been in a destroyed period, so the cursor is set anew.
    _current_period_entry = _PeriodList.end();
}

int CXmlBackupPeriodTimeManager::loadFile(const char* path)
{
    if (!path)
        return XmlFile::kNoPath;
    ClearWeeks();
    // Kept before the read, so a schedule whose file does not exist yet can still be saved there.
    XmlFile::CopyText(_szFile, sizeof(_szFile), path);
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    return loaded != 0 ? loaded : parseXmlInside(doc);
}

int CXmlBackupPeriodTimeManager::saveFile()
{
    if (_szFile[0] == '\0')
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    packetXmlInside(doc);
    return XmlFile::Save(_szFile, doc);
}

CXmlBackupWeek* CXmlBackupPeriodTimeManager::getWeek(int32_t weekNo) const
{
    for (const auto& week : _weekList)
        if (week->_weekNo == weekNo)
            return week.get();
    return nullptr;
}

// Appends even when the number is already present, and getWeek then still finds the earlier entry.
CXmlBackupWeek* CXmlBackupPeriodTimeManager::addWeek(int32_t weekNo)
{
    _weekList.push_back(std::make_unique<CXmlBackupWeek>(weekNo));
    return _weekList.back().get();
}

int CXmlBackupPeriodTimeManager::parseXmlInside(const TiXmlDocument& doc)
{
    using XmlFile::NumberOrZero;
    const TiXmlElement* root = doc.FirstChildElement("BackupManager");
    if (!root)
        return XmlFile::kNoRoot;
    const TiXmlElement* weeks = root->FirstChildElement("Weeks");
    // No "Weeks" element means an empty schedule, not an error.
    if (!weeks)
        return 0;
    for (const TiXmlElement* w = weeks->FirstChildElement("Week"); w; w = w->NextSiblingElement("Week")) {
        CXmlBackupWeek* week = addWeek(NumberOrZero<int32_t>(w, "WeekNo"));
        // Starts again for each week: the periods of a week with three entries get 0, 1 and 2.
        int32_t index = 0;
        for (const TiXmlElement* p = w->FirstChildElement("Period"); p; p = p->NextSiblingElement("Period"))
            week->addPeriod(index++, NumberOrZero<int32_t>(p, "Status"),
                            NumberOrZero<int32_t>(p, "StartTime"), NumberOrZero<int32_t>(p, "EndTime"));
    }
    return 0;
}

int CXmlBackupPeriodTimeManager::packetXmlInside(TiXmlDocument& doc) const
{
    using XmlFile::SetNumber;
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "BackupManager");
    // The root is already in place here, so an empty schedule saves as a file that loads again
    // without kNoRoot.
    if (_weekList.empty())
        return 0;
    TiXmlElement* weeks = XmlFile::AddChild(root, "Weeks");
    for (const auto& week : _weekList) {
        TiXmlElement* w = XmlFile::AddChild(weeks, "Week");
        SetNumber(w, "WeekNo", week->_weekNo);
        // List order becomes file order, and so decides the indexes at the next load: periods
        // added as 5 and 2 come back as 0 and 1.
        for (const auto& period : week->_PeriodList) {
            TiXmlElement* p = XmlFile::AddChild(w, "Period");
            SetNumber(p, "Status", period->_status);
            SetNumber(p, "StartTime", period->_startTime);
            SetNumber(p, "EndTime", period->_endTime);
        }
    }
    return 0;
}
