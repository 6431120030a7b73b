#pragma once

#include "CDevLink.h"
#include "DornaNetSdk.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One login: the device connection with the streams the caller opened on it and their callbacks.
class CDornaSession : public CDevLink
{
public:
    enum class Kind
    {
        Live,
        Playback,
        Download,
        Talk,
        Upgrade,
    };

    // What the caller gave for one stream; which fields count depends on the kind.
    struct Stream
    {
        Kind kind = Kind::Live;
        int32_t channel = 0;
        fRealDataCallBack dataCb = nullptr;
        intptr_t dataUser = 0;
        fDownLoadPosCallBack posCb = nullptr;
        intptr_t posUser = 0;
        fVoiceDataCallBack voiceCb = nullptr;
        intptr_t voiceUser = 0;
        fUpgradeCallBack upgradeCb = nullptr;
        intptr_t upgradeUser = 0;
        FILE* file = nullptr;
        uint32_t total = 0;
        int32_t upgradeState = Dorna_UPGRADE_RUNNING;
    };

    CDornaSession(int32_t loginId, std::string address, uint16_t port, int waitMs);
    ~CDornaSession() override;

    // Connects (tries times) and logs in; 0 or a Dorna error number.
    int32_t Open(int tries, const std::string& user, const std::string& password, int32_t linkMode,
                 LoginInfo& info);
    // Logs out, stops every thread and closes the download files left open.
    void Close();

    int32_t LoginId() const { return m_loginId; }

    // Sends a request and waits for its reply; 0 with the reply's payload, else a Dorna error number.
    int32_t Call(devsim::CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply);

    // A stream's events are held until Ready, so nothing reaches the caller before its start call returned.
    void AddStream(int32_t id, const Stream& s);
    void Ready(int32_t id) { Release(id); }
    // Forgets the stream; once it returns no callback of the stream runs (unless called from one).
    bool RemoveStream(int32_t id);
    bool SetDataCallback(int32_t id, fRealDataCallBack cb, intptr_t user);
    bool SetFile(int32_t id, FILE* file);
    bool UpgradeState(int32_t id, int32_t& state);
    // Queues an upgrade progress report from a sender thread.
    void ReportUpgrade(int32_t id, int32_t state, int32_t total, int32_t sent);
    // A device that went away ends every upgrade still running on it as failed, so its caller learns the end.
    void FailRunningUpgrades();

    // A link failure as a Dorna error number.
    static int32_t ErrorOf(Status st);

protected:
    void Deliver(Event& e) override;
    bool MayDrop(int32_t id) override;

private:
    const int32_t m_loginId;
    std::mutex m_streamMutex;
    std::map<int32_t, Stream> m_streams;
};
