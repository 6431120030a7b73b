#pragma once

#include "CHttpReader.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDigestGuard;
class CLiveSource;
class COnvifSoap;
class CRtpPacketizer;
class CSimDevice;

// One RTSP connection to an ONVIF device: DESCRIBE, SETUP, PLAY and TEARDOWN of a channel's main or
// sub stream (rtsp://ADDRESS:PORT/live/CHANNEL/STREAM), its pictures as RTP interleaved on the
// connection (TCP only, as the stream URIs the device hands out say).
class CRtspSession
{
public:
    CRtspSession(int fd, CSimDevice& device, COnvifSoap& soap, CDigestGuard& digest);
    ~CRtspSession();

    // Serves the connection until the client leaves or `stopped` holds.
    void Run(const std::function<bool()>& stopped);

private:
    // False when the connection is to end.
    bool Handle(const HttpRequest& r);
    bool Reply(const HttpRequest& r, int status, const char* reason, const std::string& headers = {},
               const std::string& body = {});
    bool Describe(const HttpRequest& r);
    bool Setup(const HttpRequest& r);
    bool Play(const HttpRequest& r);
    bool OpenSource(int channel, int stream);
    bool SendPicture();
    uint32_t Timestamp() const;
    int TimeoutSeconds() const;

    int m_fd;
    CSimDevice& m_device;
    COnvifSoap& m_soap;
    CDigestGuard& m_digest;
    CHttpReader m_reader;
    std::unique_ptr<CLiveSource> m_source;
    std::unique_ptr<CRtpPacketizer> m_rtp;
    int m_channel = -1;
    int m_stream = 0;
    std::string m_session;
    bool m_playing = false;
    // The key frame DESCRIBE took the parameter sets from: the first picture PLAY sends.
    std::vector<uint8_t> m_firstKey;
    std::string m_fmtp;
    unsigned m_keyRequests = 0;
    uint32_t m_picture = 0;
    uint32_t m_timestampBase = 0;
    std::chrono::steady_clock::time_point m_next;
    // When the client's last answered request came.
    std::chrono::steady_clock::time_point m_heard;
    unsigned m_ends = 0;
};
