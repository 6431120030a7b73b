/*
 * Keeps a project's tasks in an owning list and walks them with one cursor that the callers share.
 * A task is looked up by its id and begin time together. A walk has to start with firstTaskItem;
 * deleting or clearing ends it, so nextTaskItem then returns null until firstTaskItem is called
 * again.
 */
#include "XMLProject.h"

#include "XmlFile.h"

#include <algorithm>

XMLProject::XMLProject(const char* name)
{
    XmlFile::CopyText(_name, sizeof(_name), name);
}

XMLItemTask* XMLProject::getTaskItem(int32_t id, uint32_t beginTime) const
{
    for (const auto& item : _tasks)
        if (item->_id == id && item->_beginTime == beginTime)
            return item.get();
    return nullptr;
}

XMLItemTask* XMLProject::addTaskItem(int32_t id, uint32_t beginTime, uint32_t endTime)
{
    // The list owns the item. The returned pointer survives growth of the list and ends with the
    // task's deletion. Duplicates are not refused.
    auto* item = new XMLItemTask();
    item->_id = id;
    item->_beginTime = beginTime;
    item->_endTime = endTime;
    _tasks.emplace_back(item);
    return item;
}

int XMLProject::delTaskItem(int32_t id, uint32_t beginTime)
{
    const auto found = std::find_if(_tasks.begin(), _tasks.end(), [&](const auto& item) {
        return item->_id == id && item->_beginTime == beginTime;
    });
    if (found == _tasks.end())
        return -1;
    _tasks.erase(found);
    _current_task_entry = static_cast<std::size_t>(-1);
    return 0;
}

int XMLProject::delTaskItem(int32_t id)
{
    // Success is returned even when no task has the id.
    std::erase_if(_tasks, [&](const auto& item) { return item->_id == id; });
    _current_task_entry = static_cast<std::size_t>(-1);
    return 0;
}

void XMLProject::clearTaskItems()
{
    _tasks.clear();
    _current_task_entry = static_cast<std::size_t>(-1);
}

XMLItemTask* XMLProject::firstTaskItem()
{
    _current_task_entry = 0;
    return _tasks.empty() ? nullptr : _tasks.front().get();
}

XMLItemTask* XMLProject::nextTaskItem()
{
    // With three tasks the cursor goes 0, 1, 2; the next call finds 2 + 1 >= 3 and ends the walk.
    if (_current_task_entry >= _tasks.size() || _current_task_entry + 1 >= _tasks.size()) {
        _current_task_entry = static_cast<std::size_t>(-1);
        return nullptr;
    }
    return _tasks[++_current_task_entry].get();
}

int XMLProject::copy(const XMLProject* other)
{
    if (!other)
        return -1;
    std::copy(std::begin(other->_name), std::end(other->_name), _name);
    const std::size_t count = other->_tasks.size();
    // The clones go behind the tasks already held here.
    for (std::size_t i = 0; i < count; ++i)
        _tasks.emplace_back(other->_tasks[i]->clone());
    return 0;
}

XMLProject* XMLProject::clone() const
{
    auto* copied = new XMLProject("");
    copied->copy(this);
    return copied;
}
