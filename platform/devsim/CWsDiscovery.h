#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Answers WS-Discovery probes for the simulator's ONVIF devices: on a loopback port a test names, or on
// the discovery group 239.255.255.250:3702, which a test joins only inside a network namespace of its
// own. Probes from anywhere but loopback get no answer, so the simulator never talks to a real network.
class CWsDiscovery
{
public:
    struct Match
    {
        std::string endpoint; // urn:uuid:...
        std::string xaddr;
        std::string scopes;
    };

    explicit CWsDiscovery(std::function<std::vector<Match>()> matches);
    ~CWsDiscovery();
    CWsDiscovery(const CWsDiscovery&) = delete;
    CWsDiscovery& operator=(const CWsDiscovery&) = delete;

    // Port 0 picks a free one.
    bool StartUnicast(uint16_t port);
    bool StartMulticast();
    void Stop();
    uint16_t Port() const { return m_port; }

    // The probe's answers, one ProbeMatches datagram per matching device; none for what is no probe.
    static std::vector<std::string> Answers(const std::string& probe, const std::vector<Match>& matches);

private:
    bool Run(int fd);
    void Loop();

    std::function<std::vector<Match>()> m_matches;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
