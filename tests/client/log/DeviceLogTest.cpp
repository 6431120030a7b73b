#include "ClientEngineTest.h"

#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "log/CLogInfoDevice.h"
#include "log/CLogInfoWidget.h"

#include "OlvarConfigTypes.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

namespace {

using namespace WidgetTestKit;

// More than one page of the device's own log.
constexpr int kConfigSaves = 130;
constexpr int kPage = 128;

class DeviceLog : public ClientEngineTest
{
protected:
    // A logged-in simulated device whose log holds the saves and what its start and login wrote.
    int deviceWithLog()
    {
        startDevices(1);
        CGlobalLogic* logic = CGlobalLogic::Instance();
        const int dev = addSimDevice(0, QStringLiteral("door"));
        if (dev <= 0)
            return dev;
        bool connected = false;
        bool shown = false;
        int saved = 0;
        QObject context;
        QObject::connect(logic, &CGlobalLogic::deviceConnected, &context,
                         [&](long d) { connected |= d == dev; });
        QObject::connect(logic, &CGlobalLogic::showVideoRsp, &context,
                         [&](int result, long) { shown |= result >= 0; });
        QObject::connect(logic, &CGlobalLogic::deviceConfigSaved, &context,
                         [&](long d, int, int, int) { saved += d == dev; });
        // The first open logs the device in; the window opens on a second request.
        logic->createPlayWindow(0, 0, 0);
        logic->startRealPlay(dev, 0, 0, StreamType_Main);
        waitForGui([&] { return connected || shown; }, 30000ms);
        if (!shown)
            logic->startRealPlay(dev, 0, 0, StreamType_Main);
        if (!waitForGui([&] { return shown; }, 30000ms))
            return 0;
        // Snapshot settings: saving them back unchanged only leaves the log entry.
        std::vector<char> snapshot(static_cast<std::size_t>(olvarConfigRecordSize(DeviceConfig_SnapConfig)));
        for (int i = 0; i < kConfigSaves; ++i)
            logic->saveDeviceConfig(dev, 0, DeviceConfig_SnapConfig, snapshot.data(),
                                    static_cast<int>(snapshot.size()));
        return waitForGui([&] { return saved == kConfigSaves; }, 60000ms) ? dev : 0;
    }

    // Waits for the rows of a page and the engine's word on its buttons.
    bool waitPage(int rows)
    {
        return waitForGui([&] { return tab()->rows()->rowCount() == rows; }, 30000ms);
    }
    CLogInfoDevice* tab() const { return m_page->deviceTab(); }
    void TearDown() override
    {
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    std::unique_ptr<CLogInfoWidget> m_page;
};

TEST_F(DeviceLog, PagesAsTheEngineSaysAndKeepsItsCriteria)
{
    m_page = std::make_unique<CLogInfoWidget>();
    // No device logged in yet.
    m_page->show();
    m_page->tabs()->setCurrentIndex(1);
    tab()->searchButton()->click();
    EXPECT_EQ(FancyMessageBox::Instance()->text(), QStringLiteral("There is no device"));

    const int dev = deviceWithLog();
    ASSERT_GT(dev, 0);
    m_page->tabs()->setCurrentIndex(0);
    m_page->tabs()->setCurrentIndex(1);
    ASSERT_EQ(tab()->deviceNameComboBox()->count(), 1);
    EXPECT_EQ(tab()->deviceNameComboBox()->currentData().toInt(), dev);

    const QDateTime now = QDateTime::currentDateTime();
    tab()->beginEdit()->setDateTime(now.addDays(-1));
    tab()->endEdit()->setDateTime(now.addDays(1));
    tab()->searchButton()->click();
    ASSERT_TRUE(waitPage(kPage));
    ASSERT_TRUE(waitForGui([&] { return tab()->nextButton()->isEnabled(); }));
    EXPECT_FALSE(tab()->previousButton()->isEnabled());
    EXPECT_EQ(tab()->rows()->item(0, 0)->text(), QStringLiteral("1"));
    bool saves = false;
    for (int row = 0; row < kPage; ++row)
        saves |= tab()->rows()->item(row, 3)->text() == QStringLiteral("Config Operation") &&
                 tab()->rows()->item(row, 4)->text().startsWith(QStringLiteral("[Save Config]"));
    EXPECT_TRUE(saves);

    // Other criteria turn the buttons off; the searched ones bring them back.
    tab()->typeList()->setCurrentIndex(2);
    EXPECT_FALSE(tab()->nextButton()->isEnabled());
    tab()->typeList()->setCurrentIndex(0);
    EXPECT_TRUE(tab()->nextButton()->isEnabled());

    // Showing the page again keeps the device and its rows.
    m_page->tabs()->setCurrentIndex(0);
    m_page->tabs()->setCurrentIndex(1);
    EXPECT_EQ(tab()->deviceNameComboBox()->currentData().toInt(), dev);
    EXPECT_EQ(tab()->rows()->rowCount(), kPage);

    tab()->nextButton()->click();
    EXPECT_FALSE(tab()->nextButton()->isEnabled());
    EXPECT_FALSE(tab()->previousButton()->isEnabled());
    ASSERT_TRUE(waitForGui([&] { return tab()->previousButton()->isEnabled(); }, 30000ms));
    EXPECT_FALSE(tab()->nextButton()->isEnabled());
    ASSERT_TRUE(waitForGui([&] { return tab()->rows()->rowCount() > 0; }));
    EXPECT_EQ(tab()->rows()->item(0, 0)->text(), QStringLiteral("1"));

    tab()->previousButton()->click();
    ASSERT_TRUE(waitPage(kPage));
    ASSERT_TRUE(waitForGui([&] { return tab()->nextButton()->isEnabled(); }));
    EXPECT_FALSE(tab()->previousButton()->isEnabled());

    // A range the log does not reach.
    tab()->beginEdit()->setDateTime(now.addYears(-3));
    tab()->endEdit()->setDateTime(now.addYears(-2));
    tab()->searchButton()->click();
    ASSERT_TRUE(
        waitForGui([] { return FancyMessageBox::Instance()->text() == QStringLiteral("No logs"); }, 30000ms));
    EXPECT_EQ(tab()->rows()->rowCount(), 0);
}

} // namespace
