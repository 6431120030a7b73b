#pragma once

#include "OlvarClientDefine.h"
#include "TempHome.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One callback event as the host would see it; the first text is kept as bytes when it is text.
struct HostEvent
{
    int32_t kind, event, device, value1, value2;
    const void* text1;
    std::string text;
};

// A logged-in local user "alice" with her folder made, and the host callback recording events.
class StoreTest : public TempHome
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString userDir() const;
    static std::vector<HostEvent> events();

private:
    static void record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text1, char* text2, uint32_t value3, void* user);
    static inline std::mutex s_mutex;
    static inline std::vector<HostEvent> s_events;
};
