/*
 * Keeps live windows in lists of heap entries that the lists own: those playing, those to resume
 * and those to reconnect, beside a device map and values per page. Entries are deleted by the
 * remove methods, by a successful resume lookup or by the destructor. Lookups by device and
 * channel share one match and take the first hit. Nothing here locks.
 */
#include "core/CGlobalData.h"

namespace {

constexpr int kWindowsPerPage = 64;

bool ValidPage(int page)
{
    return page >= 0 && page < CGlobalData::kRealPlayPages;
}

// Deletes only the first match; later duplicates stay. It must return right after takeAt, which
// shifts the remaining indexes.
template <typename Match> void RemoveFirst(QList<REAL_PLAY_INFO*>& list, Match match)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (match(*list[i])) {
            delete list.takeAt(i);
            return;
        }
    }
}

template <typename Match> REAL_PLAY_INFO* FindFirst(const QList<REAL_PLAY_INFO*>& list, Match match)
{
    for (REAL_PLAY_INFO* info : list) {
        if (match(*info))
            return info;
    }
    return nullptr;
}

auto OfChannel(long device, int channel)
{
    return
        [device, channel](const REAL_PLAY_INFO& i) { return i.lDeviceID == device && i.nChannel == channel; };
}

} // namespace

CGlobalData* CGlobalData::s_instance = nullptr;
QString CGlobalData::_User = QStringLiteral("admin");

CGlobalData* CGlobalData::Instance()
{
    if (!s_instance)
        s_instance = new CGlobalData;
    return s_instance;
}

void CGlobalData::UnInstance()
{
    delete s_instance;
    // Cleared so that a later Instance() builds a new object instead of returning the deleted one.
    s_instance = nullptr;
}

CGlobalData::~CGlobalData()
{
    qDeleteAll(m_listRealPlayingDevice);
    qDeleteAll(m_listNeedResumePreviewInfo);
    qDeleteAll(m_listRealPlayReconnect);
    qDeleteAll(m_DeviceList);
}

void CGlobalData::SetRealWidgetShowed(int page, bool shown)
{
    if (ValidPage(page))
        m_bRealPlayWidgetShowed[page] = shown;
}

bool CGlobalData::IsRealWingetShowed(int page) const
{
    // The page check comes first because it guards the array index.
    return ValidPage(page) && m_bRealPlayWidgetShowed[page];
}

void CGlobalData::SetRealWidgetPlayWndCount(int page, int count)
{
    if (ValidPage(page))
        m_nRealPlayWidgetWndCount[page] = count;
}

int CGlobalData::GetRealWidgetPlayWndCount(int page) const
{
    return ValidPage(page) ? m_nRealPlayWidgetWndCount[page] : 0;
}

void CGlobalData::AddDevice(DEVICE_INFO* device)
{
    if (device && !m_DeviceList.contains(device->lDeviceID))
        m_DeviceList.insert(device->lDeviceID, device);
}

void CGlobalData::RemoveDevice(long id)
{
    // An unknown id makes take() return null, and deleting null does nothing.
    delete m_DeviceList.take(id);
}

DEVICE_INFO* CGlobalData::GetDevice(long id) const
{
    return m_DeviceList.value(id, nullptr);
}

void CGlobalData::InsertRealPlayingDevice(long device, int channel, int window, int stream, bool record,
                                          bool audio)
{
    // Appends without looking for an entry of the same window, so callers remove the window's old
    // entry first.
    m_listRealPlayingDevice.append(
        new REAL_PLAY_INFO{static_cast<int32_t>(device), channel, window, stream, record, audio});
}

void CGlobalData::RemoveRealPlayingDevice(int window)
{
    RemoveFirst(m_listRealPlayingDevice, [window](const REAL_PLAY_INFO& i) { return i.nWndNo == window; });
}

void CGlobalData::RemoveRealPlayingDevice(long device, int channel)
{
    RemoveFirst(m_listRealPlayingDevice, OfChannel(device, channel));
}

void CGlobalData::AddNeedResumePreview(const REAL_PLAY_INFO& info)
{
    m_listNeedResumePreviewInfo.append(new REAL_PLAY_INFO(info));
}

// A hit is used up: the entry is deleted, so the next call for the channel finds it only if it was
// saved twice.
bool CGlobalData::NeedResumePreview(long device, int channel, int* window, int* stream, bool*, bool*)
{
    const REAL_PLAY_INFO* found = FindFirst(m_listNeedResumePreviewInfo, OfChannel(device, channel));
    if (!found)
        return false;
    if (window)
        *window = found->nWndNo;
    if (stream)
        *stream = found->nStream;
    // Must follow the copies above, because it deletes the entry that found points to.
    RemoveFirst(m_listNeedResumePreviewInfo, OfChannel(device, channel));
    return true;
}

void CGlobalData::AddRealPlayReconnectItem(REAL_PLAY_INFO* info)
{
    if (info)
        m_listRealPlayReconnect.append(info);
}

// Unlike NeedResumePreview, a hit stays in the list until RemoveRealPlayReconnectItem is called.
bool CGlobalData::IsRealPlayReconnectItem(long device, int channel, int* window, int* stream) const
{
    const REAL_PLAY_INFO* found = FindFirst(m_listRealPlayReconnect, OfChannel(device, channel));
    if (!found)
        return false;
    if (window)
        *window = found->nWndNo;
    if (stream)
        *stream = found->nStream;
    return true;
}

void CGlobalData::RemoveRealPlayReconnectItem(long device, int channel)
{
    RemoveFirst(m_listRealPlayReconnect, OfChannel(device, channel));
}

void splitRealPlayInfoByPage(const QList<REAL_PLAY_INFO*>& list, QMap<int, QList<REAL_PLAY_INFO*>>& pages)
{
    // Window 63 falls on page 0 and window 64 on page 1. The map is added to, not cleared, so
    // callers pass an empty one.
    for (REAL_PLAY_INFO* info : list)
        pages[info->nWndNo / kWindowsPerPage].append(info);
}
