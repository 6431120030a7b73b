#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

struct VersionInfo
{
    QString strAppName;
    QString version;
    int nOEMValue = 0;
    int nProductType = 0;
    int nPrimaryVer = 0;
    int nSecondaryVer = 0;
    int nSVNVerNo = 0;
    QDateTime releaseDateTime;
    QString email;
    QString homepage;
    QString downloadUrl;
    QString whatsnew;
    bool bUpdatable = false;
};

// Which Korvi runs and which record plan service is installed, from version.txt beside the program,
// and the update check: shortly after start and then every ten minutes the engine is asked for a
// newer client, and movarid(true) announces one. The check thread stops when asked and is joined.
class CAppVersionInfo : public QThread
{
    Q_OBJECT

public:
    static CAppVersionInfo* Instance();
    static void Uninstance();

    // One group of a version file; a missing file or key gives empty texts and zero numbers.
    static VersionInfo ReadVersionFile(const QString& path, const QString& group);
    static QString VersionFilePath();

    void start();
    void stop();
    VersionInfo versionInfo() const;
    const VersionInfo& hevloVersionInfo() const { return _currentHevloVerInfo; }
    VersionInfo updateVersionInfo() const;
    bool checkMovari();
    // Starts Movari beside the program when the last check found a newer version.
    bool startUpdateApp();
    bool isRunningCheck() const { return _bRunCheck; }

    VersionInfo _currentVerInfo;
    VersionInfo _currentHevloVerInfo;
    bool _bHasVersionInfo = false;

signals:
    void movarid(bool found);

protected:
    void run() override;

private:
    CAppVersionInfo();
    ~CAppVersionInfo() override;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    // Written by the check thread, read by the GUI thread when the operator accepts the update.
    VersionInfo _updateVerInfo;
    std::atomic<bool> _bHasUpdated{false};
    std::atomic<bool> _bRunCheck{false};
};
