/*
 * Drives the desktop program through its CGlobalLogic facade and measures the video cells of its
 * grid. A benchmark logs in first, then adds its devices, and then has MeasureCells open the video
 * and take the figures. The waits turn the event loop through LiveBench::Pump, so the program's
 * own events are handled meanwhile.
 */
#include "ProgramBench.h"

#include "BenchProcess.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include <QElapsedTimer>
#include <QStandardItem>

#include <algorithm>

namespace ProgramBench {

namespace {
constexpr int kWarmUpMs = 2000;
} // namespace

bool LogInAdministrator(int limitMs)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const QString password = qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu");
    if (logic->userLogin(QStringLiteral("admin"), password, Account_Local, nullptr) != 1)
        return false;
    // The outcome of this wait is not returned: true means that the login was accepted, even if
    // the limit passed before a group was listed.
    LiveBench::Pump(
        [&] {
            Olvar_DeviceGroupInfo groups[4]{};
            int count = 4;
            return logic->getGroupList(groups, &count) >= 0 && count > 0;
        },
        limitMs);
    return true;
}

std::vector<long> AddConnected(const std::vector<LiveBench::Endpoint>& endpoints, const QString& prefix,
                               int limitMs)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    std::vector<long> ids;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const long id = logic->addDevice(0, DeviceLoginType_Addr, endpoints[i].address, endpoints[i].port,
                                         QString(), QStringLiteral("admin"), QStringLiteral("admin"),
                                         prefix + QString::number(i), DeviceVendor_Olv);
        // Devices added before the refused one stay in the program; only their ids are dropped.
        if (id <= 0)
            return {};
        ids.push_back(id);
    }
    CModelManager* models = CModelManager::Instance();
    const bool connected = LiveBench::Pump(
        [&] {
            // The items are looked up afresh at each turn, and a device without an item yet counts
            // as not connected. With no endpoints the condition holds at once, and the result is
            // as empty as after a failure.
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

CellFigures MeasureCells(CDisplayWidget& display, int base, int cells, int seconds, long long rssBeforeKiB,
                         const std::function<void()>& open)
{
    using namespace LiveBench;
    // The engine names the window of a channel's first picture by its size.
    std::vector<qint64> firstPicture(std::size_t(cells), -1);
    QElapsedTimer sinceOpening;
    // Connected before open() runs, so that a picture arriving during the opening is not missed.
    const QMetaObject::Connection naming = QObject::connect(
        CGlobalLogic::Instance(), &CGlobalLogic::resolutionChanged, &display, [&](int window, int, int) {
            // With base 100, window 103 is cell 3. Windows outside the grid are ignored, and a
            // later change of size does not overwrite a cell's first time.
            const int cell = window - base;
            if (cell >= 0 && cell < cells && firstPicture[std::size_t(cell)] < 0)
                firstPicture[std::size_t(cell)] = sinceOpening.elapsed();
        });
    sinceOpening.start();
    open();
    CellFigures figures;
    // On a timeout allFirstMs keeps its -1 and the measurement still goes ahead.
    if (Pump(
            [&] {
                return std::none_of(firstPicture.begin(), firstPicture.end(),
                                    [](qint64 ms) { return ms < 0; });
            },
            kStartLimitMs))
        figures.allFirstMs = *std::max_element(firstPicture.begin(), firstPicture.end());
    // The lambda refers to locals of this function, so it must not outlive the call.
    QObject::disconnect(naming);
    // The condition never holds, so this always runs for the full warm-up.
    Pump([] { return false; }, kWarmUpMs, kMeasureTickMs);

    std::vector<const QObject*> frames;
    for (int cell = 0; cell < cells; ++cell)
        frames.push_back(CellFrame(display, cell));
    const Measured measured = MeasureWindows(frames, seconds);
    figures.slowestSecondFps = measured.slowestSecondFps;
    // Memory is read after the measured span, so it includes what the cells took while playing.
    // Growth of 400000 KiB over 16 cells gives 25000 each; cells must not be zero.
    figures.kibPerCell = (RssKiB() - rssBeforeKiB) / cells;
    figures.pictures = measured.pictures;
    figures.usPerDrawn = measured.usPerShown;
    figures.cpuPercent = measured.cpuPercent;
    figures.frame = CellFrame(display, 0)->size();
    return figures;
}

} // namespace ProgramBench
