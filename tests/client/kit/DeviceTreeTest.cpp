/*
 * Drives the client's device tree with simulated mouse and key input and checks the signals, menu
 * entries, check states and model rows that result. Tests look up rows through CModelManager,
 * point at them in a tree showing that manager's model, and read the outcome from SignalLog or
 * QSignalSpy. The rows belong to the manager's models and not to a tree, so data set on a row
 * carries over to later steps, and rows must be looked up again after CModelManager::Uninstance.
 * The fixtures differ in their starting state: one connected recorder, one off line whose channel
 * rows are not made yet, or three connected recorders side by side.
 */
#include "ClientEngineTest.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "kit/CDeviceTree.h"
#include "kit/CDeviceTreeModel.h"
#include "kit/CDeviceTreeView.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CModelManager.h"
#include "kit/CMyFilterTreeView.h"
#include "kit/FancyMessageBox.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include <QMenu>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace WidgetTestKit;
using namespace std::chrono_literals;

namespace {

// Upper limit for each wait on the engine or the models; a wait that runs into it fails the test.
constexpr auto kBound = 30000ms;
constexpr int kChannels = 4;

// Every command signal of a tree, written down in the order they come.
struct SignalLog
{
    // The connected functions keep a pointer to this log, so it has to stay alive and at the same
    // address while the tree can emit. Declare it after the tree, in the same scope.
    explicit SignalLog(CDeviceTreeWidget* tree)
    {
        QObject::connect(tree, &CDeviceTreeWidget::realPlay, tree, note<long, int, int, int>("realPlay"));
        QObject::connect(tree, &CDeviceTreeWidget::stopRealPlay, tree, note<long, int>("stopRealPlay"));
        QObject::connect(tree, &CDeviceTreeWidget::playDevice, tree, note<long, int>("playDevice"));
        QObject::connect(tree, &CDeviceTreeWidget::stopDevice, tree, note<long>("stopDevice"));
        QObject::connect(tree, &CDeviceTreeWidget::rebootDevice, tree, note<long>("rebootDevice"));
        QObject::connect(tree, &CDeviceTreeWidget::synDeviceTime, tree, note<long>("synDeviceTime"));
        QObject::connect(tree, &CDeviceTreeWidget::syncDeviceTimeByGroup, tree,
                         note<long>("syncDeviceTimeByGroup"));
        QObject::connect(tree, &CDeviceTreeWidget::talk, tree, note<long>("talk"));
        QObject::connect(tree, &CDeviceTreeWidget::removeGroup, tree, note<long>("removeGroup"));
        // This one comes from the inner CDeviceTree; the other signals are taken from the widget
        // around it.
        QObject::connect(tree->deviceTree(), &CDeviceTree::config, tree, note<long>("config"));
    }
    // Builds a slot that writes one call as text: realPlay with 7, 1, 0, 0 becomes
    // "realPlay(7,1,0,0)". Args must fit the signal's parameters and be numbers, as each goes
    // through QString::number.
    template <typename... Args> std::function<void(Args...)> note(const QString& name)
    {
        return [this, name](Args... args) {
            QStringList values;
            (values << ... << QString::number(args));
            lines << name + "(" + values.join(',') + ")";
        };
    }
    // Hands over the lines and leaves the log empty, so each check sees just the signals since the
    // previous one. Comparing with an empty list therefore proves that nothing was emitted in
    // between.
    QStringList take() { return std::exchange(lines, {}); }
    QStringList lines;
};

// The simulated devices of these tests: recorders of a few channels.
void AsRecorder(int, DevsimDeviceConfig& c)
{
    c.channels.resize(kChannels);
    c.deviceType = DeviceType_DVR;
}

// Gives the tree a real size and waits until it is on screen, because the tests aim at row
// rectangles in the viewport. The check is an EXPECT since gtest's ASSERT macros cannot be used in
// a function that returns a value.
CDeviceTreeView* shown(CDeviceTreeWidget& tree)
{
    tree.resize(300, 500);
    tree.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
    return tree.deviceTree()->treeView();
}

// The item must belong to the model the view shows. Scrolling comes first: visualRect is in
// viewport coordinates, so a rectangle read before scrolling would point to the wrong place.
QPoint centreOf(CDeviceTreeView* view, QStandardItem* item)
{
    view->scrollTo(item->index());
    return view->visualRect(item->index()).center();
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(CDeviceTreeView* view, QStandardItem* item)
{
    const QPoint at = centreOf(view, item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// A right click whose menu the popup answer handles; the release comes after the menu closed.
void rightClick(CDeviceTreeView* view, QStandardItem* item)
{
    // The press does not return until the menu has closed, so whatever answers the menu has to be
    // armed before this call. The position is worked out up front, and the item is not touched
    // again after the press.
    const QPoint at = centreOf(view, item);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
}

class DeviceTreeTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        m_device = addConnectedRecorder(kChannels, "tree");
        // The rows are looked up by this id, so a recorder that failed to connect stops the test
        // here and not at a null item later.
        ASSERT_GT(m_device, 0);
    }

    // The type picks the model, and with it the trees the item can be used in: the live, record
    // plan and tour trees are tested with ModelType_DeviceTreeNormal, the playback and alarm
    // source trees with ModelType_DeviceTreeSelect. Channels count from 0.
    QStandardItem* channelItem(int type, int channel)
    {
        return CModelManager::Instance()->findChannelItem(type, m_device, channel,
                                                          DeviceTreeItemType_Channel);
    }

    QStandardItem* deviceItem(int type) { return CModelManager::Instance()->findDeviceItem(type, m_device); }

    // Lists the action texts in menu order, so comparing the result checks the order of the
    // entries too.
    static QStringList entriesOf(QMenu* menu, bool checkedOnly = false)
    {
        QStringList out;
        for (QAction* action : menu->actions())
            if (!checkedOnly || action->isChecked())
                out << action->text();
        return out;
    }

    QString dev() const { return QString::number(m_device); }

    long m_device = 0;
};

// Runs the whole loop: the tree emits realPlay, the lambda below asks the engine to play in window
// 0, and the engine's answer reaches the display through showVideoRsp. The same gesture on the now
// playing channel has to give stopRealPlay.
TEST_F(DeviceTreeTest, DoubleClickOnAChannelDrivesTheGridAndASecondOneClosesIt)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
    CDeviceTreeView* view = shown(tree);
    CDisplayWidget display(nullptr, Monitor_Wnd, 0, 4);
    display.resize(640, 480);
    display.show();
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::showVideoRsp, &display,
                     &CDisplayWidget::onOpenVideo);
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::closeVideoRsp, &display,
                     &CDisplayWidget::onCloseVideo);
    // The live view page's part: a chosen channel opens in the grid's first window.
    QObject::connect(&tree, &CDeviceTreeWidget::realPlay, &tree,
                     [](long device, int channel, int stream, int) {
                         CGlobalLogic::Instance()->startRealPlay(device, channel, 0, stream);
                     });
    SignalLog log(&tree);

    QStandardItem* channel = channelItem(ModelType_DeviceTreeNormal, 1);
    doubleClick(view, channel);
    EXPECT_EQ(log.take(), QStringList{"realPlay(" + dev() + ",1,0,0)"}) << "address login: main stream";
    CVideoWidget* cell = display.videoWnd()->GetVideoWidget(display.videoWnd()->GetHWND(0));
    ASSERT_TRUE(waitForGui([&] { return cell->IsPlaying(); }, kBound));
    EXPECT_EQ(display.GetVideoParam(0), MakeWndParam(m_device, 1));
    // The grid cell and the tree item are updated separately. The second double click is expected
    // to close the channel, so it waits until the item carries a play status too.
    ASSERT_TRUE(waitForGui([&] { return channel->data(MyDataRolePlayStatus).toInt() != 0; }, kBound));

    doubleClick(view, channel);
    EXPECT_EQ(log.take(), QStringList{"stopRealPlay(" + dev() + ",1)"}) << "a playing channel closes";
    // Nothing is connected to stopRealPlay here except the log, so the test ends the playing in
    // window 0 itself.
    CGlobalLogic::Instance()->stopRealPlayByWnd(0);

    // Neither a channel without a video source, a recorder (not a camera) nor a group opens anything.
    QStandardItem* silent = channelItem(ModelType_DeviceTreeNormal, 2);
    // A channel status of 0 marks the channel as having no video source. The role is written
    // straight to the model row, so the simulated device need not change.
    silent->setData(0, MyDataRoleChannelStatus);
    for (QStandardItem* item :
         {silent, deviceItem(ModelType_DeviceTreeNormal), deviceItem(ModelType_DeviceTreeNormal)->parent()})
        doubleClick(view, item);
    EXPECT_EQ(log.take(), QStringList{});
}

TEST_F(DeviceTreeTest, TheRecordPlanTreeAddsTheDoubleClickedChannelWithItsCaption)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_HevloDeviceSet);
    CDeviceTreeView* view = shown(tree);
    QSignalSpy add(&tree, &CDeviceTreeWidget::addDeviceToHevlo);
    QStandardItem* channel = channelItem(ModelType_DeviceTreeNormal, 3);
    doubleClick(view, channel);
    ASSERT_EQ(add.count(), 1);
    // The id is a long, for which QVariant has no constructor of its own, hence fromValue. The
    // channel is a plain int.
    EXPECT_EQ(add.first(), (QList<QVariant>{QVariant::fromValue(m_device), 3, channel->text()}));
    // The comparison above would also hold if both captions were empty, so the caption is checked
    // on its own.
    EXPECT_FALSE(channel->text().isEmpty());
}

// Each case sets the item up, opens its menu with a right click, picks one entry and compares the
// signal that follows. Opening the menu through the view tests the same path as a user's click.
TEST_F(DeviceTreeTest, ContextMenusOfferTheCommandsOfTheirItemAndRunTheChosenOne)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
    CDeviceTreeView* view = shown(tree);
    SignalLog log(&tree);
    QStandardItem* device = deviceItem(ModelType_DeviceTreeNormal);
    QStandardItem* channel = channelItem(ModelType_DeviceTreeNormal, 2);
    const QString d = dev();
    struct Case
    {
        QStandardItem* item;
        int stream; // the channel's stream type, where it matters
        // The full menu in order. An empty list means that the entries are not compared, which
        // keeps the recorder's menu written out once for its six cases.
        QStringList entries;
        QString choice;
        QString emitted;
    };
    // The cases run in this order on the same rows. A stream of -1 leaves the row's stream type
    // alone; the two channel cases set it because the "Close" entry is expected just when a stream
    // is playing.
    const Case cases[] = {
        {device,
         -1,
         {"Open All by Main Stream", "Open All by Sub Stream", "Close All Channels", "Reboot Device",
          "Sync the System Time", "Talk", "Config"},
         "Open All by Sub Stream",
         "playDevice(" + d + ",1)"},
        {device, -1, {}, "Close All Channels", "stopDevice(" + d + ")"},
        {device, -1, {}, "Reboot Device", "rebootDevice(" + d + ")"},
        {device, -1, {}, "Sync the System Time", "synDeviceTime(" + d + ")"},
        {device, -1, {}, "Talk", "talk(" + d + ")"},
        {device, -1, {}, "Config", "config(" + d + ")"},
        // The default group cannot be removed.
        {device->parent(),
         -1,
         {"Sync the System Time of All Devices"},
         "Sync the System Time of All Devices",
         "syncDeviceTimeByGroup(0)"},
        {channel,
         StreamType_Close,
         {"Main Stream", "Extra Stream"},
         "Extra Stream",
         "realPlay(" + d + ",2,1,1)"},
        {channel,
         StreamType_Main,
         {"Main Stream", "Extra Stream", "Close"},
         "Close",
         "stopRealPlay(" + d + ",2)"},
    };
    for (const Case& c : cases) {
        if (c.stream >= 0)
            c.item->setData(c.stream, MyDataRoleStreamType);
        QStringList entries;
        // Armed before the click, since rightClick blocks while the menu is open. The entries are
        // written through the pointer while the popup is answered, so they are read only after
        // rightClick returns.
        answerNextPopup(c.choice, &entries);
        rightClick(view, c.item);
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(entries, c.entries) << c.choice.toStdString();
        }
        EXPECT_EQ(log.take(), QStringList{c.emitted}) << c.choice.toStdString();
    }

    // The stream a channel plays is the checked entry.
    channel->setData(StreamType_Extra, MyDataRoleStreamType);
    // The menu is built without being shown, so no popup has to be answered. The caller owns it,
    // hence the unique_ptr.
    std::unique_ptr<QMenu> playing(tree.deviceTree()->buildMenu(channel->index()));
    EXPECT_EQ(entriesOf(playing.get(), true), QStringList{"Extra Stream"});

    // The tour tree offers streams only, none checked, and nothing for a device.
    CDeviceTree tour(nullptr, DeviceTreeType_TourConfig);
    std::unique_ptr<QMenu> tourDevice(tour.buildMenu(device->index()));
    EXPECT_TRUE(tourDevice->actions().isEmpty());
    // The channel row still carries StreamType_Extra from the step above. That the tour menu has
    // no checked entry and no "Close" shows that it does not follow the playing stream.
    std::unique_ptr<QMenu> tourChannel(tour.buildMenu(channel->index()));
    EXPECT_EQ(entriesOf(tourChannel.get()), (QStringList{"Main Stream", "Extra Stream"}));
    EXPECT_EQ(entriesOf(tourChannel.get(), true), QStringList{});
}

// The payload is the device, the channel and the type of the tree the drag began in. A dragged
// recorder has channel -1: a live drag of channel 3 gives {id, 3, RealPlay}, a record plan drag of
// the recorder {id, -1, HevloDeviceSet}.
TEST_F(DeviceTreeTest, ADragAnnouncesItsDeviceAndChannelOnlyInTheLiveAndRecordPlanTrees)
{
    struct Case
    {
        int treeType;
        QStandardItem* item;
        QList<QVariant> payload; // empty: no drag
    };
    const QVariant d = QVariant::fromValue(m_device);
    const Case cases[] = {
        {DeviceTreeType_RealPlay,
         channelItem(ModelType_DeviceTreeNormal, 3),
         {d, 3, int(DeviceTreeType_RealPlay)}},
        {DeviceTreeType_HevloDeviceSet,
         deviceItem(ModelType_DeviceTreeNormal),
         {d, -1, int(DeviceTreeType_HevloDeviceSet)}},
        {DeviceTreeType_PlaybackDevice, channelItem(ModelType_DeviceTreeSelect, 3), {}},
    };
    for (const Case& c : cases) {
        CDeviceTreeWidget tree(nullptr, c.treeType);
        CDeviceTreeView* view = shown(tree);
        QSignalSpy drag(&tree, &CDeviceTreeWidget::dragStart);
        const QPoint from = centreOf(view, c.item);
        // Two pixels beyond the distance at which Qt counts a move as a drag: with a start
        // distance of 10 the pointer moves 12 to the right. A shorter move would be a plain click,
        // and the case that expects no drag would prove nothing.
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        if (c.payload.isEmpty()) {
            EXPECT_EQ(drag.count(), 0) << c.treeType;
        } else {
            // One gesture may announce the drag more than once, so at least one signal is required
            // and the first is compared.
            ASSERT_GE(drag.count(), 1) << c.treeType;
            EXPECT_EQ(drag.first(), c.payload) << c.treeType;
        }
    }
}

// Checking a channel emits its own changedChannelCheck, and checking the recorder emits one for
// each of its channels. The selection is then read back with getSelectedChannels.
TEST_F(DeviceTreeTest, TheCheckBoxZoneSelectsChannelsForTheAlarmSources)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_AlarmConfigSource);
    CDeviceTreeView* view = shown(tree);
    QStandardItem* channel = channelItem(ModelType_DeviceTreeSelect, 2);
    QStandardItem* device = deviceItem(ModelType_DeviceTreeSelect);
    QSignalSpy checked(&tree, &CDeviceTreeWidget::changedChannelCheck);
    QSignalSpy cleared(&tree, &CDeviceTreeWidget::clearSourcetable);
    QSignalSpy notice(&tree, &CDeviceTreeWidget::noticeHasSelectedChannels);
    // Sends just the button release, dx pixels from the left edge of the item's rectangle and at
    // its middle height. In this test 5 falls inside the check box zone and 40 outside it.
    auto releaseAt = [&](QStandardItem* item, int dx) {
        view->scrollTo(item->index());
        const QRect rect = view->visualRect(item->index());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {},
                            QPoint(rect.left() + dx, rect.center().y()));
    };

    releaseAt(channel, 40);
    EXPECT_EQ(channel->checkState(), Qt::Unchecked) << "outside the check box zone";
    EXPECT_EQ(checked.count(), 0);
    releaseAt(channel, 5);
    EXPECT_EQ(channel->checkState(), Qt::Checked);
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.first(), (QList<QVariant>{QVariant::fromValue(m_device), 2}));
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(notice.count(), 1);
    EXPECT_EQ(tree.getSelectedChannels(), (QList<SELECT_CHANNEL>{{m_device, 2}}));

    // One of four channels is checked now. The recorder does not turn partly checked, so its own
    // state cannot be used to tell whether some of its channels are selected.
    EXPECT_EQ(device->checkState(), Qt::Unchecked) << "mixed channels leave their recorder as it was";

    // A checked recorder gives every channel; unchecked, nothing, and the operator is told.
    checked.clear();
    releaseAt(device, 5);
    EXPECT_EQ(device->checkState(), Qt::Checked);
    QList<SELECT_CHANNEL> all;
    for (int c = 0; c < kChannels; ++c)
        all.append({m_device, c});
    EXPECT_EQ(tree.getSelectedChannels(), all);
    // Four signals, for channels 0 to 3, although channel 2 was checked before: checking the
    // recorder reports every channel and not just those that change.
    ASSERT_EQ(checked.count(), kChannels);
    EXPECT_EQ(checked.last(), (QList<QVariant>{QVariant::fromValue(m_device), kChannels - 1}));
    releaseAt(device, 5);
    EXPECT_EQ(device->checkState(), Qt::Unchecked);
    EXPECT_TRUE(tree.getSelectedChannels().isEmpty());
    EXPECT_EQ(FancyMessageBox::Instance()->text(), QStringLiteral("Please select some channels"));
    EXPECT_EQ(notice.count(), 2);

    QStandardItem* partial = channelItem(ModelType_DeviceTreeSelect, 1);
    partial->setCheckState(Qt::PartiallyChecked);
    releaseAt(partial, 5);
    EXPECT_EQ(partial->checkState(), Qt::Unchecked) << "a partly checked item unchecks";
}

// The selection tree as a login over a store leaves it: the recorder is known with its channels but not
// logged in yet, and their rows wait until they are needed.
class WaitingChannelsTest : public DeviceTreeTest
{
protected:
    void SetUp() override
    {
        DeviceTreeTest::SetUp();
        // The connection's questions are answered before their owner goes.
        ASSERT_TRUE(waitForGui([] { return CModelManager::Instance()->pendingRequestCount() == 0; }, kBound));
        // Off line, the recorder keeps the channels its login stored.
        m_sim->StopDevice(0);
        ASSERT_TRUE(waitForGui(
            [&] {
                Olvar_DeviceInfo info{};
                // Off line means that the engine still knows the device but has no login handle
                // for it. Rebuilding the models before this point could find the recorder logged
                // in, and its rows would not be waiting.
                return CGlobalLogic::Instance()->getDeviceInfo(m_device, &info) > 0 && info.loginHandle <= 0;
            },
            kBound));
        // A fresh manager builds its rows from what the engine knows now. Items of the old one
        // must not be used any more, so the recorder is looked up again below.
        CModelManager::Uninstance();
        startModels();
        QStandardItem* device = deviceItem(ModelType_DeviceTreeSelect);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->rowCount(), 0);
        ASSERT_EQ(CDeviceTreeModel::deferredChannels(device), kChannels);
        // The model reports children while rowCount is still 0. Without this the view would take
        // the recorder for a leaf and offer no way to expand it.
        ASSERT_TRUE(device->model()->hasChildren(device->index()));
    }

    // Checks the rows in channel order. The number in the caption starts at 1 and NIDRole at 0, so
    // channel 2 reads "Channel3". The count is an ASSERT because child(c) is null for a missing
    // row.
    static void expectChannelRows(QStandardItem* device, long id)
    {
        ASSERT_EQ(device->rowCount(), kChannels);
        for (int c = 0; c < kChannels; ++c) {
            const QStandardItem* row = device->child(c);
            EXPECT_EQ(row->text(), QStringLiteral("Channel%1").arg(c + 1));
            EXPECT_EQ(row->data(NodeTypeRole).toInt(), DeviceTreeItemType_Channel);
            // On a channel row CommandRole holds the recorder's id; on the recorder's own row the
            // same role holds its connection state.
            EXPECT_EQ(row->data(CommandRole).toLongLong(), id);
            EXPECT_EQ(row->data(NIDRole).toInt(), c);
            EXPECT_TRUE(row->isCheckable());
        }
    }
};

TEST_F(WaitingChannelsTest, AnExpansionOrAFilterMakesTheChannelRows)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_PlaybackDevice);
    CDeviceTreeView* view = shown(tree);
    QStandardItem* device = deviceItem(ModelType_DeviceTreeSelect);
    view->scrollTo(device->index());
    view->setCurrentIndex(device->index());
    // Being visible and current must not be enough to make the rows; the key press below, which
    // expands the recorder, is.
    EXPECT_EQ(device->rowCount(), 0) << "shown, not expanded";
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(view->isExpanded(device->index()));
    expectChannelRows(device, m_device);
    EXPECT_EQ(CDeviceTreeModel::deferredChannels(device), 0);

    // A filter over the tree looks into every device.
    CModelManager::Uninstance();
    // The expansion above has already made the rows, so the filter gets new models in which they
    // are waiting again.
    CModelManager* models = startModels();
    CMyFilterTreeView filtered;
    filtered.setModel(models->getModel(ModelType_DeviceTreeSelect));
    filtered.searchActived(QStringLiteral("Channel3"));
    // All four rows are expected although only "Channel3" matches: the source model is filled in
    // full, and the filter just decides what its view shows.
    expectChannelRows(deviceItem(ModelType_DeviceTreeSelect), m_device);
}

// Two ways to need a channel without expanding its recorder: checking the recorder's box, and
// asking for one channel by id.
TEST_F(WaitingChannelsTest, ChannelsOfANotExpandedRecorderAreCheckedAndSelected)
{
    CDeviceTreeWidget tree(nullptr, DeviceTreeType_AlarmConfigSource);
    CDeviceTreeView* view = shown(tree);
    QSignalSpy checked(&tree, &CDeviceTreeWidget::changedChannelCheck);
    QStandardItem* device = deviceItem(ModelType_DeviceTreeSelect);
    view->scrollTo(device->index());
    const QRect rect = view->visualRect(device->index());
    // Five pixels from the left edge is within the check box zone, so this release checks the
    // recorder while its channel rows are still missing.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 5, rect.center().y()));
    EXPECT_EQ(device->checkState(), Qt::Checked);
    QList<SELECT_CHANNEL> all;
    for (int c = 0; c < kChannels; ++c)
        all.append({m_device, c});
    EXPECT_EQ(tree.getSelectedChannels(), all);
    EXPECT_EQ(checked.count(), kChannels);
    expectChannelRows(device, m_device);
    // The rows made by the check have to take over the recorder's state, or the tree would show
    // unchecked channels that are in fact selected.
    for (int c = 0; c < kChannels; ++c)
        EXPECT_EQ(device->child(c)->checkState(), Qt::Checked) << c;

    // A channel asked for by id in a recorder not expanded yet.
    CModelManager::Uninstance();
    CModelManager* models = startModels();
    CDeviceTreeWidget again(nullptr, DeviceTreeType_PlaybackDevice);
    CDeviceTreeView* againView = shown(again);
    EXPECT_EQ(models->GetChannelNameByIDAndChannelNo(m_device, 2), QStringLiteral("Channel3"));
    // The lookup itself has to make the waiting rows, as nothing has expanded the recorder.
    // Channel 2 is the third, so the name above is "Channel3".
    QStandardItem* channel = channelItem(ModelType_DeviceTreeSelect, 2);
    ASSERT_NE(channel, nullptr);
    // Selecting from code has to make the channel the view's current row even though its recorder
    // was never expanded by hand.
    again.deviceTree()->selectItem(channel);
    EXPECT_EQ(againView->currentIndex(), channel->index());
    EXPECT_EQ(againView->currentIndex().data(NIDRole).toInt(), 2);
}

// Runs the same engine reports against a collapsed and an expanded recorder. The test emits the
// signals itself, so only the models react and the engine keeps the recorder; that is why the
// second pass finds it again after the first has reported it removed.
TEST_F(WaitingChannelsTest, ARecorderGoingOnLineRenamedOrRemovedUpdatesItsRowsExpandedOrNot)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    Olvar_DeviceInfo info;
    ASSERT_GT(logic->getDeviceInfo(m_device, &info), 0);
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "not expanded");
        CModelManager::Uninstance();
        startModels();
        CDeviceTreeWidget tree(nullptr, DeviceTreeType_PlaybackDevice);
        CDeviceTreeView* view = shown(tree);
        QStandardItem* device = deviceItem(ModelType_DeviceTreeSelect);
        if (expanded)
            view->expand(device->index());
        EXPECT_EQ(device->rowCount(), expanded ? kChannels : 0);

        // The engine reports the login it made.
        emit logic->deviceConnected(m_device);
        // Going on line makes the rows in both passes, so a recorder that was never expanded has
        // its four channels from here on.
        expectChannelRows(device, m_device);
        EXPECT_EQ(CDeviceTreeModel::deferredChannels(device), 0);
        // On the recorder's own row this role is its connection state, and 1 stands for logged in.
        EXPECT_EQ(device->data(CommandRole).toInt(), 1);
        EXPECT_EQ(device->child(0)->data(MyDataRoleStreamType).toInt(), int(StreamType_Close));
        // The connection's questions are answered before their owner goes.
        ASSERT_TRUE(waitForGui([] { return CModelManager::Instance()->pendingRequestCount() == 0; }, kBound));

        // A copy, so that info keeps the stored name for the next pass and for the removal below.
        Olvar_DeviceInfo renamed = info;
        CopyFixedText(renamed.name, QStringLiteral("porch"));
        emit logic->updateDeviceInfo(renamed);
        EXPECT_EQ(device->text(), QStringLiteral("porch"));
        // Fetched before the removal, because the recorder's item and its link to the group are
        // gone afterwards.
        QStandardItem* group = device->parent();
        const int before = group->rowCount();
        emit logic->deviceRemoved(info);
        EXPECT_EQ(deviceItem(ModelType_DeviceTreeSelect), nullptr);
        EXPECT_EQ(group->rowCount(), before - 1);
    }
}

// Three recorders in the default group, the menu's one in the middle: rows move while its menu is open.
class DeviceTreeMenuTest : public ClientEngineTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        // The models come before the devices, so the recorders enter them through the engine's
        // reports, as they do when added at run time.
        CModelManager* models = startModels();
        startDevices(3, AsRecorder);
        for (int i = 0; i < 3; ++i) {
            m_devices[i] = addSimDevice(i, QStringLiteral("rec%1").arg(i));
            ASSERT_GT(m_devices[i], 0);
        }
        ASSERT_TRUE(waitForGui(
            [&] {
                for (long id : m_devices) {
                    QStandardItem* item = models->findDeviceItem(ModelType_DeviceTreeNormal, id);
                    // A row may be missing or not yet connected while the logins run, so a null
                    // item counts as not ready and the wait goes on.
                    if (!item || item->data(CommandRole).toInt() <= 0)
                        return false;
                }
                return true;
            },
            kBound));
    }

    long m_devices[3] = {};
};

// An open menu must hold on to the device and not to a row number. With rows first, recorder,
// last, losing the first moves the recorder from row 1 to row 0, where a remembered row 1 would be
// the last device.
TEST_P(DeviceTreeMenuTest, AMenuActionReachesTheDeviceItWasOpenedOnThoughRowsMovedWhileItWasOpen)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    CModelManager* models = CModelManager::Instance();
    const long first = m_devices[0], recorder = m_devices[1], last = m_devices[2];
    struct Case
    {
        const char* name;
        // What happens between the opening of the menu and the choice of its entry.
        std::function<void()> meanwhile;
        QStringList emitted;
        // Devices whose rows must still be found and connected afterwards, so that a command or a
        // removal that hit the wrong recorder is noticed.
        QList<long> stillConnected;
    };
    const auto moveFirst = [&] {
        const int group = logic->addGroup(QStringLiteral("Upstairs"));
        ASSERT_GT(group, 0);
        Olvar_DeviceInfo moved{};
        ASSERT_GT(logic->getDeviceInfo(first, &moved), 0);
        moved.lGroupID = group;
        // As the engine's report of a changed device arrives.
        emit logic->updateDeviceInfo(moved);
    };
    const Case cases[] = {
        {"the device above moves to another group",
         moveFirst,
         {"synDeviceTime(" + QString::number(recorder) + ")"},
         {first, recorder, last}},
        {"the device above is removed",
         [&] { logic->removeDevice(first); },
         {"synDeviceTime(" + QString::number(recorder) + ")"},
         {recorder, last}},
        // The menu's own device went: its command reaches no other.
        {"the menu's device is removed", [&] { logic->removeDevice(recorder); }, {}, {last}},
    };
    // The index comes from the Range at the end of the file, which has to grow with this table.
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    {
        CDeviceTreeWidget tree(nullptr, DeviceTreeType_RealPlay);
        CDeviceTreeView* view = shown(tree);
        SignalLog log(&tree);
        QStandardItem* item = models->findDeviceItem(ModelType_DeviceTreeNormal, recorder);
        ASSERT_NE(item, nullptr);
        bool answered = false;
        // rightClick blocks while the menu is open, so the menu is answered from a timer, which
        // keeps firing in the menu's own event loop. Declared after the variables its function
        // captures, the timer is destroyed before them.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Until the menu is up there is nothing to answer, and the next tick tries again.
            if (!menu || answered)
                return;
            // Set before the rows are moved: if that runs the event loop, another tick must not
            // repeat the change or trigger the action twice.
            answered = true;
            c.meanwhile();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Sync the System Time"))
                    action->activate(QAction::Trigger);
            // Triggering an action from code does not close the menu, and rightClick would go on
            // waiting for it.
            menu->close();
        });
        poll.start(20);
        rightClick(view, item);
        ASSERT_TRUE(waitForGui([&] { return answered && !QApplication::activePopupWidget(); }, kBound));
        // Joined to one string, so a failure prints both sides readably. For the removed recorder
        // both are empty: the chosen command must emit nothing at all.
        EXPECT_EQ(log.take().join(' ').toStdString(), c.emitted.join(' ').toStdString());
        for (long id : c.stillConnected) {
            QStandardItem* row = models->findDeviceItem(ModelType_DeviceTreeNormal, id);
            ASSERT_NE(row, nullptr) << id;
            EXPECT_GT(row->data(CommandRole).toInt(), 0) << id;
        }
    }
}

// The upper end is exclusive, which gives the indices 0, 1 and 2 for the three cases.
INSTANTIATE_TEST_SUITE_P(RowsMoving, DeviceTreeMenuTest, ::testing::Range(0, 3));

} // namespace
