#include "ProgramBench.h"

#include "app/CGlobalLogic.h"
#include "kit/CDisplayWidget.h"
#include "kit/CModelManager.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include <QStandardItem>

#include <algorithm>

namespace ProgramBench {

std::vector<long> AddConnected(const std::vector<LiveBench::Endpoint>& endpoints, const QString& prefix,
                               int limitMs)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    std::vector<long> ids;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const long id = logic->addDevice(0, DeviceLoginType_Addr, endpoints[i].address, endpoints[i].port,
                                         QString(), QStringLiteral("admin"), QStringLiteral("admin"),
                                         prefix + QString::number(i), DeviceVendor_Olv);
        if (id <= 0)
            return {};
        ids.push_back(id);
    }
    CModelManager* models = CModelManager::Instance();
    const bool connected = LiveBench::Pump(
        [&] {
            return std::all_of(ids.begin(), ids.end(), [&](long id) {
                QStandardItem* item = models->findDeviceItem(ModelType_DeviceTreeNormal, id);
                return item && item->data(CommandRole).toInt() > 0;
            });
        },
        limitMs);
    return connected ? ids : std::vector<long>{};
}

QWidget* CellFrame(CDisplayWidget& display, int index)
{
    return display.videoWnd()->GetVideoWidget(display.videoWnd()->GetHWND(index))->GetWndFrame();
}

} // namespace ProgramBench
