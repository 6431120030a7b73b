/*
 * Loads, edits and saves a monitor scheme made of two owned lists, tasks and projects, where
 * project items name their tasks by id. loadFile empties both lists, remembers the path and fills
 * them through parseXmlInside; saveFile writes the tree from packetXmlInside to that remembered
 * path, so a load has to come first. Added tasks get their ids from one counter, which is saved
 * with them. Each list has one cursor, so one walk per list runs at a time.
 */
#include "XMLMonitorScheme.h"

#include "XmlFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Moves a list cursor to the first or next entry. With two entries it goes 0, 1, then 2, which is
// out of range and becomes afterLast. That value is the largest size_t and must not be
// incremented, or it would wrap to 0 and start the list over; left alone, it keeps giving null
// until a walk starts with first.
template <typename T>
T* walk(const std::vector<std::unique_ptr<T>>& list, std::size_t& cursor, bool first, std::size_t afterLast)
{
    if (first)
        cursor = 0;
    else if (cursor != afterLast)
        ++cursor;
    if (cursor >= list.size()) {
        cursor = afterLast;
        return nullptr;
    }
    return list[cursor].get();
}

// The first attribute of the list that is missing, or null.
const char* missing(const TiXmlElement* element, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!element->Attribute(name))
            return name;
    return nullptr;
}
} // namespace

// Stores the message and hands the code back, so callers can return it in one statement. The text
// is a format only when an attribute is given and then needs exactly one %s. Success does not
// clear the message, so it counts only after an error code.
int XMLMonitorScheme::fail(int code, const char* text, const char* attribute)
{
    if (attribute)
        std::snprintf(_errorMsg, sizeof(_errorMsg), text, attribute);
    else
        XmlFile::CopyText(_errorMsg, sizeof(_errorMsg), text);
    return code;
}

int XMLMonitorScheme::loadFile(const char* path)
{
    if (!path)
        return fail(XmlFile::kNoPath, "Invalid Param");
    // Both lists are emptied before the file is opened, so a failed load leaves an empty scheme.
    // The path is kept even then, and a later saveFile writes there.
    clearProjects();
    clearTasks();
    XmlFile::CopyText(_szFile, sizeof(_szFile), path);
    TiXmlDocument doc;
    if (XmlFile::Load(path, doc) != 0)
        return fail(XmlFile::kFileFailed, "Load File Failed");
    return parseXmlInside(doc);
}

int XMLMonitorScheme::saveFile(const char*)
{
    // The path is empty until loadFile has been given one.
    if (_szFile[0] == '\0')
        return fail(XmlFile::kNoPath, "Invalid Param");
    TiXmlDocument doc;
    packetXmlInside(doc);
    if (XmlFile::Save(_szFile, doc) != 0)
        return fail(XmlFile::kFileFailed, "Save File Failed");
    return 0;
}

// On an error the tasks and projects read so far stay in the lists.
int XMLMonitorScheme::parseXmlInside(const TiXmlDocument& doc)
{
    using XmlFile::NumberOrZero;
    const char* const kNoAttribute = "Not Found Attribute=[%s]";
    const TiXmlElement* root = doc.FirstChildElement("MonitorScheme");
    if (!root)
        return fail(XmlFile::kNoRoot, "Not Found Root Node");
    if (const TiXmlElement* tasks = root->FirstChildElement("Tasks")) {
        if (!tasks->Attribute("idCreator"))
            return fail(XmlFile::kNoAttribute, kNoAttribute, "idCreator");
        // The last id given out: with idCreator 7 the next addTask gives 8.
        _taskId = NumberOrZero<int32_t>(tasks, "idCreator");
        for (const TiXmlElement* t = tasks->FirstChildElement("Task"); t; t = t->NextSiblingElement("Task")) {
            if (const char* name = missing(t, {"id", "windows", "name"}))
                return fail(XmlFile::kNoAttribute, kNoAttribute, name);
            const int32_t count = NumberOrZero<int32_t>(t, "windows");
            auto* task = new XMLTask(NumberOrZero<int32_t>(t, "id"), t->Attribute("name"), count);
            // The list owns the task before its windows are read, so an early return below does
            // not leak it. The id comes from the file; addTask would give a new one, and the
            // project items would no longer match.
            _tasks.emplace_back(task);
            // Above 64 windows the task keeps its count but gets no window.
            task->createWindows(count);
            for (const TiXmlElement* w = t->FirstChildElement("Window"); w;
                 w = w->NextSiblingElement("Window")) {
                if (!w->Attribute("wndNO"))
                    return fail(XmlFile::kNoAttribute, kNoAttribute, "wndNO");
                // Windows count from 1 in the file and from 0 in the task, so wndNO 1 is index 0.
                // A number without a window is skipped with its channels.
                XMLWindow* window = task->getWindow(NumberOrZero<int32_t>(w, "wndNO") - 1);
                if (!window)
                    continue;
                for (const TiXmlElement* c = w->FirstChildElement("Channel"); c;
                     c = c->NextSiblingElement("Channel")) {
                    if (const char* name = missing(c, {"id", "no", "subStream", "timeSpan", "presetPos"}))
                        return fail(XmlFile::kNoAttribute, kNoAttribute, name);
                    window->addChannel(NumberOrZero<int32_t>(c, "id"), NumberOrZero<int32_t>(c, "no"),
                                       NumberOrZero<int32_t>(c, "subStream"),
                                       NumberOrZero<int32_t>(c, "timeSpan"),
                                       NumberOrZero<int32_t>(c, "presetPos"));
                }
            }
        }
    }
    if (const TiXmlElement* projects = root->FirstChildElement("Projects")) {
        for (const TiXmlElement* p = projects->FirstChildElement("Project"); p;
             p = p->NextSiblingElement("Project")) {
            if (!p->Attribute("name"))
                return fail(XmlFile::kNoAttribute, kNoAttribute, "name");
            XMLProject* project = addProject(p->Attribute("name"));
            for (const TiXmlElement* i = p->FirstChildElement("ITask"); i;
                 i = i->NextSiblingElement("ITask")) {
                if (const char* name = missing(i, {"id", "beginTime"}))
                    return fail(XmlFile::kNoAttribute, kNoAttribute, name);
                // endTime is not among the checked attributes, so an item without it still loads.
                project->addTaskItem(NumberOrZero<int32_t>(i, "id"), NumberOrZero<uint32_t>(i, "beginTime"),
                                     NumberOrZero<uint32_t>(i, "endTime"));
            }
        }
    }
    return 0;
}

int XMLMonitorScheme::packetXmlInside(TiXmlDocument& doc) const
{
    using XmlFile::SetNumber;
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "MonitorScheme");
    // Without tasks the id counter is not written either, so after the next load new ids start at
    // 1.
    if (!_tasks.empty()) {
        TiXmlElement* tasks = XmlFile::AddChild(root, "Tasks");
        SetNumber(tasks, "idCreator", _taskId);
        for (const auto& task : _tasks) {
            TiXmlElement* t = XmlFile::AddChild(tasks, "Task");
            SetNumber(t, "id", task->getId());
            t->SetAttribute("name", task->getName());
            SetNumber(t, "windows", task->getWindowCount());
            // The task's count may be larger than kMaxWindows; the cap keeps the indexes asked for
            // below that limit.
            for (int i = 0; i < std::min(task->getWindowCount(), XMLTask::kMaxWindows); ++i) {
                const XMLWindow* window = task->getWindow(i);
                if (!window)
                    continue;
                TiXmlElement* w = XmlFile::AddChild(t, "Window");
                SetNumber(w, "wndNO", window->getIndex() + 1);
                for (const auto& channel : window->channels()) {
                    TiXmlElement* c = XmlFile::AddChild(w, "Channel");
                    SetNumber(c, "id", channel->_id);
                    SetNumber(c, "no", channel->_channelNo);
                    SetNumber(c, "subStream", channel->_subStream);
                    SetNumber(c, "timeSpan", channel->_timeSpan);
                    SetNumber(c, "presetPos", channel->_presetPos);
                }
            }
        }
    }
    if (!_projects.empty()) {
        TiXmlElement* projects = XmlFile::AddChild(root, "Projects");
        for (const auto& project : _projects) {
            TiXmlElement* p = XmlFile::AddChild(projects, "Project");
            p->SetAttribute("name", project->getName());
            for (const auto& item : project->items()) {
                TiXmlElement* i = XmlFile::AddChild(p, "ITask");
                SetNumber(i, "id", item->_id);
                SetNumber(i, "beginTime", item->_beginTime);
                SetNumber(i, "endTime", item->_endTime);
            }
        }
    }
    return 0;
}

XMLProject* XMLMonitorScheme::getProject(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& project : _projects)
        if (std::strcmp(project->getName(), name) == 0)
            return project.get();
    return nullptr;
}

// Takes ownership of a project made with new. Names are not checked for duplicates, here or in the
// overload below; getProject and delProject use the first match.
int XMLMonitorScheme::addProject(XMLProject* project)
{
    if (!project)
        return -1;
    _projects.emplace_back(project);
    return 0;
}

XMLProject* XMLMonitorScheme::addProject(const char* name)
{
    if (!name)
        return nullptr;
    _projects.push_back(std::make_unique<XMLProject>(name));
    return _projects.back().get();
}

// Gives 0 even when no project has that name; -1 is for null only. The erase moves later entries,
// so the walk is ended and nextProject gives null until firstProject is called.
int XMLMonitorScheme::delProject(const char* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < _projects.size(); ++i) {
        if (std::strcmp(_projects[i]->getName(), name) == 0) {
            _projects.erase(_projects.begin() + static_cast<std::ptrdiff_t>(i));
            _current_project_entry = kAfterLast;
            break;
        }
    }
    return 0;
}

void XMLMonitorScheme::clearProjects()
{
    _projects.clear();
    _current_project_entry = kAfterLast;
}

XMLProject* XMLMonitorScheme::firstProject()
{
    return walk(_projects, _current_project_entry, true, kAfterLast);
}

XMLProject* XMLMonitorScheme::nextProject()
{
    return walk(_projects, _current_project_entry, false, kAfterLast);
}

XMLTask* XMLMonitorScheme::getTask(int32_t id) const
{
    for (const auto& task : _tasks)
        if (task->getId() == id)
            return task.get();
    return nullptr;
}

XMLTask* XMLMonitorScheme::getTask(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& task : _tasks)
        if (std::strcmp(task->getName(), name) == 0)
            return task.get();
    return nullptr;
}

// Takes ownership and overwrites whatever id the task had; read the new one back with getId.
int XMLMonitorScheme::addTask(XMLTask* task)
{
    if (!task)
        return -1;
    task->setId(getTaskId());
    _tasks.emplace_back(task);
    return 0;
}

XMLTask* XMLMonitorScheme::addTask(const char* name, int32_t wndCount)
{
    if (!name)
        return nullptr;
    _tasks.push_back(std::make_unique<XMLTask>(getTaskId(), name, wndCount));
    return _tasks.back().get();
}

// Needs an index below the list size. The id is read first because the erase destroys the task,
// and the projects need it afterwards to drop their items for it. The walk is ended, as later
// entries move.
int XMLMonitorScheme::removeTaskAt(std::size_t index)
{
    const int32_t id = _tasks[index]->getId();
    _tasks.erase(_tasks.begin() + static_cast<std::ptrdiff_t>(index));
    _current_task_entry = kAfterLast;
    delTaskInProjects(id);
    return 0;
}

int XMLMonitorScheme::delTask(int32_t id)
{
    for (std::size_t i = 0; i < _tasks.size(); ++i)
        if (_tasks[i]->getId() == id)
            return removeTaskAt(i);
    return -1;
}

// A null name gives 0, an unknown one -1. The name may be the task's own getName text, as it is
// not used after the erase.
int XMLMonitorScheme::delTask(const char* name)
{
    if (!name)
        return 0;
    for (std::size_t i = 0; i < _tasks.size(); ++i)
        if (std::strcmp(_tasks[i]->getName(), name) == 0)
            return removeTaskAt(i);
    return -1;
}

// Restarts the ids at 1. Unlike delTask, this does not pass the removed ids to the projects;
// loadFile clears those as well.
void XMLMonitorScheme::clearTasks()
{
    _tasks.clear();
    _current_task_entry = kAfterLast;
    _taskId = 0;
}

XMLTask* XMLMonitorScheme::firstTask()
{
    return walk(_tasks, _current_task_entry, true, kAfterLast);
}

XMLTask* XMLMonitorScheme::nextTask()
{
    return walk(_tasks, _current_task_entry, false, kAfterLast);
}

void XMLMonitorScheme::delTaskInProjects(int32_t id)
{
    for (const auto& project : _projects)
        project->delTaskItem(id);
}
