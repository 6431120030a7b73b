// What an operator types into the network pages reaches the device as typed: an emptied address field
// takes an address again, a text may fill its whole record field, and a field set back to its first
// value after an Apply is sent again.
#include "NetworkPageTest.h"
#include "TypedRefusal.h"

#include "DevsimConfigCommands.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cstddef>
#include <gtest/gtest.h>

namespace {
namespace cfg = devsim::cfg;

using WidgetTestKit::retype;

// Fixture for typing into real network pages. A test calls open() to seed a record and show its
// page, works the widgets with key events, presses Apply through apply(), and then compares what
// the device stores by held() or stored(). The sending and the reading use different numbers:
// apply() takes the page's type, held() takes the device command.
class TypedFieldsTest : public NetworkPagesTest
{
protected:
    // The base set-up comes before openFor(), and bind() last. Each byte of the capability record
    // is set to 1 instead of naming the functions these pages depend on.
    void SetUp() override
    {
        NetworkPagesTest::SetUp();
        openFor(1, [](int, DevsimDeviceConfig& d) {
            d.deviceType = DeviceType_IPC;
            d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
        });
        bind(m_id, -1);
    }

    // The record seeded as the device's, and its page shown and loaded.
    template <typename T> CConfigPageBase* open(int type, const std::function<void(T&)>& fill)
    {
        // Going back to the main panel first lets one test call open() repeatedly, as the IP
        // filter parts do while the time page still shows. The record is seeded before the page
        // opens, so that the page loads it. A null network window is returned as a null page, so
        // the caller's one check covers both.
        m_window->onReturnMainPanel();
        seed(-1, type, Record<T>(fill));
        m_network = openNetwork();
        return m_network == nullptr ? nullptr : openTab(m_network, type);
    }

    // The time server 192.168.1.5, port 123, every hour.
    CConfigPageBase* openNtp()
    {
        // The record type is named here because T cannot be deduced from a lambda through
        // std::function.
        return open<tagOlvar_NetNTPConfig>(DeviceConfig_NetNTP, [](auto& r) {
            r.Enable = 1;
            CopyFixedText(r.Server.ServerName, QStringLiteral("192.168.1.5"));
            r.Server.Port = 123;
            r.UpdatePeriod = 60;
        });
    }

    void apply(int type)
    {
        // Apply belongs to the network window, not to the page, so open() must have set m_network
        // before this runs.
        EXPECT_GT(savedAnswer(type, [this] { m_network->onApply(); }), 0);
    }

    // Reads the device's stored bytes back as a T. If their size differs, the failure is recorded
    // and a zeroed record is returned, so nothing is copied past either buffer.
    template <typename T> T held(int command) const
    {
        T record{};
        const std::vector<uint8_t> bytes = stored(command, -1);
        // An ASSERT cannot stand here, as it returns without a value; hence the size is tested
        // again before the copy.
        EXPECT_EQ(bytes.size(), sizeof record);
        if (bytes.size() == sizeof record)
            std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }

    // Set by open() and replaced at its next call.
    CNetworkConfig* m_network = nullptr;
};

TEST_F(TypedFieldsTest, AnEmptiedAddressFieldTakesATypedAddressThatReachesTheDevice)
{
    CConfigPageBase* page = open<tagOlvar_NetNTPConfig>(DeviceConfig_NetNTP, [](auto& r) {
        r.Enable = 1;
        CopyFixedText(r.Server.ServerName, QStringLiteral("192.168.1.5"));
        r.Server.Port = 123;
    });
    ASSERT_NE(page, nullptr);
    QLineEdit* server = Edit(page, "lineEditHostIP");
    EXPECT_EQ(server->displayText(), QStringLiteral("192.168.1.5"));
    // Real key events go through the field's own input checks, which setText() would partly
    // bypass. One Backspace over the selection empties the field.
    server->selectAll();
    QTest::keyClick(server, Qt::Key_Backspace);
    ASSERT_EQ(server->text(), QString());
    QTest::keyClicks(server, QStringLiteral("127.0.0.9"));
    // displayText() also shows the blanks of an input mask, which text() strips, so a leftover
    // mask would be seen here.
    EXPECT_EQ(server->displayText(), QStringLiteral("127.0.0.9"));
    EXPECT_TRUE(server->hasAcceptableInput());
    apply(DeviceConfig_NetNTP);
    EXPECT_EQ(ReadFixedText(held<tagOlvar_NetNTPConfig>(Service(NetServerFunction_NTP)).Server.ServerName),
              QStringLiteral("127.0.0.9"));

    // The IP filter's field starts empty; Add takes what was typed into it.
    page = open<tagOlvar_NetIPFiliterConfig>(DeviceConfig_NetIPFiliter, [](auto& r) {
        // With slot 0 taken by the seeded address, the added one must land in slot 1 and leave the
        // first as it was.
        r.Enable = 1;
        r.BannedList[0] = Ip("198.51.100.1");
    });
    ASSERT_NE(page, nullptr);
    QLineEdit* address = Edit(page, "lineEditIPAddress");
    ASSERT_EQ(address->text(), QString());
    QTest::keyClicks(address, QStringLiteral("198.51.100.7"));
    EXPECT_EQ(address->displayText(), QStringLiteral("198.51.100.7"));
    ToolButton(page, "Add")->click();
    apply(DeviceConfig_NetIPFiliter);
    const auto filter = held<tagOlvar_NetIPFiliterConfig>(Service(NetServerFunction_IPFilter));
    EXPECT_EQ(filter.BannedList[0].l, Ip("198.51.100.1").l);
    EXPECT_EQ(filter.BannedList[1].l, Ip("198.51.100.7").l);
}

// A text as long as its field leaves no room for a closing zero, so both writing and reading must
// stop at the field's size and not at a terminator.
TEST_F(TypedFieldsTest, TextsThatFillTheirWholeFieldReachTheDeviceWhole)
{
    struct Case
    {
        const char* name;
        int type;
        int command;
        // A function, because the pages have different record types and each must be opened at its
        // own turn in the loop.
        std::function<CConfigPageBase*()> open;
        const char* widget;
        QString typed;
        // Where the field begins in the raw record, so the comparison can run on past its end.
        std::size_t offset;
        // What the device must hold from the field on (for a number, the next number too).
        QByteArray held;
        QString shown;
    };
    const QString sixteen = QStringLiteral("1380000000123456");
    const QString long64 = QString(64, QLatin1Char('m'));
    const std::vector<Case> cases = {
        // The short message page takes sixteen digits and refuses a seventeenth.
        {"short message number", DeviceConfig_NetPhone, Service(NetServerFunction_PhoneMsg),
         [this] {
             return open<tagOlvar_NetShortMsgConfig>(DeviceConfig_NetPhone, [](auto& r) {
                 r.bEnable = 1;
                 // The second number is the tripwire: a seventeenth digit written through would
                 // replace its leading 1. The bytes compared are 16 typed, 11 seeded and 5 zeros,
                 // 32 in all.
                 CopyFixedText(r.pDesPhoneNum[1], QStringLiteral("13800000002"));
             });
         },
         "lineEditPhoneNum1", sixteen + QLatin1Char('7'), offsetof(tagOlvar_NetShortMsgConfig, pDesPhoneNum),
         sixteen.toLatin1() + QByteArray("13800000002") + QByteArray(5, '\0'), sixteen},
        // The multimedia page has no limit and keeps the first sixteen bytes.
        {"multimedia message number", DeviceConfig_NetPhoneMultiMediaMsg,
         Service(NetServerFunction_PhoneMuliMsg),
         [this] {
             // Nineteen characters are typed here; the last three, 789, must not reach the second
             // number.
             return open<tagOlvar_NetMultiMediaMsgConfig>(DeviceConfig_NetPhoneMultiMediaMsg, [](auto& r) {
                 r.bEnable = 1;
                 CopyFixedText(r.pDesPhoneNum[1], QStringLiteral("13900000002"));
             });
         },
         "lineEditPhoneNum1", sixteen + QStringLiteral("789"),
         offsetof(tagOlvar_NetMultiMediaMsgConfig, pDesPhoneNum),
         sixteen.toLatin1() + QByteArray("13900000002") + QByteArray(5, '\0'), sixteen},
        {"e-mail subject", DeviceConfig_NetEmail, Service(NetServerFunction_EMAIL),
         [this] {
             return open<tagOlvar_NetEmailConfig>(DeviceConfig_NetEmail, [](auto& r) { r.Enable = 1; });
         },
         "lineEditSubject", long64, offsetof(tagOlvar_NetEmailConfig, Title), long64.toLatin1(), long64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConfigPageBase* page = c.open();
        ASSERT_NE(page, nullptr);
        retype(Edit(page, c.widget), c.typed);
        apply(c.type);
        const std::vector<uint8_t> bytes = stored(c.command, -1);
        // Guards the raw read below, which starts at the offset and runs for the expected length.
        ASSERT_GE(bytes.size(), c.offset + std::size_t(c.held.size()));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()) + c.offset, c.held.size()), c.held);
        // Shown again whole, without a byte of the field after it.
        m_window->onReturnMainPanel();
        // m_network is left alone here; the next case's open() sets it before apply() uses it.
        page = openTab(openNetwork(), c.type);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Edit(page, c.widget)->text(), c.shown);
    }
}

// The port goes 123, 124, 123. A page that compared with the record it first loaded, and not with
// the one last applied, would see no change in the third step and send nothing.
TEST_F(TypedFieldsTest, AFieldSetBackToItsFirstValueAfterAnApplyIsSentAgain)
{
    CConfigPageBase* page = openNtp();
    ASSERT_NE(page, nullptr);
    const std::vector<uint8_t> first = stored(Service(NetServerFunction_NTP), -1);
    retype(Edit(page, "lineEditHostPort"), QStringLiteral("124"));
    apply(DeviceConfig_NetNTP);
    // Without this check the final comparison would also hold if neither Apply had sent anything.
    EXPECT_EQ(held<tagOlvar_NetNTPConfig>(Service(NetServerFunction_NTP)).Server.Port, 124);
    retype(Edit(page, "lineEditHostPort"), QStringLiteral("123"));
    apply(DeviceConfig_NetNTP);
    EXPECT_EQ(stored(Service(NetServerFunction_NTP), -1), first);
}

TEST_F(TypedFieldsTest, ServerFieldsKeepWhatWasTypedRefuseItByNameAtApplyAndSendAHostName)
{
    CConfigPageBase* page = openNtp();
    ASSERT_NE(page, nullptr);
    const std::vector<uint8_t> first = stored(Service(NetServerFunction_NTP), -1);
    const QString server = QStringLiteral(
        "Address must be a host name of up to 63 characters or an address such as 192.168.1.10.");
    const QString port = QStringLiteral("Port must be a number from 1 to 65535.");
    // Among the cases are a group above 255, an underscore, a leading hyphen, a trailing blank,
    // and numbers just outside or not within the range.
    const TypedRefusal refused[] = {
        {"lineEditHostIP", "10.1.300.4", server},
        {"lineEditHostIP", "1234567890123456", server},
        {"lineEditHostIP", "time_server.lan", server},
        {"lineEditHostIP", "-time.example.net", server},
        {"lineEditHostIP", "time.example.net ", server},
        {"lineEditHostPort", "70000", port},
        {"lineEditHostPort", "12a", port},
        {"lineEditUpdateInterval", "0", QStringLiteral("Update Interval must be a number from 1 to 99999.")},
    };
    for (const TypedRefusal& c : refused) {
        SCOPED_TRACE(c.typed);
        // The helper puts the old text back after a refusal, so one field at a time is wrong when
        // Apply is pressed.
        ExpectTypedRefused(Edit(page, c.field), c, ToolButton(m_network, QStringLiteral("Apply"), true));
    }
    // The whole record is compared, so a refusal that still sent another field would fail here.
    EXPECT_EQ(stored(Service(NetServerFunction_NTP), -1), first);

    // A name the record can hold reaches the device as typed.
    retype(Edit(page, "lineEditHostIP"), QStringLiteral("time.example.net"));
    apply(DeviceConfig_NetNTP);
    EXPECT_EQ(ReadFixedText(held<tagOlvar_NetNTPConfig>(Service(NetServerFunction_NTP)).Server.ServerName),
              QStringLiteral("time.example.net"));

    // The IP filter's address is checked by Add, which keeps the list as it was.
    page = open<tagOlvar_NetIPFiliterConfig>(DeviceConfig_NetIPFiliter, [](auto& r) {
        r.Enable = 1;
        r.BannedList[0] = Ip("198.51.100.1");
    });
    ASSERT_NE(page, nullptr);
    auto* model = page->findChild<QTableView*>(QStringLiteral("tableViewIPAddressList"))->model();
    for (const char* typed : {"10.1.300.4", "1234567890123456"}) {
        SCOPED_TRACE(typed);
        ExpectTypedRefused(
            Edit(page, "lineEditIPAddress"),
            {"lineEditIPAddress", typed, QStringLiteral("IP must be an address such as 192.168.1.10.")},
            ToolButton(page, QStringLiteral("Add")));
        // The one row is the seeded address; a refused text must not become a second.
        EXPECT_EQ(model->rowCount(), 1);
    }
}

} // namespace
