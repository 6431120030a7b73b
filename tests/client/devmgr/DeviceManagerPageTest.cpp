/*
 * Drives the device manager page against a running engine and simulated devices, from the search
 * for devices to adding, renaming and removing them. Searched devices land in one item model and
 * added devices in another; the tests tick or edit items there, press the page's buttons by
 * caption and read the outcome back from the models, the toast or the engine. Models and engine
 * exist apart from the page, so devices can be added before a page is built as well as after.
 * Helpers that answer a dialog are armed before the click that opens it.
 */
#include "DevmgrTestKit.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "devmgr/CDeviceEditDlg.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "ini/CMainIni.h"
#include "kit/CEmptyHint.h"
#include "kit/CLoadingTableView.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/DeviceFields.h"
#include "kit/FunctionWidget.h"

#include "CIniSettings.h"
#include "CWireSocket.h"
#include "FixedText.h"
#include "OlvarRemoteConfigDefine.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

// Adds shortcuts to the two item models the page shows. They come from the model manager and not
// from the page, so a test can prepare or read rows without a page.
class DeviceManagerPage : public DevmgrTest
{
protected:
    QStandardItemModel* found() { return model(ModelType_DeviceListSearched); }
    QStandardItemModel* added() { return model(ModelType_DeviceListAdded); }

    // Scans column 0, whose items carry the address under MyDataRoleIP. The order in which devices
    // answer a search is not fixed, so tests look a row up by address; -1 means no such row and
    // has to be ruled out before the result is used as an index.
    int foundRow(const QString& address)
    {
        for (int r = 0; r < found()->rowCount(); ++r)
            if (found()->item(r, 0)->data(MyDataRoleIP).toString() == address)
                return r;
        return -1;
    }
    // Asks the engine and not the model, so a rename can be checked where it is stored, apart from
    // what the table displays. A result of zero or less from getDeviceInfo means the device is not
    // known and gives an empty name.
    QString storedName(int device)
    {
        Olvar_DeviceInfo info;
        return CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0 ? ReadFixedText(info.name)
                                                                          : QString();
    }
    // Opens the name editor of the row, types the name and ends the edit with the key.
    void rename(CDeviceManagerWidget& page, int row, const QString& name, Qt::Key key = Qt::Key_Return)
    {
        CLoadingTableView* table = page.addedTable();
        // Column 1 holds the device name; the data roles with id, address and serial sit on the
        // item in column 0.
        const QModelIndex cell = added()->index(row, 1);
        table->setCurrentIndex(cell);
        table->edit(cell);
        // While a cell is being edited, indexWidget returns its editor, so a null here means that
        // no edit was opened. The assertion leaves this helper and not the calling test, which
        // goes on with its own checks.
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->placeholderText(), QString::number(row));
        editor->setText(name);
        QTest::keyClick(editor, key);
        // The delegate ends an edit on Return from the event loop.
        ASSERT_TRUE(waitForGui([&] { return table->indexWidget(cell) == nullptr; }));
    }
};

// Asks the page manager for both pages by their widget type, as the program would, and checks the
// concrete class or the object name of what comes back.
TEST_F(DeviceManagerPage, IsThePagesManagersDeviceManagerAndBatchUpgradePage)
{
    QWidget* page = CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceManager);
    ASSERT_NE(qobject_cast<CDeviceManagerWidget*>(page), nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("MainWidget_CDeviceManagerWidget"));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Device Manage"));
    QWidget* upgrade = CFuncWidgetManager::Instance()->getFuncWidget(Widget_BatchUpgrade);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->objectName(), QStringLiteral("MainWidget_CBatchUpgradeWidget"));
    // The test deletes both pages itself, before the fixture's TearDown takes down the page
    // manager and the engine.
    delete page;
    delete upgrade;
}

// One click on Add handles two ticked rows with different outcomes: the name "taken" is refused
// and "porch" is accepted. A refusal must not stop the other row, nor drop the refused device from
// the found list.
TEST_F(DeviceManagerPage, AddsTheTickedFoundDevicesAndKeepsTheOneTheEngineRefused)
{
    startDevices(3);
    // The third simulated device is added first, under the name that is to clash later. The search
    // leaves out devices already added, so two of the three remain to be found.
    ASSERT_GT(addSimDevice(2, QStringLiteral("taken")), 0);
    CDeviceManagerWidget page(nullptr);
    // Nothing is ticked yet, so the click ends in a toast that asks for a selection.
    page.button(QStringLiteral("Add"))->click();
    EXPECT_EQ(toast(), QStringLiteral("Please select one item on the left"));

    ASSERT_TRUE(search(SearchDeviceType_IPV4));
    ASSERT_EQ(found()->rowCount(), 2);
    // Rows are resolved by address before the names are edited, since either device may have
    // answered first.
    const int first = foundRow(QStringLiteral("127.0.0.2")), second = foundRow(QStringLiteral("127.0.0.3"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Add takes the device's name from the text of column 1, so editing the item stands in for an
    // operator typing a name in the found list.
    found()->item(first, 1)->setText(QStringLiteral("taken"));
    found()->item(second, 1)->setText(QStringLiteral("porch"));
    found()->item(first, 0)->setCheckState(Qt::Checked);
    found()->item(second, 0)->setCheckState(Qt::Checked);
    page.button(QStringLiteral("Add"))->click();

    EXPECT_EQ(toast(), CGlobalLogic::parseError(OLVAR_CLIENT_ERROR_NAME_USED));
    // The accepted device leaves the found list, and the refused one stays there, still ticked,
    // ready for another try under a new name.
    ASSERT_EQ(found()->rowCount(), 1);
    EXPECT_EQ(found()->item(0, 0)->data(MyDataRoleIP).toString(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(found()->item(0, 0)->checkState(), Qt::Checked);
    ASSERT_EQ(added()->rowCount(), 2);
    // Row 0 is the device added at the start, so the new one is row 1. Its engine id is kept under
    // NIDRole and is also the key of its tool buttons in the two button groups.
    const int id = added()->item(1, 0)->data(NIDRole).toInt();
    Olvar_DeviceInfo info;
    ASSERT_GT(CGlobalLogic::Instance()->getDeviceInfo(id, &info), 0);
    EXPECT_STREQ(info.name, "porch");
    // The new row has its operation cell with both tools of a device found on the LAN.
    ASSERT_TRUE(waitForGui([&] { return page.addedTable()->indexWidget(added()->index(1, 6)) != nullptr; }));
    EXPECT_NE(page.editButtons()->button(id), nullptr);
    EXPECT_NE(page.modifyIPButtons()->button(id), nullptr);
    // Rows that arrive later line up in the frozen first column.
    for (CLoadingTableView* table : {page.searchedTable(), page.addedTable()}) {
        ASSERT_GT(table->model()->rowCount(), 0);
        // The frozen first column is a view of its own, so its row heights have to follow the main
        // table. The last row is compared because it is the one that came in latest.
        const int last = table->model()->rowCount() - 1;
        EXPECT_EQ(table->frozenView()->rowHeight(last), table->rowHeight(last));
    }
}

// Cameras of one model announce one name; the second is added under that name and its serial.
TEST_F(DeviceManagerPage, TwoCamerasOfOneModelAreBothAddedTheSecondToldByItsSerial)
{
    // Both simulated cameras announce the name "IPC", which sets up a name clash without any
    // renaming by the test.
    startDevices(2, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_Onvif;
        c.name = "IPC";
    });
    CDeviceManagerWidget page(nullptr);
    ASSERT_TRUE(search(SearchDeviceType_IPV4));
    ASSERT_EQ(found()->rowCount(), 2);
    QStringList serials;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(found()->item(r, 1)->text(), QStringLiteral("IPC"));
        // Serials are collected in row order, because a row leaves the found list once its device
        // is added and could not be asked afterwards.
        serials << found()->item(r, 0)->data(MyDataRoleSN).toString();
        found()->item(r, 0)->setCheckState(Qt::Checked);
    }
    page.button(QStringLiteral("Add"))->click();

    // An empty found list means that neither camera was refused; the toast is printed on failure
    // because it holds the reason.
    EXPECT_EQ(found()->rowCount(), 0) << toast().toStdString();
    ASSERT_EQ(added()->rowCount(), 2);
    EXPECT_EQ(added()->item(0, 1)->text(), QStringLiteral("IPC"));
    // With an empty serial the name expected below would shrink to "IPC " and prove nothing about
    // telling the cameras apart.
    ASSERT_FALSE(serials[1].isEmpty());
    // The first camera keeps the plain name and the second gets a space and its serial: a serial
    // of A12 would give "IPC A12".
    EXPECT_EQ(added()->item(1, 1)->text(), QStringLiteral("IPC ") + serials[1]);
}

// The page's room in the program's window on a 1280x720 screen.
const QSize kPageAt1280x720(1070, 630);

TEST_F(DeviceManagerPage, TitlesGroupsAndStatusesAreWholeAt1280x720)
{
    // Two connected devices give the group and status columns real text to measure, at the size
    // the page has on a small screen.
    startDevices(2);
    ASSERT_GT(addSimDevice(0, QStringLiteral("Entrance")), 0);
    ASSERT_GT(addSimDevice(1, QStringLiteral("Yard")), 0);
    // The skin goes on before the page is built, so that widths and font metrics are measured with
    // the style in force.
    CStyleManager::applySkin();
    CDeviceManagerWidget page(nullptr);
    page.resize(kPageAt1280x720);
    page.show();
    // The status in column 5 is filled in after the row appears, so both rows must have one before
    // the widths mean anything.
    ASSERT_TRUE(waitForGui([&] {
        return added()->rowCount() == 2 && !added()->item(0, 5)->text().isEmpty() &&
               !added()->item(1, 5)->text().isEmpty();
    }));
    for (CLoadingTableView* table : {page.searchedTable(), page.addedTable()}) {
        QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            // The size hint of a section is the width its title needs; a narrower section would
            // cut the title off.
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
        }
    }
    CLoadingTableView* table = page.addedTable();
    for (int row = 0; row < 2; ++row) {
        for (int column : {4, 5}) {
            const QString text = added()->item(row, column)->text();
            // Columns may be widened after their text has changed, so the width is waited for and
            // not read once. The text is copied first and stays fixed during the wait.
            ASSERT_TRUE(waitForGui([&] {
                return table->columnWidth(column) >= table->fontMetrics().horizontalAdvance(text);
            })) << text.toStdString();
        }
    }
}

TEST_F(DeviceManagerPage, ASearchThatFindsNothingSaysSoInTheEmptyList)
{
    // No simulated device is running yet, so the first search has nothing to find.
    CDeviceManagerWidget page(nullptr);
    page.resize(kPageAt1280x720);
    page.show();
    // A child widget counts as visible only when its window is shown, so the checks on the hint
    // need the page exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* hint = page.searchedTable()->findChild<CEmptyHint*>();
    ASSERT_NE(hint, nullptr);
    // Before any search the empty list says how to fill it, wide enough to be read.
    EXPECT_TRUE(hint->isVisible());
    EXPECT_GT(hint->width(), page.searchedTable()->viewport()->width() / 2);
    EXPECT_EQ(hint->text(),
              QStringLiteral("Press \"IPv4 Search\" to find the devices on the local network, or add a "
                             "device by its address with \"Manual Add\"."));
    // The same hint widget stays in place and changes its text once a search has ended without a
    // result.
    ASSERT_TRUE(search(SearchDeviceType_IPV4));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(),
              QStringLiteral("The search found no device that is not added yet. Search again, or add a "
                             "device by its address with \"Manual Add\"."));
    // A page first opened after the search ended says it as well.
    {
        CDeviceManagerWidget later(nullptr);
        later.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
        EXPECT_TRUE(later.searchedTable()->findChild<CEmptyHint*>()->isVisible());
    }
    // A search that finds a device takes the word away.
    startDevices(1);
    // The device was started after the empty search, so it takes another search to bring it into
    // the list.
    ASSERT_TRUE(search(SearchDeviceType_IPV4));
    EXPECT_TRUE(waitForGui([&] { return model(ModelType_DeviceListSearched)->rowCount() == 1; }));
    // The hint depends on the list being empty: with one row in the model it is hidden again.
    EXPECT_FALSE(hint->isVisible());
}

// On a fresh data root the list of added devices says what to do; a device added takes the word away
// and its removal brings it back.
TEST_F(DeviceManagerPage, TheEmptyListOfAddedDevicesSaysHowToAddOne)
{
    // The simulated device is started but not added, so the list of added devices begins empty.
    startDevices(1);
    CDeviceManagerWidget page(nullptr);
    page.resize(kPageAt1280x720);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* hint = page.addedTable()->findChild<CEmptyHint*>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Wide enough to be read: across the rows right of the frozen column.
    EXPECT_GT(hint->width(), page.addedTable()->viewport()->width() / 2);
    EXPECT_EQ(hint->text(),
              QStringLiteral("No device is added yet. Tick the devices the search found and press "
                             "\"Add\", or add a device by its address with \"Manual Add\"."));
    const int id = addSimDevice(0, QStringLiteral("yard"));
    ASSERT_GT(id, 0);
    // The device is added through the engine and not through the page, so its row is waited for
    // before the hint is checked.
    EXPECT_TRUE(waitForGui([&] { return added()->rowCount() == 1; }));
    EXPECT_FALSE(hint->isVisible());
    added()->item(0, 0)->setCheckState(Qt::Checked);
    // Remove opens a question box inside the click, and click returns only after the box is
    // closed. The answer therefore has to be prepared first.
    WidgetTestKit::answerNextBox(QStringLiteral("Yes"));
    page.button(QStringLiteral("Remove"))->click();
    EXPECT_EQ(added()->rowCount(), 0);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(DeviceManagerPage, ADeviceThatDoesNotAnswerSaysSoWithTheAddressTried)
{
    // Nothing listens on port 1 of the loopback address.
    const int dev = CGlobalLogic::Instance()->addDevice(
        0, DeviceLoginType_Addr, QStringLiteral("127.0.0.1"), 1, QString(), QStringLiteral("admin"),
        QStringLiteral("admin"), QStringLiteral("gone"), DeviceVendor_Olv);
    ASSERT_GT(dev, 0);
    // The row may not exist yet and the login attempt takes time to fail, so both are polled
    // together; the test on row keeps item from being read at -1.
    ASSERT_TRUE(waitForGui([&] {
        const int row = rowOf(ModelType_DeviceListAdded, dev);
        return row >= 0 && added()->item(row, 5)->text() == QStringLiteral("No answer");
    }));
    // The row is looked up again because the one found inside the wait is local to the lambda.
    const int row = rowOf(ModelType_DeviceListAdded, dev);
    EXPECT_EQ(added()->item(row, 5)->toolTip(),
              QStringLiteral(
                  "No answer from 127.0.0.1:1: check the address and the port, and that the device is on"));
}

// An ONVIF camera added by hand says in its status why it is not connected, whole at 1280x720.
TEST_F(DeviceManagerPage, AnOnvifCameraThatIsRefusedSaysWhyInItsStatus)
{
    startDevices(1, [](int, DevsimDeviceConfig& c) { c.vendorType = DeviceVendor_Onvif; });
    // Listening on port 0 lets the system pick a free port and report it in closedPort. Closing
    // the socket at once leaves a port number on which a connection is refused.
    uint16_t closedPort = 0;
    int probe = CWireSocket::ListenTcp("127.0.0.1", 0, closedPort);
    CWireSocket::Close(probe);
    // Two ways to fail: the first case reaches a real simulated camera with a wrong password, the
    // second reaches a port where nothing listens. Each needs its own status text.
    const struct Case
    {
        const char* name;
        QString address;
        int port;
        const char* password;
        const char* status;
    } cases[] = {
        {"gate", QString::fromStdString(m_sim->DeviceAddress(0)), m_sim->DevicePort(0), "wrong",
         "Wrong user name or password"},
        {"porch", QStringLiteral("127.0.0.1"), closedPort, "admin", "Connection refused"},
    };
    CStyleManager::applySkin();
    CDeviceManagerWidget page(nullptr);
    page.resize(kPageAt1280x720);
    page.show();
    for (const Case& c : cases) {
        // The dialog is modal and keeps the click on Manual Add from returning, so the lambda that
        // fills it in is registered beforehand and runs while the dialog is open.
        WidgetTestKit::answerNextModal([&](QWidget* modal) {
            auto* dlg = qobject_cast<CDeviceEditDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            QComboBox* vendors = dlg->combo(QStringLiteral("comboBoxVendor"));
            // The entry is found by its vendor value stored as item data, so the test does not
            // depend on the order or wording of the list.
            vendors->setCurrentIndex(vendors->findData(int(DeviceVendor_Onvif)));
            const std::pair<const char*, QString> typed[] = {{"DeviceName", QString::fromLatin1(c.name)},
                                                             {"IPorDomain", c.address},
                                                             {"Port", QString::number(c.port)},
                                                             {"Password", QString::fromLatin1(c.password)}};
            for (const auto& [field, text] : typed) {
                QLineEdit* edit = dlg->field(QString::fromLatin1(field));
                // Fields may come with a default text. Selecting and deleting it first keeps the
                // typed text from being appended, and key events take the same path as an
                // operator's typing.
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, text);
            }
            dlg->onAccept();
        });
        page.button(QStringLiteral("Manual Add"))->click();
    }
    // A camera that cannot be logged in to is still added; the failure shows in its status and
    // does not undo the add.
    ASSERT_EQ(added()->rowCount(), 2);
    CLoadingTableView* table = page.addedTable();
    for (int row = 0; row < 2; ++row) {
        // Cases were added in turn to an empty list, so row 0 belongs to "gate" and row 1 to
        // "porch".
        const QString status = QString::fromLatin1(cases[row].status);
        EXPECT_TRUE(waitForGui([&] { return added()->item(row, 5)->text() == status; }, 30s))
            << cases[row].name << ": " << added()->item(row, 5)->text().toStdString();
        // The reason must also fit its column, which may be widened only after the text has
        // arrived.
        EXPECT_TRUE(waitForGui([&] {
            return table->columnWidth(5) >= table->fontMetrics().horizontalAdvance(status);
        })) << status.toStdString();
    }
}

// Follows one device through the dialog into the list of added devices and then tries the address
// tool on it.
TEST_F(DeviceManagerPage, ManualAddThroughTheDialogReachesTheAddedList)
{
    startDevices(1);
    CDeviceManagerWidget page(nullptr);
    // Registered before the click, because the modal dialog runs inside it.
    WidgetTestKit::answerNextModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CDeviceEditDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        dlg->field(QStringLiteral("DeviceName"))->setText(QStringLiteral("yard"));
        dlg->field(QStringLiteral("IPorDomain"))->setText(QString::fromStdString(m_sim->DeviceAddress(0)));
        dlg->field(QStringLiteral("Port"))->setText(QString::number(m_sim->DevicePort(0)));
        dlg->field(QStringLiteral("Password"))->setText(QStringLiteral("admin"));
        dlg->onAccept();
    });
    page.button(QStringLiteral("Manual Add"))->click();
    // The dialog has closed by the time click returns, and the row is expected at once, without a
    // wait.
    ASSERT_EQ(added()->rowCount(), 1);
    EXPECT_EQ(added()->item(0, 1)->text(), QStringLiteral("yard"));
    const int id = added()->item(0, 0)->data(NIDRole).toInt();
    // Added by hand: no MAC, so no address change.
    ASSERT_NE(page.modifyIPButtons()->button(id), nullptr);
    // The button is present for this vendor even though the change is refused, so the refusal has
    // to come as a toast when it is pressed.
    page.modifyIPButtons()->button(id)->click();
    EXPECT_EQ(toast(), QStringLiteral("A manually added device cannot have its IP changed"));
}

// Compares the tools of two vendors in one list, then removes both rows through the question box.
TEST_F(DeviceManagerPage, AnOnvifDeviceGetsNoAddressToolAndRemoveTakesTheTickedRows)
{
    startDevices(2);
    // The ONVIF device needs no one at its address: which tools a row gets follows from its vendor
    // and does not wait for a connection.
    const int onvif = CGlobalLogic::Instance()->addDevice(0, DeviceLoginType_Addr, QStringLiteral("10.7.7.7"),
                                                          80, QString(), QStringLiteral("admin"), QString(),
                                                          QStringLiteral("cam"), DeviceVendor_Onvif);
    const int own = addSimDevice(0, QStringLiteral("own"));
    ASSERT_GT(onvif, 0);
    ASSERT_GT(own, 0);
    CDeviceManagerWidget page(nullptr);
    // Buttons are looked up by device id, so a null means that this row has no such tool. Editing
    // is offered for both vendors, the address change just for the second device.
    EXPECT_NE(page.editButtons()->button(onvif), nullptr);
    EXPECT_EQ(page.modifyIPButtons()->button(onvif), nullptr);
    EXPECT_NE(page.modifyIPButtons()->button(own), nullptr);

    // Without a ticked row the click ends in a toast and no question box opens, so no answer is
    // prepared here.
    page.button(QStringLiteral("Remove"))->click();
    EXPECT_EQ(toast(), QStringLiteral("Please select one item on the right"));
    EXPECT_EQ(added()->rowCount(), 2);
    for (int r = 0; r < added()->rowCount(); ++r)
        added()->item(r, 0)->setCheckState(Qt::Checked);
    // Remove asks first; No keeps every ticked device.
    for (const char* answer : {"No", "Yes"}) {
        QString asked;
        // The box's text is copied to asked, which shows that the question was put and that it
        // names the number of ticked rows.
        WidgetTestKit::answerNextBox(QLatin1String(answer), &asked);
        page.button(QStringLiteral("Remove"))->click();
        EXPECT_EQ(asked, QStringLiteral("Remove the 2 ticked devices?"));
        // "No" has to come first in the loop: it leaves 2 rows, still ticked, for the "Yes" that
        // takes the count to 0.
        EXPECT_EQ(added()->rowCount(), QLatin1String(answer) == QLatin1String("No") ? 2 : 0);
    }
    EXPECT_EQ(added()->rowCount(), 0);
    // The buttons must leave their group with the rows, or an id would still lead to the tool of a
    // removed device.
    EXPECT_EQ(page.editButtons()->buttons().size(), 0);
    Olvar_DeviceInfo info;
    // The removal has to reach the engine too; a result of zero or less means the device is no
    // longer known there.
    EXPECT_LE(CGlobalLogic::Instance()->getDeviceInfo(own, &info), 0);
}

// Each name is checked in three places: the toast, the engine's stored name and the cell. A
// refused name must leave the stored one untouched and disappear from the cell again.
TEST_F(DeviceManagerPage, RenamesInTheTableAndPutsTheOldNameBackOnARefusal)
{
    startDevices(2);
    const int a = addSimDevice(0, QStringLiteral("alpha"));
    const int b = addSimDevice(1, QStringLiteral("beta"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    CDeviceManagerWidget page(nullptr);
    page.show();
    const int row = rowOf(ModelType_DeviceListAdded, a);
    // The cases share one device and run in order, so the one that succeeds in changing the name
    // comes last. The length is counted in UTF-8 bytes: 32 times U+00E9 is 32 characters but 2
    // bytes each, 64 in total, and is refused. An unchanged name is no clash with itself and gives
    // no toast.
    const struct
    {
        const char* what;
        QString name;
        QString expectedToast;
        QString expectedName;
    } cases[] = {
        {"forbidden character", QStringLiteral("al|pha"), DeviceFields::forbiddenNameMessage(),
         QStringLiteral("alpha")},
        {"another device's name", QStringLiteral("beta"),
         CGlobalLogic::parseError(OLVAR_CLIENT_ERROR_NAME_USED), QStringLiteral("alpha")},
        {"64 bytes", QString(32, QChar(0xe9)), QStringLiteral("Device name Maximum character limit is 64"),
         QStringLiteral("alpha")},
        {"unchanged", QStringLiteral("alpha"), QString(), QStringLiteral("alpha")},
        {"new name", QStringLiteral("gamma"), QString(), QStringLiteral("gamma")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The toast keeps its last text, so it is emptied first; otherwise a case that expects
        // none would read the message of the case before.
        clearToast();
        rename(page, row, c.name);
        EXPECT_EQ(toast(), c.expectedToast);
        EXPECT_EQ(storedName(a), c.expectedName);
        // After a refusal the cell shows the typed name until the old one is put back, so the text
        // is waited for.
        ASSERT_TRUE(waitForGui([&] { return added()->item(row, 1)->text() == c.expectedName; }));
        // A refusal must also leave the name kept under MyDataRoleName in column 0 as it was.
        if (!c.expectedToast.isEmpty()) {
            EXPECT_EQ(added()->item(row, 0)->data(MyDataRoleName).toString(), c.expectedName);
        }
    }
    // Escape submits the typed name as well.
    rename(page, row, QStringLiteral("delta"), Qt::Key_Escape);
    EXPECT_EQ(storedName(a), QStringLiteral("delta"));
    // The second device was the target of the name clash and must come through the renames
    // unchanged.
    EXPECT_EQ(storedName(b), QStringLiteral("beta"));
}

TEST_F(DeviceManagerPage, TheAutomaticAddressOptionIsKeptPerUser)
{
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    // The settings file is derived from the name of the current user, which is how the option
    // stays apart from that of other users.
    const QString file = CMainIni::userFileOf(ReadFixedText(user.name));
    ASSERT_FALSE(file.isEmpty());
    {
        // The page lives in its own block, so it is destroyed before the file is read and before a
        // second page is built.
        CDeviceManagerWidget page(nullptr);
        EXPECT_FALSE(page.autoModifyIPBox()->isChecked());
        page.autoModifyIPBox()->setChecked(true);
    }
    EXPECT_TRUE(CIniSettings(file).value(QStringLiteral("System/automodifyip")).toBool());
    // A new page has no memory of the first, so a ticked box here can come only from what was
    // stored.
    CDeviceManagerWidget again(nullptr);
    EXPECT_TRUE(again.autoModifyIPBox()->isChecked());
    // Another user's file has no such entry, and the default of false stands for it.
    EXPECT_FALSE(CIniSettings(CMainIni::userFileOf(QStringLiteral("someone")))
                     .value(QStringLiteral("System/automodifyip"), false)
                     .toBool());
}

} // namespace
