#include "ClientEngineTest.h"

#include "app/CGlobalLogic.h"
#include "kit/CDeviceTree.h"
#include "kit/CDeviceTreeView.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CDisplayWidget.h"
#include "kit/CModelManager.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>

using namespace WidgetTestKit;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 30000ms;

class DeviceTreeTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        startDevices(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(4); });
        m_device = addSimDevice(0, "tree");
        ASSERT_GT(m_device, 0);
        CModelManager* models = CModelManager::Instance();
        ASSERT_TRUE(waitForGui(
            [&] {
                QStandardItem* device = models->findDeviceItem(ModelType_DeviceTreeNormal, m_device);
                return device && device->data(CommandRole).toInt() > 0 &&
                       models->findChannelItem(ModelType_DeviceTreeNormal, m_device, 1,
                                               DeviceTreeItemType_Channel) &&
                       models->findChannelItem(ModelType_DeviceTreeSelect, m_device, 1,
                                               DeviceTreeItemType_Channel);
            },
            kBound));
    }

    QStandardItem* channelItem(int type, int channel)
    {
        return CModelManager::Instance()->findChannelItem(type, m_device, channel,
                                                          DeviceTreeItemType_Channel);
    }

    static QPoint centreOf(CDeviceTreeView* view, QStandardItem* item)
    {
        view->scrollTo(item->index());
        return view->visualRect(item->index()).center();
    }

    long m_device = 0;
};

TEST_F(DeviceTreeTest, DoubleClickOnAChannelDrivesTheGridAndASecondOneClosesIt)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
    tree.resize(300, 500);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    CDisplayWidget display(nullptr, Monitor_Wnd, 0, 4);
    display.resize(640, 480);
    display.show();
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::showVideoRsp, &display,
                     &CDisplayWidget::onOpenVideo);
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::closeVideoRsp, &display,
                     &CDisplayWidget::onCloseVideo);
    // The live view page's part: a chosen channel opens in the grid's first window.
    QSignalSpy play(&tree, &CDeviceTreeWidget::realPlay);
    QSignalSpy stop(&tree, &CDeviceTreeWidget::stopRealPlay);
    QObject::connect(&tree, &CDeviceTreeWidget::realPlay, &tree,
                     [](long device, int channel, int stream, int) {
                         CGlobalLogic::Instance()->startRealPlay(device, channel, 0, stream);
                     });

    CDeviceTreeView* view = tree.deviceTree()->treeView();
    QStandardItem* channel = channelItem(ModelType_DeviceTreeNormal, 1);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, channel));
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.first(), (QList<QVariant>{QVariant::fromValue(m_device), 1, 0, 0}))
        << "address login: main";
    CVideoWidget* cell = display.videoWnd()->GetVideoWidget(display.videoWnd()->GetHWND(0));
    ASSERT_TRUE(waitForGui([&] { return cell->IsPlaying(); }, kBound));
    EXPECT_EQ(display.GetVideoParam(0), MakeWndParam(m_device, 1));

    channel->setData(1, MyDataRolePlayStatus);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, channel));
    ASSERT_EQ(stop.count(), 1);
    EXPECT_EQ(stop.first(), (QList<QVariant>{QVariant::fromValue(m_device), 1}));

    channel->setData(0, MyDataRoleChannelStatus);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, channel));
    EXPECT_EQ(play.count() + stop.count(), 2) << "a channel without a video source";
    CGlobalLogic::Instance()->stopRealPlayByWnd(0);
}

TEST_F(DeviceTreeTest, ContextMenusOfferTheCommandsOfTheirItem)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
    tree.resize(300, 500);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    CDeviceTreeView* view = tree.deviceTree()->treeView();
    QStandardItem* device = CModelManager::Instance()->findDeviceItem(ModelType_DeviceTreeNormal, m_device);
    QSignalSpy playAll(&tree, &CDeviceTreeWidget::playDevice);
    QStringList entries;
    answerNextPopup("OpenAll By Sub Stream", &entries);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, centreOf(view, device));
    EXPECT_EQ(entries, (QStringList{"OpenAll By Main Stream", "OpenAll By Sub Stream", "CloseAll Channels",
                                    "Reboot Device", "Sync The System Time", "Talk", "Config"}));
    ASSERT_EQ(playAll.count(), 1);
    EXPECT_EQ(playAll.first(), (QList<QVariant>{QVariant::fromValue(m_device), 1}));

    QSignalSpy time(&tree, &CDeviceTreeWidget::syncDeviceTimeByGroup);
    entries.clear();
    answerNextPopup("Sync all device System Time", &entries);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, centreOf(view, device->parent()));
    EXPECT_EQ(entries, (QStringList{"Sync all device System Time"})) << "the default group cannot be removed";
    EXPECT_EQ(time.count(), 1);

    QStandardItem* channel = channelItem(ModelType_DeviceTreeNormal, 2);
    std::unique_ptr<QMenu> menu(tree.deviceTree()->buildMenu(channel->index()));
    QStringList channelEntries;
    for (QAction* action : menu->actions())
        channelEntries << action->text();
    EXPECT_EQ(channelEntries, (QStringList{"Main Stream", "Extra Stream", "Close"}));

    CDeviceTree tour(nullptr, DeviceTreeType_TourConfig);
    std::unique_ptr<QMenu> tourDevice(tour.buildMenu(device->index()));
    EXPECT_TRUE(tourDevice->actions().isEmpty());
    std::unique_ptr<QMenu> tourChannel(tour.buildMenu(channel->index()));
    ASSERT_EQ(tourChannel->actions().size(), 2);
    EXPECT_FALSE(tourChannel->actions().at(0)->isChecked());
    EXPECT_FALSE(tourChannel->actions().at(1)->isChecked());
}

TEST_F(DeviceTreeTest, ADragFromAChannelAnnouncesItsDeviceAndChannel)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
    tree.resize(300, 500);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    CDeviceTreeView* view = tree.deviceTree()->treeView();
    QSignalSpy drag(&tree, &CDeviceTreeWidget::dragStart);
    const QPoint from = centreOf(view, channelItem(ModelType_DeviceTreeNormal, 3));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    ASSERT_GE(drag.count(), 1);
    EXPECT_EQ(drag.first(),
              (QList<QVariant>{QVariant::fromValue(m_device), 3, int(DeviceTreeType_RealPlay)}));

    CDeviceTreeWidget playback(nullptr, DeviceTreeType_PlaybackDevice);
    QSignalSpy none(&playback, &CDeviceTreeWidget::dragStart);
    playback.resize(300, 500);
    playback.show();
    CDeviceTreeView* other = playback.deviceTree()->treeView();
    const QPoint at = centreOf(other, channelItem(ModelType_DeviceTreeSelect, 3));
    QTest::mousePress(other->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent away(QEvent::MouseMove, QPointF(at + QPoint(30, 0)),
                     other->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(other->viewport(), &away);
    QTest::mouseRelease(other->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(none.count(), 0) << "the playback trees start no drag";
}

TEST_F(DeviceTreeTest, TheCheckBoxZoneSelectsChannelsForTheAlarmSources)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_AlarmConfigSource);
    tree.resize(300, 500);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    CDeviceTreeView* view = tree.deviceTree()->treeView();
    QStandardItem* channel = channelItem(ModelType_DeviceTreeSelect, 2);
    QSignalSpy checked(&tree, &CDeviceTreeWidget::changedChannelCheck);
    QSignalSpy notice(&tree, &CDeviceTreeWidget::noticeHasSelectedChannels);
    view->scrollTo(channel->index());
    const QRect rect = view->visualRect(channel->index());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.center().y()));
    EXPECT_EQ(channel->checkState(), Qt::Unchecked) << "outside the check box zone";
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 5, rect.center().y()));
    EXPECT_EQ(channel->checkState(), Qt::Checked);
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.first(), (QList<QVariant>{QVariant::fromValue(m_device), 2}));
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(tree.getSelectedChannels(), (QList<SELECT_CHANNEL>{{m_device, 2}}));
    channel->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(tree.getSelectedChannels().isEmpty());
}

} // namespace
