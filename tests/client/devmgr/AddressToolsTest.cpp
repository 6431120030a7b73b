/*
 * Tests how a device's network address is changed, from the mask and gateway rules up to the two
 * editors that send the change. The fixture starts simulated devices and searches for them, so the
 * rows of the found list feed both editors. The dialog works on a device that was first added to
 * the engine and is then opened by its serial and MAC, while the table editor works straight on a
 * found row. An outcome is read in more than one place, from the toast, the result signal and the
 * address the simulator itself reports, so a message alone does not count as a change.
 */
#include "DevmgrTestKit.h"

#include "core/CGlobalLogic.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "devmgr/CItemModifyIPDelegate.h"
#include "devmgr/CModifyDeviceIP.h"
#include "devmgr/CModifyIPWidget.h"
#include "kit/CLoadingTableView.h"
#include "kit/CModelManager.h"
#include "kit/DeviceFields.h"

#include "OlvarRemoteConfigDefine.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

class AddressTools : public DevmgrTest
{
protected:
    QStandardItemModel* found() { return model(ModelType_DeviceListSearched); }

    // Devices found by a search; the first `added` of them added from the found list.
    void findDevices(int devices)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so the caller
        // still runs on with whatever the found list holds.
        startDevices(devices);
        ASSERT_TRUE(search(SearchDeviceType_IPV4));
        ASSERT_EQ(found()->rowCount(), devices);
    }
    // Returns the engine's id of the new device, which callers require to be above 0. The row must
    // exist, since its first item is read without a check.
    int addFound(int row)
    {
        const QStandardItem* first = found()->item(row, 0);
        return CGlobalLogic::Instance()->addDevice(
            0, DeviceLoginType_Auto, first->data(MyDataRoleIP).toString(),
            first->data(MyDataRolePort).toInt(), first->data(IDRole).toString(), QStringLiteral("admin"),
            QStringLiteral("admin"), QStringLiteral("dev%1").arg(row),
            first->data(MyDataRoleVendorType).toInt());
    }
    // Typed into the emptied fields, as an operator does.
    void setAddress(CModifyDeviceIP& dlg, const QString& ip, const QString& mask, const QString& gateway)
    {
        const std::pair<const char*, QString> fields[] = {
            {"lineEditIPAddress", ip}, {"lineEditNetMask", mask}, {"lineEditDefaultGateWay", gateway}};
        for (const auto& [name, text] : fields) {
            // If a field dropped one of the keys, the case would run with another address than the
            // one listed, so the shown text is compared before going on.
            QLineEdit* edit = dlg.field(QLatin1String(name));
            WidgetTestKit::retype(edit, text);
            EXPECT_EQ(edit->displayText(), text);
        }
    }
    // Looks up the stored serial and MAC, because setWnd() finds its device by these and not by
    // the id. The result of setWnd() is handed back, and above 0 means that the dialog was filled.
    int openFor(CModifyDeviceIP& dlg, int device)
    {
        Olvar_DeviceInfo info;
        EXPECT_GT(CGlobalLogic::Instance()->getDeviceInfo(device, &info), 0);
        return dlg.setWnd(QString::fromUtf8(info.cloudSn), QString::fromUtf8(info.mac));
    }
};

TEST(AddressChecks, MaskAndGatewayRules)
{
    const struct
    {
        const char* mask;
        bool valid;
    } masks[] = {{"255.255.255.0", true},  {"255.255.255.255", true}, {"255.255.240.0", true},
                 {"128.0.0.0", true},      {"0.0.0.0", false},        {"255.0.255.0", false},
                 {"255.255.255.1", false}, {"0.255.255.255", false}};
    for (const auto& m : masks)
        EXPECT_EQ(DeviceFields::isValidMask(DeviceFields::addressValue(QLatin1String(m.mask))), m.valid)
            << m.mask;
    const auto value = [](const char* text) { return DeviceFields::addressValue(QLatin1String(text)); };
    EXPECT_TRUE(
        DeviceFields::isGatewayInSubnet(value("10.1.2.3"), value("255.255.255.0"), value("10.1.2.254")));
    EXPECT_FALSE(
        DeviceFields::isGatewayInSubnet(value("10.1.2.3"), value("255.255.255.0"), value("10.1.3.1")));
    EXPECT_EQ(value("10.1"), value("10.1.0.0")) << "missing numbers count as 0";
}

TEST(AddressInput, TakesEveryBeginningOfAnAddressAndNothingElse)
{
    // A plain TEST has no fixture to set up the application, and a QLineEdit cannot be created
    // without one.
    WidgetTestKit::ensureApp();
    // Refused keys vanish while the later ones still count. In "1.2.3.4.5" the fourth dot would
    // open a fifth number, so it is dropped and the 5 joins the 4 to make 45.
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"127.0.0.2", "127.0.0.2"},
        {"255.255.255.255", "255.255.255.255"},
        // A number past 255, a fifth number, letters and a second dot are refused key by key.
        {"256", "25"},
        {"1.2.3.4.5", "1.2.3.45"},
        {"10.a.0.1", "10.0.1"},
        {"10..1", "10.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        DeviceFields::setAddressInput(&edit);
        QTest::keyClicks(&edit, QLatin1String(c.typed));
        EXPECT_EQ(edit.displayText(), QLatin1String(c.kept));
    }
}

TEST_F(AddressTools, TheDialogRefusesBadMasksAndGatewaysAndChangesTheDeviceWithItsLogin)
{
    findDevices(1);
    const int id = addFound(0);
    ASSERT_GT(id, 0);
    CModifyDeviceIP dlg(nullptr);
    ASSERT_GT(openFor(dlg, id), 0);
    EXPECT_EQ(dlg.deviceId(), id);
    EXPECT_EQ(dlg.field(QStringLiteral("lineEditIPAddress"))->text(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(dlg.field(QStringLiteral("lineEditName"))->text(), QStringLiteral("admin"));
    dlg.show();

    const struct
    {
        const char* mask;
        const char* gateway;
        const char* expected;
    } refused[] = {{"255.0.255.0", "127.0.0.1", "Could not set the subnet mask"},
                   {"0.0.0.0", "127.0.0.1", "Could not set the subnet mask"},
                   {"255.255.255.0", "127.0.1.1", "Could not set the gateway"}};
    for (const auto& c : refused) {
        setAddress(dlg, QStringLiteral("127.0.0.30"), QLatin1String(c.mask), QLatin1String(c.gateway));
        dlg.button(QStringLiteral("toolButtonModify"))->click();
        EXPECT_EQ(toast(), QLatin1String(c.expected)) << c.mask << " " << c.gateway;
    }

    // Created after the refused cases, so the count starts at 0 here. Each valid click must then
    // bring exactly one answer, the wrong password the first and the right one the second.
    QSignalSpy answers(CGlobalLogic::Instance(), &CGlobalLogic::updateModifyDeviceIPResult);
    setAddress(dlg, QStringLiteral("127.0.0.30"), QStringLiteral("255.255.255.0"),
               QStringLiteral("127.0.0.1"));
    dlg.field(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("wrong"));
    dlg.button(QStringLiteral("toolButtonModify"))->click();
    ASSERT_TRUE(waitForGui([&] { return answers.count() == 1; }, 30s));
    EXPECT_EQ(toast(), QStringLiteral("Could not change the device's IP: wrong user name or password"));
    EXPECT_TRUE(dlg.isVisible());
    // The simulator's own address shows that the failed login left the device as it was.
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.2");

    dlg.field(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("admin"));
    dlg.button(QStringLiteral("toolButtonModify"))->click();
    ASSERT_TRUE(waitForGui([&] { return answers.count() == 2; }, 30s));
    EXPECT_EQ(toast(), QStringLiteral("Device IP changed"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.30");
}

TEST_F(AddressTools, TheDialogForgetsThePasswordAndHearsOnlyItsOwnDevice)
{
    findDevices(2);
    const int first = addFound(0), second = addFound(1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    CModifyDeviceIP dlg(nullptr);
    ASSERT_GT(openFor(dlg, first), 0);
    // Both values differ from what the dialog shows on opening, so finding an empty password and
    // "admin" afterwards proves that they were reset for the second device.
    dlg.field(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("secret"));
    dlg.field(QStringLiteral("lineEditName"))->setText(QStringLiteral("root"));
    ASSERT_GT(openFor(dlg, second), 0);
    EXPECT_TRUE(dlg.field(QStringLiteral("lineEditPassword"))->text().isEmpty());
    EXPECT_EQ(dlg.field(QStringLiteral("lineEditName"))->text(), QStringLiteral("admin"));

    dlg.show();
    clearToast();
    // Both results name the first device while the dialog shows the second, so it has to compare
    // the id before it reacts. The slots run inside emit on this thread, which is why no wait is
    // needed.
    emit CGlobalLogic::Instance()->updateModifyDeviceIPResult(first, 1);
    emit CGlobalLogic::Instance()->updateGetAutoGetAddressInfo(first, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(toast().isEmpty());
    EXPECT_EQ(dlg.field(QStringLiteral("lineEditIPAddress"))->text(), QStringLiteral("127.0.0.3"));
    // The same result value with the dialog's own id closes it, so the silence above came from the
    // id and not from the value.
    emit CGlobalLogic::Instance()->updateModifyDeviceIPResult(second, 1);
    EXPECT_FALSE(dlg.isVisible());

    // A device the last search did not see cannot be changed here.
    CModifyDeviceIP other(nullptr);
    EXPECT_LE(other.setWnd(QStringLiteral("NOPE"), QStringLiteral("00:00:00:00:00:00")), 0);
    EXPECT_EQ(toast(), QStringLiteral("No information is available on the LAN"));
}

TEST_F(AddressTools, TheTableEditorChangesAFoundDeviceWithoutLoginAndUpdatesItsRow)
{
    findDevices(1);
    CDeviceManagerWidget page(nullptr);
    page.resize(1200, 600);
    page.show();
    CLoadingTableView* table = page.searchedTable();
    const QModelIndex cell = found()->index(0, 3);
    table->edit(cell);
    auto* editor = qobject_cast<CModifyIPWidget*>(table->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getIP(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(editor->getPort(), m_sim->DevicePort(0));
    EXPECT_EQ(editor->field(QStringLiteral("lineEditUserName"))->text(), QStringLiteral("admin"));
    const QRect rect = table->visualRect(cell);
    // The editor is wider than the cell and is centred over it: with 80 pixels more than the cell,
    // it starts 40 pixels further left.
    EXPECT_EQ(editor->geometry().left(),
              rect.left() - (CItemModifyIPDelegate::kEditorWidth - rect.width()) / 2);

    QSignalSpy saved(page.addressDelegate(), &CItemModifyIPDelegate::ipSaved);
    editor->field(QStringLiteral("lineEditIP"))->setText(QStringLiteral("127.0.0.31"));
    editor->field(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("wrong"));
    editor->okButton()->click();
    // No wait is needed after the click, because this editor finishes the change before click()
    // returns.
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.2");
    EXPECT_NE(toast(), QStringLiteral("Device IP changed"));

    // Text that is no number reads as port 0. The real port is put back before the next attempt,
    // which could not reach the device otherwise.
    editor->field(QStringLiteral("lineEditPort"))->setText(QStringLiteral("x"));
    EXPECT_EQ(editor->getPort(), 0);
    editor->setPort(m_sim->DevicePort(0));
    editor->field(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("admin"));
    editor->okButton()->click();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(toast(), QStringLiteral("Device IP changed"));
    EXPECT_EQ(m_sim->DeviceAddress(0), "127.0.0.31");
    // The row has to follow in two places, the address kept under its role and the text shown in
    // column 3.
    EXPECT_EQ(found()->item(0, 0)->data(MyDataRoleIP).toString(), QStringLiteral("127.0.0.31"));
    // The name the device gave stays; only a name that was its address follows the address.
    EXPECT_EQ(found()->item(0, 1)->text(), QStringLiteral("dev0"));
    EXPECT_EQ(found()->item(0, 3)->text(), QStringLiteral("127.0.0.31:%1").arg(m_sim->DevicePort(0)));
}

} // namespace
