/*
 * Calls the exported interface with arguments it must refuse or ignore and checks the exact code
 * that comes back. Table builds a list of rows, many of them closures over one shared BadInputs
 * record, and puts the rows of HostileDeviceRows in front of those that stop the engine. RunTable
 * executes them in order, with a StoreSnapshot before and after the rows that expect a parameter
 * error, so a refused call must also leave devices, groups, users and the record plan as they
 * were. Further tests compare the rows with the header's declarations and store values at the
 * edges of their ranges.
 */
#include "ExportsFixture.h"
#include "FixedText.h"
#include "OlvarConfigEncode.h"
#include "OlvarConfigTypes.h"
#include "handler/CConfigureHandle.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Has to be changed by hand with every export added or removed. The fixed number catches what a
// comparison of names cannot: if the pattern in DeclaredExports stopped matching some
// declarations, those exports would drop out of the check without a word, but the count would no
// longer be 151.
constexpr int kExportCount = 151;
// More than an expected code: RunTable also takes it as the sign that the call was refused
// outright, and compares the stores before and after such a row.
constexpr int kBad = OLVAR_CLIENT_ERROR_PARAM;
constexpr int kNoSuch = OLVAR_CLIENT_ERROR_NOT_EXIST;
constexpr int kNoWindow = OLVAR_CLIENT_ERROR_NO_WINDOW;
constexpr int kNotPlaying = OLVAR_CLIENT_ERROR_NOTHING_PLAYING;
constexpr int kUnsupported = OLVAR_CLIENT_ERROR_NOT_SUPPORT;
// The live view rows below expect window 256 to be refused, while the playback rows use it as a
// usable window, so that the null or empty argument next to it is what the call objects to.
constexpr int kPlaybackWindow = 256;
// The positive counterpart of window -1. A call that tests its window number for negative values
// alone would still go wrong with this one.
constexpr int kNoWindowNumber = 100000;

// One call and the code it must return. The arguments are bound inside the closure, so exports
// with quite different signatures fit into one list and can be run by one loop.
struct Row
{
    // Holds the bare pointer, so it has to be a string literal or something else that outlives the
    // row. The coverage test collects these names and compares them with the header, which means
    // the text must be spelled exactly like the export that the closure calls.
    const char* name;
    // Exports that return something other than int are cast inside the closure. Values from a loop
    // are captured by copy, while the shared inputs are captured by reference and must still exist
    // when the row is run.
    std::function<int()> call;
    int expected;
};

// The exports the header declares, read from the header itself so a new export needs a row here.
std::set<std::string> DeclaredExports()
{
    // The build supplies the path as a string literal. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value; after a failed open the text is empty, no name is found,
    // and the count in the coverage test fails as well.
    QFile header(QStringLiteral(KORVI_EXPORT_HEADER));
    EXPECT_TRUE(header.open(QIODevice::ReadOnly)) << KORVI_EXPORT_HEADER;
    const QString text = QString::fromUtf8(header.readAll());
    // Matches OLVAR_API, a return type of one word, the name and the opening bracket. Since \s
    // also takes line breaks, a declaration wrapped after its return type is still found. A return
    // type of two words or with a star does not match, so an export declared that way would need a
    // wider pattern here. The object is static so that the pattern is set up once.
    static const QRegularExpression declaration(
        QStringLiteral(R"(OLVAR_API\s+\w+\s+(Olvar_Client_\w+)\s*\()"));
    // A set, so a name declared twice, for example as an overload, counts once towards the total.
    std::set<std::string> names;
    for (const QRegularExpressionMatch& m : declaration.globalMatch(text))
        names.insert(m.captured(1).toStdString());
    return names;
}

// Caller buffers and records as a careless or hostile host passes them.
struct BadInputs
{
    // 5000 characters, meant to be longer than any text the called exports accept. It is a member
    // because the rows keep using the pointer taken from it until the last of them has run.
    const std::string longText = std::string(5000, 'x');
    // Members are initialised in the order of their declaration, so this line must stay below
    // longText. In a copy of the record the pointer would still lead to the text of the source
    // object, which is one reason to hand BadInputs on by reference.
    const char* tooLong = longText.c_str();
    int zero = 0;
    int negative = -3;
    // Matches the four elements of lan, groups, devices and records, so a row that passes it
    // describes its array truthfully and is wrong in some other argument. The rows hand out its
    // address: a call that wrote a new count through it would change what later rows pass.
    int four = 4;
    int value = 0;
    // 64 bytes that several rows describe with a false length, from -1 up to INT_MAX. Those calls
    // are expected to refuse the length or the configuration kind, and have to do so before they
    // touch the memory behind it.
    char buffer[64] = {};
    Olvar_LanDeviceInfo lan[4] = {};
    Olvar_DeviceGroupInfo groups[4] = {};
    Olvar_DeviceInfo devices[4];
    Olvar_DeviceInfo unknownDevice;
    Olvar_UserInfo user{};
    Olvar_HevloDevice hevloDevice{};
    Olvar_HevloDevice hevloDevices[4] = {};
    Olvar_HevloTime week{};
    HevloUnit unit{};
    AlarmSettings alarm{};
    Olvar_LogInfo log{};
    Olvar_RecordInfo records[4] = {};
    Olvar_RecordInfo badChannel{};
    Olvar_RecordInfo unterminated{};
    Olvar_TimeRecordInfo span{};
    Olvar_TimeRecordInfo spanBadChannel{};
    Olvar_TimeRecordInfo spanUnterminated{};
    tagOlvar_DigitalChannelConfig digital{};
    Olvar_ProjectInfo project{};
    Olvar_ViewProjectInfo view{};
    Olvar_ColorInfo color{};
    // Two ids, although some rows pass a count of -1 or one more than the batch limit. The count
    // has to be judged before the ids are read, or the read would run past the second element.
    const int batch[2] = {1, 2};

    BadInputs()
    {
        // Every text field filled to its end without a terminating zero.
        std::memset(hevloDevice.szDeviceName, 'x', sizeof hevloDevice.szDeviceName);
        std::memset(hevloDevice.szIP, 'x', sizeof hevloDevice.szIP);
        // Neither the negative id and channel nor the unterminated texts are grounds for refusal
        // here: the row that adds this slot expects it to be stored as soon as a user is logged
        // in.
        hevloDevice.lDeviceID = -1;
        hevloDevice.nChannel = -1;
        // A port in the valid range is needed for that, because a slot with port 0 is among those
        // that HostilePlanDevices expects to be refused.
        hevloDevice.nPort = 80;
        std::memset(log.DescrInfo, 'x', sizeof log.DescrInfo);
        std::memset(log.UserName, 'x', sizeof log.UserName);
        // The first record is filled in as a proper one and serves as the pattern for the two bad
        // ones. They are copies with a single field changed, so a refusal can be put down to that
        // field.
        std::strcpy(records[0].sFileName, "a.h264");
        records[0].nSource = 1;
        badChannel = records[0];
        badChannel.nChannelNo = -1;
        unterminated = records[0];
        // Overwrites the whole field including its terminating zero. Code that treated the name as
        // a C string would read on into the next members of the record.
        std::memset(unterminated.sFileName, 'x', sizeof unterminated.sFileName);
        std::strcpy(span.szFileName, "span.h264");
        span.lDevID = 1;
        // The span runs to 10 with its other times left at zero, and its name and device are
        // filled in. As with the records above, the two variants below differ from it in one
        // field.
        span.stEndTime = 10;
        spanBadChannel = span;
        // The far side of the channel range, where badChannel takes -1. The rows for
        // Olvar_Client_QueryDeviceRecord use the same pair of values.
        spanBadChannel.nChannelNo = 256;
        spanUnterminated = span;
        std::memset(spanUnterminated.szFileName, 'x', sizeof spanUnterminated.szFileName);
        // The row that edits with this record passes -1 as the id too and expects the answer for
        // an unknown device, not the one for a bad parameter. That is why the name below is an
        // acceptable one.
        unknownDevice.ID = -1;
        std::strcpy(unknownDevice.name, "nobody");
    }
};

// Ports, vendors, addresses and names no device record may hold; a text as long as its field leaves no
// room for the terminating zero.
const std::string kFullName(sizeof(Olvar_DeviceInfo::name), 'n');
// Objects of one source file are initialised from top to bottom, so the two full-length texts must
// stay above the lists that copy them.
const std::string kFullAddress(sizeof(Olvar_DeviceInfo::IP), 'a');
// Both sides of the range 1 to 65535. The large values also show up a port that is cut to 16 bits
// before it is checked: 65536 would turn into 0, and INT_MAX into 65535, which looks like a good
// port.
const std::vector<int> kBadPorts = {0, -1, 65536, INT_MAX};
const std::vector<int> kBadVendors = {-1, 10, 12345};
const std::vector<std::string> kBadAddresses = {"",       "../../etc", "cam one",   "1.2.3.256",
                                                "a..b",   "-a.b",      "a_b.c",     "1.2.3.4/8",
                                                "::1::2", "h\xc3\xa9", kFullAddress};
// The C1 entry is well-formed UTF-8, so a check of the encoding alone would let it through; the
// control characters need a check of their own. HostilePlanDevices relies on that difference when
// it picks texts for the user name.
const std::vector<std::string> kBadNames = {
    "a\nb",   "\x01",    "tab\there", "del\x7f",      "c1\xc2\x85", // control characters (C0, DEL, C1)
    "\xff",   "cut\xc3", "\xc0\xaf",  "\xed\xa0\x80", // not UTF-8: stray, cut, overlong, surrogate
    kFullName};

// A record plan slot of a device that may be stored.
Olvar_HevloDevice PlanDevice()
{
    // Starts from zeroes and sets what a slot needs to be accepted. Callers change one field of
    // the result, and a slot that was already unacceptable here would make their refusals
    // meaningless.
    Olvar_HevloDevice slot{};
    slot.lDeviceID = 1;
    std::strcpy(slot.szDeviceName, "cam");
    std::strcpy(slot.szIP, "127.0.0.9");
    slot.nPort = 80;
    slot.nVendorType = DeviceVendor_Olv;
    // With this login type the address is required, so the slot would be refused without the szIP
    // set above. The edge test shows the other case, a slot found by its cloud serial whose
    // address is empty.
    slot.nLoginType = DeviceLoginType_Addr;
    return slot;
}

// The refusals of a device addition, as record plan slots; texts that do not fit a field are left out,
// since a field is read no further than its last byte.
std::vector<Olvar_HevloDevice> HostilePlanDevices()
{
    std::vector<Olvar_HevloDevice> planned;
    // Applies one change to a fresh slot and keeps the result. Starting from PlanDevice each time
    // stops the changes from adding up: the slot with vendor 10 has its good port 80 again, and
    // not the bad port of the loop before.
    const auto with = [&](const std::function<void(Olvar_HevloDevice&)>& change) {
        Olvar_HevloDevice slot = PlanDevice();
        change(slot);
        planned.push_back(slot);
    };
    for (int port : kBadPorts)
        with([=](Olvar_HevloDevice& d) { d.nPort = port; });
    for (int vendor : kBadVendors)
        with([=](Olvar_HevloDevice& d) { d.nVendorType = vendor; });
    // strcpy writes the text and its zero, so a text must be shorter than the field. The
    // comparison leaves out a text of exactly the field's size as well, since its zero would land
    // one byte behind the field.
    for (const std::string& address : kBadAddresses)
        if (address.size() < sizeof(Olvar_HevloDevice::szIP))
            with([=](Olvar_HevloDevice& d) { std::strcpy(d.szIP, address.c_str()); });
    for (const std::string& name : kBadNames) {
        // Same rule as for the addresses. The name made to fill the device record's field is
        // dropped here if the slot's field is no larger.
        if (name.size() >= sizeof(Olvar_HevloDevice::szDeviceName))
            continue;
        with([=](Olvar_HevloDevice& d) { std::strcpy(d.szDeviceName, name.c_str()); });
        // A control character in a user name is not claimed to be refused, broken UTF-8 is. So the
        // name cut\xc3 gives two slots, one with it as device name and one as user name, while
        // tab\there gives one slot.
        if (!IsValidUtf8(QByteArray::fromStdString(name)))
            with([=](Olvar_HevloDevice& d) { std::strcpy(d.szUserName, name.c_str()); });
    }
    // A device reached by its address must have one.
    with([](Olvar_HevloDevice& d) {
        // The empty entry of kBadAddresses already covers the login type set by PlanDevice; this
        // slot covers the IPv6 one.
        d.szIP[0] = '\0';
        d.nLoginType = DeviceLoginType_IPV6;
    });
    return planned;
}

// Multiplies the bad values with the exports that take them. The 4 ports, 3 vendors and 11
// addresses go to two exports each and the 10 names to seven, which makes 8 + 6 + 22 + 70 = 106
// rows, followed by one row for each slot of HostilePlanDevices. A value added to one of the lists
// is therefore tried on all these exports without further work.
std::vector<Row> HostileDeviceRows()
{
    std::vector<Row> rows;
    // The closures run long after the loops have ended, so they capture by copy. That also holds
    // where the loop variable is a reference: the closure then gets its own string or slot and not
    // a reference to the element.
    for (int port : kBadPorts) {
        // The other arguments are good ones, so the port has to be the reason for the refusal. The
        // same pattern is kept in the rows below.
        rows.push_back({"Olvar_Client_AddDeviceByIP",
                        [=] { return Olvar_Client_AddDeviceByIP("127.0.0.9", port, "u", "p", 0, "n", 0); },
                        kBad});
        // No device has this serial, and with good arguments the main table expects 0 for it.
        // Expecting a parameter error here pins down the order: the port is checked before the
        // device is looked for.
        rows.push_back({"Olvar_Client_ModifyIPWithoutLogin",
                        [=] {
                            return Olvar_Client_ModifyIPWithoutLogin("nosuch_x", "127.0.0.2", port,
                                                                     "255.0.0.0", "127.0.0.1", "u", "p");
                        },
                        kBad});
    }
    for (int vendor : kBadVendors) {
        rows.push_back({"Olvar_Client_AddDeviceByIP",
                        [=] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, "u", "p", vendor, "n", 0); },
                        kBad});
        // A device added by its serial has no port or address to check, but its vendor is held to
        // the same rule as that of a device added by address.
        rows.push_back({"Olvar_Client_AddDeviceByID",
                        [=] { return Olvar_Client_AddDeviceByID("SN_0011", "u", "p", vendor, "n", 0); },
                        kBad});
    }
    // No filter by length here, unlike in HostilePlanDevices: the text is passed as a pointer and
    // not copied into a field, so the full-length address can take part.
    for (const std::string& address : kBadAddresses) {
        rows.push_back({"Olvar_Client_AddDeviceByIP",
                        [=] { return Olvar_Client_AddDeviceByIP(address.c_str(), 1, "u", "p", 0, "n", 0); },
                        kBad});
        // The address is likewise judged before the unknown serial, as with the bad ports above.
        rows.push_back({"Olvar_Client_ModifyIPWithoutLogin",
                        [=] {
                            return Olvar_Client_ModifyIPWithoutLogin("nosuch_x", address.c_str(), 1,
                                                                     "255.0.0.0", "127.0.0.1", "u", "p");
                        },
                        kBad});
    }
    // Groups, users and devices are expected to share one rule for names, so each bad name goes to
    // all the exports below that add or rename one.
    for (const std::string& name : kBadNames) {
        rows.push_back({"Olvar_Client_AddGroup", [=] { return Olvar_Client_AddGroup(name.c_str()); }, kBad});
        rows.push_back(
            {"Olvar_Client_AddUser", [=] { return Olvar_Client_AddUser(name.c_str(), "p", 0); }, kBad});
        // The user to be edited is named properly, and the bad text is the new name. This keeps
        // the refusal apart from the one for a user that is not found.
        rows.push_back({"Olvar_Client_EditUser",
                        [=] { return Olvar_Client_EditUser("admin", name.c_str(), "p", 0); }, kBad});
        rows.push_back(
            {"Olvar_Client_AddDeviceByIP",
             [=] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, "u", "p", 0, name.c_str(), 0); }, kBad});
        rows.push_back({"Olvar_Client_AddDeviceByID",
                        [=] { return Olvar_Client_AddDeviceByID("SN_0011", "u", "p", 0, name.c_str(), 0); },
                        kBad});
        rows.push_back({"Olvar_Client_AddDeviceByUUID",
                        [=] { return Olvar_Client_AddDeviceByUUID("UUID-9", "u", "p", 0, name.c_str(), 0); },
                        kBad});
        // The main table expects the answer for an unknown device when this serial comes with a
        // good name. A parameter error here means that the name is checked first.
        rows.push_back({"Olvar_Client_EditDeviceByID",
                        [=] { return Olvar_Client_EditDeviceByID("nosuch_x", "u", "p", name.c_str(), 0); },
                        kBad});
    }
    // These rows expect the parameter error with and without a logged-in user. An acceptable slot
    // gives 0 when nobody is logged in, so the check of the slot has to come before the question
    // whether there is a store to put it in.
    for (const Olvar_HevloDevice& slot : HostilePlanDevices())
        rows.push_back(
            {"Olvar_Client_AddHevloDevice", [=] { return Olvar_Client_AddHevloDevice(slot); }, kBad});
    return rows;
}

// Reads a text field that may have no terminating zero. The size N is deduced from the array, so
// the bound cannot differ from the field, and a plain pointer does not compile. A field of 8 bytes
// holding cam gives 3 characters, the same field full of x gives all 8.
template <std::size_t N> std::string Field(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// What the stores hold as the interface shows them: devices, groups, users and the record plan.
std::string StoreSnapshot()
{
    // Collects the records as text, one per line with a bar between the values, so that two states
    // can be compared with one string comparison and a failure prints both. It sees the fields
    // written out here and no others; a field that refused calls must also leave alone has to be
    // added to the matching line.
    std::string out;
    Olvar_DeviceInfo device;
    // The calls take no position, so the engine keeps track of it between them. The loop goes on
    // for an answer of 1 alone, which means that an error code ends it just like the end of the
    // list.
    for (int more = Olvar_Client_GetFirstDevice(&device, 0); more == 1;
         more = Olvar_Client_GetNextDevice(&device, 0))
        out += std::to_string(device.ID) + '|' + device.name + '|' + device.IP + '|' +
               std::to_string(device.port) + '|' + std::to_string(device.vendorType) + '|' + device.cloudSn +
               '\n';
    Olvar_DeviceGroupInfo groups[64] = {};
    int count = 64;
    const int listed = Olvar_Client_GetGroupList(groups, &count);
    // A negative error code gives no pass through the loop, and an answer above 64 is cut to the
    // size of the array. The plan below is read under the same bounds with its own slot count.
    for (int i = 0; i < std::min(listed, 64); ++i)
        out += "group " + std::to_string(groups[i].ID) + '|' + groups[i].name + '\n';
    Olvar_UserInfo user{};
    for (int more = Olvar_Client_GetFirstUser(&user); more == 1; more = Olvar_Client_GetNextUser(&user))
        out += "user " + std::to_string(user.id) + '|' + user.name + '|' + std::to_string(user.right) + '\n';
    // Has room for every slot the plan can hold. The texts are read through Field because a slot
    // may be stored with a name that fills its field, as the one in BadInputs does.
    Olvar_HevloDevice planned[kHevloSlotCount] = {};
    const int inPlan = Olvar_Client_GetAllHevloDevices(planned, kHevloSlotCount);
    for (int i = 0; i < std::min(inPlan, kHevloSlotCount); ++i)
        out += "plan " + std::to_string(planned[i].lDeviceID) + '|' + Field(planned[i].szDeviceName) + '|' +
               Field(planned[i].szIP) + '|' + std::to_string(planned[i].nPort) + '|' +
               std::to_string(planned[i].nVendorType) + '\n';
    return out;
}

// Every export with bad input: null pointers, negative and out-of-range ids and windows, over-long texts
// and wrong sizes. Rows run in order; the last ones stop and restart the engine.
// The record plan store is the logged-in user's: without a user nothing is stored.
std::vector<Row> Table(BadInputs& in, bool userLoggedIn = false)
{
    // Adding the slot of BadInputs and removing a plan time give 1 with a user and 0 without one.
    // These two rows are the ones whose expected code depends on the flag, so the flag has to
    // agree with the real login state.
    const int stored = userLoggedIn ? 1 : 0;
    // Captured by copy in the rows that use it, since this variable is gone by the time they run.
    const QPoint origin(0, 0);
    // The order matters, as rows act on what earlier ones left behind. All devices are removed
    // early on, so later rows cannot count on one. The failed logins come before the record plan
    // rows, which still expect their slot to be stored for a logged-in user: a login that fails
    // must not end the one before it. Closures over the inputs refer to the caller's object, which
    // must outlive the returned list. A row that expects anything but a parameter error may change
    // the stores, since RunTable does not compare them for it.
    std::vector<Row> rows = {
        {"Olvar_Client_GetVendorCap", [] { return Olvar_Client_GetVendorCap(); }, 143},
        {"Olvar_Client_GetPlatformCap", [] { return Olvar_Client_GetPlatformCap(); }, 3},
        {"Olvar_Client_RegisterAllCallback", [] { return Olvar_Client_RegisterAllCallback(5, nullptr, -1); },
         1},
        {"Olvar_Client_RegisterAllCallback", [] { return Olvar_Client_RegisterAllCallback(-1, nullptr, 0); },
         1},

        // Devices, groups, LAN search and addresses.
        {"Olvar_Client_SearchDevice",
         [&] { return Olvar_Client_SearchDevice(nullptr, &in.four, true, 10, 0); }, kBad},
        {"Olvar_Client_SearchDevice", [&] { return Olvar_Client_SearchDevice(in.lan, nullptr, true, 10, 0); },
         kBad},
        {"Olvar_Client_SearchDevice",
         [&] { return Olvar_Client_SearchDevice(in.lan, &in.zero, true, 10, 0); }, kBad},
        {"Olvar_Client_SearchDevice",
         [&] { return Olvar_Client_SearchDevice(in.lan, &in.four, true, -1, 0); }, kBad},
        {"Olvar_Client_ExportDevicesDB", [] { return Olvar_Client_ExportDevicesDB("/nonexistent/folder"); },
         kBad},
        {"Olvar_Client_ImportDevicesDB", [] { return Olvar_Client_ImportDevicesDB("/nonexistent/folder"); },
         kBad},
        {"Olvar_Client_GetGroupList", [&] { return Olvar_Client_GetGroupList(nullptr, &in.four); }, kBad},
        {"Olvar_Client_GetGroupList", [&] { return Olvar_Client_GetGroupList(in.groups, nullptr); }, kBad},
        {"Olvar_Client_GetGroupList", [&] { return Olvar_Client_GetGroupList(in.groups, &in.zero); }, kBad},
        {"Olvar_Client_GetGroupList", [&] { return Olvar_Client_GetGroupList(in.groups, &in.negative); },
         kBad},
        {"Olvar_Client_AddGroup", [] { return Olvar_Client_AddGroup(nullptr); }, kBad},
        {"Olvar_Client_AddGroup", [&] { return Olvar_Client_AddGroup(in.tooLong); }, kBad},
        {"Olvar_Client_EditGroup", [] { return Olvar_Client_EditGroup(-1, nullptr); }, 0},
        {"Olvar_Client_RemoveGroup", [] { return Olvar_Client_RemoveGroup(-1); }, 0},
        {"Olvar_Client_RemoveGroup", [] { return Olvar_Client_RemoveGroup(INT_MAX); }, 0},
        {"Olvar_Client_RemoveGroupByName", [] { return Olvar_Client_RemoveGroupByName(nullptr); }, 0},
        {"Olvar_Client_GetGroupInfo", [&] { return Olvar_Client_GetGroupInfo(-1, in.groups); }, 0},
        {"Olvar_Client_GetGroupInfo", [] { return Olvar_Client_GetGroupInfo(0, nullptr); }, kBad},
        {"Olvar_Client_GetLocalDeviceList",
         [&] { return Olvar_Client_GetLocalDeviceList(0, nullptr, &in.four); }, kBad},
        {"Olvar_Client_GetLocalDeviceList",
         [&] { return Olvar_Client_GetLocalDeviceList(0, in.devices, nullptr); }, kBad},
        {"Olvar_Client_GetLocalDeviceList",
         [&] { return Olvar_Client_GetLocalDeviceList(0, in.devices, &in.zero); }, kBad},
        {"Olvar_Client_GetLocalDeviceList",
         [&] { return Olvar_Client_GetLocalDeviceList(-5, in.devices, &in.four); }, 0},
        {"Olvar_Client_GetCloudDeviceList", [] { return Olvar_Client_GetCloudDeviceList(nullptr, nullptr); },
         kUnsupported},
        {"Olvar_Client_GetDeviceInfo", [&] { return Olvar_Client_GetDeviceInfo(-1, in.devices); }, kNoSuch},
        {"Olvar_Client_GetDeviceInfo", [] { return Olvar_Client_GetDeviceInfo(1, nullptr); }, kBad},
        {"Olvar_Client_GetDeviceByID", [&] { return Olvar_Client_GetDeviceByID(nullptr, in.devices); }, kBad},
        {"Olvar_Client_GetDeviceByID", [] { return Olvar_Client_GetDeviceByID("a_b", nullptr); }, kBad},
        {"Olvar_Client_GetDeviceByID", [&] { return Olvar_Client_GetDeviceByID(in.tooLong, in.devices); },
         kBad},
        {"Olvar_Client_GetDeviceByID", [&] { return Olvar_Client_GetDeviceByID("nosuch_x", in.devices); }, 0},
        {"Olvar_Client_GetDeviceByCloudID",
         [&] { return Olvar_Client_GetDeviceByCloudID(nullptr, in.devices); }, kBad},
        {"Olvar_Client_GetDeviceByCloudID",
         [&] { return Olvar_Client_GetDeviceByCloudID(in.tooLong, in.devices); }, kBad},
        {"Olvar_Client_GetFirstDevice", [] { return Olvar_Client_GetFirstDevice(nullptr, -1); }, kBad},
        {"Olvar_Client_GetNextDevice", [] { return Olvar_Client_GetNextDevice(nullptr, -1); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [] { return Olvar_Client_AddDeviceByIP(nullptr, 1, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [&] { return Olvar_Client_AddDeviceByIP(in.tooLong, 1, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, in.tooLong, "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, "u", in.tooLong, 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, "u", "p", 0, in.tooLong, 0); }, kBad},
        {"Olvar_Client_AddDeviceByIP",
         [] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, "u", "p", 0, "n", -7); },
         OLVAR_CLIENT_ERROR_NO_GROUP},
        {"Olvar_Client_AddDeviceByID",
         [] { return Olvar_Client_AddDeviceByID(nullptr, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByID", [] { return Olvar_Client_AddDeviceByID("ABC", "u", "p", 0, "n", 0); },
         kBad},
        {"Olvar_Client_AddDeviceByID", [] { return Olvar_Client_AddDeviceByID("_mac", "u", "p", 0, "n", 0); },
         kBad},
        {"Olvar_Client_AddDeviceByID",
         [] { return Olvar_Client_AddDeviceByID("serial_", "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByID",
         [&] { return Olvar_Client_AddDeviceByID(in.tooLong, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByUUID",
         [] { return Olvar_Client_AddDeviceByUUID(nullptr, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_AddDeviceByUUID",
         [&] { return Olvar_Client_AddDeviceByUUID(in.tooLong, "u", "p", 0, "n", 0); }, kBad},
        {"Olvar_Client_EditDevice", [] { return Olvar_Client_EditDevice(1, nullptr); }, kBad},
        {"Olvar_Client_EditDevice", [&] { return Olvar_Client_EditDevice(-1, &in.unknownDevice); }, kNoSuch},
        {"Olvar_Client_EditDeviceByID", [] { return Olvar_Client_EditDeviceByID(nullptr, "u", "p", "n", 0); },
         kBad},
        {"Olvar_Client_EditDeviceByID",
         [] { return Olvar_Client_EditDeviceByID("nosuch_x", "u", "p", "n", -1); }, kNoSuch},
        {"Olvar_Client_RemoveDevice", [] { return Olvar_Client_RemoveDevice(-1); }, kNoSuch},
        {"Olvar_Client_RemoveDeviceByID", [] { return Olvar_Client_RemoveDeviceByID(nullptr); }, kBad},
        {"Olvar_Client_RemoveDeviceByID", [] { return Olvar_Client_RemoveDeviceByID("nosuch_x"); }, 0},
        {"Olvar_Client_RemoveAllDevice", [] { return Olvar_Client_RemoveAllDevice(); }, 1},
        {"Olvar_Client_GetLanDeviceInfo", [] { return Olvar_Client_GetLanDeviceInfo(QString(), nullptr); },
         kBad},
        {"Olvar_Client_GetLanDeviceInfo", [&] { return Olvar_Client_GetLanDeviceInfo("nosuch_x", in.lan); },
         0},
        {"Olvar_Client_SetAutoModifyIP", [] { return Olvar_Client_SetAutoModifyIP(false); }, 1},
        {"Olvar_Client_EnableAutoModDeviceIP", [] { return Olvar_Client_EnableAutoModDeviceIP(false); }, 1},
        {"Olvar_Client_GetAutoGetAddress", [] { return Olvar_Client_GetAutoGetAddress(-1, nullptr); }, kBad},
        {"Olvar_Client_ModifyDeviceIP", [] { return Olvar_Client_ModifyDeviceIP(-1, nullptr); }, kBad},
        {"Olvar_Client_ModifyIPWithoutLogin",
         [] {
             // Apart from the missing serial the arguments are good ones. This row and the next
             // draw the line between a null serial, which is a parameter error, and an unknown
             // one.
             return Olvar_Client_ModifyIPWithoutLogin(nullptr, "127.0.0.2", 1, "255.0.0.0", "127.0.0.1", "u",
                                                      "p");
         },
         kBad},
        {"Olvar_Client_ModifyIPWithoutLogin",
         [] {
             // Well-formed arguments for a device that is not there give 0. The rows of
             // HostileDeviceRows use the same serial with a bad port or address and expect the
             // parameter error instead.
             return Olvar_Client_ModifyIPWithoutLogin("nosuch_x", "127.0.0.2", 1, "255.0.0.0", "127.0.0.1",
                                                      "u", "p");
         },
         0},
        {"Olvar_Client_TestIP", [] { return Olvar_Client_TestIP(nullptr); }, 0},
        {"Olvar_Client_DevGetConfig", [] { return Olvar_Client_DevGetConfig(0, 0, nullptr, 10); }, kBad},
        {"Olvar_Client_DevGetConfig", [&] { return Olvar_Client_DevGetConfig(0, 0, in.buffer, -1); }, kBad},
        {"Olvar_Client_DevGetConfig", [&] { return Olvar_Client_DevGetConfig(-1, 0, in.buffer, 10); },
         kNoSuch},
        {"Olvar_Client_DevSetConfig", [] { return Olvar_Client_DevSetConfig(0, 0, nullptr, 10); }, kBad},
        {"Olvar_Client_DevSetConfig", [&] { return Olvar_Client_DevSetConfig(0, 0, in.buffer, -1); }, kBad},
        {"Olvar_Client_DevSetConfig", [&] { return Olvar_Client_DevSetConfig(INT_MAX, 0, in.buffer, 10); },
         kNoSuch},

        // Users and login.
        {"Olvar_Client_GetFirstUser", [] { return Olvar_Client_GetFirstUser(nullptr); }, 0},
        {"Olvar_Client_GetNextUser", [] { return Olvar_Client_GetNextUser(nullptr); }, 0},
        {"Olvar_Client_AddUser", [] { return Olvar_Client_AddUser(nullptr, "p", 0); }, kBad},
        {"Olvar_Client_AddUser", [] { return Olvar_Client_AddUser("u", nullptr, 0); }, kBad},
        {"Olvar_Client_AddUser", [&] { return Olvar_Client_AddUser(in.tooLong, "p", 0); }, kBad},
        {"Olvar_Client_AddUser", [] { return Olvar_Client_AddUser("../up", "p", 0); }, kBad},
        {"Olvar_Client_RemoveUser", [] { return Olvar_Client_RemoveUser(nullptr); }, kBad},
        {"Olvar_Client_RemoveUser", [&] { return Olvar_Client_RemoveUser(in.tooLong); }, kBad},
        {"Olvar_Client_EditUser", [] { return Olvar_Client_EditUser(nullptr, "n", "p", 0); }, kBad},
        {"Olvar_Client_EditUser", [] { return Olvar_Client_EditUser("admin", nullptr, "p", 0); }, kBad},
        {"Olvar_Client_EditUser", [&] { return Olvar_Client_EditUser("admin", "admin", in.tooLong, 0); },
         kBad},
        {"Olvar_Client_GetUserPower", [] { return int(Olvar_Client_GetUserPower(-1)); }, 0},
        {"Olvar_Client_GetUserPower", [] { return int(Olvar_Client_GetUserPower(INT_MAX)); }, 0},
        {"Olvar_Client_CheckUserExist", [] { return int(Olvar_Client_CheckUserExist(nullptr)); }, 0},
        {"Olvar_Client_CheckUserExist", [&] { return int(Olvar_Client_CheckUserExist(in.tooLong)); }, 0},
        {"Olvar_Client_GetLoginedUser", [] { return Olvar_Client_GetLoginedUser(nullptr); }, kBad},
        {"Olvar_Client_GetLoginProblem", [] { return Olvar_Client_GetLoginProblem(nullptr, 16); }, kBad},
        {"Olvar_Client_GetLoginProblem", [&] { return Olvar_Client_GetLoginProblem(in.buffer, 0); }, kBad},
        {"Olvar_Client_AddDeviceToUser", [] { return Olvar_Client_AddDeviceToUser(nullptr, -1); },
         kUnsupported},
        {"Olvar_Client_RemoveDeviceFromUser", [] { return Olvar_Client_RemoveDeviceFromUser(nullptr, -1); },
         kUnsupported},
        {"Olvar_Client_UserLogin",
         [] { return Olvar_Client_UserLogin(nullptr, "p", Account_Local, nullptr); }, kBad},
        {"Olvar_Client_UserLogin",
         [] { return Olvar_Client_UserLogin("admin", nullptr, Account_Local, nullptr); }, kBad},
        {"Olvar_Client_UserLogin",
         [&] { return Olvar_Client_UserLogin(in.tooLong, "p", Account_Local, nullptr); }, kBad},
        {"Olvar_Client_UserLogin",
         [] { return Olvar_Client_UserLogin("admin", "p", Account_Cloud, nullptr); }, kBad},
        {"Olvar_Client_UserLogin",
         [] { return Olvar_Client_UserLogin("nobody", "p", Account_Local, nullptr); },
         OLVAR_CLIENT_ERROR_NO_USER},
        {"Olvar_Client_UserLogin",
         [] { return Olvar_Client_UserLogin("admin", "wrong", Account_Local, nullptr); },
         OLVAR_CLIENT_ERROR_PASSWORD},
        {"Olvar_Client_UserLogin", [] { return Olvar_Client_UserLogin("admin", "p", 2, nullptr); },
         kUnsupported},
        {"Olvar_Client_UserLogin", [] { return Olvar_Client_UserLogin("admin", "p", 3, nullptr); }, 0},
        {"Olvar_Client_UserLogin", [] { return Olvar_Client_UserLogin("admin", "p", -1, nullptr); }, 0},

        // Record plan, record and alarm settings, update check.
        {"Olvar_Client_AddHevloDevice", [&] { return Olvar_Client_AddHevloDevice(in.hevloDevice); }, stored},
        {"Olvar_Client_GetAllHevloDevices", [] { return Olvar_Client_GetAllHevloDevices(nullptr, 4); }, kBad},
        {"Olvar_Client_GetAllHevloDevices",
         [&] { return Olvar_Client_GetAllHevloDevices(in.hevloDevices, -1); }, kBad},
        {"Olvar_Client_AddHevloTime", [] { return Olvar_Client_AddHevloTime(nullptr); }, kBad},
        {"Olvar_Client_RemoveHevloTime", [] { return Olvar_Client_RemoveHevloTime(-1, -1); }, stored},
        {"Olvar_Client_GetHevloTimeByIDandChannel",
         [] { return Olvar_Client_GetHevloTimeByIDandChannel(nullptr, 1, 0); }, kBad},
        {"Olvar_Client_GetHevloTimeByIDandChannel",
         [&] { return Olvar_Client_GetHevloTimeByIDandChannel(&in.week, -1, -1); }, 0},
        {"Olvar_Client_SetHevlo", [] { return Olvar_Client_SetHevlo(nullptr); }, kBad},
        {"Olvar_Client_GetHevlo", [] { return Olvar_Client_GetHevlo(0, nullptr); }, kBad},
        {"Olvar_Client_GetHevlo", [&] { return Olvar_Client_GetHevlo(-1, &in.unit); }, kBad},
        {"Olvar_Client_SetRecordSettings", [] { return Olvar_Client_SetRecordSettings(nullptr); }, kBad},
        {"Olvar_Client_GetRecordSettings", [] { return Olvar_Client_GetRecordSettings(nullptr); }, 0},
        {"Olvar_Client_SetAlarmSettings", [&] { return Olvar_Client_SetAlarmSettings(-1, &in.alarm); }, kBad},
        {"Olvar_Client_SetAlarmSettings",
         [&] { return Olvar_Client_SetAlarmSettings(kNoWindowNumber, &in.alarm); }, kBad},
        {"Olvar_Client_SetAlarmSettings", [] { return Olvar_Client_SetAlarmSettings(0, nullptr); }, kBad},
        {"Olvar_Client_GetAlarmSettings", [&] { return Olvar_Client_GetAlarmSettings(-1, &in.alarm); },
         kNoSuch},
        {"Olvar_Client_GetAlarmSettings", [] { return Olvar_Client_GetAlarmSettings(0, nullptr); }, kNoSuch},
        {"Olvar_Client_CheckMovari", [] { return Olvar_Client_CheckMovari(nullptr); }, kBad},
        {"Olvar_Client_WriteLocalLogInfo", [&] { return Olvar_Client_WriteLocalLogInfo(in.log); }, 0},

        // Record search, playback, download and AVI conversion.
        {"Olvar_Client_QureyLocalRecordByChannel",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 10, 0, nullptr, &in.four); }, kBad},
        {"Olvar_Client_QureyLocalRecordByChannel",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 10, 0, in.records, nullptr); }, kBad},
        {"Olvar_Client_QureyLocalRecordByChannel",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 10, 0, in.records, &in.negative); },
         kBad},
        {"Olvar_Client_QureyLocalRecordByWnd",
         [] { return Olvar_Client_QureyLocalRecordByWnd(-1, 0, 0, 0, nullptr, nullptr); }, 0},
        {"Olvar_Client_QureyDeviceRecordByWnd",
         [] { return Olvar_Client_QureyDeviceRecordByWnd(-1, 0, 0, 0, nullptr, nullptr); }, 0},
        {"Olvar_Client_QureyDeviceRecordByChannel",
         [&] { return Olvar_Client_QureyDeviceRecordByChannel(1, 0, 0, 10, 0, nullptr, &in.four); }, kBad},
        {"Olvar_Client_QureyDeviceRecordByChannel",
         [&] { return Olvar_Client_QureyDeviceRecordByChannel(1, 0, 0, 10, 0, in.records, nullptr); }, kBad},
        {"Olvar_Client_QueryDeviceRecord", [] { return Olvar_Client_QueryDeviceRecord(1, -1, 0, 10, 0, 1); },
         kBad},
        {"Olvar_Client_QueryDeviceRecord", [] { return Olvar_Client_QueryDeviceRecord(1, 256, 0, 10, 0, 1); },
         kBad},
        {"Olvar_Client_PlaybackByFile",
         [] { return Olvar_Client_PlaybackByFile(kPlaybackWindow, nullptr, 1, 0, nullptr, nullptr); }, kBad},
        {"Olvar_Client_PlaybackByFile",
         [&] { return Olvar_Client_PlaybackByFile(kPlaybackWindow, in.records, 0, 0, nullptr, nullptr); },
         kBad},
        {"Olvar_Client_PlaybackByFile",
         [&] { return Olvar_Client_PlaybackByFile(-1, in.records, 1, 0, nullptr, nullptr); }, kNoWindow},
        {"Olvar_Client_PlaybackByFile",
         [&] { return Olvar_Client_PlaybackByFile(kNoWindowNumber, in.records, 1, 0, nullptr, nullptr); },
         kNoWindow},
        {"Olvar_Client_StopPlayback", [] { return Olvar_Client_StopPlayback(-1); }, 1},
        {"Olvar_Client_GetPlayStatus", [] { return Olvar_Client_GetPlayStatus(kPlaybackWindow, nullptr); },
         kBad},
        {"Olvar_Client_GetPlayStatus", [&] { return Olvar_Client_GetPlayStatus(-1, &in.value); },
         kNotPlaying},
        {"Olvar_Client_GetPlaySpeed", [] { return Olvar_Client_GetPlaySpeed(-1); }, kNotPlaying},
        {"Olvar_Client_PasuePlayback", [] { return Olvar_Client_PasuePlayback(-1); }, 0},
        {"Olvar_Client_FastPlayback", [] { return Olvar_Client_FastPlayback(-1); }, 0},
        {"Olvar_Client_SlowPlayback", [] { return Olvar_Client_SlowPlayback(kNoWindowNumber); }, 0},
        {"Olvar_Client_SeekPlayback", [] { return Olvar_Client_SeekPlayback(-1, UINT_MAX); }, 0},
        {"Olvar_Client_PlaybackNextFrame", [] { return Olvar_Client_PlaybackNextFrame(-1); }, 0},
        {"Olvar_Client_PlaybackPreFrame", [] { return Olvar_Client_PlaybackPreFrame(-1); }, 0},
        {"Olvar_Client_GetPlaybackStatus", [] { return Olvar_Client_GetPlaybackStatus(-1); }, 0},
        {"Olvar_Client_StartDownloadRecordFile",
         [] { return Olvar_Client_StartDownloadRecordFile(nullptr, nullptr, nullptr); }, 1},
        {"Olvar_Client_StartDownloadRecordFile",
         [&] { return Olvar_Client_StartDownloadRecordFile(&in.badChannel, nullptr, nullptr); }, kBad},
        {"Olvar_Client_StartDownloadRecordFile",
         [&] { return Olvar_Client_StartDownloadRecordFile(&in.unterminated, nullptr, nullptr); }, kBad},
        {"Olvar_Client_StopDownloadRecordFile", [] { return Olvar_Client_StopDownloadRecordFile(-1); }, 1},
        {"Olvar_Client_DownloadByTime", [] { return Olvar_Client_DownloadByTime(nullptr, nullptr, nullptr); },
         kBad},
        {"Olvar_Client_DownloadByTime",
         [&] { return Olvar_Client_DownloadByTime(&in.spanBadChannel, nullptr, nullptr); }, kBad},
        {"Olvar_Client_DownloadByTime",
         [&] { return Olvar_Client_DownloadByTime(&in.spanUnterminated, nullptr, nullptr); }, kBad},
        {"Olvar_Client_SetDownloadPath", [] { return Olvar_Client_SetDownloadPath(nullptr); }, kBad},
        {"Olvar_Client_SetDownloadPath", [&] { return Olvar_Client_SetDownloadPath(in.tooLong); }, kBad},
        {"Olvar_Client_GetDownloadPath", [] { return Olvar_Client_GetDownloadPath(nullptr, 10); }, kBad},
        {"Olvar_Client_GetDownloadPath", [&] { return Olvar_Client_GetDownloadPath(in.buffer, 0); }, kBad},
        {"Olvar_Client_GetDownloadPath", [&] { return Olvar_Client_GetDownloadPath(in.buffer, -1); }, kBad},
        {"Olvar_Client_ChangedRecordFormatFromH264ToAVI",
         [] { return Olvar_Client_ChangedRecordFormatFromH264ToAVI(QString(), QString()); }, 0},

        // Device configuration, PTZ, device logs, reboot, clock, upgrade and fisheye.
        {"Olvar_Client_GetDeviceConfig",
         [] { return Olvar_Client_GetDeviceConfig(1, 0, DeviceConfig_EncodeConfig, nullptr, 10, 0); }, kBad},
        {"Olvar_Client_GetDeviceConfig",
         [&] { return Olvar_Client_GetDeviceConfig(1, 0, DeviceConfig_EncodeConfig, in.buffer, -1, 0); },
         kBad},
        {"Olvar_Client_SetDeviceConfig",
         [] { return Olvar_Client_SetDeviceConfig(1, 0, DeviceConfig_EncodeConfig, nullptr, 10); }, kBad},
        {"Olvar_Client_SetDeviceConfig",
         [&] { return Olvar_Client_SetDeviceConfig(1, 0, DeviceConfig_EncodeConfig, in.buffer, -1); }, kBad},
        {"Olvar_Client_SetDeviceConfig",
         [&] {
             // Pointer and length agree here, unlike in the two rows before: the buffer really has
             // 64 bytes. What is wrong is a length of 64 for this kind of configuration, so
             // checking for null and negative sizes is not enough to pass this row.
             return Olvar_Client_SetDeviceConfig(1, 0, DeviceConfig_EncodeConfig, in.buffer,
                                                 sizeof in.buffer);
         },
         kBad},
        {"Olvar_Client_SetDeviceConfig",
         [&] { return Olvar_Client_SetDeviceConfig(1, 0, -1, in.buffer, INT_MAX); }, kBad},
        {"Olvar_Client_GetDeviceConfig_V2",
         [&] {
             // The record and its size belong together, so the configuration kind is left as the
             // reason for the refusal. The row after this one turns it round, with the digital
             // channel kind and no record.
             return Olvar_Client_GetDeviceConfig_V2(1, 0, DeviceConfig_EncodeConfig, &in.digital,
                                                    sizeof in.digital, 0);
         },
         kBad},
        {"Olvar_Client_GetDeviceConfig_V2",
         [] { return Olvar_Client_GetDeviceConfig_V2(1, 0, DeviceConfig_DigitalChannel, nullptr, 0, 0); },
         kBad},
        {"Olvar_Client_SetDeviceConfig_V2",
         [&] { return Olvar_Client_SetDeviceConfig_V2(1, 0, -1, &in.digital, sizeof in.digital); }, kBad},
        {"Olvar_Client_SetDeviceConfig_V2",
         [] { return Olvar_Client_SetDeviceConfig_V2(1, 0, DeviceConfig_DigitalChannel, nullptr, 0); }, kBad},
        {"Olvar_Client_GetDeviceEncodeConfigBitRateValue",
         [&] { return Olvar_Client_GetDeviceEncodeConfigBitRateValue(1, 0, nullptr, 0, 0, &in.value); },
         kBad},
        {"Olvar_Client_GetDeviceEncodeConfigBitRateValue",
         [&] { return Olvar_Client_GetDeviceEncodeConfigBitRateValue(1, 0, in.buffer, 0, 0, nullptr); },
         kBad},
        {"Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged",
         [&] {
             // This row and the next leave out one of the two buffers in turn, so both pointers
             // need a check of their own. The last pointer is null in both.
             return Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(1, 0, nullptr, 0, in.buffer,
                                                                                 0, nullptr);
         },
         kBad},
        {"Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged",
         [&] {
             // The counterpart of the row above, with the first buffer present and the second one
             // missing.
             return Olvar_Client_GetDeviceEncodeConfigBitRateValueByFrameChanged(1, 0, in.buffer, 0, nullptr,
                                                                                 0, nullptr);
         },
         kBad},
        {"Olvar_Client_SearchWifiDevices", [] { return Olvar_Client_SearchWifiDevices(1, 0, nullptr); },
         kBad},
        {"Olvar_Client_GetChannelName", [] { return Olvar_Client_GetChannelName(1, nullptr); }, kBad},
        {"Olvar_Client_GetDecoderStatus", [] { return Olvar_Client_GetDecoderStatus(1, nullptr); }, kBad},
        {"Olvar_Client_SetFishEyeMode", [] { return Olvar_Client_SetFishEyeMode(1, -1, 0); }, kBad},
        {"Olvar_Client_StartDeviceUpgrade", [] { return Olvar_Client_StartDeviceUpgrade(1, nullptr, 0, 0); },
         kBad},
        {"Olvar_Client_StartDeviceUpgrade", [] { return Olvar_Client_StartDeviceUpgrade(1, "", 0, 0); },
         kBad},
        {"Olvar_Client_StartDeviceUpgrade",
         [&] { return Olvar_Client_StartDeviceUpgrade(1, in.tooLong, 0, 0); }, kBad},
        {"Olvar_Client_StartDeviceUpgrade",
         [] { return Olvar_Client_StartDeviceUpgrade(1, "fw.bin", -1, 0); }, kBad},
        {"Olvar_Client_StartDeviceUpgrade", [] { return Olvar_Client_StartDeviceUpgrade(1, "fw.bin", 0, 3); },
         kBad},
        {"Olvar_Client_StartDeviceUpgrade",
         [] { return Olvar_Client_StartDeviceUpgrade(1, "fw.bin", 0, -1); }, kBad},
        {"Olvar_Client_StartDeviceBatchUpgrade",
         [&] { return Olvar_Client_StartDeviceBatchUpgrade(nullptr, 0, in.batch, 2); }, kBad},
        {"Olvar_Client_StartDeviceBatchUpgrade",
         [&] { return Olvar_Client_StartDeviceBatchUpgrade("fw.bin", -1, in.batch, 2); }, kBad},
        {"Olvar_Client_StartDeviceBatchUpgrade",
         [] { return Olvar_Client_StartDeviceBatchUpgrade("fw.bin", 0, nullptr, 2); }, kBad},
        {"Olvar_Client_StartDeviceBatchUpgrade",
         [&] { return Olvar_Client_StartDeviceBatchUpgrade("fw.bin", 0, in.batch, -1); }, kBad},
        {"Olvar_Client_StartDeviceBatchUpgrade",
         [&] {
             // Taken from the constant, so the row stays one above the limit when the limit is
             // changed. With a fixed number it could slip into the allowed range, and the call
             // would then go on to read ids behind the two in the batch.
             return Olvar_Client_StartDeviceBatchUpgrade("fw.bin", 0, in.batch,
                                                         CConfigureHandle::kMaxBatchDevices + 1);
         },
         kBad},
        {"Olvar_Client_QueryDeviceLogInfo",
         [] { return Olvar_Client_QueryDeviceLogInfo("nobody", 0, 0, 0, 10, 0); }, 0},
        {"Olvar_Client_QueryDeviceLogInfo",
         [] { return Olvar_Client_QueryDeviceLogInfo(QString(), -1, -1, -1, -1, 3); }, kBad},
        {"Olvar_Client_QueryDeviceLogInfo",
         [] { return Olvar_Client_QueryDeviceLogInfo(QString(), 0, 0, 0, 0, -1); }, kBad},
        {"Olvar_Client_SendPTZCommand", [] { return Olvar_Client_SendPTZCommand(-1, 0, 0, 0); }, kBad},
        {"Olvar_Client_SendPTZCommand",
         [] { return Olvar_Client_SendPTZCommand(kNoWindowNumber, -1, -1, -1); }, kBad},
        {"Olvar_Client_RebootDevice", [] { return Olvar_Client_RebootDevice(-1); }, 1},
        {"Olvar_Client_SycDeviceTime", [] { return Olvar_Client_SycDeviceTime(-1); }, 1},
        {"Olvar_Client_GetAlarmArmConfig", [] { return Olvar_Client_GetAlarmArmConfig(-1, -1, -1, nullptr); },
         0},
        {"Olvar_Client_SetAlarmArmConfig", [] { return Olvar_Client_SetAlarmArmConfig(-1, -1, -1, nullptr); },
         0},

        // Live view, tours, view projects, capture, recording, sound and colour.
        {"Olvar_Client_CreatePlayWindow", [] { return Olvar_Client_CreatePlayWindow(-1, 0, 0); }, kBad},
        {"Olvar_Client_CreatePlayWindow", [] { return Olvar_Client_CreatePlayWindow(256, 0, 0); }, kBad},
        {"Olvar_Client_CreatePlayWindow", [] { return Olvar_Client_CreatePlayWindow(0, 0, 7); }, 0},
        {"Olvar_Client_StartPreview", [] { return Olvar_Client_StartPreview(-1, -1, -1, -1, false); }, 1},
        {"Olvar_Client_StartPreview",
         [] { return Olvar_Client_StartPreview(-1, kNoWindowNumber, 0, 0, true); }, 1},
        {"Olvar_Client_StartPreviewAll", [] { return Olvar_Client_StartPreviewAll(-1); }, 1},
        {"Olvar_Client_StopPreviewByWnd", [] { return Olvar_Client_StopPreviewByWnd(-1); }, 1},
        {"Olvar_Client_StopPreviewByWnd", [] { return Olvar_Client_StopPreviewByWnd(kNoWindowNumber); }, 1},
        {"Olvar_Client_StopPreview", [] { return Olvar_Client_StopPreview(-1, -1); }, 1},
        {"Olvar_Client_IsWindowPlaying", [] { return int(Olvar_Client_IsWindowPlaying(-1)); }, 0},
        {"Olvar_Client_IsWindowPlaying", [] { return int(Olvar_Client_IsWindowPlaying(kNoWindowNumber)); },
         0},
        {"Olvar_Client_GetWndChannelInfo",
         [&] { return Olvar_Client_GetWndChannelInfo(0, nullptr, &in.value); }, kBad},
        {"Olvar_Client_GetWndChannelInfo",
         [&] { return Olvar_Client_GetWndChannelInfo(0, &in.value, nullptr); }, kBad},
        {"Olvar_Client_GetWndChannelInfo",
         [&] { return Olvar_Client_GetWndChannelInfo(-1, &in.value, &in.four); }, kNoWindow},
        {"Olvar_Client_GetWndChannelInfo",
         [&] { return Olvar_Client_GetWndChannelInfo(256, &in.value, &in.four); }, kNoWindow},
        {"Olvar_Client_DisplayRegion",
         [=] { return Olvar_Client_DisplayRegion(-1, origin, origin, -1, -1, true); }, 0},
        {"Olvar_Client_DisplayRegion",
         [=] { return Olvar_Client_DisplayRegion(kNoWindowNumber, origin, origin, 0, 0, true); }, 0},
        {"Olvar_Client_GetVideoSize", [&] { return Olvar_Client_GetVideoSize(0, nullptr, &in.value); }, kBad},
        {"Olvar_Client_GetVideoSize", [&] { return Olvar_Client_GetVideoSize(-1, &in.value, &in.four); }, 0},
        {"Olvar_Client_GetVideoSize",
         [&] { return Olvar_Client_GetVideoSize(kNoWindowNumber, &in.value, &in.four); }, 0},
        {"Olvar_Client_SetPlayRenderStatus",
         [] { return Olvar_Client_SetPlayRenderStatus(-5, kNoWindowNumber, 1); }, 1},
        {"Olvar_Client_SetFluencylevel", [] { return Olvar_Client_SetFluencylevel(-1); }, 1},
        {"Olvar_Client_IsSupportOpenGL", [] { return Olvar_Client_IsSupportOpenGL(); }, 1},
        {"Olvar_Client_StartTour", [] { return Olvar_Client_StartTour(-1); }, kBad},
        {"Olvar_Client_StartTour", [] { return Olvar_Client_StartTour(256); }, kBad},
        {"Olvar_Client_StopTour", [] { return Olvar_Client_StopTour(); }, 1},
        {"Olvar_Client_IsTouring", [] { return int(Olvar_Client_IsTouring()); }, 0},
        {"Olvar_Client_GetTourProjectsCount", [] { return Olvar_Client_GetTourProjectsCount(); }, 0},
        {"Olvar_Client_GetFirstTourProject", [] { return Olvar_Client_GetFirstTourProject(nullptr); }, kBad},
        {"Olvar_Client_GetNextTourProject", [] { return Olvar_Client_GetNextTourProject(nullptr); }, kBad},
        {"Olvar_Client_GetTourProject", [&] { return Olvar_Client_GetTourProject(-1, &in.project); }, 0},
        {"Olvar_Client_GetTourProject", [] { return Olvar_Client_GetTourProject(1, nullptr); }, kBad},
        {"Olvar_Client_AppendTourProject", [] { return Olvar_Client_AppendTourProject(nullptr); }, kBad},
        {"Olvar_Client_EditTourProject", [&] { return Olvar_Client_EditTourProject(-1, &in.project); }, 0},
        {"Olvar_Client_EditTourProject", [] { return Olvar_Client_EditTourProject(1, nullptr); }, kBad},
        {"Olvar_Client_RemoveTourProject", [] { return Olvar_Client_RemoveTourProject(-1); }, 0},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject(nullptr, 0, 1); },
         kBad},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", -1, 1); }, kBad},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", 0, -1); }, kBad},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", 400, 100); },
         kBad},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", 0, 65); }, kBad},
        {"Olvar_Client_CreateViewProject",
         [] { return Olvar_Client_CreateViewProject("v", INT_MAX, INT_MAX); }, kBad},
        {"Olvar_Client_CreateViewProject", [&] { return Olvar_Client_CreateViewProject(in.tooLong, 0, 1); },
         kBad},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", 0, 0); },
         kNotPlaying},
        {"Olvar_Client_CreateViewProject", [] { return Olvar_Client_CreateViewProject("v", 0, 4); },
         kNotPlaying},
        {"Olvar_Client_GetFirstViewProject", [] { return Olvar_Client_GetFirstViewProject(nullptr); }, kBad},
        {"Olvar_Client_GetNextViewProject", [] { return Olvar_Client_GetNextViewProject(nullptr); }, kBad},
        {"Olvar_Client_GetViewProject", [&] { return Olvar_Client_GetViewProject(-1, &in.view); }, 0},
        {"Olvar_Client_GetViewProject", [] { return Olvar_Client_GetViewProject(1, nullptr); }, kBad},
        {"Olvar_Client_RemoveViewProject", [] { return Olvar_Client_RemoveViewProject(-1); }, 0},
        {"Olvar_Client_CaptureByWnd", [] { return Olvar_Client_CaptureByWnd(-1, -1, nullptr); }, 0},
        {"Olvar_Client_CaptureByWnd", [&] { return Olvar_Client_CaptureByWnd(0, 0, in.tooLong); }, kBad},
        {"Olvar_Client_CaptureByChannel",
         [&] { return Olvar_Client_CaptureByChannel(-1, -1, -1, in.tooLong); }, kBad},
        {"Olvar_Client_SetCapturePath", [] { return Olvar_Client_SetCapturePath(nullptr); }, kBad},
        {"Olvar_Client_SetCapturePath", [&] { return Olvar_Client_SetCapturePath(in.tooLong); }, kBad},
        {"Olvar_Client_GetCapturePath", [] { return Olvar_Client_GetCapturePath(nullptr, 10); }, kBad},
        {"Olvar_Client_GetCapturePath", [&] { return Olvar_Client_GetCapturePath(in.buffer, 0); }, kBad},
        {"Olvar_Client_SaveCaptureInfo", [] { return Olvar_Client_SaveCaptureInfo(nullptr); }, kUnsupported},
        {"Olvar_Client_QueryCaptureInfo",
         [] { return Olvar_Client_QueryCaptureInfo(-1, -1, nullptr, nullptr); }, kUnsupported},
        {"Olvar_Client_StartManualRecord",
         [] { return Olvar_Client_StartManualRecord(kNoWindowNumber, 0, nullptr); }, kNoWindow},
        {"Olvar_Client_StartManualRecord", [&] { return Olvar_Client_StartManualRecord(0, 0, in.tooLong); },
         kBad},
        {"Olvar_Client_StopManualRecord", [] { return Olvar_Client_StopManualRecord(kNoWindowNumber); }, 1},
        {"Olvar_Client_isRecording", [] { return int(Olvar_Client_isRecording(-1)); }, 0},
        {"Olvar_Client_RecordPath", [] { return Olvar_Client_RecordPath(nullptr, true); }, 0},
        {"Olvar_Client_RecordPath", [] { return Olvar_Client_RecordPath(nullptr, false); }, 0},
        {"Olvar_Client_RecordPath", [&] { return Olvar_Client_RecordPath(in.buffer, true); }, 0},
        {"Olvar_Client_RecordPath",
         [&] { return Olvar_Client_RecordPath(const_cast<char*>(in.tooLong), true); }, 0},
        {"Olvar_Client_StartAlarmRecord",
         [] { return Olvar_Client_StartAlarmRecord(-1, -1, -1, UINT_MAX, 0); }, 1},
        {"Olvar_Client_StopAlarmRecord", [] { return Olvar_Client_StopAlarmRecord(-1, -1, -1, UINT_MAX, 0); },
         1},
        {"Olvar_Client_StopAllRecord", [] { return Olvar_Client_StopAllRecord(); }, 1},
        // The desktop program's engine keeps no state of the record plan service's drives.
        {"Olvar_Client_GetRecordDriveState", [] { return Olvar_Client_GetRecordDriveState(); }, -1},
        {"Olvar_Client_OpenSound", [] { return Olvar_Client_OpenSound(kNoWindowNumber); }, 1},
        {"Olvar_Client_OpenSound", [] { return Olvar_Client_OpenSound(-1); }, 1},
        {"Olvar_Client_CloseSound", [] { return Olvar_Client_CloseSound(kNoWindowNumber); }, 1},
        {"Olvar_Client_isSounding", [] { return int(Olvar_Client_isSounding(-1)); }, 0},
        {"Olvar_Client_GetColorInfo", [] { return Olvar_Client_GetColorInfo(-1, nullptr); }, 0},
        {"Olvar_Client_GetColorInfo", [&] { return Olvar_Client_GetColorInfo(kNoWindowNumber, &in.color); },
         0},
        {"Olvar_Client_SetColorInfo", [] { return Olvar_Client_SetColorInfo(-1, nullptr); }, 0},
        {"Olvar_Client_SetColorInfo", [&] { return Olvar_Client_SetColorInfo(kNoWindowNumber, &in.color); },
         0},
        {"Olvar_Client_StartTalk", [] { return Olvar_Client_StartTalk(-1); }, 1},
        {"Olvar_Client_StopTalk", [] { return Olvar_Client_StopTalk(-1); }, 1},

        // Tear-down and a new start, with a null callback and an unknown client type.
        {"Olvar_Client_UnInit", [] { return Olvar_Client_UnInit(); }, 0},
        {"Olvar_Client_UnInit", [] { return Olvar_Client_UnInit(); }, 0},
        {"Olvar_Client_Init", [&] { return Olvar_Client_Init(in.tooLong, nullptr, nullptr, -7); }, 0},
    };
    // Kept in its own list first, because its place is in the middle of the rows and not at their
    // end.
    const std::vector<Row> hostile = HostileDeviceRows();
    // Finds the first of the two tear-down rows; the second one checks that stopping a stopped
    // engine gives 0 too. If the rows were ever without one, the search would give the end of the
    // list and the new rows would simply be appended.
    const auto tearDown = std::find_if(rows.begin(), rows.end(), [](const Row& row) {
        // The names are plain pointers, so comparing them with == would compare addresses and not
        // the text.
        return std::strcmp(row.name, "Olvar_Client_UnInit") == 0;
    });
    // Behind the first tear-down these rows would no longer meet the engine as the test set it up,
    // nor its logged-in user. The insertion makes the iterator invalid, so it cannot be used again
    // after this line. The order at the end stays as written: two stops, then the new start.
    rows.insert(tearDown, hostile.begin(), hostile.end());
    return rows;
}

// Runs the table in different states of the engine. The tests differ in what they do before
// RunTable, which are nothing, a login or a stop, and expect the same codes apart from the two
// rows that depend on the login.
class BadArgumentsTest : public ExportsFixture
{
protected:
    // The flag does not log anybody in; it tells Table which codes to expect. A test that passes
    // true has to call LoginAdmin first.
    void RunTable(bool userLoggedIn = false)
    {
        // Must be declared before the loop and live as long as it does, since the closures point
        // into it. All rows of a run share this one object, and the next run starts with a new
        // one.
        BadInputs inputs;
        for (const Row& row : Table(inputs, userLoggedIn)) {
            // Taken right before the call, so the comparison shows what this row did and not what
            // earlier ones changed. Rows with another expected code are left out, because some of
            // them are meant to change a store, such as the one that removes all devices.
            const std::string before = row.expected == kBad ? StoreSnapshot() : std::string();
            // EXPECT lets the loop go on after a wrong code, so one run reports all the rows that
            // fail. The message gives the name of the export, which can have several rows; the two
            // codes printed with it help to tell them apart.
            EXPECT_EQ(row.call(), row.expected) << row.name;
            // The right code alone is not enough: a call could store half of its input and refuse
            // the rest. Decided by the expected code and not by the one returned, so the stores
            // are compared even if the row has just failed.
            if (row.expected == kBad) {
                EXPECT_EQ(StoreSnapshot(), before) << row.name << " refused the call but changed a store";
            }
        }
    }
};

// Checks the table itself and calls none of its rows. Names are compared in both directions, so an
// export without a row fails the test, and so does a row left behind by a renamed or removed
// export.
TEST_F(BadArgumentsTest, TheTableHasARowForEveryExportTheHeaderDeclares)
{
    const std::set<std::string> declared = DeclaredExports();
    // Cast because the size of a set is unsigned, and comparing it with a signed number would give
    // a compiler warning. EXPECT is enough here, as the loops below are still useful when the
    // number is off.
    EXPECT_EQ(declared.size(), std::size_t(kExportCount));
    BadInputs inputs;
    std::set<std::string> covered;
    // Building the rows only creates closures, so no export is called here. The login flag can
    // stay at its default, since it changes expected codes and not names.
    for (const Row& row : Table(inputs))
        covered.insert(row.name);
    // Says that a name has at least one row, not that its rows cover all of its arguments. A new
    // argument of an existing export goes unnoticed here and needs a row added by hand.
    for (const std::string& name : declared)
        EXPECT_TRUE(covered.count(name)) << name << " has no bad-input row";
    for (const std::string& name : covered)
        EXPECT_TRUE(declared.count(name)) << name << " is not declared";
}

TEST_F(BadArgumentsTest, EveryExportAnswersBadInputWithItsCodeWhileTheEngineRuns)
{
    // Nobody is logged in, so the table expects the record plan to store nothing.
    RunTable();
}

TEST_F(BadArgumentsTest, EveryExportAnswersBadInputWithItsCodeWithALoggedInUser)
{
    // Comes before the table is run, because the rows for the record plan expect 1 from here on.
    // The snapshots gain from it too: without a user nothing can be in the plan, so there would be
    // no change to notice in it.
    LoginAdmin();
    RunTable(true);
}

// An edit must not be a way round the checks of an addition. The test adds one device by address
// and one by serial, then tries the bad values on the first and the stored record itself on the
// second.
TEST_F(BadArgumentsTest, EditsRefuseWhatAnAdditionRefusesAndLeaveTheRecordAsItWas)
{
    LoginAdmin();
    // The answer is the new id, which the rest of the test needs; hence the ASSERT on a value
    // above 0.
    const int byAddress = Olvar_Client_AddDeviceByIP("127.0.0.9", 9000, "u", "p", 0, "cam", 0);
    ASSERT_GT(byAddress, 0);
    // The serial has text on both sides of its underscore. The table expects ABC, _mac and serial_
    // to be refused, where the underscore or one of the sides is missing.
    const int bySerial = Olvar_Client_AddDeviceByID("SN7_0011", "u", "p", 0, "gate", 0);
    ASSERT_GT(bySerial, 0);
    // Read back from the engine instead of filled in by hand, so all fields that a change does not
    // touch are known to be acceptable.
    Olvar_DeviceInfo stored;
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(byAddress, &stored), 1);

    // The number in a failure message is the position in this list. The full-length address and
    // name do not fit and are left out, so 0 to 3 are the ports, 4 to 13 the addresses and 14 to
    // 22 the names; a longer list of bad values shifts these ranges.
    std::vector<std::function<void(Olvar_DeviceInfo&)>> changes;
    for (int port : kBadPorts)
        changes.push_back([=](Olvar_DeviceInfo& d) { d.port = port; });
    for (const std::string& address : kBadAddresses)
        if (address.size() < sizeof stored.IP)
            changes.push_back([=](Olvar_DeviceInfo& d) { std::strcpy(d.IP, address.c_str()); });
    for (const std::string& name : kBadNames)
        if (name.size() < sizeof stored.name)
            changes.push_back([=](Olvar_DeviceInfo& d) { std::strcpy(d.name, name.c_str()); });
    // One snapshot for all the edits is enough, as none of them may change anything. A difference
    // at the end does not tell which edit caused it, but an edit that was let through also fails
    // on its code.
    const std::string before = StoreSnapshot();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy per change, so that an earlier bad value does not remain in the record and
        // cause the refusal of the next one.
        Olvar_DeviceInfo edited = stored;
        changes[i](edited);
        EXPECT_EQ(Olvar_Client_EditDevice(byAddress, &edited), kBad) << "change " << i;
    }
    EXPECT_EQ(StoreSnapshot(), before);

    // A serial device keeps no address.
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(bySerial, &stored), 1);
    // The record goes back unchanged, with the empty address of a device known by its serial. The
    // loop above expects an empty address to be refused for the other device, so the check has to
    // depend on how the device is reached; here the answer is 0 and not the parameter error.
    EXPECT_EQ(Olvar_Client_EditDevice(bySerial, &stored), 0);
}

// The counterpart of the refusals: values right inside the limits must be taken, and must come
// back unchanged. It keeps a check from being made so strict that good devices are turned away.
TEST_F(BadArgumentsTest, ValuesAtTheEdgesOfTheirRangeAreStored)
{
    LoginAdmin();
    // One less than the field, which leaves the last byte for the zero. kFullName is one character
    // longer and has to be refused.
    const std::string longestName(sizeof(Olvar_DeviceInfo::name) - 1, 'n');
    // 21 three-byte characters fill the name field to its last byte.
    std::string wideName;
    // The limit counts bytes and not characters: 21 * 3 gives 63 bytes, and the zero makes 64.
    for (int i = 0; i < 21; ++i)
        wideName += "\xe6\x97\xa5";
    const std::string longestHost(sizeof(Olvar_DeviceInfo::IP) - 1, 'h');
    struct Case
    {
        std::string address;
        int port;
        int vendor;
        std::string name;
    };
    // The edges are spread over the cases: the lowest and the highest port, the longest name in
    // one-byte and in three-byte characters, the longest host, a host name with hyphen and dots,
    // and an IPv6 address. The vendor differs in each case as well. Names with spaces, quotes and
    // an ampersand belong here because they are allowed.
    const Case cases[] = {
        {"127.0.0.10", 1, DeviceVendor_Olv, longestName},
        {"127.0.0.11", 65535, DeviceVendor_Yadrel_Harlo, wideName},
        {longestHost, 8000, DeviceVendor_Onvif, "host"},
        {"cam-1.example.net", 8000, DeviceVendor_HK, "name with spaces & 'quotes'"},
        {"fe80::1", 8000, DeviceVendor_DH, "v6"},
    };
    for (const Case& c : cases) {
        // Adds the address to every failure reported in this pass of the loop, as the checks
        // themselves do not say which case they belong to.
        SCOPED_TRACE(c.address);
        const int id =
            Olvar_Client_AddDeviceByIP(c.address.c_str(), c.port, "u", "p", c.vendor, c.name.c_str(), 0);
        // The id is needed for reading the device back, so the test ends here if the addition
        // failed.
        ASSERT_GT(id, 0);
        Olvar_DeviceInfo device;
        ASSERT_EQ(Olvar_Client_GetDeviceInfo(id, &device), 1);
        // Comparing the whole text also finds one that was accepted but cut short, which the
        // returned id would not show.
        EXPECT_EQ(device.IP, c.address);
        EXPECT_EQ(device.port, c.port);
        EXPECT_EQ(device.vendorType, c.vendor);
        EXPECT_EQ(device.name, c.name);

        // The same values go into the record plan, whose checks must not be stricter than those of
        // the device list. The strcpy calls below have no length check, so the slot's fields must
        // be at least as large as those of the device record, which the longest host and names
        // fill completely.
        Olvar_HevloDevice slot = PlanDevice();
        slot.lDeviceID = id;
        std::strcpy(slot.szIP, c.address.c_str());
        slot.nPort = c.port;
        slot.nVendorType = c.vendor;
        std::strcpy(slot.szDeviceName, c.name.c_str());
        // 1 means stored, and depends on the login at the start of the test; without a user the
        // answer to an acceptable slot is 0.
        EXPECT_EQ(Olvar_Client_AddHevloDevice(slot), 1);
    }
    // A device found by its serial keeps no address.
    Olvar_HevloDevice bySerial = PlanDevice();
    bySerial.lDeviceID = 100;
    bySerial.szIP[0] = '\0';
    // This is what makes the empty address acceptable. HostilePlanDevices expects the same empty
    // address to be refused with the login types for an address and for IPv6.
    bySerial.nLoginType = DeviceLoginType_CloudSN;
    EXPECT_EQ(Olvar_Client_AddHevloDevice(bySerial), 1);
    Olvar_HevloDevice planned[kHevloSlotCount] = {};
    // Five cases and the slot found by its serial make 6. The exact number also says that the plan
    // was empty before, and the ASSERT keeps the loop below from reading slots that were not
    // filled.
    ASSERT_EQ(Olvar_Client_GetAllHevloDevices(planned, kHevloSlotCount), int(std::size(cases)) + 1);
    // Relies on the plan giving its slots back in the order in which they were added. The sixth
    // slot, the one without an address, is covered by the count alone.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Field(planned[i].szIP), cases[i].address);
        EXPECT_EQ(planned[i].nPort, cases[i].port);
        EXPECT_EQ(Field(planned[i].szDeviceName), cases[i].name);
    }
}

TEST_F(BadArgumentsTest, EveryExportAnswersBadInputWithItsCodeWithoutAnEngine)
{
    // The ASSERT makes sure that the table does not run against a live engine by mistake. The
    // codes are the same as with an engine and no user, so the checks of the arguments must not
    // depend on it. The last row of the table starts an engine again.
    ASSERT_EQ(Olvar_Client_UnInit(), 0);
    RunTable();
}

} // namespace
