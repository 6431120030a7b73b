/*
 * Keeps a grid of preview widgets in step with what the engine reports about them. Open() records
 * what a window should show and asks the engine for it; Update() then reads the new events, lets
 * OnEvent() change the windows' flags, and reopens those that still wait for a picture source. The
 * flags change only when Update() runs, so a caller has to keep calling it before the All...()
 * checks can turn true.
 */
#include "CHostLiveWindows.h"

#include "OlvarClient.h"

#include <algorithm>
#include <cmath>

CHostLiveWindows::CHostLiveWindows(CHostEvents& events) : m_events(events) {}

CHostLiveWindows::~CHostLiveWindows() = default;

int CHostLiveWindows::Create(int count, int width, int height)
{
    int bound = 0;
    // The grid is as near to square as the count allows: 5 windows give side 3 and (5 + 2) / 3 = 2
    // rows, and window 4 lands in column 1, row 1. The lower bound of 1 keeps the division valid
    // for a count of 0.
    const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    const int rows = std::max(1, (count + side - 1) / side);
    m_grid = std::make_unique<QWidget>();
    m_grid->setWindowTitle(QStringLiteral("olvar_host live view"));
    m_grid->resize(side * width, rows * height);
    m_windows.resize(std::size_t(count));
    for (int n = 0; n < count; ++n) {
        Window& w = m_windows[std::size_t(n)];
        w.widget = new QWidget(m_grid.get());
        w.widget->setGeometry(n % side * width, n / side * height, width, height);
    }
    m_grid->show();
    for (int n = 0; n < count; ++n) {
        const uintptr_t handle = uintptr_t(m_windows[std::size_t(n)].widget->winId());
        bound += Olvar_Client_CreatePlayWindow(n, handle, 0) == 0;
    }
    return bound;
}

// Clears the shown and failed marks and restarts the retry clock, but leaves shownMs and
// firstPictureMs alone, so those keep the first time over all reopenings.
int CHostLiveWindows::Open(int wnd, int32_t device, int channel, int stream)
{
    Window& w = m_windows[std::size_t(wnd)];
    w.device = device;
    w.channel = channel;
    w.stream = stream;
    w.wanted = true;
    w.shown = false;
    w.failed = false;
    w.openedMs = m_events.ElapsedMs();
    ++w.opens;
    return Olvar_Client_StartPreview(device, wnd, channel, stream, false);
}

void CHostLiveWindows::Reopen(int wnd)
{
    const Window& w = m_windows[std::size_t(wnd)];
    Open(wnd, w.device, w.channel, w.stream);
}

int CHostLiveWindows::CloseAll()
{
    int calls = 0;
    for (int n = 0; n < Count(); ++n) {
        Window& w = m_windows[std::size_t(n)];
        if (!w.wanted)
            continue;
        // Cleared before the stop call so that Update() does not open the window again. The shown
        // flag stays until the engine reports the close, which is what AllClosed() waits for.
        w.wanted = false;
        Olvar_Client_StopPreviewByWnd(n);
        ++calls;
    }
    return calls;
}

void CHostLiveWindows::Update()
{
    // Works on copies, with no event lock held while windows are reopened. Starting after the last
    // sequence number read means each event is handled once.
    const std::vector<HostEvent> fresh = m_events.Find([](const HostEvent&) { return true; }, m_nextEvent);
    for (const HostEvent& e : fresh)
        OnEvent(e);
    if (!fresh.empty())
        m_nextEvent = fresh.back().seq + 1;
    const int64_t now = m_events.ElapsedMs();
    for (int n = 0; n < Count(); ++n) {
        // Reopen() renews openedMs, so a window that stays dark is tried about every 5 seconds:
        // opened at 12000, it is tried again once the clock passes 17000. A failed window is left
        // out and waits for its device's next connection.
        const Window& w = m_windows[std::size_t(n)];
        if (w.wanted && !w.shown && !w.failed && m_connected.count(w.device) &&
            now - w.openedMs > kRetryOpenMs)
            Reopen(n);
    }
}

void CHostLiveWindows::OnEvent(const HostEvent& e)
{
    auto window = [&](int n) -> Window* {
        return n >= 0 && n < Count() ? &m_windows[std::size_t(n)] : nullptr;
    };
    if (e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Connect && e.value2 > 0) {
        m_connected.insert(e.device);
        for (int n = 0; n < Count(); ++n) {
            const Window& w = m_windows[std::size_t(n)];
            if (w.wanted && !w.shown && w.device == e.device)
                Reopen(n);
        }
        return;
    }
    if (e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Disconnent) {
        m_connected.erase(e.device);
        // A lost device shows nothing, whether or not its channels' own reports came first.
        for (Window& w : m_windows)
            if (w.device == e.device)
                w.shown = false;
        return;
    }
    if (e.kind == Msg_VideoWindowControl && e.event == VideoWindowControlEvent_VideoChangeSize) {
        // This event names the window in the device place, once per channel: windows that show the
        // same channel share its pictures.
        const Window* named = window(e.device);
        if (!named)
            return;
        for (Window& w : m_windows)
            if (w.wanted && w.firstPictureMs < 0 && w.device == named->device && w.channel == named->channel)
                w.firstPictureMs = e.ms;
        return;
    }
    // The remaining events name the window in value2. Numbers outside the live range, such as the
    // playback window's, are dropped, and so are reports about a device the window no longer
    // shows.
    Window* w = window(e.value2);
    if (!w || e.device != w->device)
        return;
    if (e.kind == Msg_VideoWindowControl && e.event == VideoWindowControlEvent_ShowVideo && e.value3 == 0) {
        w->shown = true;
        w->failed = false;
        if (w->shownMs < 0)
            w->shownMs = e.ms;
    } else if (e.kind == Msg_VideoWindowControl && e.event == VideoWindowControlEvent_CloseVideo) {
        w->shown = false;
        w->failed = e.value3 != 0;
    } else if (e.kind == Msg_ChannelControl && e.event == ChannelControlEvent_DisConnectByDevice) {
        w->shown = false;
    }
}

bool CHostLiveWindows::AllShown() const
{
    for (const Window& w : m_windows)
        if (w.wanted && !w.shown)
            return false;
    return true;
}

bool CHostLiveWindows::AllPictured() const
{
    for (const Window& w : m_windows)
        if (w.wanted && w.firstPictureMs < 0)
            return false;
    return true;
}

bool CHostLiveWindows::AllClosed() const
{
    for (const Window& w : m_windows)
        if (w.shown)
            return false;
    return true;
}
