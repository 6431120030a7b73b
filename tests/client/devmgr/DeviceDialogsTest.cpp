/*
 * Tests the dialog that adds and edits devices and the one that adds groups. Values are put into
 * the named fields and saved by a direct call, a key or a button, and the outcome is read from the
 * toast, from whether the dialog is still open and from the record the engine stored. A refused
 * input has to leave both the stored data and the typed text alone, so that the user can correct
 * it. Several limits count bytes and not characters, which the tables probe with accented letters
 * and the euro sign.
 */
#include "DevmgrTestKit.h"

#include "core/CGlobalLogic.h"
#include "devmgr/CAddGroupDlg.h"
#include "devmgr/CDeviceEditDlg.h"
#include "kit/CModelManager.h"
#include "kit/DeviceFields.h"

#include "FixedText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using WidgetTestKit::waitForGui;

namespace {

class DeviceDialogs : public DevmgrTest
{
protected:
    int addedCount() { return model(ModelType_DeviceListAdded)->rowCount(); }

    // Chooses an entry by its data and not by its position, so the order of the list may change. A
    // value the box does not offer gives index -1 and leaves nothing selected.
    void select(CDeviceEditDlg& dlg, const QString& combo, int value)
    {
        QComboBox* box = dlg.combo(combo);
        box->setCurrentIndex(box->findData(value));
    }

    // Reads the engine's record and not the dialog's fields, so the tests see what was really
    // saved. A failed lookup is recorded, but the caller goes on.
    Olvar_DeviceInfo stored(int id)
    {
        Olvar_DeviceInfo info;
        EXPECT_GT(CGlobalLogic::Instance()->getDeviceInfo(id, &info), 0);
        return info;
    }

    // Relies on new devices being appended to the list. An empty list gives 0, which is no valid
    // id.
    int lastAdded()
    {
        QStandardItemModel* added = model(ModelType_DeviceListAdded);
        return added->rowCount() == 0 ? 0 : added->item(added->rowCount() - 1, 0)->data(NIDRole).toInt();
    }
};

TEST_F(DeviceDialogs, AddModeStartsFromTheDefaultsAndOffersTheEnginesVendors)
{
    // Without setDeviceID() the dialog is in add mode, already filled by its constructor.
    CDeviceEditDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Add Device"));
    EXPECT_EQ(dlg.field(QStringLiteral("Port"))->text(), QStringLiteral("34567"));
    EXPECT_EQ(dlg.field(QStringLiteral("UserName"))->text(), QStringLiteral("admin"));
    EXPECT_TRUE(dlg.field(QStringLiteral("Password"))->text().isEmpty());
    QComboBox* vendors = dlg.combo(QStringLiteral("comboBoxVendor"));
    QList<int> values;
    for (int i = 0; i < vendors->count(); ++i)
        values << vendors->itemData(i).toInt();
    // The comparison covers the order as well as the values, so moving a vendor in the box fails
    // here too.
    EXPECT_EQ(values, (QList<int>{DeviceVendor_Olv, DeviceVendor_HK, DeviceVendor_DH, DeviceVendor_Onvif}));
    QComboBox* types = dlg.combo(QStringLiteral("LoginType"));
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemData(2).toInt(), int(DeviceLoginType_IPV6));
}

TEST_F(DeviceDialogs, AddsByEachLoginTypeAndVendor)
{
    startDevices(1);
    CDeviceEditDlg dlg(nullptr);
    const QString address = QString::fromStdString(m_sim->DeviceAddress(0));
    // A null text stands for the address of the simulated device, which is known only at run time,
    // and a null storedIP leaves the stored address unchecked. An empty storedIP is different: the
    // cloud case demands that no address was stored.
    const struct
    {
        int loginType;
        int vendor;
        const char* name;
        const char* text;
        int port;
        const char* storedIP;
        const char* storedSerial;
    } cases[] = {
        {DeviceLoginType_Addr, DeviceVendor_Olv, "yard", nullptr, m_sim->DevicePort(0), nullptr, ""},
        {DeviceLoginType_CloudSN, DeviceVendor_Olv, "cloud", "00ab12cd34ef", 0, "", "00ab12cd34ef"},
        {DeviceLoginType_IPV6, DeviceVendor_HK, "six", "fd00::12", 8000, "fd00::12", ""},
        {DeviceLoginType_Addr, DeviceVendor_Onvif, "onvif", "10.1.2.3", 80, "10.1.2.3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(dlg, QStringLiteral("LoginType"), c.loginType);
        select(dlg, QStringLiteral("comboBoxVendor"), c.vendor);
        dlg.field(QStringLiteral("DeviceName"))->setText(QString::fromUtf8(c.name));
        const QString text = c.text ? QString::fromUtf8(c.text) : address;
        // Each login type reads its own field, so the text goes only into the one that belongs to
        // the chosen type.
        if (c.loginType == DeviceLoginType_CloudSN)
            dlg.field(QStringLiteral("CloudID"))->setText(text);
        else if (c.loginType == DeviceLoginType_IPV6)
            dlg.field(QStringLiteral("lineEditIPV6Address"))->setText(text);
        else
            dlg.field(QStringLiteral("IPorDomain"))->setText(text);
        // Written after both boxes are set, so the case's port is what counts in the end. The
        // cloud case writes 0 and must still be saved, so the range from 1 to 65535 may not be
        // enforced for that type.
        dlg.field(QStringLiteral("Port"))->setText(QString::number(c.port));
        dlg.field(QStringLiteral("Password"))->setText(QStringLiteral("admin"));
        const int before = addedCount();
        ASSERT_TRUE(dlg.onSaveDeviceInfo()) << toast().toStdString();
        ASSERT_EQ(addedCount(), before + 1);
        // The count rose by exactly one, so the last row is the device just saved.
        const Olvar_DeviceInfo info = stored(lastAdded());
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.vendorType, c.vendor);
        EXPECT_EQ(info.loginType, c.loginType);
        if (c.storedIP) {
            EXPECT_STREQ(info.IP, c.storedIP);
        }
        if (c.loginType == DeviceLoginType_CloudSN) {
            EXPECT_STREQ(info.cloudSn, c.storedSerial);
        }
        // Save and continue leaves an empty form for the next device.
        EXPECT_TRUE(dlg.field(QStringLiteral("DeviceName"))->text().isEmpty());
    }
}

TEST_F(DeviceDialogs, APortThatIsNoPortIsRefusedByNameAndEachOpeningStartsAtTheName)
{
    CDeviceEditDlg dlg(nullptr);
    // The same dialog object is opened twice, so whatever the first round left behind, such as the
    // focus or a marked field, would show in the second.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        dlg.show();
        // Focus is only given inside an active window, so without this wait focusWidget() could be
        // null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        ASSERT_EQ(QApplication::focusWidget(), dlg.field(QStringLiteral("DeviceName")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("yard"));
        // Three steps lead from the name to the address, which also fixes the tab order of the
        // fields between them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dlg.field(QStringLiteral("IPorDomain")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10.1.2.3"));
        QLineEdit* port = dlg.field(QStringLiteral("Port"));
        // One input with a letter, one number past 65535 and one empty field. None of them is cut
        // or corrected while typing, as the comparison of the text below shows.
        for (const char* typed : {"80a", "123456", ""}) {
            SCOPED_TRACE(typed);
            port->setFocus();
            port->selectAll();
            QTest::keyClick(port, Qt::Key_Backspace);
            QTest::keyClicks(port, QLatin1String(typed));
            // Every input brings the same message, so the old one has to go before each attempt to
            // prove that a new one came.
            clearToast();
            QTest::keyClick(port, Qt::Key_Return);
            EXPECT_EQ(toast(), QStringLiteral("Port must be a number from 1 to 65535."));
            EXPECT_EQ(port->text(), QLatin1String(typed));
            EXPECT_EQ(QApplication::focusWidget(), port);
            // The field carries its refused state as a dynamic property, beside the focus that
            // brings the user back to it.
            EXPECT_TRUE(port->property("refused").toBool());
            EXPECT_TRUE(dlg.isVisible());
        }
        EXPECT_EQ(addedCount(), 0);
        // Escape leaves from the field the last attempt left focused; the next opening starts anew.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

// What is neither an address nor a host name is refused in its field, which the message names.
TEST_F(DeviceDialogs, AnAddressThatIsNoAddressIsRefusedByName)
{
    startDevices(1);
    CDeviceEditDlg dlg(nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClicks(dlg.field(QStringLiteral("DeviceName")), QStringLiteral("yard"));
    QTest::keyClicks(dlg.field(QStringLiteral("Password")), QStringLiteral("admin"));
    const QString address = QStringLiteral("IP/Domain must be an address such as 192.168.1.10.");
    const QString host = QStringLiteral(
        "IP/Domain must be a host name of up to 64 characters or an address such as 192.168.1.10.");
    // Text made of digits and dots is judged as an address: 300 is past 255, "10.1.2" lacks a
    // number and "10..1.2" has an empty one. Anything else is judged as a host name, which may not
    // hold an underscore or start with a hyphen.
    const struct
    {
        const char* typed;
        QString message;
    } cases[] = {
        {"127.0.300.1", address}, {"10.1.2", address}, {"10..1.2", address},
        {"yard_cam", host},       {"-yard", host},
    };
    QLineEdit* field = dlg.field(QStringLiteral("IPorDomain"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        WidgetTestKit::retype(field, QLatin1String(c.typed));
        clearToast();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(toast(), c.message);
        EXPECT_EQ(field->text(), QLatin1String(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(addedCount(), 0);
    }
    // A real address still goes through.
    WidgetTestKit::retype(field, QString::fromStdString(m_sim->DeviceAddress(0)));
    // The simulated device listens on a port of its own, so the preset one has to be replaced for
    // the add to reach it.
    WidgetTestKit::retype(dlg.field(QStringLiteral("Port")), QString::number(m_sim->DevicePort(0)));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(addedCount(), 1);
}

TEST_F(DeviceDialogs, RefusesBadInputBeforeAnythingIsSent)
{
    // No device is started, because each case has to be refused by the dialog before the engine is
    // asked.
    CDeviceEditDlg dlg(nullptr);
    // Builds "Device name Maximum character limit is 64" from the same three pieces in the same
    // order as the message expected in the toast.
    const QString tooLongName =
        QStringLiteral("%1 %2 %3")
            .arg(QStringLiteral("Device name"), QStringLiteral("Maximum character limit is"))
            .arg(64);
    // Each case breaks one rule and keeps the other fields valid, so the message can only come
    // from that rule. The name has 32 letters of 2 bytes, which makes 64 and is already too long,
    // and the user name has 31 euro signs of 3 bytes, which makes 93.
    const struct
    {
        const char* what;
        int loginType;
        QString name;
        QString address;
        QString user;
        QString expected;
    } cases[] = {
        {"empty name", DeviceLoginType_Addr, QString(), QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
         QStringLiteral("The device name is empty")},
        {"name of 64 bytes in 32 characters", DeviceLoginType_Addr, QString(32, QChar(0xe9)),
         QStringLiteral("10.0.0.1"), QStringLiteral("admin"), tooLongName},
        {"serial of 11 digits", DeviceLoginType_CloudSN, QStringLiteral("c"), QStringLiteral("0123456789a"),
         QStringLiteral("admin"), QStringLiteral("Wrong serial number format")},
        {"no address", DeviceLoginType_Addr, QStringLiteral("d"), QString(), QStringLiteral("admin"),
         QStringLiteral("Enter an IP or domain")},
        {"address of 64 bytes", DeviceLoginType_Addr, QStringLiteral("e"), QString(64, QLatin1Char('a')),
         QStringLiteral("admin"), QStringLiteral("IP/Domain Maximum character limit is 64")},
        {"no ipv6 address", DeviceLoginType_IPV6, QStringLiteral("f"), QString(), QStringLiteral("admin"),
         QStringLiteral("Please enter an IPv6 address")},
        {"no user", DeviceLoginType_Addr, QStringLiteral("g"), QStringLiteral("10.0.0.1"), QString(),
         QStringLiteral("The user name is empty")},
        {"user of 93 bytes in 31 characters", DeviceLoginType_Addr, QStringLiteral("h"),
         QStringLiteral("10.0.0.1"), QString(31, QChar(0x20ac)),
         QStringLiteral("User name Maximum character limit is 64")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(dlg, QStringLiteral("LoginType"), c.loginType);
        dlg.field(QStringLiteral("DeviceName"))->setText(c.name);
        // The text goes into all three address fields, and only the one of the chosen login type
        // may be judged. The serial of 11 characters, for example, also stands in the IP field
        // without changing the message.
        for (const char* f : {"IPorDomain", "CloudID", "lineEditIPV6Address"})
            dlg.field(QLatin1String(f))->setText(c.address);
        dlg.field(QStringLiteral("UserName"))->setText(c.user);
        clearToast();
        EXPECT_FALSE(dlg.onSaveDeviceInfo());
        EXPECT_EQ(toast(), c.expected);
        EXPECT_EQ(addedCount(), 0);
    }
}

TEST_F(DeviceDialogs, AFailedAddSaysWhyAndTheDeviceLimitIsNoSuccess)
{
    startDevices(1);
    // Takes the name "gate", so that the dialog's attempt below clashes by name alone; its address
    // is a different one.
    ASSERT_GT(addSimDevice(0, QStringLiteral("gate")), 0);
    CDeviceEditDlg dlg(nullptr);
    dlg.show();
    dlg.field(QStringLiteral("DeviceName"))->setText(QStringLiteral("gate"));
    dlg.field(QStringLiteral("IPorDomain"))->setText(QStringLiteral("10.9.9.9"));
    // This is the path that closes the dialog after a save, so staying visible shows that a
    // failure stops it.
    dlg.onAccept();
    EXPECT_EQ(toast(), CGlobalLogic::parseError(OLVAR_CLIENT_ERROR_NAME_USED));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.field(QStringLiteral("DeviceName"))->text(), QStringLiteral("gate"));

    // Checks the text for the limit directly, without filling the device list up to it. This code
    // must get its own wording when a device is added, and must not read as a success.
    EXPECT_EQ(DeviceFields::deviceRefusal(OLVAR_CLIENT_ERROR_NEED_REBOOT),
              QStringLiteral("Device limit reached"));
    EXPECT_FALSE(
        DeviceFields::deviceRefusal(OLVAR_CLIENT_ERROR_NEED_REBOOT).startsWith(QStringLiteral("Success")));
}

TEST_F(DeviceDialogs, EditKeepsAnUntouchedPasswordByteForByte)
{
    startDevices(1);
    // These 5 characters take 1 + 2 + 1 + 1 + 3 = 8 bytes in UTF-8, so a step that mixes up bytes
    // and characters would change the password.
    const QString password = QStringLiteral("p\u00e4ss\u20ac");
    const int id = CGlobalLogic::Instance()->addDevice(
        0, DeviceLoginType_Auto, QString::fromStdString(m_sim->DeviceAddress(0)), m_sim->DevicePort(0),
        QString(), QStringLiteral("admin"), password, QStringLiteral("porch"), DeviceVendor_Olv);
    ASSERT_GT(id, 0);
    // The bytes are copied before the temporary record goes away, and are later compared raw,
    // without decoding them.
    const QByteArray before = QByteArray(stored(id).password);
    const int loginType = stored(id).loginType;

    CDeviceEditDlg dlg(nullptr);
    // The id has to be set first, because iniDlg() uses it to switch to editing and to load the
    // stored values.
    dlg.setDeviceID(id);
    dlg.iniDlg();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit Device"));
    EXPECT_EQ(dlg.field(QStringLiteral("Password"))->text(), password);
    // Only the name is changed. The password and the login type the engine chose for the automatic
    // add must come through the save unchanged.
    dlg.field(QStringLiteral("DeviceName"))->setText(QStringLiteral("porch 2"));
    ASSERT_TRUE(dlg.onSaveDeviceInfo()) << toast().toStdString();
    Olvar_DeviceInfo after = stored(id);
    EXPECT_STREQ(after.name, "porch 2");
    EXPECT_EQ(QByteArray(after.password), before);
    EXPECT_EQ(after.loginType, loginType);

    // The counterpart of the check above: a password that was edited has to be stored, so keeping
    // the old one cannot simply mean never writing it.
    dlg.field(QStringLiteral("Password"))->setText(QStringLiteral("n\u00e9w"));
    ASSERT_TRUE(dlg.onSaveDeviceInfo());
    EXPECT_EQ(ReadFixedText(stored(id).password), QStringLiteral("n\u00e9w"));
}

TEST_F(DeviceDialogs, AnEditMayNotGiveADeviceTheAddressAndPortOfAnotherOne)
{
    startDevices(2);
    const int first = addSimDevice(0, QStringLiteral("door"));
    const int second = addSimDevice(1, QStringLiteral("yard"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const QString firstAddress = QString::fromStdString(m_sim->DeviceAddress(0));
    const QString firstPort = QString::number(m_sim->DevicePort(0));
    const QString secondAddress = QString::fromStdString(m_sim->DeviceAddress(1));
    const QString secondPort = QString::number(m_sim->DevicePort(1));
    // The refused case comes first because it expects the stored name to be "yard" still, and the
    // second case renames the device. That second case also shows that a device does not clash
    // with its own address and port.
    const struct
    {
        const char* what;
        QString address;
        QString port;
        // Empty: the edit is saved.
        QString refusal;
    } cases[] = {
        {"the other device's address and port", firstAddress, firstPort,
         CGlobalLogic::parseError(OLVAR_CLIENT_ERROR_ADDRESS_USED)},
        {"its own address and port", secondAddress, secondPort, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case keeps the input of the refused one from reaching the next.
        CDeviceEditDlg dlg(nullptr);
        dlg.setDeviceID(second);
        dlg.show();
        WidgetTestKit::retype(dlg.field(QStringLiteral("IPorDomain")), c.address);
        WidgetTestKit::retype(dlg.field(QStringLiteral("Port")), c.port);
        WidgetTestKit::retype(dlg.field(QStringLiteral("DeviceName")), QStringLiteral("yard 2"));
        clearToast();
        // The OK button is found by its text among all the tool buttons of the dialog.
        for (QToolButton* b : dlg.findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("OK"))
                b->click();
        const Olvar_DeviceInfo after = stored(second);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(dlg.isVisible()) << toast().toStdString();
            EXPECT_EQ(ReadFixedText(after.name), QStringLiteral("yard 2"));
        } else {
            EXPECT_EQ(toast(), c.refusal);
            EXPECT_TRUE(dlg.isVisible());
            // The new name was valid by itself, so finding the old one shows that a refused edit
            // is dropped as a whole and not saved in part.
            EXPECT_EQ(ReadFixedText(after.name), QStringLiteral("yard"));
            EXPECT_EQ(ReadFixedText(after.IP), secondAddress);
            EXPECT_EQ(after.port, m_sim->DevicePort(1));
        }
    }
}

TEST_F(DeviceDialogs, TheNameFollowsTheAddressUntilTypedAndRefusesForbiddenCharacters)
{
    CDeviceEditDlg dlg(nullptr);
    dlg.show();
    QLineEdit* name = dlg.field(QStringLiteral("DeviceName"));
    QLineEdit* address = dlg.field(QStringLiteral("IPorDomain"));
    address->setFocus();
    // While the user has given no name, the name repeats the address, so both read "10.1". Once
    // the name is "Gate", the further keys change only the address.
    QTest::keyClicks(address, QStringLiteral("10.1"));
    EXPECT_EQ(name->text(), QStringLiteral("10.1"));
    name->setText(QStringLiteral("Gate"));
    QTest::keyClicks(address, QStringLiteral(".2"));
    EXPECT_EQ(name->text(), QStringLiteral("Gate"));

    // The question mark is taken out and the rest is kept. This text arrives through setText(), so
    // the filter covers more than single key presses.
    name->setText(QStringLiteral("Ga?te"));
    EXPECT_EQ(name->text(), QStringLiteral("Gate"));
    EXPECT_EQ(toast(), DeviceFields::forbiddenNameMessage());

    // Escape is the dialog's Cancel.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(DeviceDialogs, GroupDialogChecksTheNameAndStaysOpenOnAnyFailure)
{
    CAddGroupDlg dlg(nullptr);
    dlg.show();
    const QString tooLong = QStringLiteral("Group name Maximum character limit is 64");
    // A name of 64 bytes is refused, both as 64 ASCII letters and as 32 letters of 2 bytes. The
    // name with the control character passes the dialog's own checks and is turned down by the
    // engine, whose error text is then shown.
    const struct
    {
        const char* what;
        QString name;
        QString expected;
    } refused[] = {
        {"empty", QString(), QStringLiteral("Please enter a group name")},
        {"64 ASCII bytes", QString(64, QLatin1Char('g')), tooLong},
        {"64 bytes in 32 characters", QString(32, QChar(0xe9)), tooLong},
        {"apostrophe", QStringLiteral("it's"), QStringLiteral("Group name can't contain single quotes")},
        {"refused by the engine", QStringLiteral("bell\x07"),
         CGlobalLogic::parseError(OLVAR_CLIENT_ERROR_PARAM)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Both buttons have to treat a failure alike: the dialog stays open and the typed name
        // stays in the field.
        for (QToolButton* b : {dlg.saveButton(), dlg.saveAndContinueButton()}) {
            dlg.nameEdit()->setText(c.name);
            b->click();
            EXPECT_EQ(toast(), c.expected);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.nameEdit()->text(), c.name);
        }
    }
    // Asks for the current groups on each call, so it shows what was really stored and not what
    // the dialog reported.
    const auto hasGroup = [](const QString& name) {
        for (const DeviceFields::Group& g : DeviceFields::groups())
            if (g.name == name)
                return true;
        return false;
    };
    // At 63 bytes this is the longest name that is accepted, one below the refused cases above.
    const QString longest(63, QLatin1Char('h'));
    dlg.nameEdit()->setText(longest);
    // Save and continue reports the success and empties the field but keeps the dialog open for
    // the next group.
    dlg.saveAndContinueButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("Added"));
    EXPECT_TRUE(dlg.nameEdit()->text().isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(hasGroup(longest));

    // The name is now taken, so even the button that normally closes the dialog has to leave it
    // open.
    dlg.nameEdit()->setText(longest);
    dlg.saveButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("The group name already exists"));
    EXPECT_TRUE(dlg.isVisible());

    // A valid new name saved with the plain button is the one case here that closes the dialog,
    // with Accepted as its result.
    dlg.nameEdit()->setText(QStringLiteral("Garage"));
    dlg.saveButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(hasGroup(QStringLiteral("Garage")));
}

} // namespace
