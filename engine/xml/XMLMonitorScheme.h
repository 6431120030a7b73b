#pragma once

#include "XMLProject.h"
#include "XMLTask.h"

#include <tinyxml.h>

#include <cstddef>
#include <memory>
#include <vector>

// A monitor scheme: tasks (window layouts with channels to cycle) and projects (timed task lists).
class XMLMonitorScheme
{
public:
    virtual ~XMLMonitorScheme() = default;

    // 0, -101 null path, -102 missing or malformed file, -201 no root, -202 missing attribute.
    int loadFile(const char* path);
    // Writes to the file of the last load, whatever path it is given.
    int saveFile(const char* path);
    const char* errorMessage() const { return _errorMsg; }

    bool isProjectExist(const char* name) const { return getProject(name) != nullptr; }
    XMLProject* getProject(const char* name) const;
    int addProject(XMLProject* project);
    XMLProject* addProject(const char* name);
    int delProject(const char* name);
    void clearProjects();
    XMLProject* firstProject();
    XMLProject* nextProject();

    bool isTaskExist(const char* name) const { return getTask(name) != nullptr; }
    XMLTask* getTask(int32_t id) const;
    XMLTask* getTask(const char* name) const;
    int addTask(XMLTask* task);
    XMLTask* addTask(const char* name, int32_t wndCount);
    int delTask(int32_t id);
    int delTask(const char* name);
    void clearTasks();
    XMLTask* firstTask();
    XMLTask* nextTask();

protected:
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;
    void delTaskInProjects(int32_t id);
    int32_t getTaskId() { return ++_taskId; }

private:
    static constexpr std::size_t kAfterLast = static_cast<std::size_t>(-1);

    int fail(int code, const char* text, const char* attribute = nullptr);
    int removeTaskAt(std::size_t index);

    char _szFile[256] = {};
    std::vector<std::unique_ptr<XMLProject>> _projects;
    std::size_t _current_project_entry = kAfterLast;
    std::vector<std::unique_ptr<XMLTask>> _tasks;
    std::size_t _current_task_entry = kAfterLast;
    int32_t _taskId = 0;
    char _errorMsg[1024] = {};
};
