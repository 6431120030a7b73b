// The program's video grid on live devsim video: the facade logs in, adds the devices and binds every
// cell of a real CDisplayWidget to a channel, as the live view page does. Per configuration it prints
// the CPU per newly drawn picture, the pictures decoded, converted and newly drawn per cell, the time from
// binding to every cell's first picture and the resident memory per cell, beside plain libavcodec
// decoding the same bytes. Each configuration runs in a child process of its own, repeated, the references
// taking turns with those runs; the figures are medians and spreads of the rounds. `--cores N` pins the
// program to N cores and keeps devsim off them.

#include "BenchProcess.h"
#include "LiveBench.h"
#include "ProgramBench.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "videownd/CDisplayWidget.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace LiveBench;

constexpr std::size_t kResultValues = 12;

struct Options : RunOptions
{
    std::vector<Shape> configs{{kSub, 64}, {kMain, 16}};
    Shape child{kMain, 0};
    // Only writes the clip of this kind to the file, for an outside player beside the grid.
    QString clipKind;
    QString clipPath;
};

// One measurement in this process: prints "result <us per newly drawn picture> <min fps> <median fps>
// <process CPU %> <ms to all first pictures> <KiB per cell> <decoded> <converted> <newly drawn> <width>
// <height> <slowest second's fps>", decoded to newly drawn per cell a second, then the size of the
// pictures the cells draw.
int RunMeasurement(const Options& options, const std::vector<Endpoint>& endpoints)
{
    const int cells = options.child.windows;
    CGlobalLogic* logic = CGlobalLogic::Instance();
    if (!ProgramBench::LogInAdministrator(kStartLimitMs)) {
        std::printf("the administrator's login was refused\n");
        return 1;
    }
    // The program's models follow the engine as in Korvi; their cost is part of the picture.
    CModelManager::Instance();
    logic->updateDeviceList();
    const int devices = (cells + kChannels - 1) / kChannels;
    const std::vector<long> ids = ProgramBench::AddConnected(
        {endpoints.begin(),
         endpoints.begin() + std::min<std::ptrdiff_t>(devices, std::ptrdiff_t(endpoints.size()))},
        QStringLiteral("bench"), kStartLimitMs);
    if (int(ids.size()) < devices) {
        std::printf("the devices were not added and logged in\n");
        return 1;
    }

    const long long rssBefore = RssKiB();
    auto* display = new CDisplayWidget(nullptr, Monitor_Wnd, 0, cells);
    QObject::connect(logic, &CGlobalLogic::showVideoRsp, display, &CDisplayWidget::onOpenVideo);
    QObject::connect(logic, &CGlobalLogic::closeVideoRsp, display, &CDisplayWidget::onCloseVideo);
    display->resize(kGridWidth, kGridHeight);
    display->show();
    Pump([] { return false; }, 200);

    const ProgramBench::CellFigures figures =
        ProgramBench::MeasureCells(*display, 0, cells, options.seconds, rssBefore, [&] {
            for (int cell = 0; cell < cells; ++cell)
                logic->startRealPlay(ids[std::size_t(cell / kChannels)], cell % kChannels, cell,
                                     options.child.kind.stream);
        });
    if (figures.allFirstMs < 0)
        std::printf("not every cell showed a picture\n");
    const GridFigures& p = figures.pictures;
    std::printf("result %.1f %.2f %.2f %.1f %lld %lld %.2f %.2f %.2f %d %d %.2f\n", figures.usPerDrawn,
                p.minFps, p.medianFps, figures.cpuPercent, figures.allFirstMs, figures.kibPerCell,
                p.decodedFps, p.convertedFps, p.shownFps, figures.frame.width(), figures.frame.height(),
                figures.slowestSecondFps);
    std::printf("drawing %s\n", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    for (int cell = 0; cell < cells; ++cell)
        logic->stopRealPlayByWnd(cell);
    delete display;
    CGlobalLogic::Uninstance();
    CModelManager::Uninstance();
    return 0;
}

bool ParseOptions(const QStringList& args, Options& options)
{
    const std::vector<Option> table{
        ShapesOption(QStringLiteral("--config"), options.configs),
        {QStringLiteral("--child"), 2,
         [&options](const QStringList& values) {
             bool ok = false;
             options.child = {KindByName(values[0]), values[1].toInt(&ok)};
             return ok;
         }},
        {QStringLiteral("--write-clip"), 2, [&options](const QStringList& values) {
             options.clipKind = values[0];
             options.clipPath = values[1];
             return values[0] == QLatin1String("sub") || values[0] == QLatin1String("main");
         }}};
    return ParseRunOptions(args, options, table);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), options)) {
        std::printf("usage: client_grid [--cores N] [--seconds S] [--repeat R] [--config sub:64,main:16]\n"
                    "       client_grid --write-clip sub|main FILE\n");
        return 2;
    }
    if (!options.clipPath.isEmpty())
        return WriteClip(KindByName(options.clipKind), options.clipPath) ? 0 : 1;
    if (options.child.windows > 0)
        return RunMeasurement(options, InheritedEndpoints());

    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    QProcess devsim;
    const int devices = DevicesFor(options.configs);
    if (!PinDevsimApart(options.cores))
        return 1;
    if (int(StartDevsim(devsim, home.path(), devices).size()) < devices) {
        std::printf("devsim did not start its %d devices\n", devices);
        return 1;
    }
    if (!PinRun(options.cores))
        return 1;
    const CoreTimes runStart = CoreTimesNow();
    std::printf("client_grid: %s cores for the program (devsim apart), %u on the machine, load average %s; "
                "%d s per run, median of %d runs\n",
                qPrintable(CoresText(options.cores)), std::thread::hardware_concurrency(),
                qPrintable(LoadAverage()), options.seconds, options.repeat);
    for (const Shape& config : options.configs) {
        const StreamKind& kind = config.kind;
        const CoreTimes configStart = CoreTimesNow();
        std::vector<double> column[kResultValues];
        Series decode, scaled, engine;
        std::vector<PacedFigures> paced;
        QString drawing;
        // The size the cells drew is known after the first run; the references start there and then take
        // turns with the runs over the whole configuration.
        QSize drawn;
        const auto measure = [&](int r) {
            const ChildResult result = RunChild(
                {QStringLiteral("--seconds"), QString::number(options.seconds), QStringLiteral("--child"),
                 QString::fromLatin1(kind.name), QString::number(config.windows)},
                home.path() + QStringLiteral("/%1-%2-%3").arg(kind.name).arg(config.windows).arg(r));
            const bool ok = result.ok && result.values.size() >= kResultValues;
            engine.push_back(ok ? result.values[0] : 0.0);
            if (!ok)
                return;
            for (std::size_t v = 0; v < kResultValues; ++v)
                column[v].push_back(result.values[v]);
            drawing = result.drawing;
            drawn = QSize(int(result.values[9]), int(result.values[10]));
        };
        const auto references = [&](int) {
            decode.push_back(drawn.isValid() ? PlainUsPerFrame(kind, QSize()) : 0.0);
            scaled.push_back(drawn.isValid() ? PlainUsPerFrame(kind, drawn) : 0.0);
            paced.push_back(drawn.isValid() ? PacedRun(kind, drawn, config.windows, options.seconds)
                                            : PacedFigures());
        };
        // Engine first, so the references know the size; then B A A B ...
        TakeTurns(options.repeat, measure, references);
        std::printf("\n%d cells, %s streams (%dx%d H.264 at %d kbit/s, %d fps, GOP %d) on %d devices\n",
                    config.windows, kind.name, kind.width, kind.height, kind.kbps, kFps, kGop,
                    (config.windows + kChannels - 1) / kChannels);
        if (column[0].empty()) {
            std::printf("  no run finished\n");
            continue;
        }
        std::printf("  %zu runs, pictures of %dx%d on %s\n", column[0].size(), drawn.width(), drawn.height(),
                    qPrintable(drawing));
        std::printf("    CPU per newly drawn picture %s us   process CPU %5.0f %% of a core\n",
                    qPrintable(SpreadText(engine)), Median(column[3]));
        PrintFigures("    ", Median(column[6]), Median(column[7]), Median(column[8]), Median(column[1]),
                     Median(column[2]));
        std::printf("    the slowest second of any cell %s fps (from the cells' own picture times)\n",
                    qPrintable(SpreadText(column[11], 1)));
        std::printf("    binding to every first picture %.0f ms (goal: one GOP + 200 ms = %d ms)\n",
                    Median(column[4]), 1000 * kGop / kFps + 200);
        std::printf("    resident memory per cell %.0f KiB\n", Median(column[5]));
        PrintReference("    ", QStringLiteral("plain decode"), engine, decode);
        PrintReference("    ", QStringLiteral("plain decode + sws_scale to the picture"), engine, scaled);
        PrintPacedFloor("    ", engine, paced);
        std::printf("    machine during these runs: %s\n", qPrintable(MachineText(configStart)));
        std::fflush(stdout);
    }
    std::printf("\nthe whole run: %s\n", qPrintable(MachineText(runStart)));
    devsim.terminate();
    devsim.waitForFinished(5000);
    return 0;
}
