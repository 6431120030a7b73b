/*
 * Checks how version text is read from an ini-style file and how an update check runs from cloud
 * answer to started updater. The reading cases write small files into a temporary home and compare
 * the parsed fields. The update cases start a local cloud simulator and put its address into
 * config.ini before CAppVersionInfo::Instance() is first called. Results then come back through
 * the movarid signal, the stored version data and a text file left by the started program.
 */
#include "core/CAppVersionInfo.h"
#include "core/AppName.h"

#include "CCloudSim.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

class VersionFile : public TempHome
{};

TEST_F(VersionFile, VersionTextGivesFiveNumbers)
{
    struct SCase
    {
        // The numbers stand in the order of the array built from VersionInfo below, from nOEMValue
        // to nSVNVerNo.
        const char* version;
        int numbers[5];
    };
    const SCase cases[] = {
        {"V2.1.3.4.5678", {2, 1, 3, 4, 5678}}, {"2.20.1.0.17", {2, 20, 1, 0, 17}},
        {"V2.1.3.4", {0, 0, 0, 0, 0}},         {"V2.x.3..9", {2, 0, 3, 0, 9}},
        {"v2.1.3.4.5", {0, 1, 3, 4, 5}},
    };
    const QString path = home() + QStringLiteral("/version.txt");
    for (const SCase& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[info]\nappname=Korvi\nreleasedate=20240131\nupdatable=true\nversion=") +
                   c.version + "\n");
        file.close();
        const VersionInfo info = CAppVersionInfo::ReadVersionFile(path, QStringLiteral("info"));
        const int numbers[] = {info.nOEMValue, info.nProductType, info.nPrimaryVer, info.nSecondaryVer,
                               info.nSVNVerNo};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(numbers[i], c.numbers[i]) << c.version << " number " << i;
        EXPECT_EQ(info.version, QString::fromLatin1(c.version));
        EXPECT_EQ(info.releaseDateTime.date(), QDate(2024, 1, 31));
        EXPECT_TRUE(info.bUpdatable);
    }
    // The file of the last case is still there, but it has no such section, so the fields keep
    // their empty defaults.
    const VersionInfo missing = CAppVersionInfo::ReadVersionFile(path, QStringLiteral("HevloInfo"));
    EXPECT_TRUE(missing.strAppName.isEmpty());
    EXPECT_FALSE(missing.releaseDateTime.isValid());
    EXPECT_FALSE(missing.bUpdatable);
    // Both kinds of slash end a folder name, and ".exe" inside a folder name must not disturb the
    // result.
    EXPECT_EQ(AppNameFromPath(QStringLiteral("C:\\Korvi\\Korvi.exe")), "Korvi");
    EXPECT_EQ(AppNameFromPath(QStringLiteral("/opt/a.exe.d/Korvi")), "Korvi");
}

class UpdateCheck : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        ASSERT_TRUE(m_sim.start());
        CIniSettings settings(home() + QStringLiteral("/config.ini"));
        settings.setValue(QStringLiteral("Cloud/UpdateAddress"), QStringLiteral("127.0.0.1"));
        // The port is known once the simulator has started, so start() has to come first.
        settings.setValue(QStringLiteral("Cloud/UpdatePort"), m_sim.port());
        ASSERT_TRUE(settings.sync());
    }

    void TearDown() override
    {
        // The instance goes before the simulator and the home folder, which its check may still be
        // using.
        CAppVersionInfo::Uninstance();
        m_sim.stop();
        TempHome::TearDown();
    }

    CCloudSim m_sim;
};

TEST_F(UpdateCheck, ANewerVersionIsAnnouncedAndMovariStarted)
{
    m_sim.setNewerVersion("1.20.3.5", "http://127.0.0.1:9/Korvi-2.20.3.5.bin", "faster;fixes");
    // The counters are atomic because the direct connection below runs the lambda in whichever
    // thread emits the signal.
    std::atomic<int> found{0};
    std::atomic<int> started{0};
    CAppVersionInfo* versions = CAppVersionInfo::Instance();
    ASSERT_TRUE(versions->_bHasVersionInfo);
    ASSERT_TRUE(versions->_currentVerInfo.bUpdatable);
    QObject::connect(
        versions, &CAppVersionInfo::movarid, versions, [&](bool update) { (update ? found : started)++; },
        Qt::DirectConnection);
    ASSERT_TRUE(WaitFor([&] { return found > 0; }, std::chrono::seconds(60)));

    const VersionInfo current = versions->versionInfo();
    const QString asked = QStringLiteral("%1.20.%2.%3")
                              .arg(current.nOEMValue - 1)
                              .arg(current.nPrimaryVer)
                              .arg(current.nSecondaryVer);
    EXPECT_NE(m_sim.lastRequest().find(asked.toStdString()), std::string::npos) << m_sim.lastRequest();
    const VersionInfo update = versions->updateVersionInfo();
    EXPECT_EQ(update.version, QStringLiteral("V%1.20.3.5").arg(current.nOEMValue));
    EXPECT_EQ(update.downloadUrl, "http://127.0.0.1:9/Korvi-2.20.3.5.bin");
    EXPECT_EQ(update.whatsnew, "faster\nfixes");

    EXPECT_TRUE(versions->startUpdateApp());
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(versions->isRunningCheck());
    const QString record = home() + QStringLiteral("/movari-started.txt");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(record); }, std::chrono::seconds(60)));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The started program records its arguments one to a line, so their order is checked too.
    EXPECT_EQ(lines, (QStringList{"http://127.0.0.1:9/Korvi-2.20.3.5.bin", home() + "/updates/",
                                  AppNameFromPath(ProgramFilePath()), CKorviPaths::ProgramDir()}));
    EXPECT_TRUE(QFileInfo(home() + "/updates").isDir());
    // The updater is started once; no further check runs.
    EXPECT_FALSE(versions->startUpdateApp());
    EXPECT_TRUE(WaitFor([&] { return versions->isFinished(); }));
}

TEST_F(UpdateCheck, TheSameVersionIsNoUpdate)
{
    CAppVersionInfo* versions = CAppVersionInfo::Instance();
    // The background check is stopped and waited for, so that the direct call below is the one
    // that gives the result.
    versions->stop();
    ASSERT_TRUE(WaitFor([&] { return versions->isFinished(); }));
    EXPECT_FALSE(versions->checkMovari());
    EXPECT_NE(m_sim.lastRequest().find("AppVision"), std::string::npos);
    EXPECT_FALSE(versions->startUpdateApp());
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/movari-started.txt")));
}
