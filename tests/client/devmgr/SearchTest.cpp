/*
 * Checks the LAN search from the button on the page down to the thread that runs it. A search
 * empties the model of found devices when it starts, fills it row by row as devices answer and
 * reports its end with a signal. Signal spies are attached before a search starts, because start
 * and end are told by signals alone.
 */
#include "DevmgrTestKit.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "kit/CLoadingTableView.h"
#include "kit/CModelManager.h"
#include "kit/CSearchDeviceThread.h"

#include "OlvarRemoteConfigDefine.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

class Search : public DevmgrTest
{
protected:
    // Sorted, because devices answer in no fixed order and the result is compared with a fixed
    // list.
    QStringList foundAddresses() const
    {
        QStringList list;
        QStandardItemModel* found = model(ModelType_DeviceListSearched);
        for (int r = 0; r < found->rowCount(); ++r)
            list << found->item(r, 0)->data(MyDataRoleIP).toString();
        list.sort();
        return list;
    }
};

TEST_F(Search, FindsTheSimulatedDevicesButNotTheAddedOnesAndLocksTheButtonMeanwhile)
{
    startDevices(3);
    ASSERT_GT(addSimDevice(1, QStringLiteral("gate")), 0);
    CDeviceManagerWidget page(nullptr);
    QPushButton* ipv4 = page.button(QStringLiteral("IPv4 Search"));
    ASSERT_NE(ipv4, nullptr);
    QSignalSpy ended(CFuncWidgetManager::Instance()->getSearchThread(), &CSearchDeviceThread::searchEnded);
    ipv4->click();
    // The button is locked while the search runs, which keeps a second click from asking for
    // another one.
    ASSERT_TRUE(waitForGui([&] { return !ipv4->isEnabled(); }));
    EXPECT_FALSE(page.searchedTable()->isEnabled());
    ASSERT_TRUE(waitForGui([&] { return ended.count() == 1; }, 60s));
    // The end signal and the unlocking of the page are separate steps, so the button is waited for
    // on its own.
    ASSERT_TRUE(waitForGui([&] { return ipv4->isEnabled(); }));
    EXPECT_TRUE(page.searchedTable()->isEnabled());
    EXPECT_EQ(foundAddresses(), (QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.4")}));
    // Either device may be in row 0; the checks below hold for both.
    const QStandardItem* first = model(ModelType_DeviceListSearched)->item(0, 0);
    EXPECT_EQ(first->data(MyDataRoleUserName).toString(), QStringLiteral("admin"));
    EXPECT_FALSE(first->data(IDRole).toString().isEmpty());
}

TEST_F(Search, AnIpv6SearchReportsTheDevicesIpv6Addresses)
{
    // Just the first device gets an IPv6 address, so the check looks for that one and does not
    // count rows.
    startDevices(2, [](int i, DevsimDeviceConfig& c) {
        if (i == 0)
            c.ipv6 = "fd00::12";
    });
    ASSERT_TRUE(search(SearchDeviceType_IPV6));
    QStandardItemModel* found = model(ModelType_DeviceListSearched);
    QStringList addresses;
    for (int r = 0; r < found->rowCount(); ++r)
        addresses << found->item(r, 0)->data(MyDataRoleIP).toString();
    EXPECT_TRUE(addresses.contains(QStringLiteral("fd00::12"))) << addresses.join(u',').toStdString();
}

TEST_F(Search, ASecondRequestWhileOneRunsStartsNothingAndAnEmptyLanStillEnds)
{
    CSearchDeviceThread* thread = CFuncWidgetManager::Instance()->getSearchThread();
    QSignalSpy started(thread, &CSearchDeviceThread::searchStarted);
    QSignalSpy ended(thread, &CSearchDeviceThread::searchEnded);
    CFuncWidgetManager::Instance()->startSearchDevicesThread(1500, SearchDeviceType_IPV4);
    // The second request differs in type but comes while the first is running, so it is dropped
    // and not queued: one start, one end.
    CFuncWidgetManager::Instance()->startSearchDevicesThread(1500, SearchDeviceType_IPV6);
    ASSERT_TRUE(waitForGui([&] { return ended.count() == 1; }, 60s));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(model(ModelType_DeviceListSearched)->rowCount(), 0);
}

TEST_F(Search, ACancelledSearchReportsNothingAndIsJoinedNotKilled)
{
    startDevices(2);
    QStandardItemModel* found = model(ModelType_DeviceListSearched);
    // Rows of an earlier search stay until a search starts.
    ASSERT_TRUE(search(SearchDeviceType_IPV4));
    ASSERT_EQ(found->rowCount(), 2);

    // Counts reported devices at their source, apart from what reaches the model.
    QSignalSpy rows(CGlobalLogic::Instance(), &CGlobalLogic::searchedOneDevice);
    auto* thread = new CSearchDeviceThread(nullptr);
    QSignalSpy ended(thread, &CSearchDeviceThread::searchEnded);
    thread->setTimeout(1500);
    thread->start();
    // The old rows vanish when the new search begins, which shows that the cancel below meets a
    // running search.
    ASSERT_TRUE(waitForGui([&] { return found->rowCount() == 0; }));
    thread->cancel();
    // The owner's end waits for the engine's search to run out.
    delete thread;
    ASSERT_TRUE(waitForGui([&] { return ended.count() == 1; }));
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(found->rowCount(), 0);
}

} // namespace
