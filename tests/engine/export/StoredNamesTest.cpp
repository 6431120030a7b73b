/*
 * Checks that names reach the engine's stores only as valid UTF-8. Snapshot flattens the stored
 * names into one text, which the first test compares before and after a series of refused calls
 * and the second searches for the names it has just added. Both log in first, then work through
 * the exported functions alone.
 */
#include "ExportsFixture.h"

#include "OlvarClientRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the stores hold that a host can name: groups, devices, users, tours, view projects and the
// record plan's devices, as one text.
std::string Snapshot()
{
    std::string out;
    Olvar_DeviceGroupInfo groups[16] = {};
    // Passed in as the capacity of groups, then used as the number of entries to read.
    int count = 16;
    Olvar_Client_GetGroupList(groups, &count);
    for (int i = 0; i < count; ++i)
        out += std::string("group ") + groups[i].name + "\n";
    Olvar_DeviceInfo device;
    // The First call starts the walk and each Next call continues it until the result is no longer
    // 1. The user name is written too, because one of the refused edits changes nothing else.
    for (int more = Olvar_Client_GetFirstDevice(&device, -1); more == 1;
         more = Olvar_Client_GetNextDevice(&device, -1))
        out += std::string("device ") + device.name + " " + device.username + "\n";
    Olvar_UserInfo user{};
    for (int more = Olvar_Client_GetFirstUser(&user); more == 1; more = Olvar_Client_GetNextUser(&user))
        out += std::string("user ") + user.name + "\n";
    Olvar_ProjectInfo tour{};
    for (int more = Olvar_Client_GetFirstTourProject(&tour); more == 1;
         more = Olvar_Client_GetNextTourProject(&tour))
        out += std::string("tour ") + tour.name + "\n";
    Olvar_ViewProjectInfo view{};
    for (int more = Olvar_Client_GetFirstViewProject(&view); more == 1;
         more = Olvar_Client_GetNextViewProject(&view))
        out += std::string("view ") + view.name + "\n";
    Olvar_HevloDevice planned[8] = {};
    // Only the number of planned devices is recorded, which is enough to notice a refused slot
    // that was stored after all.
    out += "planned " + std::to_string(Olvar_Client_GetAllHevloDevices(planned, 8)) + "\n";
    return out;
}

class StoredNamesTest : public ExportsFixture
{};

} // namespace

TEST_F(StoredNamesTest, NamesThatAreNotUtf8AreRefusedAndChangeNoStore)
{
    LoginAdmin();
    ASSERT_GT(Olvar_Client_AddGroup("lobby"), 0);
    const int id = Olvar_Client_AddDeviceByIP("127.0.0.9", 34567, "admin", "", 0, "door", 0);
    ASSERT_GT(id, 0);
    Olvar_ProjectInfo tour{};
    std::strcpy(tour.name, "night");
    ASSERT_EQ(Olvar_Client_AppendTourProject(&tour), 1);
    // Taken after the group, device and tour exist, so the comparison also notices a seeded name
    // that was altered, not just an entry that was added.
    const std::string before = Snapshot();

    // Four ways to break UTF-8: a lone Latin-1 byte, a three-byte sequence cut after two bytes, an
    // overlong form of "/", and the encoded surrogate U+D800. A check that looks only at lead and
    // continuation bytes would let the last one pass.
    for (const char* bad : {"caf\xE9", "ab\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"}) {
        // Both edits start from the stored device and spoil one field each, so a refusal can only
        // come from that field.
        Olvar_DeviceInfo renamed;
        ASSERT_EQ(Olvar_Client_GetDeviceInfo(id, &renamed), 1);
        std::strcpy(renamed.name, bad);
        Olvar_DeviceInfo reuser;
        ASSERT_EQ(Olvar_Client_GetDeviceInfo(id, &reuser), 1);
        std::strcpy(reuser.username, bad);
        Olvar_ProjectInfo badTour{};
        std::strcpy(badTour.name, bad);
        Olvar_HevloDevice planned{};
        planned.lDeviceID = id;
        std::strcpy(planned.szDeviceName, bad);
        // The lambdas refer to records local to this pass of the loop, so they run before it ends.
        // The adds by address use a different host from the seeded device, which keeps a duplicate
        // from being the cause of the refusal.
        const std::vector<std::pair<const char*, std::function<int()>>> calls = {
            {"add group", [&] { return Olvar_Client_AddGroup(bad); }},
            {"add by address, name",
             [&] { return Olvar_Client_AddDeviceByIP("127.0.0.8", 34567, "admin", "", 0, bad, 0); }},
            {"add by address, user",
             [&] { return Olvar_Client_AddDeviceByIP("127.0.0.8", 34567, bad, "", 0, "gate", 0); }},
            {"add by serial",
             [&] { return Olvar_Client_AddDeviceByID("SN7_00:11:22:33:44:55", "admin", "", 0, bad, 0); }},
            {"add by UUID", [&] { return Olvar_Client_AddDeviceByUUID("UUID7", "admin", "", 0, bad, 0); }},
            {"edit device name", [&] { return Olvar_Client_EditDevice(id, &renamed); }},
            {"edit device user", [&] { return Olvar_Client_EditDevice(id, &reuser); }},
            {"add user", [&] { return Olvar_Client_AddUser(bad, "secret", 1); }},
            {"rename user", [&] { return Olvar_Client_EditUser("admin", bad, kAdminPassword, 1023); }},
            {"add tour", [&] { return Olvar_Client_AppendTourProject(&badTour); }},
            {"edit tour", [&] { return Olvar_Client_EditTourProject(0, &badTour); }},
            {"create view project", [&] { return Olvar_Client_CreateViewProject(bad, 0, 1); }},
            {"plan device", [&] { return Olvar_Client_AddHevloDevice(planned); }},
        };
        for (const auto& [what, call] : calls)
            EXPECT_EQ(call(), OLVAR_CLIENT_ERROR_PARAM) << what << " with " << bad;
    }
    // Compared once after all 4 * 13 = 52 refused calls; a difference shows that one of them
    // changed a store, but not which.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoredNamesTest, Utf8NamesAreStoredAsGiven)
{
    LoginAdmin();
    // Together the names cover UTF-8 sequences of two, three and four bytes. When editing them,
    // remember that a \x escape swallows every hex digit after it; here a space, an "r" or the
    // closing quote ends each run.
    const char* const group = "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC";
    const char* const device = "T\xC3\xBCr \xF0\x9F\x9A\xAA";
    const char* const user = "Zo\xC3\xAB";
    ASSERT_GT(Olvar_Client_AddGroup(group), 0);
    const int id = Olvar_Client_AddDeviceByIP("127.0.0.9", 34567, user, "", 0, device, 0);
    ASSERT_GT(id, 0);
    ASSERT_GT(Olvar_Client_AddUser(user, "secret", 1), 0);
    const std::string stored = Snapshot();
    // The trailing newline makes the match reach the end of the stored line, so a name with extra
    // bytes after it would fail. The device line checks the name and login user together.
    EXPECT_NE(stored.find(std::string("group ") + group + "\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find(std::string("device ") + device + " " + user + "\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find(std::string("user ") + user + "\n"), std::string::npos) << stored;
}
