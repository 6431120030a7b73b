#include "DevmgrTestKit.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/FancyMessageBox.h"

#include <QStandardItemModel>

using namespace std::chrono_literals;

void DevmgrTest::SetUp()
{
    ClientEngineTest::SetUp();
    CModelManager::Instance();
    CGlobalLogic::Instance()->updateDeviceList();
}

void DevmgrTest::TearDown()
{
    // The search thread ends before the engine does.
    CFuncWidgetManager::Uninstance();
    ClientEngineTest::TearDown();
    CModelManager::Uninstance();
}

QString DevmgrTest::toast()
{
    return FancyMessageBox::Instance()->text();
}

void DevmgrTest::clearToast()
{
    FancyMessageBox::Instance()->setText(QString());
}

QStandardItemModel* DevmgrTest::model(int type)
{
    return CModelManager::Instance()->getModel(type);
}

int DevmgrTest::rowOf(int modelType, int device)
{
    const QStandardItem* item = CModelManager::Instance()->findDeviceItem(modelType, device);
    return item ? item->row() : -1;
}

bool DevmgrTest::search(int type, int timeoutMs)
{
    CSearchDeviceThread* thread = CFuncWidgetManager::Instance()->getSearchThread();
    // The rows reach the GUI thread queued; a queued end arrives behind them, where a direct one
    // could be seen before the last row is in the model.
    QObject receiver;
    bool ended = false;
    QObject::connect(
        thread, &CSearchDeviceThread::searchEnded, &receiver, [&ended] { ended = true; },
        Qt::QueuedConnection);
    CFuncWidgetManager::Instance()->startSearchDevicesThread(timeoutMs, type);
    return WidgetTestKit::waitForGui([&] { return ended; }, 60s);
}
