#pragma once

#include "CDevLink.h"

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

// A login of the other vendors' stand-in libraries: each stream carries the caller's callbacks as
// functions, so every library keeps its own callback types and shares the rest.
class CVendorLink : public CDevLink
{
public:
    struct Stream
    {
        bool live = false;
        std::function<void(int32_t id, uint8_t* data, std::size_t size)> onData;
        // Progress in bytes; a done of all ones marks the end of a playback or download.
        std::function<void(int32_t id, uint32_t total, uint32_t done)> onPos;
        // A download's target, written by the dispatcher and closed at the end.
        FILE* file = nullptr;
        uint32_t total = 0;
    };

    // A pushed alarm: channel, event, status, device time and extra text as the event carries them.
    using AlarmHandler = std::function<void(CVendorLink&, const Event&)>;

    CVendorLink(int32_t loginId, std::string address, uint16_t port, int waitMs)
        : CDevLink(std::move(address), port, waitMs), m_loginId(loginId)
    {}
    ~CVendorLink() override;

    int32_t LoginId() const { return m_loginId; }
    void SetDisconnectHandler(std::function<void(CVendorLink&)> handler);
    void SetAlarmHandler(AlarmHandler handler);
    void CloseAll();

    void AddStream(int32_t id, Stream s);
    bool SetOnData(int32_t id, std::function<void(int32_t id, uint8_t* data, std::size_t size)> onData);
    // Once it returns no callback of the stream runs (unless called from one); closes a download's file.
    bool RemoveStream(int32_t id);

protected:
    void Deliver(Event& e) override;
    bool MayDrop(int32_t id) override;

private:
    const int32_t m_loginId;
    std::mutex m_mutex;
    std::map<int32_t, Stream> m_streams;
    std::function<void(CVendorLink&)> m_onDisconnect;
    AlarmHandler m_onAlarm;
};
