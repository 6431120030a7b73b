#pragma once

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <thread>

// A server on 127.0.0.1 that answers every HTTP request with one fixed SOAP reply and counts the requests,
// a device whose every answer is the same, however broken.
class HttpReplyServer
{
public:
    explicit HttpReplyServer(QByteArray reply);
    ~HttpReplyServer();
    HttpReplyServer(const HttpReplyServer&) = delete;
    HttpReplyServer& operator=(const HttpReplyServer&) = delete;

    // A SOAP 1.2 envelope whose body nests `depth` elements.
    static QByteArray NestedEnvelope(int depth);

    // 0 when it could not listen.
    uint16_t Port() const { return m_port; }
    int Requests() const { return m_requests; }

private:
    void Serve();
    void Answer(int fd);

    const QByteArray m_reply;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
