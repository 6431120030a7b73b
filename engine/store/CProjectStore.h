#pragma once

#include "OlvarClientRecords.h"
#include "store/CSqlStore.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// What tells the tour store from the view store: file, column names and the fields each keeps.
template <typename Record> struct ProjectTraits;

// The store shared by tour and view projects: a table of projects, a table of their 64 window slots
// and a cache of owned records by project id. Every write is one transaction.
template <typename Record> class CProjectStore
{
public:
    // The new project's id (also written into the record), or -1.
    int appendRecord(Record* record);
    bool updateProject(int id, const Record* record);
    bool removeProject(int id);
    Record* getProjectInfo(int id);
    Record* GetFirstProjectInfo();
    Record* GetNextProjectInfo();
    int readAllProjects();
    void CreateTable(int unused);
    int getProjectsCount() const;

protected:
    CProjectStore();
    virtual ~CProjectStore() = default;
    // Called with the cache lock held, before the removed record is released.
    virtual void onRemoved(const Record&) {}

    std::map<int, std::unique_ptr<Record>> m_projectsMap;
    mutable std::recursive_mutex m_mutexProject;
    // Id of the record the walk last returned: removals and reloads never leave it dangling.
    std::optional<int> m_curIterProjectInfo;
    CSqlStore _dbase;

private:
    bool writeWindows(int id, const Record& record, bool insert);
    bool writeProject(int id, const Record& record, bool insert);
};
