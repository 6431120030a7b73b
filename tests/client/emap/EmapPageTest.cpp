/*
 * Runs the e-map page on a temporary data folder and checks its maps in three places: the tree of
 * entries, the scene on display and the XML file on disk. Adding or removing a map has to change
 * them together, along with the copied picture files. The tests call the page's own handlers and
 * send drag events to the view. The engine must be up before a page is opened, and the page must
 * go before the engine does.
 */
#include "ClientEngineTest.h"
#include "EmapTestKit.h"

#include "CKorviPaths.h"
#include "core/CGlobalLogic.h"
#include "emap/CEMapView.h"
#include "emap/CEMapWidget.h"
#include "emap/CMapFile.h"
#include "emap/CMapLabelItem.h"
#include "emap/CMapScene.h"
#include "emap/MyMimeData.h"
#include "ini/CMainIni.h"
#include "kit/CDeviceTreeView.h"
#include "kit/CEmptyHint.h"
#include "kit/CModelManager.h"
#include "kit/DeviceTreeTypes.h"

#include <QDropEvent>
#include <QFile>
#include <QStandardItemModel>
#include <QToolButton>

#include <memory>
#include <tinyxml.h>

using namespace EmapTestKit;
using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

// Event number and the two states handed to the simulator's InjectAlarm; the state 0 starts an
// alarm and 1 ends it.
constexpr int kDevsimMotionEvent = 4;
constexpr int kHappens = 0;
constexpr int kStops = 1;

// Holds the page in a unique_ptr that stays empty until openPage, so a test can prepare files or
// devices before the page reads them.
class EmapPageTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        startModels();
        m_folder = CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin");
        // A source picture outside the maps folder; adding a map copies it there under the map's
        // name.
        m_picture = writePicture(home() + QStringLiteral("/floor.png"), 640, 480);
        ASSERT_FALSE(m_picture.isEmpty());
    }
    void TearDown() override
    {
        // The page goes first, because it works with the engine that the base class takes down
        // next. In a test that opened no page the reset does nothing.
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    void openPage()
    {
        m_page = std::make_unique<CEMapWidget>(nullptr);
        m_page->resize(1000, 700);
        m_page->show();
    }
    QStandardItemModel* tree() const { return CModelManager::Instance()->getModel(ModelType_EMap); }
    CEMapView* view() const { return m_page->mapView(); }
    QString mapsFolder() const { return m_folder + QStringLiteral("/maps/"); }
    // The text of the map file as written.
    QByteArray written() const
    {
        QFile file(m_folder + QStringLiteral("/map.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hands the entry's index straight to currentIndexChanged, in place of a mouse click on the
    // tree.
    void choose(QStandardItem* entry) { m_page->mapTree()->currentIndexChanged(entry->index()); }
    // Events go to the viewport, because a scroll area takes its drag and drop there. The data
    // still belongs to the caller, so one payload can be dropped several times.
    void drop(const QPoint& at, QMimeData* data)
    {
        // As a drag arrives: entering, then the drop.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &enter);
        QDropEvent event(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &event);
    }

    QString m_folder;
    QString m_picture;
    std::unique_ptr<CEMapWidget> m_page;
};

TEST_F(EmapPageTest, MapsTakeIdsNestAndLeaveWithTheirPictures)
{
    openPage();
    // Opening the page without a map file writes an empty one, with 1 as the next id to hand out.
    EXPECT_TRUE(written().contains("<Maps />\n    <NextMap id=\"1\" />"));
    EXPECT_TRUE(QFileInfo(mapsFolder()).isDir());
    EXPECT_EQ(tree()->rowCount(), 0);
    // With no map the list says how to add one, wide enough to be read.
    auto* hint = m_page->mapTree()->findChild<CEmptyHint*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(
        hint->text(),
        QStringLiteral("No map yet. Right-click here and choose \"Add Map\" to add a floor plan picture."));
    EXPECT_GT(hint->width(), m_page->mapTree()->viewport()->width() / 2);

    m_page->onMapAdded(m_picture, QStringLiteral("Hall"));
    m_page->onMapAdded(m_picture, QStringLiteral("Yard"));
    ASSERT_EQ(tree()->rowCount(), 2);
    EXPECT_FALSE(hint->isVisible());
    // The map added last becomes the current one, and ids are given in order: Hall is 1 and Yard
    // is 2.
    EXPECT_EQ(view()->currentScene()->ID(), QStringLiteral("2"));
    // A sub-map of the hall, placed where the operator asked.
    m_page->onMapAdded(QStringLiteral("1"), m_picture, QStringLiteral("Desk"), QPoint(30, -40));
    EXPECT_EQ(view()->currentScene()->ID(), QStringLiteral("3"));
    EXPECT_TRUE(view()->currentScene()->isSubScene());
    // Sub-maps draw from the same counter: Desk took 3, so 4 is next.
    EXPECT_TRUE(written().contains("<NextMap id=\"4\" />"));
    // A sub-map also appears as a marker on its parent's scene, filed under the sub-map's id.
    QGraphicsWidget* marker = view()->mapScene(QStringLiteral("1"))->item(QStringLiteral("3"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->pos(), QPointF(30, -40));
    ASSERT_EQ(tree()->item(0)->rowCount(), 1);
    EXPECT_EQ(tree()->item(0)->child(0)->text(), QStringLiteral("Desk"));

    // Names must be unique across the tree and not just among siblings: "Hall" fails under map 2,
    // and "Desk" fails at the top although it exists only below map 1.
    struct Refusal
    {
        QString parent;
        QString name;
        QString toast;
    };
    for (const Refusal& r :
         {Refusal{QStringLiteral("2"), QStringLiteral("Hall"), QStringLiteral("The map name already exists")},
          Refusal{QString(), QStringLiteral("Desk"),
                  QStringLiteral("The file name is wrong or the file already exists")}}) {
        clearToast();
        // A refused map must leave the file byte for byte as it was, so it uses up no id either.
        const QByteArray before = written();
        m_page->onMapAdded(r.parent, m_picture, r.name, QPoint());
        EXPECT_EQ(toast(), r.toast) << r.name.toStdString();
        EXPECT_EQ(written(), before);
    }

    // Removing the hall takes its sub-map and both pictures; the spent ids stay spent.
    choose(tree()->item(0));
    m_page->onRemove();
    EXPECT_FALSE(QFile::exists(mapsFolder() + QStringLiteral("Hall.png")));
    EXPECT_FALSE(QFile::exists(mapsFolder() + QStringLiteral("Desk.png")));
    EXPECT_TRUE(QFile::exists(mapsFolder() + QStringLiteral("Yard.png")));
    EXPECT_TRUE(written().contains("<NextMap id=\"4\" />"));
    ASSERT_EQ(tree()->rowCount(), 1);
    EXPECT_EQ(tree()->item(0)->text(), QStringLiteral("Yard"));
    EXPECT_EQ(view()->mapScene(QStringLiteral("3")), nullptr);
}

// Feeds the page a map file with duplicate ids, positions out of range, incomplete entries and a
// negative next id. Its images point at a picture outside the maps folder, which must survive the
// removal of the maps.
TEST_F(EmapPageTest, HostileFileNeitherDeletesOutsideFilesNorCrashes)
{
    const QString outside = home() + QStringLiteral("/precious.png");
    ASSERT_FALSE(writePicture(outside, 20, 20).isEmpty());
    ASSERT_TRUE(QDir().mkpath(m_folder));
    QFile file(m_folder + QStringLiteral("/map.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\"?><MapInfo><Maps>"
                              "<Map id=\"1\" image=\"%1\" pos=\"1:2\">"
                              "<Map id=\"2\" image=\"%1\" pos=\"99999999999999999999999:-9e99\">"
                              "<Map id=\"2\" image=\"%1\"/></Map>"
                              "<Camera id=\"x_y\"/><Camera pos=\"5:5\"/><Device id=\"d\" pos=\":\"/>"
                              "</Map><Map id=\"5\" name=\"twin\" image=\"%1\"/><Map/>"
                              "</Maps><NextMap id=\"-7\"/></MapInfo>")
                   .arg(outside)
                   .toUtf8());
    // Closed before the page opens, so that the written text is on disk when the page reads it.
    file.close();
    openPage();
    // The maps with ids 1 and 5 make the two top entries; the bare Map element without attributes
    // gets none.
    ASSERT_EQ(tree()->rowCount(), 2);
    choose(tree()->item(0));
    ASSERT_NE(view()->currentScene(), nullptr);
    // A map that cannot take an id is refused before its picture is copied.
    clearToast();
    m_page->onMapAdded(m_picture, QStringLiteral("New"));
    EXPECT_EQ(toast(), QStringLiteral("The file name is wrong or the file already exists"));
    EXPECT_FALSE(QFile::exists(mapsFolder() + QStringLiteral("New.png")));
    // Removing every entry reaches only pictures inside the folder: none here.
    for (int removals = 0; removals < 10 && tree()->rowCount() > 0; ++removals) {
        QStandardItem* entry = tree()->item(0);
        // Children are taken before their map, so camera, device and sub-map entries are removed
        // one by one too.
        choose(entry->hasChildren() ? entry->child(0) : entry);
        m_page->onRemove();
    }
    EXPECT_EQ(tree()->rowCount(), 0);
    EXPECT_FALSE(written().contains("image="));
    EXPECT_TRUE(QFile::exists(outside));
}

// A simulated device logged in, its channel dragged from the device tree onto a map in edit mode, and
// an alarm of that channel blinking on the map.
TEST_F(EmapPageTest, DroppedChannelBecomesACameraThatBlinksOnAlarm)
{
    // Motion alarms are switched on before the device is started and logged in, as the alarm
    // injected later is one of these.
    CMainIni::EnableMotionDetect(true);
    startDevices(1);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int dev = addSimDevice(0, QStringLiteral("Gate"));
    ASSERT_GT(dev, 0);
    bool connected = false;
    QObject context;
    // Connected through a context object that is destroyed before the flag the lambda refers to,
    // so no late signal can write to it.
    QObject::connect(logic, &CGlobalLogic::deviceConnected, &context, [&](long d) { connected |= d == dev; });
    // Opening a channel logs the device in.
    logic->createPlayWindow(0, 0, 0);
    logic->startRealPlay(dev, 0, 0, StreamType_Main);
    ASSERT_TRUE(waitForGui([&] { return connected; }, 60s));

    openPage();
    CModelManager* models = CModelManager::Instance();
    QStandardItem* source = nullptr;
    // The tree fills in after the login. A camera may be shown as a device entry without a channel
    // below it; that entry then stands for its channel.
    ASSERT_TRUE(waitForGui([&] {
        source = models->findChannelItem(ModelType_DeviceTreeNormal, dev, 0, DeviceTreeItemType_Channel);
        if (!source) {
            QStandardItem* device = models->findDeviceItem(ModelType_DeviceTreeNormal, dev);
            if (device && device->data(NodeSubTypeRole).toInt() == kNodeSubTypeIpc)
                source = device;
        }
        return source != nullptr;
    }));
    m_page->onChannelItemLClicked(source->index());
    // A camera's id on the map is the device id, an underscore and the channel index: device 5
    // with channel 0 gives "5_0".
    const QString id = QStringLiteral("%1_0").arg(dev);

    m_page->onMapAdded(m_picture, QStringLiteral("Hall"));
    m_page->onMapAdded(m_picture, QStringLiteral("Yard"));
    choose(tree()->item(0));
    ASSERT_EQ(view()->currentScene()->ID(), QStringLiteral("1"));
    // The drop takes viewport coordinates, so the scene point (200, 150) is converted first; the
    // camera is later expected at exactly that point.
    const QPoint at = view()->mapFromScene(QPointF(200, 150));

    std::unique_ptr<MyMimeData> payload(m_page->channelPayload());
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->formats(), QStringList{QStringLiteral("id")});
    clearToast();
    // Outside edit mode the drop is refused with a toast and the scene stays unchanged.
    drop(at, payload.get());
    EXPECT_EQ(toast(), QStringLiteral("Devices can be dragged only in edit mode"));
    EXPECT_EQ(view()->currentScene()->item(id), nullptr);

    // The edit button toggles: this click lets the same drop succeed.
    view()->editButton()->click();
    drop(at, payload.get());
    auto* camera = static_cast<CMapLabelItem*>(view()->currentScene()->item(id));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->pos(), QPointF(200, 150));
    // Channel 0 is shown to the operator counting from 1, as "Channel1" on the map and as "1" in
    // the tree.
    EXPECT_EQ(camera->text(), QStringLiteral("Gate:Channel1"));
    EXPECT_TRUE(written().contains(
        QStringLiteral("<Camera id=\"%1\" type=\"1\" direction=\"0\" pos=\"200:150\" />").arg(id).toUtf8()));
    ASSERT_EQ(tree()->item(0)->rowCount(), 1);
    EXPECT_EQ(tree()->item(0)->child(0)->text(), QStringLiteral("Gate:1"));
    // Once placed, a channel goes on no other map.
    choose(tree()->item(1));
    // Editing is switched on for the second map, so that the refusal comes from the channel being
    // placed already and not from the mode.
    view()->editButton()->click();
    clearToast();
    drop(at, payload.get());
    EXPECT_EQ(toast(), QStringLiteral("The channel is already placed!"));
    view()->editButton()->click();
    // Map 2 has to be on display before the alarm, or the later switch to map 1 would prove
    // nothing.
    ASSERT_EQ(view()->currentScene()->ID(), QStringLiteral("2"));

    // The alarm brings its map up and blinks there; its end stops the blinking. The device's state word
    // reaches the page as the entry's DescrType, where 0 is an alarm that happens and 1 one that stops.
    ASSERT_EQ(m_sim->InjectAlarm(0, 0, kDevsimMotionEvent, kHappens), 1);
    // The alarm travels from the simulated device through the engine to the page, so its effect is
    // waited for.
    ASSERT_TRUE(waitForGui([&] { return camera->isBlinking(); }, 30s));
    EXPECT_EQ(view()->currentScene()->ID(), QStringLiteral("1"));
    EXPECT_EQ(view()->currentScene()->alarmCount(), 1);
    ASSERT_EQ(m_sim->InjectAlarm(0, 0, kDevsimMotionEvent, kStops), 1);
    ASSERT_TRUE(waitForGui([&] { return !camera->isBlinking(); }, 30s));
    // With the alarm over, the label must be back in its resting colour, not left in a blink
    // phase, and the scene's count must return to 0.
    EXPECT_EQ(camera->textColor(), Qt::white);
    EXPECT_EQ(view()->currentScene()->alarmCount(), 0);

    // The device removed, its camera leaves every map.
    ASSERT_GE(logic->removeDevice(dev), 0);
    // The removal reaches the page after the call returns, so the saved file is polled until the
    // camera is gone from it; the tree entry must go as well.
    ASSERT_TRUE(waitForGui([&] { return !written().contains("<Camera"); }, 30s));
    EXPECT_EQ(tree()->item(0)->rowCount(), 0);
}

} // namespace
