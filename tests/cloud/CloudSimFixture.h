#pragma once

#include "CCloudSim.h"
#include "OlvCloudClient.h"
#include "TempHome.h"

#include <string>

// Two accounts: "alice"/"pw" with SN1 (online) and SN2 (offline), and "carol"/"cpw" without devices.
void Seed(CCloudSim& sim);

// A seeded loopback cloud server, and the library pointed at it.
class CloudSimTest : public TempHome
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Names the update service in config.ini.
    void UseUpdateServer(uint16_t port);

    CCloudSim m_sim;
};

template <std::size_t N> std::string FieldOf(const char (&field)[N])
{
    return std::string(field, ::strnlen(field, N));
}
