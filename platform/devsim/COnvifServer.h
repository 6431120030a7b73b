#pragma once

#include "CDigestGuard.h"
#include "COnvifSoap.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CSimDevice;

// The ONVIF side of a device of vendor type 1, on the device's own address and port: each accepted
// connection is told by its first bytes to be SOAP over HTTP, RTSP, or the simulator's private
// protocol, which goes back to the device. So the stand-in library and outside ONVIF clients reach
// the same device and its state.
class COnvifServer
{
public:
    explicit COnvifServer(CSimDevice& device);
    ~COnvifServer();
    COnvifServer(const COnvifServer&) = delete;
    COnvifServer& operator=(const COnvifServer&) = delete;

    // Takes over an accepted connection.
    void Accept(int fd);
    // Drops every connection and subscription, as a device that lost power.
    void Stop();
    COnvifSoap& Soap() { return m_soap; }
    const COnvifSoap& Soap() const { return m_soap; }

private:
    struct Connection
    {
        // Handed to the device when the connection turns out to speak the private protocol.
        std::atomic<int> fd{-1};
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    enum class Kind
    {
        Private,
        Http,
        Rtsp,
        Unknown,
    };

    void Serve(Connection* c);
    Kind Sniff(int fd) const;
    void ServeHttp(int fd);
    void Prune();

    CSimDevice& m_device;
    COnvifSoap m_soap;
    CDigestGuard m_rtspDigest;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
