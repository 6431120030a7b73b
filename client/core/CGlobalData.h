#pragma once

#include "OlvarClientDefine.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QWidget;

// One live window the client started.
struct REAL_PLAY_INFO
{
    int32_t lDeviceID = 0;
    int32_t nChannel = 0;
    int32_t nWndNo = 0;
    int32_t nStream = 0;
    bool bRecord = false;
    bool bAudio = false;
};

// One device as the client pages see it.
struct DEVICE_INFO
{
    tagOlvar_DeviceVendor vendorType = DeviceVendor_Olv;
    int32_t lDeviceID = 0;
    bool bTalking = false;
};

// Client-side facts the pages share: live view pages, playing, saved and dropped live windows, a
// small entry per device and the talking device. GUI thread only.
class CGlobalData : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRealPlayPages = 4;

    static CGlobalData* Instance();
    static void UnInstance();

    void SetSoundPath(const QString& path) { m_strSoundPath = path; }
    QString GetSoundPath() const { return m_strSoundPath; }
    void SetResumePreviewState(bool resume) { m_bResumeLastPreview = resume; }
    bool IsResumePreview() const { return m_bResumeLastPreview; }

    // Pages outside 0 to 3 are ignored (and read as not shown, 0 windows).
    void SetRealWidgetShowed(int page, bool shown);
    bool IsRealWingetShowed(int page) const;
    void SetRealWidgetPlayWndCount(int page, int count);
    int GetRealWidgetPlayWndCount(int page) const;

    void SetTalkingDeviceID(long device) { m_nTalkingDeviceID = static_cast<int32_t>(device); }
    long GetTalkingDeviceID() const { return m_nTalkingDeviceID; }

    // Takes the entry over when its id has none yet; otherwise the caller keeps it.
    void AddDevice(DEVICE_INFO* device);
    void RemoveDevice(long id);
    DEVICE_INFO* GetDevice(long id) const;

    void InsertRealPlayingDevice(long device, int channel, int window, int stream, bool record, bool audio);
    void RemoveRealPlayingDevice(int window);
    void RemoveRealPlayingDevice(long device, int channel);
    // The entries stay owned by the list.
    QList<REAL_PLAY_INFO*> GetRealPlayingList() const { return m_listRealPlayingDevice; }
    int GetRealPlayingChannelCount() const { return static_cast<int>(m_listRealPlayingDevice.size()); }

    // Saved windows waiting for their device.
    void AddNeedResumePreview(const REAL_PLAY_INFO& info);
    bool NeedResumePreview(long device, int channel, int* window, int* stream, bool* record, bool* audio);
    QList<REAL_PLAY_INFO*> GetNeedResumePreviewList() const { return m_listNeedResumePreviewInfo; }

    // Takes the entry over.
    void AddRealPlayReconnectItem(REAL_PLAY_INFO* info);
    bool IsRealPlayReconnectItem(long device, int channel, int* window, int* stream) const;
    void RemoveRealPlayReconnectItem(long device, int channel);

    static QString _User;

private:
    CGlobalData() = default;
    ~CGlobalData() override;

    QString m_strSoundPath;
    bool m_bResumeLastPreview = false;
    bool m_bRealPlayWidgetShowed[kRealPlayPages] = {};
    int32_t m_nRealPlayWidgetWndCount[kRealPlayPages] = {};
    QList<REAL_PLAY_INFO*> m_listRealPlayingDevice;
    QList<REAL_PLAY_INFO*> m_listNeedResumePreviewInfo;
    QMap<long, DEVICE_INFO*> m_DeviceList;
    int32_t m_nTalkingDeviceID = -1;
    QList<REAL_PLAY_INFO*> m_listRealPlayReconnect;

    static CGlobalData* s_instance;
};

// Splits the playing windows by live view page (64 windows a page); the entries stay the list's.
void splitRealPlayInfoByPage(const QList<REAL_PLAY_INFO*>& list, QMap<int, QList<REAL_PLAY_INFO*>>& pages);
