/*
 * Checks the item models behind the device trees, device lists, search results and alarms. Device
 * tests start simulators, add and log in devices through CGlobalLogic and then wait with
 * waitForGui, because the engine's events change the rows while the GUI event loop runs. Search
 * and alarm tests call the manager's slots directly with made-up records. CModelManager is a
 * single instance that some tests destroy and build again; to compare two builds, their rows are
 * turned into text first.
 */
#include "ClientEngineTest.h"

#include "FixedText.h"
#include "core/CDeviceLists.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"

#include <QIcon>
#include <QImage>
#include <QSignalSpy>

#include <functional>

#include <cstring>

using WidgetTestKit::waitForGui;
using namespace std::chrono_literals;

namespace {

// The trees in which an added device must have a row; tests loop over them to check that a change
// reached all three.
constexpr int kTrees[] = {ModelType_DeviceTreeNormal, ModelType_DeviceTreeSelect,
                          ModelType_DeviceTreeNoChannel};

class ModelManagerTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first, as the models are started on top of what it provides.
        ClientEngineTest::SetUp();
        m_models = startModels();
    }

    // A simulated device with `channels` channels, added through the facade and logged in by a live
    // view start, as the live page does.
    int connectedDevice(int channels, int deviceType = DeviceType_DVR)
    {
        startDevices(1, [channels, deviceType](int, DevsimDeviceConfig& c) {
            c.channels.assign(channels, DevsimChannel{});
            c.deviceType = deviceType;
        });
        CGlobalLogic* logic = CGlobalLogic::Instance();
        const int dev = addSimDevice(0, QStringLiteral("door"));
        // A failed add hands its own result on, and a connection not seen within 30 seconds gives
        // 0, so callers need only assert a result above 0.
        if (dev <= 0)
            return dev;
        logic->createPlayWindow(0, 0, 0);
        logic->startRealPlay(dev, 0, 0, StreamType_Main);
        const bool connected = waitForGui(
            [&] {
                // Looked up afresh on each pass, as the row may not be there yet. On a device row
                // CommandRole is the connection flag, 1 for connected and 0 for lost.
                QStandardItem* item = m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev);
                return item && item->data(CommandRole).toInt() == 1;
            },
            30000ms);
        // The open that had to log the device in ends there; the page opens again.
        logic->startRealPlay(dev, 0, 0, StreamType_Main);
        return connected ? dev : 0;
    }

    // Points at the single instance and does not own it. A test that calls Uninstance() has to set
    // this again or clear it.
    CModelManager* m_models = nullptr;
};

TEST_F(ModelManagerTest, ModelTypesAndLookupsRefuseWhatTheyDoNotHold)
{
    // Types outside the known range must give null and not a neighbouring model.
    EXPECT_EQ(m_models->getModel(12), nullptr);
    EXPECT_EQ(m_models->getModel(-1), nullptr);
    EXPECT_NE(m_models->getModel(ModelType_BatchUpgrade), nullptr);
    for (int type : {ModelType_DeviceListSearched, ModelType_ViewProjectList, ModelType_AlarmInfo})
        EXPECT_EQ(m_models->findDeviceItem(type, 1), nullptr) << type;
    // The default group is listed at start in every tree.
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type)
        EXPECT_NE(m_models->findGroupItem(type, 0), nullptr) << type;
    EXPECT_EQ(m_models->getModel(ModelType_DeviceListSearched)->columnCount(), 6);
    // Channel numbers count from 0 and captions from 1, so channel 4 reads Channel5. Device 999
    // does not exist, which shows that the name falls back to the number.
    EXPECT_EQ(m_models->GetChannelNameByIDAndChannelNo(999, 4), QStringLiteral("Channel5"));
}

TEST_F(ModelManagerTest, DevicesAppearConnectRenameAndLeaveInEveryTree)
{
    const int dev = connectedDevice(2);
    ASSERT_GT(dev, 0);
    Olvar_DeviceInfo info;
    ASSERT_GT(CGlobalLogic::Instance()->getDeviceInfo(dev, &info), 0);
    // The expectations follow the type the engine reports, not the one the simulator was given.
    const bool ipc = info.devcType == DeviceType_IPC;
    const QString connectedIcon =
        ipc ? QStringLiteral("/icons/IPC_Connected.png") : QStringLiteral("/icons/DVR_Connected.png");
    for (int type : kTrees) {
        QStandardItem* item = m_models->findDeviceItem(type, dev);
        ASSERT_NE(item, nullptr) << type;
        EXPECT_EQ(item->parent(), m_models->findGroupItem(type, 0)) << type;
        EXPECT_EQ(item->data(CommandRole).toInt(), 1) << type;
        EXPECT_EQ(item->data(NodeSubTypeRole).toInt(), ipc ? 1 : 0) << type;
        EXPECT_EQ(item->data(TreeTypeRole).toInt(), type);
        EXPECT_EQ(item->text(), QStringLiteral("door"));
    }
    // A camera has no rows below its own; a recorder has one for each analogue and each digital
    // channel.
    const int expectedChannels = ipc ? 0 : info.analogChanNum + info.digtalChanNum;
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev)->rowCount(), expectedChannels);
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeNoChannel, dev)->rowCount(), 0);
    QStandardItem* added = m_models->findDeviceItem(ModelType_DeviceListAdded, dev);
    ASSERT_NE(added, nullptr);
    // In this list column 1 holds the name, column 4 the group and column 5 the connection as
    // text.
    QStandardItemModel* list = m_models->getModel(ModelType_DeviceListAdded);
    EXPECT_EQ(list->item(added->row(), 5)->text(), QStringLiteral("Connected"));
    EXPECT_EQ(added->data(MyDataRoleStatus).toInt(), 1);
    ASSERT_NE(m_models->findDeviceItem(ModelType_BatchUpgrade, dev), nullptr);
    ASSERT_NE(CGlobalData::Instance()->GetDevice(dev), nullptr);

    // A channel playing, then stopped.
    ASSERT_TRUE(waitForGui(
        [&] {
            QStandardItem* c =
                m_models->findChannelItem(ModelType_DeviceTreeNormal, dev, 0, DeviceTreeItemType_Channel);
            return c && c->data(MyDataRolePlayStatus).toInt() == 1;
        },
        30000ms));

    // A rename travels from the engine's change event to every tree and list.
    Olvar_DeviceInfo renamed = info;
    // The copy keeps the other fields as the engine gave them, so the edit changes nothing but the
    // name.
    CopyFixedText(renamed.name, QStringLiteral("gate"));
    ASSERT_EQ(CGlobalLogic::Instance()->editDevice(dev, &renamed), 0);
    ASSERT_TRUE(waitForGui(
        [&] {
            // The row number is taken from the found item on each pass, so the check does not
            // depend on where the device stands in the list.
            return m_models->findDeviceItem(ModelType_DeviceTreeSelect, dev)->text() ==
                       QStringLiteral("gate") &&
                   list->item(m_models->findDeviceItem(ModelType_DeviceListAdded, dev)->row(), 1)->text() ==
                       QStringLiteral("gate");
        },
        30000ms));

    // The device's loss greys it in every tree; model 0 drops its channels.
    m_sim->StopDevice(0);
    ASSERT_TRUE(waitForGui(
        [&] {
            return m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev)->data(CommandRole).toInt() == 0;
        },
        30000ms));
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev)->rowCount(), 0);
    // Read without a wait of its own: the test counts on this tree having changed together with
    // the one waited for above.
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeSelect, dev)->data(CommandRole).toInt(), 0);

    // The spy is in place before the removal. No events are run after removeDevice() returns, so
    // the rows must be gone and the signal sent by then, and sent once.
    QSignalSpy gone(m_models, &CModelManager::removeDevice);
    ASSERT_GE(CGlobalLogic::Instance()->removeDevice(dev), 0);
    for (int type : kTrees)
        EXPECT_EQ(m_models->findDeviceItem(type, dev), nullptr) << type;
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceListAdded, dev), nullptr);
    EXPECT_EQ(m_models->findDeviceItem(ModelType_BatchUpgrade, dev), nullptr);
    ASSERT_EQ(gone.count(), 1);
    EXPECT_EQ(gone[0].value(0).toLongLong(), dev);
    EXPECT_EQ(CGlobalData::Instance()->GetDevice(dev), nullptr);
}

namespace {

// Makes a role's value comparable as text. The type name is part of it, so the number 1 and the
// text 1 differ: one gives "1 int", the other "1 QString".
QString RoleText(const QVariant& value)
{
    // Icons made by different owners are different objects: their pictures are compared.
    if (value.userType() == QMetaType::QIcon) {
        // Rendered at a fixed 16 by 16, so that equal pictures give equal bytes and thus equal
        // hashes.
        const QImage picture = value.value<QIcon>().pixmap(16, 16).toImage();
        return QStringLiteral("icon %1").arg(
            qHashBits(picture.constBits(), std::size_t(picture.sizeInBytes())));
    }
    return value.toString() + QLatin1Char(' ') + QString::fromLatin1(value.typeName());
}

// Every row of every tree and device list, with each cell's roles, in order.
QStringList Rows(CModelManager& models)
{
    QStringList rows;
    // A std::function, because the lambda calls itself by name. It holds references to locals, so
    // it must not outlive this call.
    const std::function<void(QStandardItemModel*, const QModelIndex&, const QString&)> walk =
        [&](QStandardItemModel* model, const QModelIndex& parent, const QString& path) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex cell = model->index(r, c, parent);
                    // The map is sorted by role and holds just the roles that are set, which keeps
                    // the text in a stable order and makes a missing role show up as a difference.
                    const QMap<int, QVariant> roles = model->itemData(cell);
                    // The path is the model type followed by the row numbers from the top. The
                    // third row under the first group of model 1 reads 1/0/2.0, the last 0 being
                    // its column.
                    QString text = QStringLiteral("%1/%2.%3 flags %4")
                                       .arg(path)
                                       .arg(r)
                                       .arg(c)
                                       .arg(int(model->flags(cell)));
                    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
                        text += QStringLiteral(" [%1] %2").arg(it.key()).arg(RoleText(it.value()));
                    rows << text;
                }
                // Goes on below column 0 alone, where these trees hang their child rows.
                walk(model, model->index(r, 0, parent), QStringLiteral("%1/%2").arg(path).arg(r));
            }
        };
    // Relies on the types from the first tree to the added list being consecutive numbers. The
    // search results are left out, as they are not built from the added devices.
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceListAdded; ++type)
        if (type != ModelType_DeviceListSearched)
            walk(models.getModel(type), {}, QString::number(type));
    walk(models.getModel(ModelType_BatchUpgrade), {}, QString::number(ModelType_BatchUpgrade));
    return rows;
}

// A channel row holds what it held when built role by role: its caption, the disconnected channel
// picture, its device and number, a check box only in the tree that selects, and once its device is
// connected, the device's vendor and a closed stream.
void ExpectChannelRow(const QStandardItem* row, long device, int channel, const QString& caption,
                      bool checkable, bool connected, int vendor)
{
    // An ASSERT leaves just this helper and not the calling test: a null row is not read any
    // further, and the caller goes on with its next row.
    ASSERT_NE(row, nullptr);
    // A row its model does not know tells the views and the check logic of no change.
    ASSERT_NE(row->model(), nullptr) << caption.toStdString();
    // On a channel row CommandRole holds the id of the device and NIDRole the channel number,
    // whereas on a device row CommandRole tells whether it is connected.
    QMap<int, QVariant> expected = {
        {Qt::DisplayRole, caption},
        {Qt::DecorationRole,
         QIcon(CStyleManager::styleDir() + QStringLiteral("/icons/Channel_Disconnected.png"))},
        {Qt::ToolTipRole, caption},
        {NodeTypeRole, int(DeviceTreeItemType_Channel)},
        {NodeSubTypeRole, 0},
        {MyDataRoleChannelStatus, 1},
        {NIDRole, channel},
        {CommandRole, int(device)}};
    // Views draw a check box as soon as this role has a value, so even an unchecked state must be
    // absent in the trees that do not select.
    if (checkable)
        expected.insert(Qt::CheckStateRole, int(Qt::Unchecked));
    if (connected) {
        expected.insert(MyDataRoleStreamType, int(StreamType_Close));
        expected.insert(MyDataRoleVendorType, vendor);
    }
    const QMap<int, QVariant> actual = row->model()->itemData(row->index());
    // The sets of roles are compared first: a missing or an extra role fails here, and the lookups
    // below then find each key.
    ASSERT_EQ(actual.keys(), expected.keys()) << caption.toStdString();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // An icon has no text form, so its pictures are compared after the loop. The others are
        // compared as text, which lets the same number pass in different integer types.
        if (it.key() != Qt::DecorationRole) {
            EXPECT_EQ(actual[it.key()].toString(), it.value().toString()) << it.key();
        }
    }
    EXPECT_FALSE(actual[Qt::DecorationRole].value<QIcon>().isNull());
    EXPECT_EQ(RoleText(actual[Qt::DecorationRole]), RoleText(expected[Qt::DecorationRole]));
    // A QStandardItem is editable by default; this set has no such flag, so a row that could be
    // renamed in place would fail.
    Qt::ItemFlags flags =
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (checkable)
        flags |= Qt::ItemIsUserCheckable;
    EXPECT_EQ(row->flags(), flags);
}

} // namespace

// The login builds the trees and lists from the engine's whole device list at once; they hold the same
// rows, with the same roles and icons, as when the devices come one by one.
TEST_F(ModelManagerTest, ACamerasRecordsCarryTheNameTheTreeShowsForIt)
{
    const int dev = connectedDevice(1, DeviceType_IPC);
    ASSERT_GT(dev, 0);
    QStandardItem* camera = m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->text(), QStringLiteral("door"));
    // A camera has no channel rows, so channel 0 goes by the device's own name. Built from the
    // number alone it would be Channel1.
    EXPECT_EQ(m_models->GetChannelNameByIDAndChannelNo(dev, 0), QStringLiteral("door"));
}

TEST_F(ModelManagerTest, ABulkBuiltListEqualsDevicesAddedOneByOne)
{
    // Real pictures, so that a wrong icon shows.
    CStyleManager::loadStyles();
    // Simulator 1 is a camera with one channel, the others are recorders with 3 + n channels: 3
    // for number 0, 5 for number 2 and 6 for number 3. The row counts below rest on these numbers,
    // and number 3 is started now but added late in the test.
    startDevices(4, [](int n, DevsimDeviceConfig& c) {
        c.deviceType = n == 1 ? DeviceType_IPC : DeviceType_DVR;
        c.channels.assign(n == 1 ? 1 : 3 + n, DevsimChannel{});
    });
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int hall = logic->addGroup(QStringLiteral("Hall"));
    ASSERT_GT(hall, 0);
    // The place in this array is the simulator's number: gate is 0 in the default group, door the
    // camera 1 and yard 2, both in Hall.
    const int devices[] = {addSimDevice(0, QStringLiteral("gate")),
                           addSimDevice(1, QStringLiteral("door"), hall),
                           addSimDevice(2, QStringLiteral("yard"), hall)};
    for (int dev : devices) {
        ASSERT_GT(dev, 0);
        ASSERT_TRUE(logIn(dev)) << dev;
    }
    // The connections' questions are answered before their owner goes.
    ASSERT_TRUE(waitForGui(
        [&] {
            // All three must be connected and no request may be open, or answers could still
            // change rows while they are being compared.
            for (int dev : devices) {
                const QStandardItem* item = m_models->findDeviceItem(ModelType_DeviceTreeNormal, dev);
                if (!item || item->data(CommandRole).toInt() != 1)
                    return false;
            }
            return m_models->pendingRequestCount() == 0;
        },
        30000ms));
    // A connection's channel rows also carry the device's vendor and a closed stream.
    Olvar_DeviceInfo gate;
    ASSERT_GT(logic->getDeviceInfo(devices[0], &gate), 0);
    QStandardItem* connected = m_models->findDeviceItem(ModelType_DeviceTreeNormal, devices[0]);
    ASSERT_EQ(connected->rowCount(), 3);
    for (int c : {1, 2}) {
        // With the name request answered, the rows carry the names the device gave: index 1 reads
        // CAM2. Rows built by the later load read Channel2 and so on instead.
        ExpectChannelRow(connected->child(c), devices[0], c, QStringLiteral("CAM%1").arg(c + 1), false, true,
                         gate.vendorType);
        // The same channel in the selecting tree differs by its check box alone, hence the first
        // true.
        const QStandardItem* select =
            m_models->findDeviceItem(ModelType_DeviceTreeSelect, devices[0])->child(c);
        ExpectChannelRow(select, devices[0], c, QStringLiteral("CAM%1").arg(c + 1), true, true,
                         gate.vendorType);
    }

    // The old instance goes first, so that the rows compared below are all new. The engine and its
    // logged-in devices stay as they are.
    CModelManager::Uninstance();
    CModelManager* oneByOne = CModelManager::Instance();
    for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
        // A group is announced before its devices, because their rows are placed under the group's
        // row.
        emit logic->groupAdded(group);
        for (const Olvar_DeviceInfo& device : CDeviceLists::devicesOf(group.ID))
            emit logic->deviceAdded(device);
    }
    // Kept as text, since the manager it describes is destroyed before the next one is started;
    // the two are never there together.
    const QStringList expected = Rows(*oneByOne);
    CModelManager::Uninstance();
    m_models = startModels();
    EXPECT_EQ(Rows(*m_models), expected);

    // What the pages read: the recorders' channel rows under each as the engine's login of each left
    // them, the camera without. The engine logged them in before the load: their rows are connected.
    Olvar_DeviceInfo yardInfo;
    ASSERT_GT(logic->getDeviceInfo(devices[2], &yardInfo), 0);
    QStandardItem* yard = m_models->findDeviceItem(ModelType_DeviceTreeSelect, devices[2]);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->parent(), m_models->findGroupItem(ModelType_DeviceTreeSelect, hall));
    EXPECT_EQ(yard->data(CommandRole).toInt(), 1);
    // Simulator 2 has 3 + 2 = 5 channels.
    ASSERT_EQ(yard->rowCount(), 5);
    for (int c = 0; c < yard->rowCount(); ++c)
        ExpectChannelRow(yard->child(c), devices[2], c, QStringLiteral("Channel%1").arg(c + 1), true, true,
                         yardInfo.vendorType);
    // The camera, which gets no channel rows from the load either.
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeSelect, devices[1])->rowCount(), 0);
    EXPECT_EQ(m_models->findDeviceWithChannels(ModelType_DeviceTreeSelect, devices[0])->rowCount(), 3);
    EXPECT_NE(m_models->findDeviceItem(ModelType_DeviceListAdded, devices[1]), nullptr);
    EXPECT_NE(m_models->findDeviceItem(ModelType_BatchUpgrade, devices[2]), nullptr);
    EXPECT_EQ(m_models->GetChannelNameByIDAndChannelNo(devices[0], 2), QStringLiteral("Channel3"));

    QStandardItemModel* added = m_models->getModel(ModelType_DeviceListAdded);
    EXPECT_EQ(added->item(m_models->findDeviceItem(ModelType_DeviceListAdded, devices[2])->row(), 4)->text(),
              QStringLiteral("Hall"));
    EXPECT_EQ(added->item(m_models->findDeviceItem(ModelType_DeviceListAdded, devices[0])->row(), 4)->text(),
              QStringLiteral("Default Group"));

    // Loading the list again adds no row twice, nor any made since.
    const QStringList made = Rows(*m_models);
    // Loads the list over models that are already filled. Comparing the full text catches a
    // changed role as well as a doubled row.
    logic->updateDeviceList();
    EXPECT_EQ(Rows(*m_models), made);

    // Later changes reach the rows the load built: a device added, then the list loaded again, is
    // listed once; a loaded device removed leaves every tree and list.
    const int porch = addSimDevice(3, QStringLiteral("porch"), hall);
    ASSERT_GT(porch, 0);
    // Its login, and the questions its connection asks, change its rows: both are over before the look.
    ASSERT_TRUE(logIn(porch));
    ASSERT_TRUE(waitForGui(
        [&] {
            const QStandardItem* item = m_models->findDeviceItem(ModelType_DeviceTreeNormal, porch);
            return item && item->data(CommandRole).toInt() == 1 && m_models->pendingRequestCount() == 0;
        },
        30000ms));
    const QStringList withPorch = Rows(*m_models);
    // Shows that porch has rows at all; without this, two texts that both lack it would still be
    // equal below.
    EXPECT_GT(withPorch.size(), expected.size());
    logic->updateDeviceList();
    EXPECT_EQ(Rows(*m_models), withPorch);
    ASSERT_NE(m_models->findDeviceItem(ModelType_DeviceTreeSelect, porch), nullptr);
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceTreeSelect, porch)->parent(),
              m_models->findGroupItem(ModelType_DeviceTreeSelect, hall));
    ASSERT_GE(logic->removeDevice(devices[2]), 0);
    for (int type : kTrees)
        EXPECT_EQ(m_models->findDeviceItem(type, devices[2]), nullptr) << type;
    EXPECT_EQ(m_models->findDeviceItem(ModelType_DeviceListAdded, devices[2]), nullptr);
    EXPECT_EQ(m_models->findDeviceItem(ModelType_BatchUpgrade, devices[2]), nullptr);
    // Hall held door, yard and porch, so two are left without yard.
    EXPECT_EQ(m_models->findGroupItem(ModelType_DeviceTreeSelect, hall)->rowCount(), 2);

    // Checking every channel the load built checks their recorder.
    QStandardItem* recorder = m_models->findDeviceItem(ModelType_DeviceTreeSelect, devices[0]);
    // The recorder itself is not touched: its check has to come from its channels, which shows
    // that the check logic also listens to rows made by the load.
    for (int c = 0; c < recorder->rowCount(); ++c)
        recorder->child(c)->setCheckState(Qt::Checked);
    EXPECT_EQ(recorder->checkState(), Qt::Checked);
}

TEST_F(ModelManagerTest, StatusRequestsGetTheirAnswersAndReleaseTheirBuffers)
{
    const int dev = connectedDevice(2);
    ASSERT_GT(dev, 0);
    // The connection asked for names and states; both are answered.
    ASSERT_TRUE(waitForGui([&] { return m_models->pendingRequestCount() == 0; }, 30000ms));
    m_models->StartJudgeDeviceStatusThread();
    m_models->getDecoderStatusByDevice(dev);
    // The count must come back to 0, which means that the status request has been answered and is
    // no longer held.
    ASSERT_TRUE(waitForGui([&] { return m_models->pendingRequestCount() == 0; }, 30000ms));
    // The thread waits out its 30 seconds interruptibly: the owner goes at once.
    CModelManager::Uninstance();
    // The object is destroyed, so the pointer is cleared to keep later code from using it.
    m_models = nullptr;
}

TEST_F(ModelManagerTest, SelectionTreeChecksFollowGroupsDevicesAndChannels)
{
    const int dev = connectedDevice(2);
    ASSERT_GT(dev, 0);
    QStandardItem* device = m_models->findDeviceItem(ModelType_DeviceTreeSelect, dev);
    ASSERT_NE(device, nullptr);
    // Stops the test before the second channel row, which would not be there, is used below.
    if (device->rowCount() < 2)
        FAIL() << "a recorder has a row per channel";
    QStandardItem* group = m_models->findGroupItem(ModelType_DeviceTreeSelect, 0);
    // Checks travel downwards through the levels: setting the group alone sets the device and both
    // its channels.
    group->setCheckState(Qt::Checked);
    EXPECT_EQ(device->checkState(), Qt::Checked);
    EXPECT_EQ(device->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(device->child(1)->checkState(), Qt::Checked);
    // Upwards, a device stays checked as long as one of its channels is. With row 0 off and row 1
    // on it keeps its check, and with both off it loses it. The group keeps its own check even
    // then.
    device->child(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(device->checkState(), Qt::Checked);
    device->child(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(device->checkState(), Qt::Unchecked);
    EXPECT_EQ(group->checkState(), Qt::Checked);
    // The device is unchecked with both channels off at this point, so the two checks below can
    // only come from this call.
    device->setCheckState(Qt::Checked);
    EXPECT_EQ(device->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(device->child(1)->checkState(), Qt::Checked);
}

// Builds a search answer. Both texts must fit the record's fixed arrays together with their end
// marks. The MAC is the same in all records, so rows cannot be told apart by it.
Olvar_LanDeviceInfo Found(const char* ip, const char* serial, int vendor)
{
    Olvar_LanDeviceInfo lan;
    std::strcpy(lan.IP, ip);
    std::strcpy(lan.cloudSn, serial);
    std::strcpy(lan.mac, "00:11:22:33:44:55");
    lan.vendorType = vendor;
    return lan;
}

TEST_F(ModelManagerTest, SearchRowsLeaveOutAddedDevices)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // An added device with no serial of its own.
    ASSERT_GT(logic->addDevice(0, DeviceLoginType_Addr, QStringLiteral("10.0.0.5"), 34567, QString(),
                               QStringLiteral("admin"), QStringLiteral("admin"), QStringLiteral("cam"),
                               DeviceVendor_Olv),
              0);
    QStandardItemModel* searched = m_models->getModel(ModelType_DeviceListSearched);
    m_models->onStartSearchDevice();
    // The serial SN1 belongs to no added device, but the address is that of the one just added,
    // and that is enough to leave the row out.
    m_models->onDeviceSearched(Found("10.0.0.5", "SN1", DeviceVendor_Olv), 0);
    EXPECT_EQ(searched->rowCount(), 0);
    // An empty serial matches no added device's empty serial.
    m_models->onDeviceSearched(Found("10.0.0.6", "", DeviceVendor_Olv), 0);
    ASSERT_EQ(searched->rowCount(), 1);
    EXPECT_EQ(searched->item(0, 1)->text(), QStringLiteral("10.0.0.6"));
    EXPECT_EQ(searched->item(0, 3)->text(), QStringLiteral("10.0.0.6:34567"));
    // The id joins serial and MAC with an underscore; as the serial is empty, nothing stands
    // before it.
    EXPECT_EQ(searched->item(0, 0)->data(IDRole).toString(), QStringLiteral("_00:11:22:33:44:55"));
    m_models->onDeviceSearched(Found("10.0.0.7", "DH7", DeviceVendor_DH), 0);
    ASSERT_EQ(searched->rowCount(), 2);
    EXPECT_EQ(searched->item(1, 2)->text(), QStringLiteral("Not Available"));
    // A device of this vendor gets an empty id although it came with a serial and a MAC, and its
    // column 2 says Not Available.
    EXPECT_EQ(searched->item(1, 0)->data(IDRole).toString(), QString());
    EXPECT_EQ(searched->item(1, 5)->text(), QStringLiteral("Default Group"));
    Olvar_LanDeviceInfo v6 = Found("10.0.0.5", "SN9", DeviceVendor_Olv);
    std::strcpy(v6.pAddr, "fe80::1");
    // An IPv6 search still compares the IPv4 field.
    m_models->onDeviceSearched(v6, 1);
    EXPECT_EQ(searched->rowCount(), 2);
    // A new search begins with an empty list, so rows of the last one must not remain.
    m_models->onStartSearchDevice();
    EXPECT_EQ(searched->rowCount(), 0);

    m_models->onViewProjectAdded(4, QStringLiteral("Lobby"));
    m_models->onViewProjectAdded(4, QStringLiteral("Lobby"));
    EXPECT_EQ(m_models->getModel(ModelType_ViewProjectList)->rowCount(), 2);
}

// Builds an alarm record with a fixed time and the other fields zeroed. The time shows as
// 2024-05-06 07:08:09, so the fourth and the last number do not appear in the text.
Olvar_LogInfo Alarm(int type, int state, int device, int channel)
{
    Olvar_LogInfo info{};
    info.type = 1;
    info.subType = type;
    info.time = {2024, 5, 6, 0, 7, 8, 9, 0};
    info.lDevID = device;
    info.nChannel = channel;
    info.DescrType = state;
    return info;
}

TEST_F(ModelManagerTest, AlarmRowsCountTheUnprocessedAndEmptyAtTheMaximum)
{
    // The signal carries two numbers, the rows in the table and how many of them are unprocessed.
    QSignalSpy counts(m_models, &CModelManager::updateUnprocessedAlarmNum);
    QStandardItemModel* alarms = m_models->getModel(ModelType_AlarmInfo);
    // Three rows are the limit, so the three alarms below fill the table without emptying it.
    CMainIni::SetMaxAlarmInfoNum(3);
    m_models->onAlarmInfo(Alarm(AlarmType_Sensor, 1, 0, -1));
    m_models->onAlarmInfo(Alarm(AlarmType_Motion, 0, 0, 2));
    m_models->onAlarmInfo(Alarm(AlarmType_Blind, 1, 0, 0));
    ASSERT_EQ(alarms->rowCount(), 3);
    // The sensor alarm came with state 1 and the motion alarm with state 0, and both read as a
    // start.
    EXPECT_EQ(alarms->item(0, 2)->text(), QStringLiteral("External Start"));
    EXPECT_EQ(alarms->item(1, 2)->text(), QStringLiteral("Motion Detect Start"));
    EXPECT_EQ(alarms->item(0, 3)->text(), QStringLiteral("2024-05-06 07:08:09"));
    EXPECT_EQ(alarms->item(0, 4), nullptr);
    // Channel -1 means no channel and leaves the cell without an item. Channel 2 of the next row
    // is shown counted from 1, as 3.
    EXPECT_EQ(alarms->item(0, 5), nullptr);
    EXPECT_EQ(alarms->item(1, 5)->text(), QStringLiteral("3"));
    // A red background in column 1 marks an alarm that is still unprocessed.
    EXPECT_EQ(alarms->item(2, 1)->background().color(), QColor(0xFF, 0, 0));

    // Marked twice on purpose: the second call must not count again, so 3 - 1 leaves 2 and not 1.
    m_models->onProcessSatusChanged(1, true);
    m_models->onProcessSatusChanged(1, true);
    EXPECT_EQ(m_models->unprocessedAlarmCount(), 2);
    EXPECT_EQ(alarms->item(1, 1)->text(), QStringLiteral("Processed"));
    // Taking the mark back restores both the count and the red background.
    m_models->onProcessSatusChanged(1, false);
    EXPECT_EQ(m_models->unprocessedAlarmCount(), 3);
    EXPECT_EQ(alarms->item(1, 1)->background().color(), QColor(0xFF, 0, 0));
    // There is no row 9, so the totals stay at 3 and 3.
    m_models->onProcessSatusChanged(9, true);
    EXPECT_EQ(counts.last(), (QList<QVariant>{3, 3}));
    // Row -1 stands for all rows: three are still listed and none is unprocessed.
    m_models->onProcessSatusChanged(-1, true);
    EXPECT_EQ(counts.last(), (QList<QVariant>{3, 0}));

    counts.clear();
    // The table is at its limit of 3, so the fourth alarm first empties it, which sends 0 and 0,
    // and then becomes its only row, which sends 1 and 1. The numbering in column 0 starts again
    // from 1.
    m_models->onAlarmInfo(Alarm(AlarmType_Loss, 0, 0, 0));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0], (QList<QVariant>{0, 0}));
    EXPECT_EQ(counts[1], (QList<QVariant>{1, 1}));
    ASSERT_EQ(alarms->rowCount(), 1);
    EXPECT_EQ(alarms->item(0, 0)->text(), QStringLiteral("1"));

    // A maximum of 0 or less reads as the default, so alarms keep their rows.
    CMainIni::SetMaxAlarmInfoNum(0);
    // The row from before stays and makes two with the new one. A limit taken as a literal 0 would
    // have emptied the table first and left one.
    m_models->onAlarmInfo(Alarm(AlarmType_Loss, 0, 0, 0));
    EXPECT_EQ(alarms->rowCount(), 2);
}

} // namespace

TEST_F(ModelManagerTest, BatchUpgradeListsOnlyUpgradableDevicesNamedAsThePagesNameThem)
{
    // Simulator 0 is a DVR, 1 an HVR with four digital channels besides its analogue one, and 2 a
    // camera.
    startDevices(3, [](int n, DevsimDeviceConfig& c) {
        c.deviceType = n == 0 ? DeviceType_DVR : n == 1 ? DeviceType_HVR : DeviceType_IPC;
        c.channels.assign(1, DevsimChannel{});
        c.digitalChannels = n == 1 ? 4 : 0;
    });
    // The rows stand in the order of the simulators, since the loop uses one index for both. The
    // HVR is expected under the name Decoder.
    const struct
    {
        const char* name;
        int vendor;
        const char* type; // null: not listed
    } cases[] = {{"recorder", DeviceVendor_Olv, "DVR"},
                 {"decoder", DeviceVendor_Olv, "Decoder"},
                 {"onvif camera", DeviceVendor_Onvif, nullptr}};
    QStandardItemModel* batch = m_models->getModel(ModelType_BatchUpgrade);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const int dev = addSimDevice(i, QString::fromLatin1(cases[i].name), 0, cases[i].vendor);
        ASSERT_GT(dev, 0);
        // Listed at once in the device list, whatever the batch list does.
        ASSERT_TRUE(waitForGui(
            [&] { return m_models->findDeviceItem(ModelType_DeviceListAdded, dev) != nullptr; }, 30000ms));
        if (cases[i].type == nullptr) {
            // The device list already has its row by now, so a missing row here means that the
            // device was refused and not that its event is still on the way.
            EXPECT_EQ(m_models->findDeviceItem(ModelType_BatchUpgrade, dev), nullptr);
            continue;
        }
        ASSERT_TRUE(logIn(dev));
        EXPECT_TRUE(waitForGui(
            [&] {
                // The row may be missing or may still show another type until the login's events
                // have arrived, so both are tested on each pass.
                QStandardItem* row = m_models->findDeviceItem(ModelType_BatchUpgrade, dev);
                return row && batch->item(row->row(), 3)->text() == QLatin1String(cases[i].type);
            },
            30000ms));
    }
    // Three devices were added and the ONVIF camera is not listed. The total also shows that the
    // logins made no second row for the other two.
    EXPECT_EQ(batch->rowCount(), 2);
}
