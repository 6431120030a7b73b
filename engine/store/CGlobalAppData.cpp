/*
 * Holds application state in one lazily made object, with separate locks for the callback, the
 * message queue, the requests, the alarm links and the windows. Messages and requests are stored
 * by value under generated numbers and leave their map when popped. Live windows are kept by
 * number, and SetPlayWndHWnd keeps a second map from handle to window in step. Shutdown goes
 * through UnInstance, which deletes the logic module while the object can still be reached, then
 * the object itself.
 */
#include "CGlobalAppData.h"

#include "global/ILogicModule.h"
#include "xml/XMLAlarmType.h"

namespace {
std::mutex g_globalAppDataMutex;
CGlobalAppData* g_globalAppData = nullptr;
// Kept outside the object, so a maker can be registered before the first Instance call and
// outlives UnInstance.
std::atomic<CGlobalAppData::LogicMaker> g_makeLogic{nullptr};
} // namespace

CGlobalAppData* CGlobalAppData::Instance()
{
    std::lock_guard lock(g_globalAppDataMutex);
    if (!g_globalAppData)
        g_globalAppData = new CGlobalAppData();
    return g_globalAppData;
}

void CGlobalAppData::UnInstance()
{
    // The modules may still hand messages to the registry while they stop, so they go first.
    CGlobalAppData* current = nullptr;
    {
        // The lock is let go before the module is deleted: a module that calls Instance while
        // stopping would otherwise wait for a mutex this thread already holds.
        std::lock_guard lock(g_globalAppDataMutex);
        current = g_globalAppData;
    }
    if (current)
        current->DeleteLogicMdl();
    CGlobalAppData* old = nullptr;
    {
        std::lock_guard lock(g_globalAppDataMutex);
        old = g_globalAppData;
        g_globalAppData = nullptr;
    }
    delete old;
}

CGlobalAppData::CGlobalAppData()
{
    for (int n = 0; n < kLiveWindowCount; ++n)
        SetPlayWndHWnd(0, n);
    for (int n = 0; n < kPlaybackWindowCount; ++n)
        m_PlayBackWndInfo.emplace(n, std::make_unique<CPlayWndInfo>(n));
    for (int n = 0; n < kAlarmWindowCount; ++n)
        m_PlayAlarmWndInfo[static_cast<size_t>(n)] = std::make_unique<CPlayWndInfo>(n);
    // At the end, so GetNextPlayWndInfo returns null until GetFirstPlayWndInfo has started a walk.
    m_playWndIter = m_playWndInfoMap.end();
}

CGlobalAppData::~CGlobalAppData()
{
    DeleteLogicMdl();
    // Links nobody popped still own their copies.
    ClearAlarmLinkInfos();
}

void CGlobalAppData::SetLogicMaker(LogicMaker make)
{
    g_makeLogic.store(make);
}

ILogicModule* CGlobalAppData::Logic()
{
    if (!m_logicMdl) {
        // Without a maker the result is null and the next call tries again; after DeleteLogicMdl a
        // call here makes a new module.
        if (LogicMaker make = g_makeLogic.load())
            m_logicMdl = make();
    }
    return m_logicMdl;
}

void CGlobalAppData::DeleteLogicMdl()
{
    delete m_logicMdl;
    // Lets the destructor call this again after UnInstance without a second delete.
    m_logicMdl = nullptr;
}

void CGlobalAppData::SetClientCallback(fClientMsgCallback callback, void* user)
{
    std::lock_guard lock(m_mtxCallback);
    m_msgCallback = callback;
    pUser = user;
}

void CGlobalAppData::sendAppMessage(int32_t kind, int32_t event, int32_t device, int32_t value1,
                                    int32_t value2, const char* text1, const char* text2, uint32_t value3)
{
    fClientMsgCallback callback;
    void* user;
    {
        // Callback and user pointer are copied as a pair, then used without the lock, so the host
        // may send a message or set a callback from inside its own.
        std::lock_guard lock(m_mtxCallback);
        callback = m_msgCallback;
        user = pUser;
    }
    // The host never writes through the text pointers; the type only follows the callback's signature.
    if (callback)
        callback(kind, event, device, value1, value2, const_cast<char*>(text1), const_cast<char*>(text2),
                 value3, user);
}

void CGlobalAppData::sendAppMessage(const QString& text)
{
    // The bytes live in this local array, so the host must copy the text if it needs it after the
    // callback returns. The length counts bytes in the local encoding, not characters.
    const QByteArray local = text.toLocal8Bit();
    sendAppMessage(Msg_AppError, 0, 0, 0, static_cast<int32_t>(local.size()), local.constData(), nullptr, 0);
}

uint32_t CGlobalAppData::PushInnerMsg(const Inner_Msg& msg)
{
    const uint32_t id = m_msgIDGenerator.getId();
    {
        std::lock_guard lock(m_mtxInnerMsgs);
        m_mapInnerMsgs[id] = msg;
    }
    m_cvInnerMsgs.notify_one();
    return id;
}

std::size_t CGlobalAppData::InnerMsgCount()
{
    std::lock_guard lock(m_mtxInnerMsgs);
    return m_mapInnerMsgs.size();
}

int CGlobalAppData::PopFronInnerMsg(Inner_Msg& out)
{
    std::lock_guard lock(m_mtxInnerMsgs);
    return TakeFrontInnerMsg(out);
}

int CGlobalAppData::TakeFrontInnerMsg(Inner_Msg& out)
{
    if (m_mapInnerMsgs.empty())
        return -1;
    auto it = m_mapInnerMsgs.begin();
    out = it->second;
    m_mapInnerMsgs.erase(it);
    return 0;
}

int CGlobalAppData::WaitFronInnerMsg(Inner_Msg& out, int timeoutMs)
{
    std::unique_lock lock(m_mtxInnerMsgs);
    // Tested before sleeping as well, so a push or wake that came earlier is not missed.
    const auto ready = [this] { return m_bInnerMsgWake || !m_mapInnerMsgs.empty(); };
    if (timeoutMs < 0)
        m_cvInnerMsgs.wait(lock, ready);
    else
        m_cvInnerMsgs.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // The wake is used up here. If a message is queued it is returned all the same; a wake or
    // time-out with an empty queue gives -1.
    m_bInnerMsgWake = false;
    return TakeFrontInnerMsg(out);
}

void CGlobalAppData::WakeInnerMsgWaiters()
{
    {
        std::lock_guard lock(m_mtxInnerMsgs);
        m_bInnerMsgWake = true;
    }
    m_cvInnerMsgs.notify_all();
}

int CGlobalAppData::PopInnerMsg(uint32_t id, Inner_Msg& out)
{
    std::lock_guard lock(m_mtxInnerMsgs);
    auto it = m_mapInnerMsgs.find(id);
    if (it == m_mapInnerMsgs.end())
        return -1;
    out = it->second;
    m_mapInnerMsgs.erase(it);
    return 0;
}

void CGlobalAppData::PushRequestMsg(Inner_Msg& msg)
{
    std::lock_guard lock(m_mtxReqMsgs);
    const uint32_t seq = m_seqGenerator.getId();
    // Written to the caller's message before the copy is stored, so both carry the number the
    // reply will be matched by.
    msg.nSequence = static_cast<int32_t>(seq);
    m_mapReqMsgs[seq] = msg;
}

int CGlobalAppData::PopRequestMsg(int32_t nSequence, Inner_Msg& out)
{
    std::lock_guard lock(m_mtxReqMsgs);
    // The cast undoes the one in PushRequestMsg: number 4294967295 is handed out as -1 and becomes
    // 4294967295 again here.
    auto it = m_mapReqMsgs.find(static_cast<uint32_t>(nSequence));
    if (it == m_mapReqMsgs.end())
        return -1;
    out = it->second;
    m_mapReqMsgs.erase(it);
    return 0;
}

uint32_t CGlobalAppData::GetReqSequence()
{
    return m_seqGenerator.getId();
}

uint32_t CGlobalAppData::PushAlarmLinkInfo(Alarm_Link_Info& info)
{
    info.nMsgID = m_linkInfoIDGenerator.getId();
    std::lock_guard lock(m_mtxAlarmLinkInfos);
    // Copies the pointer, not the alarm type it points to: from here the registry owns it, and the
    // caller must not delete it.
    m_mapAlarmLinkInfos[info.nMsgID] = info;
    return info.nMsgID;
}

int CGlobalAppData::PopAlarmLinkInfo(uint32_t id, Alarm_Link_Info& out)
{
    std::lock_guard lock(m_mtxAlarmLinkInfos);
    auto it = m_mapAlarmLinkInfos.find(id);
    if (it == m_mapAlarmLinkInfos.end())
        return -1;
    // Ownership of pXmlAlarmType passes to the caller with the entry; the erase does not free it.
    out = it->second;
    m_mapAlarmLinkInfos.erase(it);
    return 0;
}

void CGlobalAppData::ClearAlarmLinkInfos()
{
    std::lock_guard lock(m_mtxAlarmLinkInfos);
    for (auto& entry : m_mapAlarmLinkInfos)
        delete entry.second.pXmlAlarmType;
    m_mapAlarmLinkInfos.clear();
}

void CGlobalAppData::SetPlayWndHWnd(OlvarWindowHandle hWnd, int nWndNo)
{
    std::lock_guard lock(m_mtxWnds);
    auto& slot = m_playWndInfoMap[nWndNo];
    if (!slot)
        slot = std::make_unique<CPlayWndInfo>(nWndNo);
    // A handle names one window: forget the window's old handle, and never register the null handle.
    auto old = m_playWndHandleMap.find(slot->GetHWND());
    // Erased only while it still points to this window. If handle 500 moved from window 1 to
    // window 2, giving window 1 a new handle must leave 500 with window 2.
    if (old != m_playWndHandleMap.end() && old->second == slot.get())
        m_playWndHandleMap.erase(old);
    slot->SetHWnd(hWnd);
    if (hWnd != 0)
        m_playWndHandleMap[hWnd] = slot.get();
}

CPlayWndInfo* CGlobalAppData::GetPlayWndInfo(int nWndNo)
{
    std::lock_guard lock(m_mtxWnds);
    auto it = m_playWndInfoMap.find(nWndNo);
    return it == m_playWndInfoMap.end() ? nullptr : it->second.get();
}

CPlayWndInfo* CGlobalAppData::GetPlayWndInfo(OlvarWindowHandle hWnd)
{
    std::lock_guard lock(m_mtxWnds);
    auto it = m_playWndHandleMap.find(hWnd);
    return it == m_playWndHandleMap.end() ? nullptr : it->second;
}

CPlayWndInfo* CGlobalAppData::GetPlayWndInfo(uint32_t lDevID, int nChannel)
{
    std::lock_guard lock(m_mtxWnds);
    // Goes up by window number, so when several live windows show the same channel the lowest one
    // is returned.
    for (auto& [number, wnd] : m_playWndInfoMap) {
        if (wnd->GetPlayType() == Play_Type_Real && wnd->GetDeviceID() == lDevID &&
            wnd->GetChannel() == nChannel)
            return wnd.get();
    }
    return nullptr;
}

CPlayWndInfo* CGlobalAppData::GetFirstPlayWndInfo()
{
    std::lock_guard lock(m_mtxWnds);
    // The registry has a single cursor, so a new walk restarts one already under way.
    m_playWndIter = m_playWndInfoMap.begin();
    return m_playWndIter == m_playWndInfoMap.end() ? nullptr : m_playWndIter->second.get();
}

CPlayWndInfo* CGlobalAppData::GetNextPlayWndInfo()
{
    std::lock_guard lock(m_mtxWnds);
    if (m_playWndIter == m_playWndInfoMap.end())
        return nullptr;
    ++m_playWndIter;
    return m_playWndIter == m_playWndInfoMap.end() ? nullptr : m_playWndIter->second.get();
}

void CGlobalAppData::RefreshWnd(OlvarWindowHandle hWnd)
{
    if (CPlayWndInfo* wnd = GetPlayWndInfo(hWnd))
        wnd->Reset();
}

void CGlobalAppData::SetPlayBackWndHWnd(OlvarWindowHandle hWnd, int nWndNo)
{
    std::lock_guard lock(m_mtxWnds);
    auto it = nWndNo >= 0 ? m_PlayBackWndInfo.find(nWndNo) : m_PlayBackWndInfo.end();
    if (it != m_PlayBackWndInfo.end()) {
        it->second->SetHWnd(hWnd);
        return;
    }
    // A number not yet present, such as 64, gets a window of its own, unlike in
    // SetPlaybackWndHwnd, which ignores unknown numbers.
    auto wnd = std::make_unique<CPlayWndInfo>(nWndNo);
    wnd->SetHWnd(hWnd);
    m_PlayBackWndInfo[nWndNo] = std::move(wnd);
}

void CGlobalAppData::SetPlaybackWndHwnd(OlvarWindowHandle hWnd, int nWndNo)
{
    if (CPlayWndInfo* wnd = GetPlaybackWndInfo(nWndNo))
        wnd->SetHWnd(hWnd);
}

CPlayWndInfo* CGlobalAppData::GetPlaybackWndInfo(int nWndNo)
{
    if (nWndNo < 0)
        return nullptr;
    std::lock_guard lock(m_mtxWnds);
    auto it = m_PlayBackWndInfo.find(nWndNo);
    return it == m_PlayBackWndInfo.end() ? nullptr : it->second.get();
}

CPlayWndInfo* CGlobalAppData::GetPlaybackWndInfo(uint32_t lDevID, int nChannel)
{
    std::lock_guard lock(m_mtxWnds);
    // Windows numbered 64 and up are not searched, though they can be fetched by number.
    for (int n = 0; n < kPlaybackWindowCount; ++n) {
        auto it = m_PlayBackWndInfo.find(n);
        if (it == m_PlayBackWndInfo.end())
            continue;
        const CPlayWndInfo* wnd = it->second.get();
        if (wnd->GetPlayType() != Play_Type_None && wnd->GetPlayType() != Play_Type_Real &&
            wnd->GetDeviceID() == lDevID && wnd->GetChannel() == nChannel)
            return it->second.get();
    }
    return nullptr;
}

CPlayWndInfo* CGlobalAppData::GetPlayAlarmWndInfo(int n)
{
    if (n < 0 || n >= kAlarmWindowCount)
        return nullptr;
    // Read without the lock: the constructor fills the array and nothing replaces its entries
    // later.
    return m_PlayAlarmWndInfo[static_cast<size_t>(n)].get();
}

void CGlobalAppData::SetPlayAlarmWndHwnd(OlvarWindowHandle hWnd, int n)
{
    if (CPlayWndInfo* wnd = GetPlayAlarmWndInfo(n))
        wnd->SetHWnd(hWnd);
}
