/*
 * Measures how many pictures a set of windows shows and what they cost, and sets that beside plain
 * FFmpeg decoding of a generated clip. MeasureWindows pumps the event loop for a span and turns
 * the difference between two readings into rates; the plain references run without windows, and
 * the print functions compare both round by round. Some state passes through the process itself:
 * PinDevsimApart keeps the original CPU set for a later Pin, and StartDevsim leaves its endpoints
 * in an environment variable that InheritedEndpoints reads.
 */
#include "LiveBench.h"

#include "BenchProcess.h"
#include "CCameraClip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <sched.h>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace LiveBench {

namespace {
constexpr int kPlainFrames = 500;
constexpr int kWarmGops = 3;
const char* const kDevicesVariable = "KORVI_PIPELINE_DEVICES";
} // namespace

StreamKind KindByName(const QString& name)
{
    // Any name other than sub gives the main stream.
    return name == QLatin1String("sub") ? kSub : kMain;
}

// Works on a copy, so the caller's order, which may pair values by round, is kept. An even count
// gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The clock belongs to the calling thread, so two reads can be subtracted only when the same
// thread made both. Time spent asleep is not in it.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

CoreTimes CoreTimesNow()
{
    CoreTimes times;
    cpu_set_t allowed;
    // Without a readable CPU set no core counts, both sums stay 0, and MachineText prints a
    // question mark for the steal.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        CPU_ZERO(&allowed);
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return times;
    // "cpuN user nice system idle iowait irq softirq steal guest guest_nice": guest time is in user already.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool isCore = false;
        // The summary line, whose cpu has no number after it, fails the conversion and is skipped;
        // otherwise every core would count twice. More than 8 fields are required because field 8,
        // the steal time, is read below.
        const int cpu =
            fields.size() > 8 && fields[0].startsWith("cpu") ? fields[0].mid(3).toInt(&isCore) : -1;
        if (!isCore || cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed))
            continue;
        for (int f = 1; f <= 8; ++f)
            times.total += fields[f].toLongLong();
        times.steal += fields[8].toLongLong();
    }
    return times;
}

QString MachineText(const CoreTimes& since)
{
    const CoreTimes now = CoreTimesNow();
    const long long total = now.total - since.total;
    cpu_set_t allowed;
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    // The share is taken over the ticks of all allowed cores together: 50 stolen ticks out of 2000
    // print as 2.5. A total that has not grown gives no share.
    const QString steal =
        total > 0 ? QString::number(100.0 * double(now.steal - since.steal) / double(total), 'f', 1)
                  : QStringLiteral("?");
    return QStringLiteral("load average %1, steal %2 % of the %3 cores used")
        .arg(LoadAverage(), steal)
        .arg(cores);
}

QSize TileSize(int windows)
{
    // The side of the smallest square that holds the windows, then only the rows that are needed:
    // 5 windows give side 3 and (5 + 2) / 3 = 2 rows. The lower bounds of 1 keep the divisions
    // below valid for 0 windows.
    const int side = std::max(1, int(std::ceil(std::sqrt(double(windows)))));
    const int rows = std::max(1, (windows + side - 1) / side);
    return {kGridWidth / side, kGridHeight / rows};
}

bool ParseOptions(const QStringList& args, const std::vector<Option>& table)
{
    // Index 0 is the program's own name.
    for (int i = 1; i < args.size(); ++i) {
        const auto option =
            std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == args[i]; });
        // The bound is checked before take runs, so take can index as many values as its option
        // declares. An unknown name, a missing value or a refused value ends the parsing, with the
        // options before it already applied.
        if (option == table.end() || i + option->values >= args.size() ||
            !option->take(args.mid(i + 1, option->values)))
            return false;
        i += option->values;
    }
    return true;
}

Option IntOption(const QString& name, int& target)
{
    // The target is held by reference and has to outlive the option. A value that is no number
    // sets it to 0 as well as failing the parse.
    return {name, 1, [&target](const QStringList& values) {
                bool ok = false;
                target = values[0].toInt(&ok);
                return ok;
            }};
}

bool ParseRunOptions(const QStringList& args, RunOptions& run, std::vector<Option> table)
{
    // The shared options go after the caller's, and the search takes the first match, so a
    // caller's option of the same name wins.
    table.push_back(IntOption(QStringLiteral("--cores"), run.cores));
    table.push_back(IntOption(QStringLiteral("--seconds"), run.seconds));
    table.push_back(IntOption(QStringLiteral("--repeat"), run.repeat));
    // Zero cores is allowed and means no pinning; a run needs at least one second and one round.
    return ParseOptions(args, table) && run.seconds > 0 && run.repeat > 0 && run.cores >= 0;
}

Option ShapesOption(const QString& name, std::vector<Shape>& target)
{
    return {name, 1, [&target](const QStringList& values) {
                bool ok = true;
                // A repeated option replaces the earlier list instead of adding to it. The value
                // is a comma-separated list of kind and window count: main:4,sub:16 gives two
                // shapes.
                target.clear();
                for (const QString& c : values[0].split(QLatin1Char(',')))
                    target.push_back({KindByName(c.section(':', 0, 0)), c.section(':', 1).toInt(&ok)});
                return ok;
            }};
}

int DevicesFor(const std::vector<Shape>& shapes)
{
    int most = 0;
    for (const Shape& s : shapes)
        most = std::max(most, s.windows);
    // Sized for the largest shape, not for their sum, and rounded up to whole devices: if a device
    // had 4 channels, 9 windows would need (9 + 3) / 4 = 3.
    return (most + kChannels - 1) / kChannels;
}

bool Pump(const std::function<bool()>& condition, int limitMs, int tickMs)
{
    QElapsedTimer clock;
    clock.start();
    // The wait below blocks until an event arrives, so this timer is what wakes it to check the
    // condition and the limit when nothing else happens.
    QTimer tick;
    tick.start(tickMs);
    // The condition comes before the limit, so one that already holds succeeds even with a limit
    // of 0. A slow event handler can carry the wait past the limit.
    while (!condition()) {
        if (clock.elapsed() >= limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

Pictures PicturesOf(const QObject* window)
{
    // The play library's painter is a child of the window; more than one library may draw into it.
    Pictures pictures;
    for (const QObject* child : window->children()) {
        const QVariant shown = child->property("shownPictures");
        // A child without the property is no painter and adds nothing.
        if (!shown.isValid())
            continue;
        pictures.decoded += child->property("decodedPictures").toLongLong();
        pictures.converted += child->property("convertedPictures").toLongLong();
        pictures.shown += shown.toLongLong();
    }
    return pictures;
}

GridFigures Figures(const std::vector<Pictures>& before, const std::vector<Pictures>& after, double seconds)
{
    GridFigures figures;
    std::vector<double> fps;
    long long decoded = 0;
    long long converted = 0;
    // Windows are paired by position, so both readings must list the same windows in the same
    // order. Extra entries in the longer list are ignored.
    for (std::size_t w = 0; w < after.size() && w < before.size(); ++w) {
        decoded += after[w].decoded - before[w].decoded;
        converted += after[w].converted - before[w].converted;
        const long long shown = after[w].shown - before[w].shown;
        figures.shown += shown;
        fps.push_back(double(shown) / seconds);
    }
    if (fps.empty() || seconds <= 0)
        return figures;
    // Two windows that show 250 and 200 pictures in 10 seconds make 20 window seconds, so shownFps
    // is 22.5 and minFps is 20.
    const double perWindowSecond = double(fps.size()) * seconds;
    figures.decodedFps = double(decoded) / perWindowSecond;
    figures.convertedFps = double(converted) / perWindowSecond;
    figures.shownFps = double(figures.shown) / perWindowSecond;
    figures.minFps = *std::min_element(fps.begin(), fps.end());
    figures.medianFps = Median(fps);
    return figures;
}

qint64 SteadyMs()
{
    // MeasureWindows compares these values with the windows' shownTimes, so those must be
    // milliseconds of the same steady clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AddShownTimes(std::vector<qint64>& times, const QObject* window)
{
    std::vector<qint64> kept;
    for (const QObject* child : window->children()) {
        for (qint64 t : child->property("shownTimes").value<QList<qint64>>())
            kept.push_back(t);
    }
    // The times of several children are merged here. The result has to ascend, because Gaps and
    // SlowestSecond search it by halves.
    std::sort(kept.begin(), kept.end());
    // A read may return times that an earlier read already took, so only later ones are added. The
    // limit is fixed before the loop, which keeps several pictures of one millisecond when they
    // come in the same read.
    const qint64 last = times.empty() ? std::numeric_limits<qint64>::min() : times.back();
    for (qint64 t : kept) {
        if (t > last)
            times.push_back(t);
    }
}

PictureGaps Gaps(const std::vector<std::vector<qint64>>& shownTimes, qint64 fromMs, qint64 toMs)
{
    PictureGaps gaps;
    if (shownTimes.empty() || toMs <= fromMs)
        return gaps;
    long long longCount = 0;
    for (const std::vector<qint64>& times : shownTimes) {
        // From the span's start to its first picture, between its pictures, and from its last to the end.
        qint64 previous = fromMs;
        const auto take = [&](qint64 at) {
            const qint64 gap = at - previous;
            gaps.longestMs = std::max(gaps.longestMs, double(gap));
            if (gap >= kLongGapMs)
                ++longCount;
            previous = at;
        };
        for (auto t = std::lower_bound(times.begin(), times.end(), fromMs); t != times.end() && *t <= toMs;
             ++t)
            take(*t);
        // Closes the span. With pictures at 100 and 700 in a span from 0 to 1000 the gaps are 100,
        // 600 and 300; a window without pictures has one gap as long as the span.
        take(toMs);
    }
    // Long gaps per window and minute: 6 of them in 3 windows over 30 seconds give 6 / 3 * 60000 /
    // 30000 = 4.
    gaps.longPerMinute = double(longCount) / double(shownTimes.size()) * 60000.0 / double(toMs - fromMs);
    return gaps;
}

double SlowestSecond(const std::vector<std::vector<qint64>>& shownTimes, qint64 fromMs, qint64 toMs)
{
    constexpr qint64 kSecondMs = 1000;
    if (shownTimes.empty() || toMs - fromMs < kSecondMs)
        return 0;
    // Below zero means nothing counted yet, so a second without pictures can still become the
    // slowest with 0.
    long long slowest = -1;
    for (const std::vector<qint64>& times : shownTimes) {
        // The whole seconds of the span, counted from its start.
        for (qint64 s = fromMs; s + kSecondMs <= toMs; s += kSecondMs) {
            const auto first = std::lower_bound(times.begin(), times.end(), s);
            // The end is exclusive: a picture exactly on a boundary belongs to the second that
            // starts there. A remainder shorter than a second is left out, so a span of 2500 ms
            // has two seconds.
            const auto last = std::lower_bound(times.begin(), times.end(), s + kSecondMs);
            const long long count = last - first;
            if (slowest < 0 || count < slowest)
                slowest = count;
        }
    }
    return double(std::max(0LL, slowest));
}

Measured MeasureWindows(const std::vector<const QObject*>& windows, int seconds,
                        const std::function<void()>& tick)
{
    const auto read = [&] {
        std::vector<Pictures> pictures;
        for (const QObject* window : windows)
            pictures.push_back(PicturesOf(window));
        return pictures;
    };
    std::vector<std::vector<qint64>> times(windows.size());
    const auto takeTimes = [&] {
        for (std::size_t i = 0; i < windows.size(); ++i)
            AddShownTimes(times[i], windows[i]);
    };
    // The counts are read before the CPU time and the clocks start, so this reading is not charged
    // to the windows.
    const std::vector<Pictures> before = read();
    const double cpuBefore = ProcessCpuSeconds();
    const qint64 fromMs = SteadyMs();
    QElapsedTimer clock;
    clock.start();
    qint64 takenMs = 0;
    Pump(
        [&] {
            if (tick)
                tick();
            // The condition runs after each batch of events, not once per tick, so the interval is
            // judged by the clock. The condition then returns false to make Pump run for the whole
            // time.
            if (clock.elapsed() - takenMs >= kShownTimesEveryMs) {
                takeTimes();
                takenMs = clock.elapsed();
            }
            return false;
        },
        seconds * 1000, kMeasureTickMs);
    // The rates use the span that really passed, since the last handler may overrun the limit. CPU
    // time is read before the final takeTimes and read calls, so their cost stays out.
    const double span = double(clock.elapsed()) / 1000.0;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const qint64 toMs = SteadyMs();
    takeTimes();
    Measured m;
    m.pictures = Figures(before, read(), span);
    m.usPerShown = m.pictures.shown ? cpu / double(m.pictures.shown) * 1e6 : 0.0;
    // One core fully used is 100, so several busy threads can exceed it. The CPU time is that of
    // the whole process, not just the windows' share.
    m.cpuPercent = 100.0 * cpu / span;
    m.slowestSecondFps = SlowestSecond(times, fromMs, toMs);
    return m;
}

void PrintFigures(const char* indent, double decodedFps, double convertedFps, double shownFps, double minFps,
                  double medianFps)
{
    std::printf("%sper window a second: %.1f decoded, %.1f converted, %.1f newly shown (of %d sent); newly "
                "shown in the slowest window %.1f fps, median %.1f fps\n",
                indent, decodedFps, convertedFps, shownFps, kFps, minFps, medianFps);
}

namespace {

// One stream's decoder, scaler and picture, as each window has; it decodes the clip's frames in turn.
class CPlainStream
{
public:
    CPlainStream(std::shared_ptr<const CCameraClip::Packets> clip, QSize tile)
        : m_clip(std::move(clip)), m_tile(tile),
          m_ctx(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264))), m_packet(av_packet_alloc()),
          m_frame(av_frame_alloc()), m_bgra(std::size_t(std::max(1, tile.width() * tile.height() * 4)))
    {
        // Set before the decoder opens. With a single thread the decoding stays on the calling
        // thread, where ThreadCpuSeconds can count it.
        m_ctx->thread_count = 1;
        m_bOpen = avcodec_open2(m_ctx, m_ctx->codec, nullptr) == 0;
    }
    ~CPlainStream()
    {
        sws_freeContext(m_sws);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_ctx);
    }
    CPlainStream(const CPlainStream&) = delete;
    CPlainStream& operator=(const CPlainStream&) = delete;

    bool IsOpen() const { return m_bOpen; }

    // The next frame; the pictures it made.
    int DecodeNext()
    {
        // The clip starts over after its last packet. It must not be empty, which OpenStreams
        // checks before it makes a stream.
        const auto& p = (*m_clip)[m_nNext++ % m_clip->size()];
        // The packet only borrows the clip's bytes, which all streams share and the shared pointer
        // keeps alive. The cast is there because the packet's field is not const.
        m_packet->data = const_cast<uint8_t*>(p.bytes.data());
        m_packet->size = int(p.bytes.size());
        avcodec_send_packet(m_ctx, m_packet);
        int pictures = 0;
        // One packet may yield no picture or several, so everything ready is taken before the next
        // packet is sent.
        while (avcodec_receive_frame(m_ctx, m_frame) >= 0) {
            ++pictures;
            // With an invalid tile, such as a default QSize, only the decoding is measured.
            if (m_tile.isValid()) {
                // The scaler is reused while the sizes and the format stay the same, so its set-up
                // is not paid again for each picture.
                m_sws = sws_getCachedContext(m_sws, m_frame->width, m_frame->height,
                                             AVPixelFormat(m_frame->format), m_tile.width(), m_tile.height(),
                                             AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
                const int stride[4] = {m_tile.width() * 4, 0, 0, 0};
                sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, m_frame->height, dst, stride);
            }
            av_frame_unref(m_frame);
        }
        return pictures;
    }

private:
    std::shared_ptr<const CCameraClip::Packets> m_clip;
    QSize m_tile;
    AVCodecContext* m_ctx;
    AVPacket* m_packet;
    AVFrame* m_frame;
    SwsContext* m_sws = nullptr;
    std::vector<uint8_t> m_bgra;
    std::size_t m_nNext = 0;
    bool m_bOpen = false;
};

// Empty when the clip or a decoder cannot be had.
std::vector<std::unique_ptr<CPlainStream>> OpenStreams(const Clip& clip, QSize tile, int streams)
{
    std::vector<std::unique_ptr<CPlainStream>> opened;
    for (int i = 0; clip && !clip->empty() && i < streams; ++i) {
        opened.push_back(std::make_unique<CPlainStream>(clip, tile));
        // One decoder that does not open drops them all, so callers get either every stream they
        // asked for or an empty list, and can index up to streams.
        if (!opened.back()->IsOpen())
            return {};
    }
    return opened;
}

Clip ClipOf(const StreamKind& kind)
{
    return CCameraClip::Get(kind.width, kind.height, kFps, kind.kbps, false);
}

} // namespace

bool WriteClip(const StreamKind& kind, const QString& path)
{
    const auto clip = CCameraClip::Get(kind.width, kind.height, kFps, kind.kbps, false);
    QFile file(path);
    if (!clip || clip->empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The packets are written back to back, with nothing between them. A short write fails the
    // whole call and leaves the partial file in place.
    for (const CPatternEncoder::Packet& p : *clip) {
        if (file.write(reinterpret_cast<const char*>(p.bytes.data()), qint64(p.bytes.size())) !=
            qint64(p.bytes.size()))
            return false;
    }
    return true;
}

double PlainUsPerFrame(const StreamKind& kind, QSize tile, int streams)
{
    return PlainUsPerFrame(ClipOf(kind), tile, streams);
}

PacedFigures PacedRun(const StreamKind& kind, QSize tile, int streams, int seconds)
{
    return PacedRun(ClipOf(kind), tile, streams, seconds);
}

double PlainUsPerFrame(const Clip& clip, QSize tile, int streams)
{
    const auto decoders = OpenStreams(clip, tile, streams);
    if (decoders.empty())
        return 0;
    // Warmed first, as a grid's windows are: every decoder past its first key frames, its buffers made.
    for (int n = 0; n < streams * kGop * kWarmGops; ++n)
        decoders[std::size_t(n % streams)]->DecodeNext();
    int pictures = 0;
    // At least one whole kGop for each stream, so that key frames weigh on the figure as they do
    // in the stream, and never fewer than kPlainFrames.
    const int frames = std::max(kPlainFrames, streams * kGop);
    const double start = ThreadCpuSeconds();
    for (int n = 0; n < frames; ++n)
        pictures += decoders[std::size_t(n % streams)]->DecodeNext();
    const double cpu = ThreadCpuSeconds() - start;
    // The cost is spread over the pictures that came out, not over the packets sent.
    return pictures ? cpu / pictures * 1e6 : 0;
}

PacedFigures PacedRun(const Clip& clip, QSize tile, int streams, int seconds)
{
    PacedFigures figures;
    const auto decoders = OpenStreams(clip, tile, streams);
    if (decoders.empty())
        return figures;
    // Warmed as the other references are, before the first paced frame.
    for (int n = 0; n < streams * kGop * kWarmGops; ++n)
        decoders[std::size_t(n % streams)]->DecodeNext();
    const auto interval = std::chrono::microseconds(1000000 / kFps);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::atomic<long long> pictures{0};
    std::atomic<long long> frames{0};
    std::atomic<long long> late{0};
    std::atomic<double> cpu{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) {
        // The index is copied because the loop changes it; the rest is used by reference, which
        // holds because the threads are joined before those locals go. Each thread has a decoder
        // of its own, so only the atomic totals are shared.
        threads.emplace_back([&, i] {
            CPlainStream& d = *decoders[std::size_t(i)];
            // The windows' frames come spread over the interval, not all at once.
            auto due = start + interval * i / streams;
            const double before = ThreadCpuSeconds();
            for (; due < end; due += interval) {
                // A frame is late when a whole interval has passed since it was due. The due times
                // do not shift, so a thread that is behind gets no sleep until it has caught up.
                if (std::chrono::steady_clock::now() >= due + interval)
                    ++late;
                std::this_thread::sleep_until(due);
                pictures += d.DecodeNext();
                ++frames;
            }
            // Read inside the thread, since the clock counts only the thread that asks.
            cpu += ThreadCpuSeconds() - before;
        });
    }
    for (std::thread& t : threads)
        t.join();
    // A floor behind its pace finishes its frames after the span: the rate is over the time it took.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (pictures == 0 || wall <= 0)
        return figures;
    figures.usPerFrame = cpu / double(pictures) * 1e6;
    // With 4 streams, 1000 pictures in 12.5 seconds are 20 a second for each stream.
    figures.fps = double(pictures) / double(streams) / wall;
    figures.lateShare = double(late) / double(std::max(1LL, frames.load()));
    return figures;
}

void TakeTurns(int rounds, const std::function<void(int)>& references, const std::function<void(int)>& engine)
{
    for (int r = 0; r < rounds; ++r) {
        // The order swaps every round, so a machine that slows down or warms up during the run
        // does not always favour the same side.
        if (r % 2 == 0) {
            references(r);
            engine(r);
        } else {
            engine(r);
            references(r);
        }
    }
}

namespace {

Series Taken(const Series& values)
{
    Series taken;
    // Zero stands for a round that gave no figure, as when PlainUsPerFrame has no decoder, and
    // would pull the median and the low end down.
    std::copy_if(values.begin(), values.end(), std::back_inserter(taken), [](double v) { return v > 0; });
    return taken;
}

} // namespace

QString SpreadText(const Series& values, int precision)
{
    const Series taken = Taken(values);
    if (taken.empty())
        return QStringLiteral("-");
    const auto [low, high] = std::minmax_element(taken.begin(), taken.end());
    // Values 12, 0, 10 and 14 with precision 1 print as 12.0 (10.0-14.0).
    return QStringLiteral("%1 (%2-%3)")
        .arg(Median(taken), 0, 'f', precision)
        .arg(*low, 0, 'f', precision)
        .arg(*high, 0, 'f', precision);
}

QString RatioText(const Series& engine, const Series& reference)
{
    Series ratios;
    // Each round is divided by its own reference before the median is taken, so load that hits
    // both sides of a round largely cancels out. A round that lacks either side is skipped: 30 and
    // 44 over 20 and 40 give 1.50 (1.10-1.50).
    for (std::size_t r = 0; r < engine.size() && r < reference.size(); ++r) {
        if (engine[r] > 0 && reference[r] > 0)
            ratios.push_back(engine[r] / reference[r]);
    }
    return SpreadText(ratios, 2);
}

void PrintReference(const char* indent, const QString& label, const Series& engine, const Series& reference)
{
    std::printf("%s%s %s us -> ratio %s\n", indent, qPrintable(label), qPrintable(SpreadText(reference)),
                qPrintable(RatioText(engine, reference)));
}

void PrintPacedFloor(const char* indent, const Series& engine, const std::vector<PacedFigures>& paced)
{
    Series us, fps, late;
    for (const PacedFigures& p : paced) {
        // Round by round beside the engine's, so a round that took nothing stays in its place.
        us.push_back(p.usPerFrame);
        if (p.usPerFrame <= 0)
            continue;
        fps.push_back(p.fps);
        late.push_back(100.0 * p.lateShare);
    }
    // A round without late frames is a figure of its own here, not one missing.
    const auto [fewest, most] = std::minmax_element(late.begin(), late.end());
    std::printf("%splain decode + sws_scale, a thread per stream at %d fps %s us, reached %s fps a stream, "
                "%.1f (%.1f-%.1f) %% of its frames late",
                indent, kFps, qPrintable(SpreadText(us)), qPrintable(SpreadText(fps, 1)), Median(late),
                late.empty() ? 0.0 : *fewest, late.empty() ? 0.0 : *most);
    // The shares are percentages here, hence the factor. When no round took anything the median is
    // 0, so the other branch runs and prints a dash for the ratio.
    if (Median(late) > 100.0 * kFloorLateShare)
        std::printf(" -> the floor itself does not keep up here: no ratio\n");
    else
        std::printf(" -> ratio %s\n", qPrintable(RatioText(engine, us)));
}

std::vector<Endpoint> StartDevsim(QProcess& devsim, const QString& folder, int devices)
{
    QFile list(folder + "/devices.txt");
    if (!list.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < devices; ++i)
        list.write(QStringLiteral("address=127.0.0.%1 name=bench%2 channels=%3 main=%4x%5 sub=%6x%7 fps=%8 "
                                  "mainkbps=%9 subkbps=%10 user=admin:admin\n")
                       .arg(2 + i)
                       .arg(i)
                       .arg(kChannels)
                       .arg(kMain.width)
                       .arg(kMain.height)
                       .arg(kSub.width)
                       .arg(kSub.height)
                       .arg(kFps)
                       .arg(kMain.kbps)
                       .arg(kSub.kbps)
                       .toUtf8());
    // Closing writes out the buffered lines, so devsim finds the full list when it starts.
    list.close();
    devsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    devsim.start(QCoreApplication::applicationDirPath() + "/devsim", {list.fileName()});
    std::vector<Endpoint> endpoints;
    const QRegularExpression device(R"(^devsim: device \d+ on ([0-9.]+):(\d+)$)");
    const QRegularExpression discovery(R"(^devsim: discovery on 127\.0\.0\.1:(\d+)$)");
    QElapsedTimer clock;
    clock.start();
    while (int(endpoints.size()) < devices && clock.elapsed() < kStartLimitMs) {
        // No event loop runs here, so the wait is what brings new output in. A quiet second is no
        // failure as long as devsim still runs.
        if (!devsim.canReadLine() && !devsim.waitForReadyRead(1000)) {
            if (devsim.state() != QProcess::Running)
                break;
            continue;
        }
        while (devsim.canReadLine()) {
            const QString line = QString::fromUtf8(devsim.readLine()).trimmed();
            if (const auto m = device.match(line); m.hasMatch())
                endpoints.push_back({m.captured(1), m.captured(2).toInt()});
            else if (const auto d = discovery.match(line); d.hasMatch())
                qputenv("KORVI_DEVSIM_DISCOVERY_PORT", d.captured(1).toUtf8());
        }
    }
    QStringList text;
    for (const Endpoint& e : endpoints)
        text << QStringLiteral("%1:%2").arg(e.address).arg(e.port);
    // Set even when fewer devices answered than were asked for, so the caller has to compare the
    // returned size. Children started by RunChild inherit the variable.
    qputenv(kDevicesVariable, text.join(QLatin1Char(',')).toUtf8());
    return endpoints;
}

std::vector<Endpoint> InheritedEndpoints()
{
    std::vector<Endpoint> endpoints;
    for (const QString& e : qEnvironmentVariable(kDevicesVariable).split(QLatin1Char(','))) {
        const qsizetype colon = e.indexOf(QLatin1Char(':'));
        // An unset variable splits into one entry without a colon, which is dropped here, so the
        // result is empty.
        if (colon > 0)
            endpoints.push_back({e.left(colon), e.mid(colon + 1).toInt()});
    }
    return endpoints;
}

namespace {

// What the process could use before PinDevsimApart moved it off the run's cores.
std::unique_ptr<cpu_set_t> g_original;

// The first `cores` CPUs of the set, or false where it has fewer.
bool FirstCores(const cpu_set_t& allowed, int cores, cpu_set_t& first)
{
    CPU_ZERO(&first);
    int taken = 0;
    // The allowed CPUs need not start at 0 or be adjacent: with 2, 3, 6 and 7 allowed, two cores
    // give 2 and 3.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &first);
            ++taken;
        }
    }
    return taken == cores;
}

} // namespace

bool PinDevsimApart(int cores)
{
    if (cores <= 0)
        return true;
    auto allowed = std::make_unique<cpu_set_t>();
    cpu_set_t run;
    if (sched_getaffinity(0, sizeof *allowed, allowed.get()) != 0 || !FirstCores(*allowed, cores, run)) {
        std::printf("could not pin the run to %d cores\n", cores);
        return false;
    }
    cpu_set_t rest;
    // The run's cores are a subset of the allowed ones, so this leaves exactly the others: 0 to 7
    // without 0 and 1 is 2 to 7.
    CPU_XOR(&rest, allowed.get(), &run);
    // Kept before the mask is narrowed, because Pin would otherwise choose the run's cores from
    // those set aside for devsim.
    g_original = std::move(allowed);
    if (CPU_COUNT(&rest) == 0) {
        std::printf("no core is left for devsim beside the run's %d: devsim shares them\n", cores);
        return true;
    }
    // This applies to the calling thread and to what it starts afterwards, so it has to come
    // before StartDevsim, and PinRun after it.
    if (sched_setaffinity(0, sizeof rest, &rest) != 0) {
        std::printf("could not keep devsim off the run's cores\n");
        return false;
    }
    return true;
}

bool Pin(int cores)
{
    cpu_set_t allowed;
    if (g_original)
        allowed = *g_original;
    else if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t pinned;
    return FirstCores(allowed, cores, pinned) && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

bool PinRun(int cores)
{
    if (cores <= 0 || Pin(cores))
        return true;
    std::printf("could not pin the run to %d cores\n", cores);
    return false;
}

QString CoresText(int cores)
{
    if (cores > 0)
        return QString::number(cores);
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return QStringLiteral("all");
    return QStringLiteral("all %1").arg(CPU_COUNT(&allowed));
}

ChildResult RunChild(const QStringList& args, const QString& home, const QString& program, int limitMs)
{
    QProcess child;
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVI_HOME"), home);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, args);
    ChildResult result;
    if (!child.waitForStarted(-1))
        return result;
    // After a kill the child is still waited for, and the output it had written is parsed below,
    // so a run that did not finish can carry a result.
    if (!child.waitForFinished(limitMs)) {
        result.finished = false;
        child.kill();
        child.waitForFinished(-1);
    }
    // A line of result 12.5 3 gives the values 12.5 and 3, and a word that is no number counts as
    // 0. Several result lines add to the same list, while the last drawing line wins.
    for (const QString& raw : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString text = raw.trimmed();
        if (text.startsWith(QStringLiteral("result "))) {
            result.ok = true;
            for (const QString& n : text.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                result.values.push_back(n.toDouble());
        } else if (text.startsWith(QStringLiteral("drawing "))) {
            result.drawing = text.mid(8);
        } else if (!text.isEmpty()) {
            std::printf("    child: %s\n", qPrintable(text));
        }
    }
    return result;
}

} // namespace LiveBench
