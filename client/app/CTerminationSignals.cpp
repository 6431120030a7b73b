/*
 * Turns a signal into a byte in a non-blocking pipe, then into one `requested` on the Qt side. The
 * pipe is global because a signal handler gets no object.
 */
#include "CTerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

int g_pipe[2] = {-1, -1};

void Handler(int)
{
    // The handler can interrupt code about to read errno, so write() must not change it.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("no pipe for SIGTERM and SIGINT: they end the program without its shutdown");
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CTerminationSignals::onReadable);
    struct sigaction action
    {};
    action.sa_handler = &Handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

CTerminationSignals::~CTerminationSignals()
{
    if (m_notifier == nullptr)
        return;
    // Default handling returns before the pipe closes; otherwise a late signal could write to a
    // closed or reused descriptor.
    for (const int signal : kSignals)
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool CTerminationSignals::isRequested() const
{
    if (m_requested || m_notifier == nullptr)
        return m_requested;
    // A zero timeout only looks: the byte stays for onReadable().
    pollfd readable{g_pipe[0], POLLIN, 0};
    return ::poll(&readable, 1, 0) > 0;
}

void CTerminationSignals::onReadable()
{
    char bytes[16];
    // Empties the pipe, so several signals cause one wake-up; the non-blocking read ends the loop.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (m_requested)
        return;
    m_requested = true;
    emit requested();
}
