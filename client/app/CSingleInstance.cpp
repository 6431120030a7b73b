#include "app/CSingleInstance.h"

#include "CKorviPaths.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

namespace {
// How long a later start waits for the holder to take its call.
constexpr int kCallMilliseconds = 5000;
} // namespace

CSingleInstance::CSingleInstance(const QString& appName)
    : m_lock(CKorviPaths::DataRoot() + QStringLiteral("/") + CKorviPaths::SafeFileName(appName) +
             QStringLiteral(".lock")),
      m_socket(CKorviPaths::DataRoot() + QStringLiteral("/") + CKorviPaths::SafeFileName(appName) +
               QStringLiteral(".socket"))
{}

CSingleInstance::~CSingleInstance() = default;

void CSingleInstance::answerStarts(const std::function<void()>& show)
{
    if (!m_lock.isLocked())
        return;
    // The lock is ours, so a socket left there is a crashed holder's.
    QLocalServer::removeServer(m_socket);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socket)) {
        m_server.reset();
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this, show] {
        while (QLocalSocket* call = m_server->nextPendingConnection()) {
            call->disconnectFromServer();
            call->deleteLater();
            show();
        }
    });
}

bool CSingleInstance::askRunningToShow() const
{
    QLocalSocket call;
    call.connectToServer(m_socket);
    if (!call.waitForConnected(kCallMilliseconds))
        return false;
    // The holder answers by closing the call once it has shown its window.
    call.waitForDisconnected(kCallMilliseconds);
    return true;
}

void CSingleInstance::release()
{
    m_server.reset();
    m_lock.release();
}

bool CSingleInstance::restart(const QString& program)
{
    release();
    return QProcess::startDetached(program, {});
}
