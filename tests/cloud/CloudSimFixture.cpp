/*
 * Gives each test a freshly seeded loopback server with the library pointed at it, and stops the
 * server afterwards. Init takes the simulator's port, so the server is started first.
 */
#include "CloudSimFixture.h"

#include "CIniSettings.h"

void CloudSimTest::SetUp()
{
    TempHome::SetUp();
    Seed(m_sim);
    ASSERT_TRUE(m_sim.start());
    ASSERT_EQ(OlvCloudClient_Init("127.0.0.1", m_sim.port(), 5000), 1);
}

void CloudSimTest::TearDown()
{
    m_sim.stop();
    TempHome::TearDown();
}

void Seed(CCloudSim& sim)
{
    sim.addAccount("alice", "pw", "alice@example.org");
    sim.addDevice("alice", CCloudSimDevice{"SN1", "Door", "admin", "dpw", {}, {}, '1'});
    sim.addDevice("alice", CCloudSimDevice{"SN2", "Yard", "op", "opw", {}, {}, '0'});
    sim.addAccount("carol", "cpw");
}

void CloudSimTest::UseUpdateServer(uint16_t port)
{
    CIniSettings settings(home() + "/config.ini");
    settings.setValue("Cloud/UpdateAddress", "127.0.0.1");
    settings.setValue("Cloud/UpdatePort", port);
    // The values must be in the file before the library looks there.
    ASSERT_TRUE(settings.sync());
}
