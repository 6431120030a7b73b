#pragma once

#include <string>
#include <utility>
#include <vector>

// One request of HTTP or RTSP, which share their framing.
struct HttpRequest
{
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (any case); empty when missing.
    std::string Header(const std::string& name) const;
};

// Reads requests from a connection; RTSP's interleaved binary frames ('$', channel, length) between
// them are skipped, as the client's RTCP reports arrive so.
class CHttpReader
{
public:
    enum class Result
    {
        Request,
        NeedMore,
        Error,
    };

    explicit CHttpReader(int fd) : m_fd(fd) {}
    // Waits up to waitMs for bytes; false when the peer closed the connection or it failed.
    bool Fill(int waitMs, bool& gotBytes);
    Result Next(HttpRequest& out);

private:
    int m_fd;
    std::string m_buffer;
};
