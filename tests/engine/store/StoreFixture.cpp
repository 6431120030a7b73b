/*
 * Sets up a temporary home with a local user logged in, her folder made and a callback that stores
 * host events. The order matters: the home comes first, and the user is set before userDir() is
 * asked for. record and events() share one lock, and events() hands out a copy.
 */
#include "StoreFixture.h"

#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDir>

#include <cstring>

void StoreTest::SetUp()
{
    TempHome::SetUp();
    Olvar_UserInfo user{};
    std::strcpy(user.name, "alice");
    user.accountType = Account_Local;
    ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
    ASSERT_TRUE(QDir().mkpath(userDir()));
    CGlobalAppData::Instance()->SetClientCallback(&StoreTest::record, nullptr);
}

void StoreTest::TearDown()
{
    CGlobalAppData::Instance()->SetClientCallback(nullptr, nullptr);
    TempHome::TearDown();
}

QString StoreTest::userDir() const
{
    return CDataCenter::Instance()->GetUserDir();
}

std::vector<HostEvent> StoreTest::events()
{
    std::lock_guard lock(s_mutex);
    return s_events;
}

void StoreTest::record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text1, char*, uint32_t, void*)
{
    std::lock_guard lock(s_mutex);
    // Only Msg_AppError has its text copied; for other kinds the pointer alone is kept, and a null
    // text gives an empty string.
    s_events.push_back({kind, event, device, value1, value2, text1,
                        kind == Msg_AppError && text1 ? std::string(text1) : ""});
}
