/*
 * Reads the client's version from version.txt once, then asks the engine on a thread of its own
 * whether a newer client exists. Instance builds the object and starts the thread; run sleeps
 * between checks and calls checkMovari, which stores the answer under m_mutex and sets
 * _bHasUpdated. A find is announced when the version file allows updates, and startUpdateApp then
 * launches Movari with the stored download address and ends the checking.
 */
#include "core/CAppVersionInfo.h"

#include "CKorviPaths.h"
#include "FixedText.h"
#include "OlvarClient.h"
#include "core/AppName.h"
#include "core/ClientLog.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QSettings>

namespace {

CAppVersionInfo* g_appVersionInfo = nullptr;

// The check thread counts in turns; a check runs every kTurnsPerCheck turns, ten minutes.
constexpr unsigned long kTurnMs = 100;
constexpr int kTurnsPerCheck = 6000;
// The first check comes about a second after start.
constexpr int kFirstTurn = 5990;
// The product type the update service knows this client by.
constexpr int kProductType = 20;
constexpr unsigned long kStopWarnMs = 10000;
constexpr int kVersionNumbers = 5;

// Turns counted since the last check. It lives outside the object, so an instance made after
// Uninstance carries the count on.
std::atomic<int> g_turn{kFirstTurn};

int NumberOf(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    return ok ? static_cast<int>(value) : 0;
}

// Fills all five numbers or none: "V3.20.1.4.77" gives 3, 20, 1, 4 and 77, while a text of fewer
// than five parts leaves the zeros. Only a capital V is dropped, and a part that is no unsigned
// number counts as 0.
void SplitVersion(VersionInfo& info)
{
    const QStringList parts = info.version.split(QLatin1Char('.'));
    if (parts.size() < kVersionNumbers)
        return;
    QString oem = parts[0];
    if (oem.startsWith(QLatin1Char('V')))
        oem.remove(0, 1);
    info.nOEMValue = NumberOf(oem);
    info.nProductType = NumberOf(parts[1]);
    info.nPrimaryVer = NumberOf(parts[2]);
    info.nSecondaryVer = NumberOf(parts[3]);
    info.nSVNVerNo = NumberOf(parts[4]);
}

} // namespace

CAppVersionInfo* CAppVersionInfo::Instance()
{
    if (!g_appVersionInfo) {
        g_appVersionInfo = new CAppVersionInfo();
        g_appVersionInfo->start();
    }
    return g_appVersionInfo;
}

void CAppVersionInfo::Uninstance()
{
    delete g_appVersionInfo;
    g_appVersionInfo = nullptr;
}

QString CAppVersionInfo::VersionFilePath()
{
    return CKorviPaths::ResourcePath(QStringLiteral("version.txt"));
}

VersionInfo CAppVersionInfo::ReadVersionFile(const QString& path, const QString& group)
{
    VersionInfo info;
    if (!QFileInfo::exists(path))
        return info;
    const QSettings file(path, QSettings::IniFormat);
    const auto text = [&](const char* key) { return file.value(group + QLatin1Char('/') + key).toString(); };
    info.strAppName = text("appname");
    info.version = text("version");
    SplitVersion(info);
    info.releaseDateTime = QDateTime::fromString(text("releasedate"), QStringLiteral("yyyyMMdd"));
    info.email = text("email");
    info.homepage = text("homepage");
    info.whatsnew = text("whatsnew");
    info.bUpdatable = text("updatable").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                      text("updatable").toInt() != 0;
    return info;
}

CAppVersionInfo::CAppVersionInfo()
{
    // Filled before Instance starts the thread, which is why versionInfo and checkMovari read
    // these without the lock.
    const QString path = VersionFilePath();
    _bHasVersionInfo = QFileInfo::exists(path);
    _currentVerInfo = ReadVersionFile(path, QStringLiteral("info"));
    _currentHevloVerInfo = ReadVersionFile(path, QStringLiteral("HevloInfo"));
}

// A QThread must not be destroyed while it runs, and run uses the members, so the final join has
// no time limit; a check still busy after ten seconds only earns a warning.
CAppVersionInfo::~CAppVersionInfo()
{
    stop();
    if (!wait(kStopWarnMs))
        qWarning() << "update check still running after" << kStopWarnMs << "ms";
    wait();
}

void CAppVersionInfo::start()
{
    _bRunCheck = true;
    QThread::start();
}

void CAppVersionInfo::stop()
{
    // The flag changes under the mutex that run holds from its test to its wait, so the wake-up
    // cannot fall between the two and be lost.
    QMutexLocker lock(&m_mutex);
    _bRunCheck = false;
    m_wake.wakeAll();
}

VersionInfo CAppVersionInfo::versionInfo() const
{
    return _currentVerInfo;
}

VersionInfo CAppVersionInfo::updateVersionInfo() const
{
    QMutexLocker lock(&m_mutex);
    return _updateVerInfo;
}

void CAppVersionInfo::run()
{
    while (_bRunCheck) {
        if (g_turn >= kTurnsPerCheck) {
            // checkMovari comes first so its answer is stored even when updates are switched off;
            // _bRunCheck comes last so a stop during the engine call suppresses the signal.
            if (checkMovari() && _currentVerInfo.bUpdatable && _bRunCheck)
                emit movarid(true);
            g_turn = 0;
        }
        // Sleeps through the turns until the next check at once, woken only by the stop, and counts
        // the turns it slept.
        QElapsedTimer slept;
        slept.start();
        {
            QMutexLocker lock(&m_mutex);
            if (_bRunCheck)
                m_wake.wait(&m_mutex, (kTurnsPerCheck - g_turn) * kTurnMs);
        }
        // Rounded to the nearest turn: a sleep of 960 ms counts as 10. After an early wake the
        // loop sleeps only the turns still left.
        g_turn += int((slept.elapsed() + kTurnMs / 2) / kTurnMs);
    }
}

bool CAppVersionInfo::checkMovari()
{
    Olvar_MovariInfo info{};
    CopyFixedText(info.APPVision, QStringLiteral("%1.%2.%3.%4")
                                      .arg(_currentVerInfo.nOEMValue - 1)
                                      .arg(kProductType)
                                      .arg(_currentVerInfo.nPrimaryVer)
                                      .arg(_currentVerInfo.nSecondaryVer));
    // info goes in holding this client's version and is read back as the answer, so APPVision is
    // parsed again below.
    const bool found = Olvar_Client_CheckMovari(&info) > 0;

    const QStringList parts = ReadFixedText(info.APPVision).split(QLatin1Char('.'));
    VersionInfo update;
    update.nOEMValue = _currentVerInfo.nOEMValue;
    update.nProductType = kProductType;
    // An answer of fewer than four parts names no primary or secondary version.
    update.nPrimaryVer = parts.size() >= 4 ? NumberOf(parts[2]) : 0;
    update.nSecondaryVer = parts.size() >= 4 ? NumberOf(parts[3]) : 0;
    update.downloadUrl = ReadFixedText(info.APPDownloadPath);
    update.whatsnew = ReadFixedText(info.MovariTip);
    update.version = QStringLiteral("V%1.%2.%3.%4")
                         .arg(update.nOEMValue)
                         .arg(kProductType)
                         .arg(update.nPrimaryVer)
                         .arg(update.nSecondaryVer);
    {
        QMutexLocker lock(&m_mutex);
        _updateVerInfo = update;
    }
    _bHasUpdated = found;
    return found;
}

bool CAppVersionInfo::startUpdateApp()
{
    if (!_bHasUpdated)
        return false;
    qCDebug(lcClientApp) << "start run update";
    const QString updates = CKorviPaths::DataRoot() + QStringLiteral("/updates/");
    QDir().mkpath(updates);
    const QString programDir = CKorviPaths::ProgramDir();
    const QStringList arguments{updateVersionInfo().downloadUrl, updates, AppNameFromPath(ProgramFilePath()),
                                programDir};
    const bool started = QProcess::startDetached(programDir + QStringLiteral("/Movari"), arguments);
    // Cleared whether or not Movari started, so another call returns false until a check finds a
    // version again.
    _bHasUpdated = false;
    stop();
    emit movarid(false);
    return started;
}
