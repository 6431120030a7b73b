#pragma once

#include "CHostEvents.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

// The host's live windows: one real widget per engine live window, the channel each should show, and
// what the engine last said about it. A window whose device was not connected when it was opened, or
// whose device was lost, is opened again when the device reports its connection, as the engine
// expects of its host.
class CHostLiveWindows
{
public:
    struct Window
    {
        QWidget* widget = nullptr;
        int32_t device = 0;
        int channel = 0;
        int stream = 0;
        bool wanted = false;
        bool shown = false;
        bool failed = false;
        int64_t openedMs = -1;
        int64_t shownMs = -1;
        int64_t firstPictureMs = -1;
        int opens = 0;
    };

    explicit CHostLiveWindows(CHostEvents& events);
    ~CHostLiveWindows();
    CHostLiveWindows(const CHostLiveWindows&) = delete;
    CHostLiveWindows& operator=(const CHostLiveWindows&) = delete;

    // Makes `count` widgets, tiles of one grid window, and binds them as live windows 0 to count - 1:
    // the number bound.
    int Create(int count, int width = 176, int height = 144);
    int Open(int wnd, int32_t device, int channel, int stream);
    // Closes every wanted window: the number of close calls.
    int CloseAll();
    // Reads the events that arrived since the last call and reopens the windows they ask for.
    void Update();

    const Window& At(int wnd) const { return m_windows[std::size_t(wnd)]; }
    int Count() const { return int(m_windows.size()); }
    bool AllShown() const;
    bool AllPictured() const;
    bool AllClosed() const;

private:
    void OnEvent(const HostEvent& e);
    void Reopen(int wnd);

    // A window still opening this long after a connect is opened again: an open sent while the
    // login was finishing is dropped by the engine.
    static constexpr int64_t kRetryOpenMs = 5000;

    CHostEvents& m_events;
    std::unique_ptr<QWidget> m_grid;
    std::vector<Window> m_windows;
    std::set<int32_t> m_connected;
    std::size_t m_nextEvent = 0;
};
