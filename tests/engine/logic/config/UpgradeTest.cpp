/*
 * Writes a firmware file, starts upgrades of simulated devices through CConfigureHandle and
 * follows them by the upgrade events the engine sends to the host. Reports turns those events into
 * numbers, and UntilEnd waits for a device's success or failure and returns its part of them in
 * order. A batch has one more event after its devices, with device id -1, which marks the end of
 * the whole run. The simulator's own upgrade counter tells whether a device really completed an
 * upgrade.
 */
#include "ConfigFixture.h"
#include "OlvarRemoteConfigDefine.h"
#include "WaitFor.h"
#include "handler/CConfigureHandle.h"
#include "store/CDataCenter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The size of the whole file, header included: 204800 bytes.
constexpr int kFirmwareBytes = 200 * 1024;

// One upgrade event as numbers. status says which phase the upgrade is in, and code gives the
// reason when it failed.
struct Progress
{
    int32_t device, type, progress, status, code;
};

class UpgradeTest : public ConfigFixture
{
protected:
    // stepMs is handed to each simulated device: 10 ms lets an upgrade finish quickly, while a
    // large value holds it in the flashing phase. The file closes when this method returns, so its
    // bytes are written out before a test starts an upgrade.
    void Start(int count, int stepMs = 10)
    {
        m_ids = StartDevices(count, [stepMs](int, DevsimDeviceConfig& c) { c.upgradeStepMs = stepMs; });
        ASSERT_EQ(m_ids.size(), std::size_t(count));
        m_firmware = home() + "/firmware.bin";
        QFile file(m_firmware);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes("DEVSIMFW");
        // The marker takes 8 bytes, so 204792 filler bytes bring the file to the size the tests
        // announce to the engine.
        bytes.append(QByteArray(kFirmwareBytes - bytes.size(), 'f'));
        file.write(bytes);
    }

    std::vector<Progress> Reports()
    {
        std::vector<Progress> out;
        // These events carry integers in the text places, hence the casts. The batch's end event
        // is the exception: its first text place holds a string's address, so status means nothing
        // in a report for device -1.
        for (const Event& e : Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade))
            out.push_back({e.device, e.value1, e.value2, int32_t(e.text1), int32_t(e.text2)});
        return out;
    }

    // Waits until the device has reported its end; its reports in order.
    std::vector<Progress> UntilEnd(int32_t device)
    {
        auto ended = [&] {
            for (const Progress& p : Reports())
                if (p.device == device &&
                    (p.status == UpgradeStatus_UpgradeFailed || p.status == UpgradeStatus_UpgradeSuccess))
                    return true;
            return false;
        };
        // EXPECT and not ASSERT, which GoogleTest allows only in functions returning void; after a
        // timeout the reports so far are still returned.
        EXPECT_TRUE(WaitFor(ended));
        std::vector<Progress> mine;
        for (const Progress& p : Reports())
            if (p.device == device)
                mine.push_back(p);
        return mine;
    }

    std::vector<int32_t> m_ids;
    QString m_firmware;
};

TEST_F(UpgradeTest, ADeviceUpgradesWithProgressToItsEnd)
{
    Start(1);
    ASSERT_EQ(CConfigureHandle::Instance()->startDeviceUpgrade(m_ids[0], m_firmware, kFirmwareBytes,
                                                               UpgradeType_LocalUpgrade),
              1);
    const auto reports = UntilEnd(m_ids[0]);
    // Start, data sent, flashing and success make at least four.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front().status, UpgradeStatus_StartUpgrade);
    EXPECT_EQ(reports.back().status, UpgradeStatus_UpgradeSuccess);
    EXPECT_EQ(reports.back().progress, 100);
    int sent = -1;
    bool flashed = false;
    for (const Progress& p : reports) {
        EXPECT_EQ(p.type, UpgradeType_LocalUpgrade);
        if (p.status == UpgradeStatus_SendData) {
            // The sent percentage must rise with each report, as in 0, 50, 100; a repeated value
            // fails. Starting from -1 lets the first report be 0.
            EXPECT_GT(p.progress, sent);
            sent = p.progress;
        }
        flashed = flashed || p.status == UpgradeStatus_Upgrading;
    }
    EXPECT_EQ(sent, 100);
    EXPECT_TRUE(flashed);
    EXPECT_EQ(m_sim->Upgrades(0), 1);
}

TEST_F(UpgradeTest, ABatchUpgradesOneDeviceAfterAnotherAndEnds)
{
    Start(3);
    // An id that belongs to no device, put second so that the devices behind it show the batch
    // going on after a failure.
    const int32_t missing = 999;
    const std::vector<int32_t> batch = {m_ids[0], missing, m_ids[1], m_ids[2]};
    ASSERT_EQ(CConfigureHandle::Instance()->startDeviceBatchUpgrade(m_firmware, kFirmwareBytes, batch.data(),
                                                                    int32_t(batch.size())),
              1);
    ASSERT_TRUE(WaitFor([&] { return !Reports().empty() && Reports().back().device == -1; }));
    const auto reports = Reports();
    const Progress& end = reports.back();
    EXPECT_EQ(end.type, UpgradeType_BatchUpgrade);
    EXPECT_EQ(end.progress, 0);
    const auto endEvent = Events(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade).back();
    EXPECT_STREQ(reinterpret_cast<const char*>(endEvent.text1), "");
    EXPECT_EQ(endEvent.value3, UINT32_MAX);

    // Each device ends before the next one starts, in the order given.
    std::vector<int32_t> order;
    for (const Progress& p : reports) {
        EXPECT_EQ(p.type, UpgradeType_BatchUpgrade);
        // Neighbouring reports of one device count once: a, a, 999, b, b, c becomes a, 999, b, c.
        // A device reporting again after another had begun would appear twice and no longer match
        // the batch.
        if (p.device != -1 && (order.empty() || order.back() != p.device))
            order.push_back(p.device);
    }
    EXPECT_EQ(order, batch);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_sim->Upgrades(i), 1);
    const auto lost = UntilEnd(missing);
    // The unknown device gives its failure alone, with no start report ahead of it.
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].status, UpgradeStatus_UpgradeFailed);
}

// A null list with a count of 0 still produces the end event, so a host waiting for device -1 is
// not left waiting.
TEST_F(UpgradeTest, AnEmptyBatchEndsAtOnce)
{
    Start(1);
    CConfigureHandle::Instance()->startDeviceBatchUpgrade(m_firmware, kFirmwareBytes, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return !Reports().empty(); }));
    EXPECT_EQ(Reports().front().device, -1);
    EXPECT_EQ(Reports().front().type, UpgradeType_BatchUpgrade);
}

TEST_F(UpgradeTest, BadFilesAndMissingLoginsFailBeforeAnythingIsSent)
{
    Start(2);
    struct Row
    {
        QString file;
        int32_t size;
        int32_t device;
        int32_t code;
    };
    CDataCenter::Instance()->ChangeDevcInfo(m_ids[1], [&](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
    // One cause in each row: a missing file, a size one byte above the real 204800, a folder in
    // place of a file, a name of 300 characters, and a good file for a device whose login handle
    // is 0.
    const std::vector<Row> rows = {
        {home() + "/none.bin", kFirmwareBytes, m_ids[0], UpgradeResultType_DVR_OpenFileError},
        {m_firmware, kFirmwareBytes + 1, m_ids[0], UpgradeResultType_DVR_OpenFileError},
        {home(), 0, m_ids[0], UpgradeResultType_DVR_OpenFileError},
        {QString(300, 'x'), kFirmwareBytes, m_ids[0], UpgradeResultType_DVR_OpenFileError},
        {m_firmware, kFirmwareBytes, m_ids[1], UpgradeResultType_DVR_DeviceNotConnected},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.left(40).toStdString());
        const std::size_t before = Reports().size();
        CConfigureHandle::Instance()->startDeviceUpgrade(row.device, row.file, row.size,
                                                         UpgradeType_LocalUpgrade);
        ASSERT_TRUE(WaitFor([&] { return Reports().size() > before; }));
        // The first report after the call must already be the failure; a start report before it
        // would fail the status check.
        const Progress p = Reports()[before];
        EXPECT_EQ(p.device, row.device);
        EXPECT_EQ(p.status, UpgradeStatus_UpgradeFailed);
        EXPECT_EQ(p.code, row.code);
    }
    EXPECT_EQ(m_sim->Upgrades(0), 0);
    EXPECT_EQ(m_sim->Upgrades(1), 0);
}

TEST_F(UpgradeTest, AnUpgradeCutOffHalfwayEndsAsFailed)
{
    // Steps of 5000 ms leave time to stop the device while it is flashing.
    Start(1, 5000);
    CConfigureHandle::Instance()->startDeviceUpgrade(m_ids[0], m_firmware, kFirmwareBytes,
                                                     UpgradeType_LocalUpgrade);
    // Waits for the flashing phase, so the data has gone out and the cut falls between sending and
    // success.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const Progress& p : Reports())
                if (p.status == UpgradeStatus_Upgrading)
                    return true;
            return false;
        },
        std::chrono::milliseconds(60000)));
    m_sim->StopDevice(0);
    const auto reports = UntilEnd(m_ids[0]);
    EXPECT_EQ(reports.back().status, UpgradeStatus_UpgradeFailed);
    EXPECT_LT(reports.back().code, 0);
    int ends = 0;
    // Each comparison adds 0 or 1, so the sum counts the end reports; losing the device must not
    // produce a second one.
    for (const Progress& p : reports)
        ends += p.status == UpgradeStatus_UpgradeFailed || p.status == UpgradeStatus_UpgradeSuccess;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_sim->Upgrades(0), 0);
}

} // namespace
