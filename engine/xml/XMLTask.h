#pragma once

#include "XMLWindow.h"

#include <array>
#include <cstdint>
#include <memory>

// A named layout of up to 64 windows.
class XMLTask
{
public:
    static constexpr int kMaxWindows = 64;

    XMLTask(int32_t id, const char* name, int32_t wndCount);
    virtual ~XMLTask() = default;

    int32_t getId() const { return _id; }
    void setId(int32_t id) { _id = id; }
    const char* getName() const { return _name; }
    int32_t getWindowCount() const { return _wndCount; }
    XMLWindow* getWindow(int index) const;
    // -1 above 64 windows; else sets the count and creates the missing windows below it.
    int createWindows(int n);
    int changeWindows(int n);
    int addWindow(XMLWindow* window);
    void clearWindows();
    int copy(const XMLTask* other);
    XMLTask* clone() const;

private:
    char _name[64] = {};
    int32_t _wndCount;
    int32_t _id;
    std::array<std::unique_ptr<XMLWindow>, kMaxWindows> _windows;
};
