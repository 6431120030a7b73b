/*
 * Gives store tests an event log, a login helper and fresh singletons. SetUp empties the log and
 * then registers Record as the client callback; what is reported afterwards is read back with
 * events(). Logging in is a separate step that a test or derived fixture takes itself, and
 * TearDown destroys the singletons so that their state does not reach the next test.
 */
#pragma once

#include "FixedText.h"
#include "TempHome.h"
#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QDir>
#include <QString>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// A logged-in operator "op" of the given account type, with the host callback recording every event.
struct StoreFixture : TempHome
{
    struct SEvent
    {
        int32_t kind;
        int32_t event;
        int32_t device;
        int32_t value1;
        int32_t value2;
        std::string text;
    };

    // Static because the callback is a plain function without a fixture pointer; the mutex lets
    // events arrive on another thread while a test reads them.
    static inline std::mutex s_eventMutex;
    static inline std::vector<SEvent> s_events;

    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text, char*, uint32_t, void*)
    {
        std::lock_guard lock(s_eventMutex);
        // A null text is stored as an empty string, since a std::string must not be built from
        // null.
        s_events.push_back({kind, event, device, value1, value2, text ? text : ""});
    }

    std::vector<SEvent> events(int32_t kind)
    {
        std::lock_guard lock(s_eventMutex);
        std::vector<SEvent> out;
        for (const SEvent& e : s_events) {
            if (e.kind == kind)
                out.push_back(e);
        }
        return out;
    }

    // A failed ASSERT returns from login() only; the calling test carries on.
    void login(int accountType = Account_Local, const char* name = "op")
    {
        Olvar_UserInfo user{};
        std::strcpy(user.name, name);
        user.accountType = accountType;
        ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
        if (!CDataCenter::Instance()->GetUserDir().isEmpty())
            QDir().mkpath(CDataCenter::Instance()->GetUserDir());
    }

    void SetUp() override
    {
        TempHome::SetUp();
        {
            std::lock_guard lock(s_eventMutex);
            s_events.clear();
        }
        CGlobalAppData::Instance()->SetClientCallback(&StoreFixture::Record, nullptr);
    }

    void TearDown() override
    {
        CDataCenter::UnInstance();
        CDeviceInfoManager::Uninstance();
        CGlobalAppData::UnInstance();
        TempHome::TearDown();
    }

    static Olvar_DeviceInfo device(const char* name, const char* ip)
    {
        Olvar_DeviceInfo d;
        std::strcpy(d.name, name);
        std::strcpy(d.IP, ip);
        return d;
    }
};
