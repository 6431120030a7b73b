/*
 * Brings the client engine and its item models up for the record plan tests and takes them down
 * again. A test calls loggedInDevices for device ids, acts on widgets with them, and then checks
 * the outcome through the stored slots, the message box text or the service processes found under
 * /proc. The engine and the message box are singletons, so what one step leaves in them is what
 * the next step sees.
 */
#include "RecordPlanTestKit.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include "CKorviPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace std::chrono_literals;

void RecordPlanTest::SetUp()
{
    ClientEngineTest::SetUp();
    startModels();
}

void RecordPlanTest::TearDown()
{
    // Both singletons go while the base fixture is still up, the reverse of SetUp, where the base
    // comes first.
    CGlobalLogic::Uninstance();
    CFuncWidgetManager::Uninstance();
    ClientEngineTest::TearDown();
}

std::vector<int> RecordPlanTest::loggedInDevices(const std::vector<int>& channels)
{
    startDevices(int(channels.size()),
                 [&](int i, DevsimDeviceConfig& c) { c.channels.resize(size_t(channels[size_t(i)])); });
    std::vector<int> ids;
    for (size_t i = 0; i < channels.size(); ++i) {
        const int id = addSimDevice(int(i), QStringLiteral("cam%1").arg(i));
        EXPECT_GT(id, 0);
        ids.push_back(id);
        CGlobalLogic::Instance()->playDevice(id, 0, 0, 1, 0);
    }
    // One wait covers all the devices together, so the limit is 30 seconds in total. A device
    // counts only with a found record and a positive login handle; a timeout is recorded as a
    // failure, yet the ids are still returned.
    const bool in = WidgetTestKit::waitForGui(
        [&] {
            for (int id : ids) {
                Olvar_DeviceInfo info;
                if (CGlobalLogic::Instance()->getDeviceInfo(id, &info) <= 0 || info.loginHandle <= 0)
                    return false;
            }
            return true;
        },
        30000ms);
    EXPECT_TRUE(in) << "devices not logged in";
    return ids;
}

std::vector<Olvar_HevloDevice> RecordPlanTest::storedSlots()
{
    // The buffer has room for every slot and is then cut to the returned count; a negative result
    // gives an empty list.
    std::vector<Olvar_HevloDevice> planned(kHevloSlotCount);
    const int n = CGlobalLogic::Instance()->getAllHevloDevices(planned.data(), 0);
    planned.resize(size_t(std::max(n, 0)));
    return planned;
}

QString RecordPlanTest::toast()
{
    return FancyMessageBox::Instance()->text();
}

void RecordPlanTest::clearToast()
{
    FancyMessageBox::Instance()->setText(QString());
}

std::vector<int> RecordPlanTest::servicesOfThisHome()
{
    const QString program =
        QFileInfo(CKorviPaths::ProgramDir() + QStringLiteral("/Hevlo")).canonicalFilePath();
    // Entries in environ end in a zero byte, so splitting there compares the whole entry, and a
    // home that only starts with the same path does not match.
    const QByteArray home = "KORVI_HOME=" + QFile::encodeName(qEnvironmentVariable("KORVI_HOME"));
    std::vector<int> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != program)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(home))
            found.push_back(pid);
    }
    return found;
}
