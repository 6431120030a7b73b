/*
 * Declares a task record and the project that owns a list of them. getTaskItem, addTaskItem and
 * the walk hand out plain pointers while the project keeps ownership. An object returned by clone
 * belongs to the caller, who has to delete it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class XMLItemTask
{
public:
    virtual ~XMLItemTask() = default;
    XMLItemTask* clone() const { return new XMLItemTask(*this); }

    int32_t _id = 0;
    uint32_t _beginTime = 0;
    uint32_t _endTime = 0;
};

// A named list of tasks, each with a begin and an end time.
class XMLProject
{
public:
    explicit XMLProject(const char* name);
    virtual ~XMLProject() = default;

    const char* getName() const { return _name; }
    bool isTaskItemExist(int32_t id, uint32_t beginTime) const
    {
        return getTaskItem(id, beginTime) != nullptr;
    }
    XMLItemTask* getTaskItem(int32_t id, uint32_t beginTime) const;
    XMLItemTask* addTaskItem(int32_t id, uint32_t beginTime, uint32_t endTime);
    int delTaskItem(int32_t id, uint32_t beginTime);
    int delTaskItem(int32_t id);
    void clearTaskItems();
    XMLItemTask* firstTaskItem();
    XMLItemTask* nextTaskItem();
    int copy(const XMLProject* other);
    XMLProject* clone() const;
    const std::vector<std::unique_ptr<XMLItemTask>>& items() const { return _tasks; }

private:
    char _name[64] = {};
    std::vector<std::unique_ptr<XMLItemTask>> _tasks;
    // Index into _tasks; the largest size_t means that no walk is under way.
    std::size_t _current_task_entry = static_cast<std::size_t>(-1);
};
