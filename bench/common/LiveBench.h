#pragma once

// What the live video benchmarks share: the simulator's camera-like streams, feeding them from the
// devsim program, plain libavcodec over the same bytes, and measuring runs made in child processes.

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include "CPatternEncoder.h"

#include <functional>
#include <memory>
#include <vector>

namespace LiveBench {

constexpr int kChannels = 4; // per simulated device
constexpr int kFps = 25;
constexpr int kGop = 25;
constexpr int kGridWidth = 1920;
constexpr int kGridHeight = 1080;
constexpr int kStartLimitMs = 90000;

struct StreamKind
{
    const char* name;
    int stream; // 0 main, 1 sub
    int width;
    int height;
    int kbps;
};

constexpr StreamKind kMain{"main", 0, 1280, 720, 4000};
constexpr StreamKind kSub{"sub", 1, 352, 288, 512};
StreamKind KindByName(const QString& name);

struct Endpoint
{
    QString address;
    int port = 0;
};

double Median(std::vector<double> values);
double ThreadCpuSeconds();
// The first three fields of /proc/loadavg.
QString LoadAverage();
// The time the cores this process may use spent, summed from /proc/stat, and the part of it the
// hypervisor gave to other guests.
struct CoreTimes
{
    long long total = 0;
    long long steal = 0;
};
CoreTimes CoreTimesNow();
// What the machine did since `since`: "load average a b c, steal s % of the N cores used".
QString MachineText(const CoreTimes& since);
// The tile of one of `windows` windows in a square grid filling 1920x1080.
QSize TileSize(int windows);
// A command-line option: its name, how many values follow it, and what takes them (false refuses them).
struct Option
{
    QString name;
    int values;
    std::function<bool(const QStringList&)> take;
};
// A grid of windows all showing one kind of stream.
struct Shape
{
    StreamKind kind;
    int windows;
};
// An option with a list of shapes, e.g. "sub:64,main:16".
Option ShapesOption(const QString& name, std::vector<Shape>& target);
// The devices of kChannels channels that the largest of the shapes needs.
int DevicesFor(const std::vector<Shape>& shapes);
// Reads the arguments after the program's name by the table; false on an unknown option, a missing value
// or one its option refused.
bool ParseOptions(const QStringList& args, const std::vector<Option>& table);
// An option with one whole number, stored into the target.
Option IntOption(const QString& name, int& target);
// What every live benchmark's run takes: the cores it is pinned to (0: all), the seconds of one
// measurement and how often each is repeated.
struct RunOptions
{
    int cores = 0;
    int seconds = 10;
    int repeat = 3;
};
// Reads "--cores", "--seconds" and "--repeat" beside the benchmark's own options; false as ParseOptions
// does, or for a run option out of range.
bool ParseRunOptions(const QStringList& args, RunOptions& run, std::vector<Option> table);

// Runs the event loop until the condition holds or the limit passes; whether it held. The loop sleeps
// until an event comes, and wakes at least every tick to look at the condition: a measured run passes a
// long tick, so the harness's own wake-ups stay out of its figures.
constexpr int kPumpTickMs = 5;
constexpr int kMeasureTickMs = 100;
bool Pump(const std::function<bool()>& condition, int limitMs, int tickMs = kPumpTickMs);

// What the play library counted for a window so far: pictures decoded for it, converted for it and
// newly shown in it (a repaint of a picture already shown is not one). Zero where it never drew.
struct Pictures
{
    long long decoded = 0;
    long long converted = 0;
    long long shown = 0;
};
Pictures PicturesOf(const QObject* window);

// What a grid's windows did between two reads of their pictures: per window and second on average,
// and the newly shown pictures of the slowest and the median window.
struct GridFigures
{
    long long shown = 0;
    double decodedFps = 0;
    double convertedFps = 0;
    double shownFps = 0;
    double minFps = 0;
    double medianFps = 0;
};
GridFigures Figures(const std::vector<Pictures>& before, const std::vector<Pictures>& after, double seconds);
// The steady clock in milliseconds, the clock of the windows' picture times.
qint64 SteadyMs();
// Adds the times at which the window newly showed pictures since the last one in `times`, from the play
// library's own record, which keeps the newest few hundred: taken every few seconds, none is missed.
void AddShownTimes(std::vector<qint64>& times, const QObject* window);
constexpr int kShownTimesEveryMs = 5000;
// The lowest number of pictures any window showed in one of the span's whole seconds (counted from its
// start), taken from the windows' own picture times, so a measuring loop that polls late cannot move it.
double SlowestSecond(const std::vector<std::vector<qint64>>& shownTimes, qint64 fromMs, qint64 toMs);
// The pauses between a window's pictures within the span, from the same times: the longest of any window,
// and how many of kLongGapMs or more a window had a minute on average (where a slow second comes from).
constexpr qint64 kLongGapMs = 300;
struct PictureGaps
{
    double longestMs = 0;
    double longPerMinute = 0;
};
PictureGaps Gaps(const std::vector<std::vector<qint64>>& shownTimes, qint64 fromMs, qint64 toMs);

// What the windows showed over a measured span of the given seconds, the event loop turned meanwhile and
// `tick` called at each turn: their figures, the process's CPU per newly shown picture and in all, and
// the slowest second of any window.
struct Measured
{
    GridFigures pictures;
    double usPerShown = 0;
    double cpuPercent = 0;
    double slowestSecondFps = 0;
};
Measured MeasureWindows(const std::vector<const QObject*>& windows, int seconds,
                        const std::function<void()>& tick = {});

// One line of those figures, indented.
void PrintFigures(const char* indent, double decodedFps, double convertedFps, double shownFps, double minFps,
                  double medianFps);

// Plain libavcodec on the calling thread over the clip of this kind; with a tile size, each picture is
// also scaled once to it as the play library does. With several streams, that many decoders take turns
// a frame at a time, as the windows of a grid do. Each decoder runs three GOPs before the timing starts.
// CPU microseconds per picture.
double PlainUsPerFrame(const StreamKind& kind, QSize tile, int streams = 1);
// The same work as a grid's windows do it: each stream on a thread of its own, a frame every 1/25 s for
// the given time. CPU microseconds per picture, the threads' own; the pictures each stream reached a
// second; and the share of frames decoded a whole interval or more after they were due, where the floor
// itself is short of cores.
struct PacedFigures
{
    double usPerFrame = 0;
    double fps = 0;
    double lateShare = 0;
};
PacedFigures PacedRun(const StreamKind& kind, QSize tile, int streams, int seconds);
// The same two over a clip of other bytes: H.264 access units in order, each key frame with its
// parameter sets, a GOP of kGop frames.
using Clip = std::shared_ptr<const std::vector<CPatternEncoder::Packet>>;
double PlainUsPerFrame(const Clip& clip, QSize tile, int streams = 1);
PacedFigures PacedRun(const Clip& clip, QSize tile, int streams, int seconds);

// A figure taken once a round; zero where the round did not take it.
using Series = std::vector<double>;
// Runs the rounds of a configuration with the references and the engine taking turns, the order swapped
// every round (A B B A A B ...), so that the host's speed drifting over the run falls on both alike.
void TakeTurns(int rounds, const std::function<void(int)>& references,
               const std::function<void(int)>& engine);
// "median (lowest-highest)" of the figures taken.
QString SpreadText(const Series& values, int precision = 0);
// The engine's figure of each round over the reference's of the same round: median and spread.
QString RatioText(const Series& engine, const Series& reference);
// A reference's line: its CPU per picture and the engine's ratio to it, both as medians and spreads.
void PrintReference(const char* indent, const QString& label, const Series& engine, const Series& reference);
// The paced floor's line: as a reference's, with the rate it reached; where it fell behind itself (more
// than kFloorLateShare of its frames late), that instead of a ratio.
constexpr double kFloorLateShare = 0.05;
void PrintPacedFloor(const char* indent, const Series& engine, const std::vector<PacedFigures>& paced);

// Writes the clip of this kind, the bytes every live stream of it loops, as a bare H.264 stream, so an
// outside player can play the same video; false when the clip or the file cannot be had.
bool WriteClip(const StreamKind& kind, const QString& path);

// Starts devsim with `devices` devices of kChannels channels each, serving both stream kinds; their
// endpoints, also left in the environment for child runs.
std::vector<Endpoint> StartDevsim(QProcess& devsim, const QString& folder, int devices);
// The endpoints a parent left in the environment.
std::vector<Endpoint> InheritedEndpoints();

// Pins this process (and the children it starts from now on) to the first `cores` CPUs it may use.
bool Pin(int cores);
// Before devsim starts, when a run is pinned to `cores` CPUs (0: not): moves this process, and so devsim,
// onto the other CPUs it may use, so devsim never takes the run's; says why when it cannot.
bool PinDevsimApart(int cores);
// Pins the rest of a run to `cores` CPUs when asked (0: not), the first ones this process could use before
// PinDevsimApart; says why when it cannot.
bool PinRun(int cores);
// The cores a run has, for its heading: their number, or all the process may use (a taskset's).
QString CoresText(int cores);

// One child run: the numbers of its "result" lines in order and the text of its "drawing" line; other
// lines are echoed. A run stopped at its time limit has not finished.
struct ChildResult
{
    bool ok = false;
    bool finished = true;
    std::vector<double> values;
    QString drawing;
};
// Runs the program (this one when empty) with the arguments, in a home of its own so no run finds
// another's devices, and stops it when it runs past the limit (none when negative).
ChildResult RunChild(const QStringList& args, const QString& home, const QString& program = {},
                     int limitMs = -1);

} // namespace LiveBench
