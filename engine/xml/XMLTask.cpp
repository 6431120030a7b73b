/*
 * Manages a task's window slots, with a window stored at the slot its own index names when it is
 * added, and a separate window count. createWindows only fills gaps, changeWindows also frees
 * slots above the new count, and addWindow leaves the count alone. copy puts cloned windows in
 * place through addWindow.
 */
#include "XMLTask.h"

#include "XmlFile.h"

#include <algorithm>

XMLTask::XMLTask(int32_t id, const char* name, int32_t wndCount) : _wndCount(wndCount), _id(id)
{
    XmlFile::CopyText(_name, sizeof(_name), name);
}

XMLWindow* XMLTask::getWindow(int index) const
{
    return index >= 0 && index < kMaxWindows ? _windows[index].get() : nullptr;
}

int XMLTask::createWindows(int n)
{
    if (n > kMaxWindows)
        return -1;
    _wndCount = n;
    for (int i = 0; i < n; ++i)
        if (!_windows[i])
            _windows[i] = std::make_unique<XMLWindow>(i);
    return 0;
}

int XMLTask::changeWindows(int n)
{
    if (n > kMaxWindows)
        return -1;
    const int old = std::clamp(_wndCount, 0, kMaxWindows);
    // Going from 9 to 4 frees slots 4 to 8; going from 4 to 9 skips this loop and the next one
    // fills them.
    for (int i = std::max(n, 0); i < old; ++i)
        _windows[i].reset();
    for (int i = old; i < n; ++i)
        if (!_windows[i])
            _windows[i] = std::make_unique<XMLWindow>(i);
    _wndCount = n;
    return 0;
}

int XMLTask::addWindow(XMLWindow* window)
{
    if (!window)
        return -1;
    const int index = window->getIndex();
    if (index < 0 || index >= kMaxWindows) {
        // Ownership passes with the call, even a failing one, so the caller must not use the
        // pointer afterwards.
        delete window;
        return -1;
    }
    _windows[index].reset(window);
    return 0;
}

void XMLTask::clearWindows()
{
    for (auto& window : _windows)
        window.reset();
    _wndCount = 0;
}

int XMLTask::copy(const XMLTask* other)
{
    if (!other)
        return -1;
    // Clearing first would destroy the very windows to be cloned.
    if (other == this)
        return 0;
    if (_wndCount != 0)
        clearWindows();
    for (int i = 0; i < std::clamp(other->_wndCount, 0, kMaxWindows); ++i)
        if (other->_windows[i])
            addWindow(other->_windows[i]->clone());
    _id = other->_id;
    std::copy(std::begin(other->_name), std::end(other->_name), _name);
    _wndCount = other->_wndCount;
    return 0;
}

XMLTask* XMLTask::clone() const
{
    auto* copied = new XMLTask(0, "", 0);
    copied->copy(this);
    return copied;
}
