#pragma once

#include "ClientEngineTest.h"

#include "OlvarClientRecords.h"

#include <QString>
#include <vector>

// The record plan tests: the engine logged in as the administrator and the item models up.
class RecordPlanTest : public ClientEngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Simulated devices of the given channel counts, added and logged in; their ids.
    std::vector<int> loggedInDevices(const std::vector<int>& channels);
    // The plan's slots as the engine lists them.
    static std::vector<Olvar_HevloDevice> storedSlots();
    // Record plan services running for this test's home, by process id.
    static std::vector<int> servicesOfThisHome();
    static QString toast();
    static void clearToast();
};
