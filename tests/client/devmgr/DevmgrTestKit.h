#pragma once

#include "ClientEngineTest.h"

#include <QString>

class QStandardItemModel;

// The device manager's tests: the engine and devsim up, the item models and the page manager fresh
// for each test.
class DevmgrTest : public ClientEngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The text of the last toast.
    static QString toast();
    static void clearToast();
    static QStandardItemModel* model(int type);
    // The row of model 6 or 11 that shows the device, -1 when none does.
    static int rowOf(int modelType, int device);
    // Runs one LAN search of the type and waits for its end; devsim answers late on a loaded machine.
    static bool search(int type, int timeoutMs = 4000);
};
