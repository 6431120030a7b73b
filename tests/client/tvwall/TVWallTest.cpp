/*
 * Drives the TV wall at two levels: the scene alone, with made-up mouse and drag events, and the
 * whole configuration page, with its dialogs, its scheme file and simulated devices. Scene tests
 * read the result from the scheme the scene was given; page tests read it from the widgets, the
 * saved XML or the channel record stored in the simulator. Modal dialogs block the call that opens
 * them, so their answer has to be queued before that call. The toast is one shared message box
 * that keeps its last text, so it is cleared before an action whose message is checked.
 */
#include "ClientEngineTest.h"

#include "CKorviPaths.h"
#include "DevsimConfigCommands.h"
#include "OlvarConfigEncode.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/CMyFilterProxyModel.h"
#include "kit/CMyFilterTreeView.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/CDecCofingPanel.h"
#include "tvwall/CDecoderDisplayBox.h"
#include "tvwall/CDecoderItem.h"
#include "tvwall/CDigiChannelCfgPanel.h"
#include "tvwall/CInputDialog.h"
#include "tvwall/CRemoteChannelCfgPanel.h"
#include "tvwall/CXmlDecoderPreProgramManager.h"
#include "tvwall/DigitalChannelRecord.h"
#include "tvwall/EResizeFocus.h"
#include "tvwall/QTVWallScene.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using WidgetTestKit::answerNextModal;
using WidgetTestKit::waitForGui;

namespace {

// Device type values, used for dragged rows and for the simulated decoder alike.
constexpr int kDecoder = 3;
constexpr int kCamera = 2;

QString toast()
{
    return FancyMessageBox::Instance()->text();
}

void clearToast()
{
    FancyMessageBox::Instance()->setText(QString());
}

// The drag payload of one device tree row.
std::unique_ptr<QMimeData> treeRow(int device, const QString& name, int deviceType, int treeType = 2)
{
    // The model may be local because mimeData() encodes the row's data into the returned object,
    // which the caller owns. The tree type is separate from the device type: the wall takes
    // decoder rows with the default 2 and refuses those with 3.
    QStandardItemModel model;
    auto* row = new QStandardItem(name);
    row->setData(device, NIDRole);
    row->setData(name, IDRole);
    row->setData(deviceType, DeviceTypeRole);
    row->setData(treeType, TreeTypeRole);
    model.appendRow(row);
    return std::unique_ptr<QMimeData>(model.mimeData({row->index()}));
}

// Sends the enter event before the drop, as a real drag does. The events go straight to the scene,
// so no view is needed, and the payload stays with the caller.
void dropOn(QTVWallScene* scene, const QPointF& at, const QMimeData* mime)
{
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setScenePos(at);
    enter.setMimeData(mime);
    QApplication::sendEvent(scene, &enter);
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setScenePos(at);
    drop.setMimeData(mime);
    QApplication::sendEvent(scene, &drop);
}

// Keeps to Qt's convention for the two button fields: a press names the button in both, a move
// only in buttons() and a release only in button().
void mouse(QTVWallScene* scene, QEvent::Type type, const QPointF& at, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : button);
    event.setButtonDownScenePos(button, at);
    QApplication::sendEvent(scene, &event);
}

// A left drag on the wall through the given points.
void drag(QTVWallScene* scene, const QList<QPointF>& path)
{
    // The path must hold at least one point. With a single point there is no move, and the call
    // amounts to a click.
    mouse(scene, QEvent::GraphicsSceneMousePress, path.first(), Qt::LeftButton);
    for (qsizetype i = 1; i < path.size(); ++i)
        mouse(scene, QEvent::GraphicsSceneMouseMove, path[i], Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, path.last(), Qt::LeftButton);
}

// A QRect made from two corners includes both, so 1950 to 2049 is 100 units wide. The same
// inclusive edges are stored in the scheme file.
QRect coords(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

class TVWallSceneTest : public WidgetTest
{};

TEST_F(TVWallSceneTest, DecodersAreDroppedMovedAndResizedWithinTheWall)
{
    QTVWallScene scene;
    scene.setSceneRect(0, 0, 2000, 1000);
    PREPROGRAM scheme;
    // The scene works on this scheme directly, so the checks below can read each change from its
    // list of windows.
    scene.initScene(&scheme);
    const auto edge = treeRow(11, QStringLiteral("Edge"), kDecoder);

    clearToast();
    dropOn(&scene, QPointF(1950, 100), edge.get());
    EXPECT_EQ(toast(), QStringLiteral("Not in edit mode"));
    EXPECT_EQ(scene.decoderCount(), 0);

    scene.setEditable(true);
    // The fraction of the drop point is cut off and the new window measures 100 by 80: 1950 + 99 =
    // 2049 and 100 + 79 = 179. A drop may reach past the wall's right edge at 2000, which the
    // moves below start from.
    dropOn(&scene, QPointF(1950.7, 100.2), edge.get());
    ASSERT_EQ(scheme.wnd.size(), 1);
    EXPECT_EQ(scheme.wnd[0]->rtWnd, coords(1950, 100, 2049, 179));
    EXPECT_EQ(scheme.wnd[0]->strName, QStringLiteral("Edge"));
    // Placed once only; cameras and rows of another tree are refused.
    dropOn(&scene, QPointF(500, 500), edge.get());
    // The temporary payload lives until the end of the whole statement, which is long enough
    // because sendEvent() delivers at once.
    dropOn(&scene, QPointF(500, 500), treeRow(12, QStringLiteral("Cam"), kCamera).get());
    dropOn(&scene, QPointF(500, 500), treeRow(13, QStringLiteral("Other"), kDecoder, 3).get());
    EXPECT_EQ(scene.decoderCount(), 1);
    EXPECT_EQ(scheme.wnd.size(), 1);

    // While the outline would still cross the wall's right edge the move is refused; once inside it holds.
    drag(&scene, {QPointF(1960, 120), QPointF(1950, 120)});
    // Ten units to the left would still leave the right edge at 2039, outside the wall.
    EXPECT_EQ(scheme.wnd[0]->rtWnd, coords(1950, 100, 2049, 179));
    drag(&scene, {QPointF(1960, 120), QPointF(1950, 120), QPointF(1900, 130)});
    // The refused first step is not made up for later. Only the second step, 50 left and 10 down,
    // counts: 1950 - 50 = 1900 and 100 + 10 = 110, with the right edge at 1999.
    EXPECT_EQ(scheme.wnd[0]->rtWnd, coords(1900, 110, 1999, 189));
    // Nor does the wall's top let it out.
    drag(&scene, {QPointF(1920, 120), QPointF(1920, 0)});
    // Going up by 120 from a top of 110 would end at -10, so the window stays where it was.
    EXPECT_EQ(scheme.wnd[0]->rtWnd, coords(1900, 110, 1999, 189));

    dropOn(&scene, QPointF(200, 200), treeRow(14, QStringLiteral("Hall"), kDecoder).get());
    CDecoderItem* hall = scene.decoderItem(14);
    ASSERT_NE(hall, nullptr);
    // The handles take a drag only while the resize focus is shown; otherwise the same gesture
    // would move the window.
    hall->showResizeFocus(true);
    // The north-west handle by (+30, +30): the item shrinks towards the south-east corner.
    drag(&scene, {QPointF(210, 210), QPointF(240, 240)});
    // The window was dropped at 200 to 299 by 200 to 279. Its left and top edges go to 230 while
    // right and bottom stay, which tells a resize from a move.
    EXPECT_EQ(scheme.wnd[1]->rtWnd, coords(230, 230, 299, 279));
    // The inner rectangle never gets below 20 units.
    hall->showResizeFocus(true);
    // The window is now 70 by 50, so this grabs the south-east handle at (290, 270). Sixty units
    // to the left would leave a width of 10; the step is refused as a whole, not limited to the
    // smallest size.
    drag(&scene, {QPointF(230 + 70 - 10, 230 + 50 - 10), QPointF(230 + 70 - 10 - 60, 230 + 50 - 10)});
    EXPECT_EQ(scheme.wnd[1]->rtWnd, coords(230, 230, 299, 279));

    scene.setEditable(false);
    QSignalSpy right(&scene, &QTVWallScene::rightClicked);
    // Out of edit mode, a right click still reports the device under the pointer, and a press with
    // its release counts once.
    mouse(&scene, QEvent::GraphicsSceneMousePress, QPointF(250, 250), Qt::RightButton);
    mouse(&scene, QEvent::GraphicsSceneMouseRelease, QPointF(250, 250), Qt::RightButton);
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(right[0][0].toLongLong(), 14);
    drag(&scene, {QPointF(250, 250), QPointF(400, 400)});
    EXPECT_EQ(scheme.wnd[1]->rtWnd, coords(230, 230, 299, 279));

    scene.onDeviceDisconnect(14);
    // An unknown device is ignored, and the other decoder keeps its colour.
    scene.onDeviceDisconnect(99);
    EXPECT_EQ(hall->getFillColor(), CDecoderItem::kDisconnected);
    EXPECT_EQ(scene.decoderItem(11)->getFillColor(), CDecoderItem::kConnected);
    // Removal takes the window out of the scheme's list as well, so device 14 moves up to index 0
    // there. A second removal finds nothing and returns false.
    EXPECT_TRUE(scene.removeItem(11));
    EXPECT_FALSE(scene.removeItem(11));
    ASSERT_EQ(scheme.wnd.size(), 1);
    EXPECT_EQ(scheme.wnd[0]->lDeviceID, 14);
}

// Runs the page on top of the engine and the simulated devices of the base fixture. Tests start
// the models first and open the page afterwards.
class DecoderPageTest : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        // The page has to go before the base class takes down what it works on.
        m_page.reset();
        ClientEngineTest::TearDown();
    }
    QString schemeFile() const
    {
        // Has to match the path the page itself uses, since tests both prepare this file and read
        // it back.
        return CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin/DecoderXml.xml");
    }
    void openPage()
    {
        // When called again, the new page is built before the assignment destroys the old one, so
        // both exist for a moment.
        m_page = std::make_unique<CDecCofingPanel>(nullptr);
        m_page->resize(1000, 700);
        m_page->show();
    }
    // Names the next new scheme in the name dialog, then runs `then` (which may answer what follows).
    static void nameNextScheme(const QString& name, const std::function<void()>& then = nullptr)
    {
        // The name and the callback are captured by value because they are used after this helper
        // has returned, once the dialog is open.
        answerNextModal([name, then](QWidget* modal) {
            auto* dialog = qobject_cast<CInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->textEdit()->setText(name);
            dialog->okButton()->click();
            // Runs while the call that opened the name dialog has not yet returned, so an answer
            // queued here is ready before the next modal box appears.
            if (then)
                then();
        });
    }
    QByteArray savedSchemes() const
    {
        // No file counts as empty text, so a search for a scheme name is simply false before the
        // first save.
        QFile file(schemeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The decoder's digital channel record as the simulator holds it.
    std::unique_ptr<tagOlvar_DigitalChannelConfig> storedRecord(int index) const
    {
        auto record = std::make_unique<tagOlvar_DigitalChannelConfig>();
        const std::optional<std::vector<uint8_t>> stored = m_sim->Config(index, devsim::cfg::kDigChannel, -1);
        EXPECT_TRUE(stored && stored->size() == sizeof *record);
        // Copied only when the sizes agree. Otherwise the expectation above has already failed and
        // the value-initialised record is returned.
        if (stored && stored->size() == sizeof *record)
            std::memcpy(record.get(), stored->data(), sizeof *record);
        return record;
    }
    // Device 0 a decoder with two analog channels and the given number of digital ones, the others cameras.
    static std::function<void(int, DevsimDeviceConfig&)> decoderFirst(int digital)
    {
        // The count is captured by value because the returned function is called after this one
        // has ended.
        return [digital](int index, DevsimDeviceConfig& c) {
            if (index != 0)
                return;
            c.deviceType = kDecoder;
            c.channels.resize(2);
            c.digitalChannels = digital;
        };
    }
    // A decoder with two analog channels and the given number of digital ones, logged in.
    int startDecoder(int digital)
    {
        startDevices(1, decoderFirst(digital));
        startModels();
        // Checked with EXPECT because ASSERT can only be used in functions that return void; the
        // id is returned even after a failure.
        const int decoder = addSimDevice(0, QStringLiteral("Decoder"));
        EXPECT_GT(decoder, 0);
        EXPECT_TRUE(logIn(decoder));
        return decoder;
    }
    // Null until openPage() is called.
    std::unique_ptr<CDecCofingPanel> m_page;
};

// As after a restart, the models hold the devices before the page is made: both trees show their groups
// open, with an expander, and the devices in them without a click; a device added later in a new group
// shows too.
TEST_F(DecoderPageTest, TreesShowTheirDevicesWithoutAClick)
{
    startDevices(3, decoderFirst(2));
    CModelManager* models = startModels();
    const int decoder = addSimDevice(0, QStringLiteral("Decoder"));
    const int camera = addSimDevice(1, QStringLiteral("Camera"));
    ASSERT_GT(decoder, 0);
    ASSERT_GT(camera, 0);
    // Both devices must be in the models before the page is built. If one arrived later, the test
    // would cover insertion into an open page instead of the restart case.
    ASSERT_TRUE(waitForGui([&] {
        return models->findDeviceItem(ModelType_DeviceTreeNVR, decoder) &&
               models->findDeviceItem(ModelType_DeviceTreeIPCAndDVR, camera);
    }));
    openPage();
    // Added while the page is open, so this group reaches the tree by insertion and not through
    // the initial fill.
    const long group = CGlobalLogic::Instance()->addGroup(QStringLiteral("Yard"));
    ASSERT_GT(group, 0);
    const int later = addSimDevice(2, QStringLiteral("Later"), int(group));
    ASSERT_GT(later, 0);
    struct Case
    {
        const char* what;
        CMyFilterTreeView* view;
        int model;
        int device;
    };
    const Case cases[] = {
        {"the decoder in the decoder tree", m_page->decoderTree(), ModelType_DeviceTreeNVR, decoder},
        {"the camera in the camera tree", m_page->cameraTree(), ModelType_DeviceTreeIPCAndDVR, camera},
        {"the later camera in its new group", m_page->cameraTree(), ModelType_DeviceTreeIPCAndDVR, later},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.view->rootIsDecorated()) << c.what;
        // Looks the item up again on each poll instead of keeping a pointer, and reports false
        // while the device has no item yet.
        const auto shown = [&] {
            QStandardItem* item = models->findDeviceItem(c.model, c.device);
            if (!item)
                return false;
            // The view shows the filter model, so the source index has to be mapped first. A row
            // that is filtered out maps to an invalid index, which has no valid rectangle and
            // fails the check.
            const QModelIndex row = c.view->filterModel()->mapFromSource(item->index());
            // A row under a folded parent has no place in the view.
            return c.view->isExpanded(row.parent()) && c.view->visualRect(row).isValid();
        };
        EXPECT_TRUE(waitForGui(shown)) << c.what;
    }
}

TEST_F(DecoderPageTest, NewSchemeIsEditedSavedAndAHostileFileLosesNoGoodScheme)
{
    startModels();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(schemeFile()).path()));
    {
        // The inner block closes the file, so its text is on disk before the page loads it.
        QFile file(schemeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Scheme 3 has no name and device 9 has an unusable left edge, so both are dropped,
        // leaving scheme 4 with device 8. The stored counter of 1 is lower than the id in use.
        file.write(
            "<PPRPROGRAM><PROGRAM id=\"3\" used=\"0\" /><PROGRAM id=\"4\" name=\"Good\" used=\"1\">"
            "<WND devID=\"8\" name=\"d8\" left=\"10\" top=\"10\" right=\"109\" bottom=\"89\" />"
            "<WND devID=\"9\" name=\"bad\" left=\"x\" /></PROGRAM><GLOBAL index=\"1\" /></PPRPROGRAM>");
    }
    openPage();
    ASSERT_EQ(m_page->schemeBox()->count(), 1);
    EXPECT_EQ(m_page->schemeBox()->currentText(), QStringLiteral("Good"));
    EXPECT_EQ(m_page->wallScene()->decoderCount(), 1);
    // isVisibleTo() asks whether the button would show along with the page, so the result does not
    // depend on the page's own visibility.
    EXPECT_FALSE(m_page->saveButton()->isVisibleTo(m_page.get()));
    EXPECT_TRUE(m_page->modifyButton()->isVisibleTo(m_page.get()));

    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textEdit()->text(), QStringLiteral("New Scheme 1"));
        dialog->textEdit()->setText(QStringLiteral("Wall"));
        dialog->okButton()->click();
    });
    // Returns only after the dialog has been answered, so the new scheme can be checked right
    // away.
    m_page->onNewScheme();
    ASSERT_EQ(m_page->schemeBox()->count(), 2);
    EXPECT_EQ(m_page->schemeBox()->currentText(), QStringLiteral("Wall"));
    EXPECT_TRUE(m_page->wallScene()->isEditable());
    EXPECT_EQ(m_page->wallScene()->decoderCount(), 0);
    EXPECT_TRUE(m_page->saveButton()->isVisibleTo(m_page.get()));
    // One above the highest id in use, 4, despite the counter of 1 in the file.
    EXPECT_EQ(m_page->currentScheme()->nID, 5);
    dropOn(m_page->wallScene(), QPointF(300, 300), treeRow(21, QStringLiteral("D21"), kDecoder).get());
    m_page->saveButton()->click();
    EXPECT_FALSE(m_page->wallScene()->isEditable());

    QFile file(schemeFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Good was loaded with used 1. Saving marks the scheme now selected and clears the mark on the
    // other one.
    EXPECT_TRUE(saved.contains("<PROGRAM id=\"4\" name=\"Good\" used=\"0\">\n        <WND devID=\"8\""));
    EXPECT_TRUE(saved.contains("<PROGRAM id=\"5\" name=\"Wall\" used=\"1\">\n        <WND devID=\"21\" "
                               "name=\"D21\" left=\"300\" top=\"300\" right=\"399\" bottom=\"379\" />"));
    EXPECT_TRUE(saved.contains("<GLOBAL index=\"6\" />"));

    // Deleting the selected scheme 5 makes the remaining scheme 4 current, and the second deletion
    // empties the box and the wall.
    WidgetTestKit::answerNextBox(QStringLiteral("Yes"));
    m_page->deleteButton()->click();
    EXPECT_EQ(m_page->schemeBox()->count(), 1);
    EXPECT_EQ(m_page->currentScheme()->nID, 4);
    WidgetTestKit::answerNextBox(QStringLiteral("Yes"));
    m_page->deleteButton()->click();
    EXPECT_EQ(m_page->schemeBox()->count(), 0);
    EXPECT_EQ(m_page->wallScene()->decoderCount(), 0);
    EXPECT_FALSE(m_page->deleteButton()->isVisibleTo(m_page.get()));
    EXPECT_TRUE(m_page->newButton()->isVisibleTo(m_page.get()));
}

// The proposed name is selected when its field takes the focus, so typing replaces it.
TEST_F(DecoderPageTest, TypedSchemeNameReplacesTheProposedOne)
{
    startModels();
    openPage();
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QLineEdit* name = dialog->textEdit();
        EXPECT_EQ(name->text(), QStringLiteral("New Scheme 1"));
        // The selection comes with the focus, which may arrive after the dialog has opened. Keys
        // typed before that would be added to the proposed name instead of replacing it.
        EXPECT_TRUE(waitForGui([name] { return name->selectedText() == name->text(); }));
        QTest::keyClicks(name, QStringLiteral("Lobby"));
        // Return accepts the dialog, so this test does without its OK button.
        QTest::keyClick(name, Qt::Key_Return);
    });
    m_page->newButton()->click();
    EXPECT_EQ(m_page->schemeBox()->currentText(), QStringLiteral("Lobby"));
}

// Delete asks first: No keeps the scheme on the wall and in its file, Yes removes it from both.
TEST_F(DecoderPageTest, DeleteAsksBeforeTheSchemeGoes)
{
    startModels();
    openPage();
    nameNextScheme(QStringLiteral("Lobby"));
    m_page->newButton()->click();
    dropOn(m_page->wallScene(), QPointF(40, 40), treeRow(7, QStringLiteral("D7"), kDecoder).get());
    m_page->saveButton()->click();
    ASSERT_TRUE(m_page->deleteButton()->isVisibleTo(m_page.get()));
    // No has to come first because both passes use the same scheme and Yes removes it.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QString asked;
        WidgetTestKit::answerNextBox(QLatin1String(yes ? "Yes" : "No"), &asked);
        m_page->deleteButton()->click();
        EXPECT_EQ(asked, QStringLiteral("Delete the scheme \"Lobby\"?"));
        EXPECT_EQ(m_page->schemeBox()->count(), yes ? 0 : 1);
        EXPECT_EQ(m_page->wallScene()->decoderCount(), yes ? 0 : 1);
        // The file is read without another save, so it is the deletion itself that updates it.
        EXPECT_EQ(savedSchemes().contains("name=\"Lobby\""), !yes);
    }
}

// A user without any scheme yet: the first New opens the new scheme's empty wall for editing.
TEST_F(DecoderPageTest, FirstSchemeOfAUserOpensForEditingAndIsSaved)
{
    startModels();
    openPage();
    // Opening the page alone does not create a scheme file.
    EXPECT_FALSE(QFile::exists(schemeFile()));
    EXPECT_TRUE(m_page->newButton()->isVisibleTo(m_page.get()));
    for (QToolButton* hidden : {m_page->modifyButton(), m_page->deleteButton(), m_page->saveButton()})
        EXPECT_FALSE(hidden->isVisibleTo(m_page.get()));

    // The answer is queued first because the click below does not return until the dialog is
    // closed.
    nameNextScheme(QStringLiteral("Lobby"));
    m_page->newButton()->click();
    EXPECT_EQ(m_page->schemeBox()->currentText(), QStringLiteral("Lobby"));
    EXPECT_TRUE(m_page->wallScene()->isEditable());
    EXPECT_TRUE(m_page->saveButton()->isVisibleTo(m_page.get()));
    EXPECT_FALSE(m_page->newButton()->isVisibleTo(m_page.get()));
    dropOn(m_page->wallScene(), QPointF(40, 40), treeRow(7, QStringLiteral("D7"), kDecoder).get());
    EXPECT_EQ(m_page->wallScene()->decoderCount(), 1);
    m_page->saveButton()->click();
    EXPECT_FALSE(m_page->wallScene()->isEditable());

    EXPECT_TRUE(savedSchemes().contains("name=\"Lobby\" used=\"1\">\n        <WND devID=\"7\" name=\"D7\" "
                                        "left=\"40\" top=\"40\" right=\"139\" bottom=\"119\" />"));
}

// New while an earlier new scheme is unsaved asks once whether to save that one; either answer opens the
// second new scheme for editing, and only OK writes the earlier one before the second is saved.
TEST_F(DecoderPageTest, NewWhileANewSchemeIsUnsavedAsksOnceAndOpensTheSecondForEditing)
{
    // Lobby is expected with used 0 because Hall is the selected scheme by the time this text is
    // looked for.
    const QByteArray lobby = "name=\"Lobby\" used=\"0\">\n        <WND devID=\"7\" ";
    startModels();
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "OK" : "Cancel");
        // Each pass starts without a file, so Lobby from the first pass cannot satisfy the checks
        // of the second.
        QFile::remove(schemeFile());
        openPage();
        nameNextScheme(QStringLiteral("Lobby"));
        m_page->newButton()->click();
        dropOn(m_page->wallScene(), QPointF(40, 40), treeRow(7, QStringLiteral("D7"), kDecoder).get());

        int asked = 0;
        // Two modal windows follow each other: the name dialog and then the question about the
        // unsaved scheme. The answer to the second is queued from inside the first, which keeps
        // the two apart.
        nameNextScheme(QStringLiteral("Hall"), [&asked, save] {
            answerNextModal([&asked, save](QWidget* box) {
                ++asked;
                auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->text(), QStringLiteral("The current scheme has not been saved. Save it?"));
                // Returns as soon as the matching button is clicked, so the failure after the loop
                // is reached only when no button carries that text.
                for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                    if (button->text() == QLatin1String(save ? "OK" : "Cancel"))
                        return button->click();
                ADD_FAILURE() << "no answer button";
            });
        });
        // New is hidden while a scheme is edited; the slot is what other callers reach.
        m_page->onNewScheme();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(m_page->schemeBox()->currentText(), QStringLiteral("Hall"));
        EXPECT_EQ(m_page->wallScene()->decoderCount(), 0);
        EXPECT_TRUE(m_page->wallScene()->isEditable());
        EXPECT_TRUE(m_page->saveButton()->isVisibleTo(m_page.get()));
        for (QToolButton* hidden : {m_page->newButton(), m_page->modifyButton(), m_page->deleteButton()})
            EXPECT_FALSE(hidden->isVisibleTo(m_page.get()));
        // After OK, Lobby is already in the file at this point; after Cancel it is not. Hall is
        // still unsaved in both cases.
        EXPECT_EQ(savedSchemes().contains("name=\"Lobby\""), save);
        EXPECT_FALSE(savedSchemes().contains("name=\"Hall\""));

        m_page->saveButton()->click();
        EXPECT_FALSE(m_page->wallScene()->isEditable());
        // Cancel only puts off writing Lobby. It stays in memory together with its decoder, and
        // the save of Hall writes it too.
        EXPECT_TRUE(savedSchemes().contains(lobby));
        // Hall has no decoders, so its element closes itself.
        EXPECT_TRUE(savedSchemes().contains("name=\"Hall\" used=\"1\" />"));
    }
}

// A camera dropped on a digital channel's cell becomes that channel's one remote source on the decoder.
TEST_F(DecoderPageTest, CameraDroppedOnADecoderCellWritesOneRemoteSource)
{
    startDevices(2, decoderFirst(2));
    startModels();
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int decoder = addSimDevice(0, QStringLiteral("Decoder"));
    const int camera = addSimDevice(1, QStringLiteral("Camera"));
    ASSERT_GT(decoder, 0);
    ASSERT_GT(camera, 0);
    ASSERT_TRUE(logIn(decoder));
    ASSERT_TRUE(logIn(camera));

    openPage();
    m_page->onShowDecoderDisplay(decoder);
    CDecoderDisplayBox* box = m_page->displayBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // Two analog plus two digital channels. The analog ones come first, so cells 2 and 3 stand for
    // digital channels 0 and 1.
    ASSERT_EQ(box->cellCount(), 4);
    const QStringList texts = {QStringLiteral("Analog Channel"), QStringLiteral("Analog Channel"),
                               QStringLiteral("Disabled"), QStringLiteral("Disabled")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(box->cellText(i), texts[i]) << i;
    // A copy of the stored configuration, compared after the refused attempts to show that none of
    // them wrote anything.
    const std::optional<std::vector<uint8_t>> before = m_sim->Config(0, devsim::cfg::kDigChannel, -1);

    Olvar_DeviceInfo cam;
    ASSERT_EQ(logic->getDeviceInfo(camera, &cam), 1);
    const auto cameraRow = treeRow(camera, QStringLiteral("Camera"), kCamera, 3);
    auto dropOnCell = [&](int index) {
        // The cell is reached through its window handle, because the drop goes to the frame widget
        // that belongs to it.
        void* cell = box->videoWnd()->GetHWND(index);
        QWidget* surface = box->videoWnd()->GetVideoWidget(cell)->GetWndFrame();
        // As a drag arrives: entering makes the cell the drop's target.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, cameraRow.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, cameraRow.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    // One attempt that has to fail with a toast. The source is a device id and the channel counts
    // from 0.
    struct Refusal
    {
        int cell;
        long source;
        int channel;
        QString message;
    };
    // The first case targets an analog cell. The second asks for the channel right after the
    // camera's analog ones: with n of them, 0 to n - 1 are analog and n is not. The third names a
    // device that is not logged in.
    for (const Refusal& r :
         {Refusal{0, camera, 0, QStringLiteral("This channel is an analog channel.")},
          Refusal{2, camera, cam.analogChanNum, QStringLiteral("A digital channel cannot be set here.")},
          Refusal{2, 999, 0, QStringLiteral("The device is not online.")}}) {
        clearToast();
        // Calls the slot directly, because a dropped row carries a device but cannot name these
        // channel numbers.
        box->onSetDigiChlCfg(box->videoWnd()->GetHWND(r.cell), r.source, r.channel);
        EXPECT_EQ(toast(), r.message) << r.cell;
    }
    EXPECT_EQ(m_sim->Config(0, devsim::cfg::kDigChannel, -1), before);

    clearToast();
    // Cell 3 minus the two analog cells gives digital channel 1, the entry read from the record
    // below.
    dropOnCell(3);
    EXPECT_EQ(toast(), QString());
    const QString address = QString::fromLatin1(cam.IP);
    // The cell counts the camera's channels from 1, while the record stores the same channel as 0.
    EXPECT_EQ(box->cellText(3), address + QStringLiteral(":1"));
    const std::optional<std::vector<uint8_t>> stored = m_sim->Config(0, devsim::cfg::kDigChannel, -1);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), sizeof(tagOlvar_DigitalChannelConfig));
    auto config = std::make_unique<tagOlvar_DigitalChannelConfig>();
    std::memcpy(config.get(), stored->data(), sizeof *config);
    const tagOlvar_NetDigitChnConfig& entry = config->stDecordCfgs.DigitChnConf[1];
    EXPECT_EQ(entry.Enable, 1);
    // Counts from 1 as well: the value 1 means the source at index 0.
    EXPECT_EQ(entry.SingleConnId, 1u);
    EXPECT_STREQ(entry.NetDecorderConf[0].ConfName, "Auto");
    EXPECT_EQ(QString::fromLatin1(entry.NetDecorderConf[0].Address), address);
    EXPECT_EQ(entry.NetDecorderConf[0].Port, cam.port);
    EXPECT_EQ(entry.NetDecorderConf[0].Channel, 0);
    EXPECT_EQ(entry.NetDecorderConf[0].DevType, 0);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(entry.NetDecorderConf[i].Address[0], '\0') << i;
    EXPECT_EQ(config->stDecordCfgs.DigitChnConf[0].Enable, 0);

    // Read back from the decoder, the cell keeps its source.
    box->hide();
    // Opening the box again fills the cells anew, so the text has to come from what was stored.
    m_page->onShowDecoderDisplay(decoder);
    EXPECT_EQ(box->cellText(3), address + QStringLiteral(":1"));
}

// A digital channel edited in its panel goes back to the decoder with the one source entered there, and
// the other channels as the decoder has them.
TEST_F(DecoderPageTest, DigitalChannelPanelWritesTheEditedChannelBack)
{
    const int decoder = startDecoder(2);
    openPage();
    m_page->onShowDigiChlCfg(decoder);
    CDigiChannelCfgPanel* panel = m_page->digitalChannelPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->channelBox()->count(), 2);
    EXPECT_FALSE(panel->enableBox()->isChecked());
    EXPECT_FALSE(panel->insertButton()->isEnabled());
    EXPECT_EQ(panel->sourceList()->topLevelItemCount(), 0);

    panel->channelBox()->setCurrentIndex(1);
    // Insert becomes available only once the channel is enabled.
    panel->enableBox()->click();
    ASSERT_TRUE(panel->insertButton()->isEnabled());
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CRemoteChannelCfgPanel*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->nameEdit()->setText(QStringLiteral("Gate"));
        dialog->portEdit()->setText(QStringLiteral("8000"));
        clearToast();
        // The first OK is refused for want of an address. The dialog stays open with its other
        // fields, so the same dialog can be completed and accepted.
        dialog->okButton()->click();
        EXPECT_EQ(toast(), QStringLiteral("Please input the IP address."));
        ASSERT_TRUE(dialog->isVisible());
        dialog->ipEdit()->setText(QStringLiteral("10.1.2.3"));
        dialog->channelEdit()->setText(QStringLiteral("3"));
        dialog->userEdit()->setText(QStringLiteral("viewer"));
        dialog->passwordEdit()->setText(QStringLiteral("pw"));
        dialog->deviceTypeBox()->setCurrentIndex(1);
        dialog->okButton()->click();
    });
    panel->insertButton()->click();
    ASSERT_EQ(panel->sourceList()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = panel->sourceList()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("1"));
    EXPECT_EQ(row->text(1), QStringLiteral("Gate"));
    // The list shows the channel as typed, counted from 1.
    EXPECT_EQ(row->text(2), QStringLiteral("10.1.2.3:3"));

    clearToast();
    panel->saveButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("Saved"));
    const auto record = storedRecord(0);
    const tagOlvar_NetDigitChnConfig& edited = record->stDecordCfgs.DigitChnConf[1];
    EXPECT_EQ(edited.Enable, 1);
    EXPECT_EQ(edited.ConnType, 0);
    // Connection 1 is the source at index 0, the row just added.
    EXPECT_EQ(edited.SingleConnId, 1u);
    const tagOlvar_NetDecorderConfigV3& source = edited.NetDecorderConf[0];
    EXPECT_STREQ(source.ConfName, "Gate");
    EXPECT_STREQ(source.Address, "10.1.2.3");
    EXPECT_STREQ(source.UserName, "viewer");
    EXPECT_STREQ(source.PassWord, "pw");
    EXPECT_EQ(source.Port, 8000);
    // Channel 3 in the dialog is stored as 2.
    EXPECT_EQ(source.Channel, 2);
    EXPECT_EQ(source.DevType, 1);
    for (int i = 1; i < DigitalChannelRecord::kRemoteSources; ++i)
        EXPECT_EQ(edited.NetDecorderConf[i].Address[0], '\0') << i;
    EXPECT_EQ(record->stDecordCfgs.DigitChnConf[0].Enable, 0);

    // The page hides the panel with itself and brings it back; the output box stays hidden.
    m_page->onShowDecoderDisplay(decoder);
    // The output box was asked for just before, so its absence after the page returns is the
    // page's doing, while the panel is brought back.
    m_page->hide();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(m_page->displayBox()->isVisible());
    m_page->show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(m_page->displayBox()->isVisible());
}

// Channel and source numbers come from the decoder: those beyond the record's entries index nothing.
TEST_F(DecoderPageTest, DecoderNumbersBeyondTheRecordAreRefused)
{
    // More digital channels than the record has entries for, so the count reported by the device
    // must not be used as an index.
    const int decoder = startDecoder(70);
    auto record = storedRecord(0);
    tagOlvar_NetDigitChnConfig& first = record->stDecordCfgs.DigitChnConf[0];
    first.Enable = 1;
    // Far above the number of sources. The one source with an address sits at index 5, so neither
    // the connection number nor the first slot leads to it.
    first.SingleConnId = 1000;
    std::strcpy(first.NetDecorderConf[5].Address, "10.9.9.9");
    first.NetDecorderConf[5].Channel = std::numeric_limits<int32_t>::max();
    // Written past the page, so that the page meets these values as it would coming from the
    // device.
    ASSERT_GE(DigitalChannelRecord::write(decoder, 0, record.get()), 0);

    openPage();
    m_page->onShowDecoderDisplay(decoder);
    // Cell 2 is the first digital channel. Its connection number matches no source, so the channel
    // counts as not configured although it is enabled.
    EXPECT_EQ(m_page->displayBox()->cellText(2), QStringLiteral("Not Configured"));
    m_page->onShowDigiChlCfg(decoder);
    CDigiChannelCfgPanel* panel = m_page->digitalChannelPanel();
    ASSERT_TRUE(panel->isVisible());
    // The selection is limited to the channels the record can hold, not to the 70 reported.
    EXPECT_EQ(panel->channelBox()->count(), DigitalChannelRecord::kChannels);
    ASSERT_EQ(panel->sourceList()->topLevelItemCount(), 1);
    // The stored channel is the largest 32-bit signed number. Adding 1 for display gives
    // 2147483648, which needs a wider type, as the sum would overflow in 32 bits.
    EXPECT_EQ(panel->sourceList()->topLevelItem(0)->text(2), QStringLiteral("10.9.9.9:2147483648"));
    // The first index past the last channel: it clears the list and turns saving off, so nothing
    // can be written for it.
    panel->onCurrentChannelChanged(DigitalChannelRecord::kChannels);
    EXPECT_EQ(panel->sourceList()->topLevelItemCount(), 0);
    EXPECT_FALSE(panel->saveButton()->isEnabled());

    // Saved, the single connection names the one source the channel has.
    panel->onCurrentChannelChanged(0);
    // Channel 0 has to be selected again first, because the index before it had turned saving off.
    panel->saveButton()->click();
    // The source keeps its place at index 5, so its number counted from 1 is 6, which replaces the
    // unusable 1000.
    EXPECT_EQ(storedRecord(0)->stDecordCfgs.DigitChnConf[0].SingleConnId, 6u);
}

} // namespace
