/*
 * Runs the engine for one user as a small state machine whose state is a key in config.ini, the
 * same key through which another process asks it to stop. run() takes the lock, publishes the
 * first state, checks the name, reads the password and passes both to runEngine(), which logs in
 * and then polls until a stop request. Once the lock is held, every way out goes through
 * loginFailed() or stop(), which write the final state. The engine's callback touches the loop
 * only through the atomic m_bLoaded.
 */
#include "CHevloService.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "HevloRunType.h"
#include "OlvarClient.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
const QString kRunStatusKey = QStringLiteral("Hevlo/RunStatus");
constexpr std::chrono::milliseconds kStopPoll{100};
// The starter writes the password at once; a silent input must not keep the service waiting.
constexpr std::chrono::milliseconds kPasswordWait{5000};
// Leaves one byte of the engine's field for the terminator; readPassword refuses a longer password
// rather than cutting it.
constexpr qsizetype kMaxPassword = sizeof(Olvar_UserInfo::password) - 1;

QString GlobalConfig()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/config.ini");
}

// The user's record drives as the record plan page stores them.
bool UserHasRecordDrive(const QString& userName)
{
    // Built anew on each call, so a drive chosen while the service runs is noticed by a later
    // poll.
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + userName +
                           QStringLiteral("/config.ini"));
    return HevloShared::HasRecordDrive(ini.value(QStringLiteral("Hevlo/DiskNo"), QString()).toString());
}

void Report(const QString& text)
{
    std::fprintf(stderr, "Hevlo: %s\n", text.toLocal8Bit().constData());
}
} // namespace

CHevloService::CHevloService(const std::atomic<bool>& stopSignal)
    : m_stopSignal(stopSignal), m_lock(HevloShared::LockPath())
{}

int CHevloService::run(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        Report(QStringLiteral("usage: Hevlo <user name>, with the password on standard input"));
        return Exit_Usage;
    }
    // The state key belongs to the service that holds the lock.
    if (!m_lock.tryLock()) {
        Report(QStringLiteral("a record plan service already runs for this data folder"));
        return Exit_AlreadyRunning;
    }
    // Written without asking stopRequested(): the key may still hold Stop from the previous run,
    // which would otherwise end this one at once.
    SetRunStatus(Hevlo_RunType_Start);
    const QString userName = arguments.first();
    // The name becomes part of a path in UserHasRecordDrive, so it is checked before any use.
    if (!CKorviPaths::IsSafeName(userName))
        return loginFailed(QStringLiteral("no logged-in user, or a user name that cannot be a folder name"));
    QByteArray password;
    const bool read = readPassword(password);
    // Asked before looking at read, because a signal also makes readPassword fail, and that must
    // end as a stop, not as a failed login.
    if (stopRequested())
        return stop(false);
    if (!read)
        return loginFailed(QStringLiteral("no password arrived on standard input"));
    return runEngine(userName, password);
}

int CHevloService::runEngine(const QString& userName, const QByteArray& password)
{
    if (!advanceTo(Hevlo_RunType_Starting))
        return stop(false);
    // The callback is registered before the login, so a loaded event that arrives during the login
    // is kept in m_bLoaded until the loop looks.
    Olvar_Client_Init(nullptr, &CHevloService::OnEngineEvent, this, OlvarClientType_Hevlo);
    const int login =
        Olvar_Client_UserLogin(userName.toUtf8().constData(), password.constData(), Account_Local, nullptr);
    if (login != 1) {
        Olvar_Client_UnInit();
        return loginFailed(QStringLiteral("login of \"%1\" refused (%2)").arg(userName).arg(login));
    }
    // Without the record right the service stays up as told but keeps no engine that could record.
    if (!Olvar_Client_GetUserPower(UserRight_Record)) {
        // The engine is shut down here, so the stop below is told false and does not shut it down
        // twice.
        Olvar_Client_UnInit();
        const bool running = advanceTo(Hevlo_RunType_Running_NoPower);
        while (running && !stopRequested())
            std::this_thread::sleep_for(kStopPoll);
        return stop(false);
    }
    // Remembers the last state written, so the file is rewritten only on a change and not at every
    // poll. If the drive fills up, Running turns into Running_NoDisk with one write, and back
    // again once there is room.
    int reported = Hevlo_RunType_Starting;
    while (!stopRequested()) {
        // Running once the user's plan is loaded and the record modules have started; without a drive
        // to record to (none chosen, or each full, below its reserve or no longer the drive chosen) it
        // says so rather than run silently.
        if (m_bLoaded) {
            const bool writable = UserHasRecordDrive(userName) && Olvar_Client_GetRecordDriveState() != 0;
            const int state = writable ? Hevlo_RunType_Running : Hevlo_RunType_Running_NoDisk;
            if (state != reported && !advanceTo(state))
                break;
            reported = state;
        }
        std::this_thread::sleep_for(kStopPoll);
    }
    return stop(true);
}

int CHevloService::loginFailed(const QString& reason)
{
    Report(reason);
    SetRunStatus(Hevlo_RunType_LoginFailed);
    return Exit_LoginFailed;
}

int CHevloService::stop(bool engineRunning)
{
    // Replaces the Stop that may have asked for this. Stop is written again only after the engine
    // is down, so a reader can tell a finished service from one still closing.
    SetRunStatus(Hevlo_RunType_Stopping);
    if (engineRunning)
        Olvar_Client_UnInit();
    SetRunStatus(Hevlo_RunType_Stop);
    return Exit_Stopped;
}

bool CHevloService::stopRequested() const
{
    // The signal flag is tested first, which spares reading the file.
    if (m_stopSignal)
        return true;
    return HevloShared::ReadRunStatus(GlobalConfig()) == Hevlo_RunType_Stop;
}

bool CHevloService::advanceTo(int state) const
{
    // The request and the state share one key, so writing without looking would erase a waiting
    // Stop.
    if (stopRequested())
        return false;
    SetRunStatus(state);
    return true;
}

void CHevloService::SetRunStatus(int state)
{
    CIniSettings ini(GlobalConfig());
    ini.setValue(kRunStatusKey, state);
    // A failed write is only reported; the service carries on.
    if (!ini.sync())
        Report(QStringLiteral("cannot write the state %1 to %2").arg(state).arg(ini.fileName()));
}

bool CHevloService::readPassword(QByteArray& password) const
{
    // One deadline covers the whole password, so bytes trickling in do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + kPasswordWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&input, 1, int(left.count())) : 0;
        // An interrupted wait is resumed with the time left, unless the signal was the one asking
        // to stop.
        if (ready < 0 && errno == EINTR && !m_stopSignal)
            continue;
        if (ready <= 0)
            return false;
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR && !m_stopSignal)
            continue;
        if (got < 0)
            return false;
        // End of input also ends the password, so a closed, empty input yields an empty password
        // and still returns true.
        if (got == 0 || c == '\n')
            break;
        // Tested only when another byte has arrived, so a password of exactly kMaxPassword bytes
        // is accepted.
        if (password.size() == kMaxPassword)
            return false;
        password.append(c);
    }
    // Drops the carriage return of a line that ended in CR LF.
    if (password.endsWith('\r'))
        password.chop(1);
    return true;
}

void CHevloService::OnEngineEvent(int32_t kind, int32_t event, int32_t, int32_t, int32_t, char*, char*,
                                  uint32_t, void* user)
{
    if (user && kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_GetLoginLogInfo)
        static_cast<CHevloService*>(user)->m_bLoaded = true;
}
