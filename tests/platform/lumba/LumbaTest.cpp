#include "Lumba.h"
#include "CGlVideoView.h"
#include "GlDriverPin.h"
#include "TestStream.h"
#include "WaitFor.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMediaDevices>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <tuple>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kPort = 7;

bool OpenGlPlatform()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Under an X server the windows draw through OpenGL; where it gives no GL context, that path is
// skipped, not failed.
bool SkipWithoutOpenGl()
{
    return OpenGlPlatform() && !CGlVideoView::Available();
}

// The window's OpenGL view, a native child window.
QWindow* VideoView(const QWidget& widget)
{
    return widget.windowHandle() ? widget.windowHandle()->findChild<QWindow*>() : nullptr;
}

// What the window shows: from the X server, which holds the OpenGL view's pixels too, or painted.
QImage Shown(QWidget& widget)
{
    if (OpenGlPlatform())
        return widget.screen()->grabWindow(widget.winId()).toImage();
    return widget.grab().toImage();
}

// A count the play library keeps for the window, summed over its painters.
qlonglong PictureCount(const QWidget& widget, const char* name)
{
    qlonglong count = 0;
    for (const QObject* child : widget.children())
        count += child->property(name).toLongLong();
    return count;
}

int GrayOf(int luma)
{
    return std::clamp((luma - 16) * 255 / 219, 0, 255);
}

void CountPicture(int, const uint8_t*, int, int, int, uint32_t, int, void* user)
{
    ++*static_cast<std::atomic<int>*>(user);
}

class LumbaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int argc = 1;
        static char name[] = "lumba_tests";
        static char* argv[] = {name, nullptr};
        PinGlDrivers();
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        Lumba_Stop(kPort);
        Lumba_CloseStream(kPort);
        Lumba_CloseFile(kPort);
        PinGlDrivers();
    }

    // Opens a stream on the port, plays into the window and feeds the frames without running the
    // GUI thread, then waits until every picture is decoded.
    void PlayStream(uintptr_t wid, const std::vector<TestFrame>& frames, int pictures)
    {
        ASSERT_NE(Lumba_OpenStream(kPort, nullptr, 0, 1 << 20), 0);
        Lumba_SetDisplayCallBack(kPort, CountPicture, &decoded);
        ASSERT_NE(Lumba_Play(kPort, wid), 0);
        // The window is found on the GUI thread.
        QCoreApplication::processEvents();
        for (const auto& f : frames)
            ASSERT_NE(Lumba_InputData(kPort, f.bytes.data(), uint32_t(f.bytes.size())), 0);
        ASSERT_TRUE(WaitFor([&] { return decoded == pictures; }));
    }

    std::unique_ptr<QApplication> app;
    std::atomic<int> decoded{0};
};

} // namespace

// Also run under Xvfb, where the window converts and scales the planes with OpenGL.
TEST_F(LumbaTest, WindowShowsOnlyTheNewestPictureScaledToIt)
{
    if (SkipWithoutOpenGl())
        GTEST_SKIP() << "no OpenGL context on this display: the OpenGL path is not tested";
    QWidget widget;
    widget.resize(88, 72);
    widget.show();
    QWidget other;
    // Beside it, as the screen's pixels are read where no window manager places windows.
    other.setGeometry(widget.geometry().translated(widget.width() * 2, 0));
    other.show();
    // Paints of the window and pictures its OpenGL view took, each of which asks for one update; the
    // view's exposes only draw the same picture again.
    struct PaintCounter : QObject
    {
        QWidget* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if ((e->type() == QEvent::Paint && watched == window) ||
                (e->type() == QEvent::UpdateRequest && watched == VideoView(*window)))
                ++count;
            return false;
        }
    } counter;
    counter.window = &widget;
    app->installEventFilter(&counter);
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 8;
    const WId wid = widget.winId();
    PlayStream(uintptr_t(wid), EncodeTestStream(streamSpec), streamSpec.nFrames);
    const int newest = GrayOf(LumaOf(streamSpec.nFrames - 1));
    QImage shown;
    int painted = 0;
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        painted = counter.count;
        // The grab paints too; only the window's own paints count.
        app->removeEventFilter(&counter);
        shown = Shown(widget);
        app->installEventFilter(&counter);
        return std::abs(qGray(shown.pixel(60, 50)) - newest) <= 6;
    }));
    app->removeEventFilter(&counter);
    ASSERT_EQ(shown.size(), QSize(88, 72));
    // Eight pictures decoded while the GUI thread slept: besides the window's own face, the first one
    // went out and the newest followed once the window took it; the six between were never converted.
    EXPECT_LE(painted, 3);
    // The play library's counts, read by name as a measuring program reads them: every picture decoded,
    // only those two converted, and a picture painted again is not shown anew.
    EXPECT_EQ(PictureCount(widget, "decodedPictures"), streamSpec.nFrames);
    const qlonglong converted = PictureCount(widget, "convertedPictures");
    EXPECT_GE(converted, 1);
    EXPECT_LE(converted, 2);
    const qlonglong newlyShown = PictureCount(widget, "shownPictures");
    EXPECT_GE(newlyShown, 1);
    EXPECT_LE(newlyShown, converted);
    widget.repaint();
    Shown(widget);
    EXPECT_EQ(PictureCount(widget, "shownPictures"), newlyShown);
    // The 16-pixel counter block of a 176-pixel picture covers 8 pixels of the half-size window.
    EXPECT_NEAR(qGray(shown.pixel(3, 3)), GrayOf(255 - LumaOf(streamSpec.nFrames - 1)), 8);
    EXPECT_EQ(VideoView(widget) != nullptr, OpenGlPlatform());
    // The window keeps its id, by which the engine knows it.
    EXPECT_EQ(widget.winId(), wid);
    // The other window keeps its own face.
    EXPECT_EQ(VideoView(other), nullptr);
    EXPECT_GT(std::abs(qGray(Shown(other).pixel(60, 50)) - newest), 20);
    // A picture painted on the CPU covers its window, so nothing under it is painted first.
    EXPECT_EQ(widget.testAttribute(Qt::WA_OpaquePaintEvent), !OpenGlPlatform());

    // Once the port stops, the window shows its own face again, background and all.
    Lumba_Stop(kPort);
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return std::abs(qGray(Shown(widget).pixel(60, 50)) - newest) > 20;
    }));
    EXPECT_FALSE(widget.testAttribute(Qt::WA_OpaquePaintEvent));
}

// A full-screen window converts the newest picture straight into its surface as it paints; what it
// shows is read from that surface. The engine draws into a native window inside the program's, as here.
// Also run under Xvfb.
TEST_F(LumbaTest, FullScreenWindowShowsTheNewestPictureAndNoStaleOne)
{
    if (SkipWithoutOpenGl())
        GTEST_SKIP() << "no OpenGL context on this display: the OpenGL path is not tested";
    QWidget screen;
    screen.setGeometry(0, 0, 1920, 1080);
    QWidget window(&screen);
    window.setAttribute(Qt::WA_NativeWindow);
    window.setGeometry(8, 30, 1880, 1040);
    screen.show();
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 16;
    const std::vector<TestFrame> frames = EncodeTestStream(streamSpec);
    const int half = streamSpec.nFrames / 2;
    PlayStream(uintptr_t(window.winId()), {frames.begin(), frames.begin() + half}, half);
    const auto showing = [&](int frame) {
        const QImage shown = screen.screen()->grabWindow(screen.winId()).toImage();
        const QPoint at = window.pos();
        return shown.size() == screen.size() &&
               std::abs(qGray(shown.pixel(at + QPoint(940, 520))) - GrayOf(LumaOf(frame))) <= 6 &&
               std::abs(qGray(shown.pixel(at + QPoint(40, 40))) - GrayOf(255 - LumaOf(frame))) <= 8 &&
               std::abs(qGray(shown.pixel(at + QPoint(-4, -4))) - GrayOf(LumaOf(frame))) > 20;
    };
    const auto shows = [&](int frame) {
        return WaitFor([&] {
            QCoreApplication::processEvents();
            return showing(frame);
        });
    };
    ASSERT_TRUE(shows(half - 1));
    for (auto f = frames.begin() + half; f != frames.end(); ++f)
        ASSERT_NE(Lumba_InputData(kPort, f->bytes.data(), uint32_t(f->bytes.size())), 0);
    ASSERT_TRUE(WaitFor([&] { return decoded == streamSpec.nFrames; }));
    ASSERT_TRUE(shows(streamSpec.nFrames - 1));
    // Nothing older follows, and a repaint draws the newest again.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    window.repaint();
    EXPECT_TRUE(showing(streamSpec.nFrames - 1));
    EXPECT_EQ(PictureCount(window, "decodedPictures"), streamSpec.nFrames);
    EXPECT_LT(PictureCount(window, "shownPictures"), streamSpec.nFrames);

    Lumba_Stop(kPort);
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return !showing(streamSpec.nFrames - 1);
    }));
}

// A grid's cell, as small as the cells of 64 windows, converts a picture only as it paints it, straight
// into the surface of the window it lies in: the pictures that reach it while nothing paints are never
// converted, and the one painted is what the surface shows.
TEST_F(LumbaTest, AGridCellConvertsOnlyThePictureItPaintsIntoItsWindowsSurface)
{
    if (OpenGlPlatform())
        GTEST_SKIP() << "the OpenGL view converts the planes itself";
    QWidget grid;
    grid.setGeometry(0, 0, 480, 270);
    QWidget cell(&grid);
    cell.setAttribute(Qt::WA_NativeWindow);
    cell.setGeometry(241, 22, 238, 113);
    grid.show();
    QCoreApplication::processEvents();
    grid.setUpdatesEnabled(false);
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 8;
    PlayStream(uintptr_t(cell.winId()), EncodeTestStream(streamSpec), streamSpec.nFrames);
    // Pictures reach the cell: each one it takes lets the one held back for it follow.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PictureCount(cell, "decodedPictures"), streamSpec.nFrames);
    EXPECT_EQ(PictureCount(cell, "convertedPictures"), 0);
    EXPECT_EQ(PictureCount(cell, "shownPictures"), 0);

    grid.setUpdatesEnabled(true);
    const int newest = GrayOf(LumaOf(streamSpec.nFrames - 1));
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        const QImage surface = grid.screen()->grabWindow(grid.winId()).toImage();
        return surface.size() == grid.size() &&
               std::abs(qGray(surface.pixel(cell.pos() + QPoint(180, 80))) - newest) <= 6;
    }));
    // The first picture may have been painted before the newest reached the cell.
    const qlonglong shown = PictureCount(cell, "shownPictures");
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 2);
    EXPECT_EQ(PictureCount(cell, "convertedPictures"), shown);
}

// Also run under Xvfb: the planes a closed window's view held and those still posted to it are let go.
TEST_F(LumbaTest, WindowClosedWhilePicturesAreInFlight)
{
    if (SkipWithoutOpenGl())
        GTEST_SKIP() << "no OpenGL context on this display: the OpenGL path is not tested";
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 16;
    const std::vector<TestFrame> frames = EncodeTestStream(streamSpec);
    const std::vector<TestFrame> firstHalf(frames.begin(), frames.begin() + streamSpec.nFrames / 2);
    auto widget = std::make_unique<QWidget>();
    widget->resize(88, 72);
    widget->show();
    PlayStream(uintptr_t(widget->winId()), firstHalf, streamSpec.nFrames / 2);
    // The window shows the newest picture so far, and more are decoded and posted as it closes.
    const int newest = GrayOf(LumaOf(streamSpec.nFrames / 2 - 1));
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return std::abs(qGray(Shown(*widget).pixel(60, 50)) - newest) <= 6;
    }));
    for (auto f = frames.begin() + streamSpec.nFrames / 2; f != frames.end(); ++f)
        ASSERT_NE(Lumba_InputData(kPort, f->bytes.data(), uint32_t(f->bytes.size())), 0);
    widget.reset();
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return decoded == streamSpec.nFrames;
    }));
    QCoreApplication::processEvents();
    EXPECT_NE(Lumba_Stop(kPort), 0);
}

// The pictures of a grid's windows reach the GUI thread together: one wake-up hands every window the
// picture decoded for it while the GUI thread slept, and later each still shows its own newest one.
TEST_F(LumbaTest, AGridsPicturesReachTheGuiThreadInOneWakeUpEachWindowItsNewest)
{
    constexpr int kWindows = 6;
    struct Ports
    {
        ~Ports()
        {
            for (int i = 0; i < kWindows; ++i) {
                Lumba_Stop(kPort + i);
                Lumba_CloseStream(kPort + i);
            }
        }
    } ports;
    // Calls queued to the application: what wakes the GUI thread for pictures.
    struct WakeUpCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::MetaCall && watched == QCoreApplication::instance())
                ++count;
            return false;
        }
    } wakeUps;
    TestStreamSpec streamSpec;
    streamSpec.nFrames = kWindows + 1;
    streamSpec.nGop = streamSpec.nFrames;
    const std::vector<TestFrame> frames = EncodeTestStream(streamSpec);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < kWindows; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->setGeometry(i * 100, 0, 88, 72);
        windows.back()->show();
        ASSERT_NE(Lumba_OpenStream(kPort + i, nullptr, 0, 1 << 20), 0);
        Lumba_SetDisplayCallBack(kPort + i, CountPicture, &decoded);
        ASSERT_NE(Lumba_Play(kPort + i, uintptr_t(windows.back()->winId())), 0);
    }
    // The windows are found on the GUI thread.
    QCoreApplication::processEvents();
    const auto showsFrame = [&](int window, int frame) {
        return std::abs(qGray(Shown(*windows[window]).pixel(60, 50)) - GrayOf(LumaOf(frame))) <= 6;
    };
    const auto feed = [&](int window, int from, int to) {
        for (int f = from; f < to; ++f)
            ASSERT_NE(
                Lumba_InputData(kPort + window, frames[f].bytes.data(), uint32_t(frames[f].bytes.size())), 0);
    };

    // Every window's key frame is decoded, and its picture offered, before the GUI thread runs.
    for (int i = 0; i < kWindows; ++i)
        feed(i, 0, 1);
    ASSERT_TRUE(WaitFor([&] { return decoded == kWindows; }));
    app->installEventFilter(&wakeUps);
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < kWindows; ++i) {
            if (!showsFrame(i, 0))
                return false;
        }
        return true;
    }));
    app->removeEventFilter(&wakeUps);
    EXPECT_EQ(wakeUps.count, 1);

    // Window i goes on to frame i + 1, several pictures at once for most: each shows its own newest.
    for (int i = 0; i < kWindows; ++i)
        feed(i, 1, i + 2);
    const int all = kWindows + kWindows * (kWindows + 1) / 2;
    ASSERT_TRUE(WaitFor([&] { return decoded == all; }));
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < kWindows; ++i) {
            if (!showsFrame(i, i + 1))
                return false;
        }
        return true;
    }));
    for (int i = 0; i < kWindows; ++i)
        EXPECT_EQ(PictureCount(*windows[i], "decodedPictures"), i + 2) << i;
}

TEST_F(LumbaTest, AnUnknownWindowDecodesWithoutDrawing)
{
    PlayStream(0x7FFF1234, EncodeTestStream(TestStreamSpec{}), TestStreamSpec{}.nFrames);
    QCoreApplication::processEvents();
    int w = 0, h = 0;
    EXPECT_NE(Lumba_GetPictureSize(kPort, &w, &h), 0);
    EXPECT_EQ(w, 176);
    EXPECT_EQ(h, 144);
}

TEST_F(LumbaTest, AReopenedPortForgetsThePreviousStream)
{
    PlayStream(0, EncodeTestStream(TestStreamSpec{}), TestStreamSpec{}.nFrames);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray before = (dir.path() + "/before.bmp").toLocal8Bit();
    ASSERT_NE(Lumba_CatchPic(kPort, before.constData()), 0);
    ASSERT_NE(Lumba_GetCurTimeStamp(kPort), 0u);

    ASSERT_NE(Lumba_Stop(kPort), 0);
    ASSERT_NE(Lumba_CloseStream(kPort), 0);
    ASSERT_NE(Lumba_OpenStream(kPort, nullptr, 0, 1 << 20), 0);
    int w = 0, h = 0;
    EXPECT_EQ(Lumba_GetPictureSize(kPort, &w, &h), 0) << w << "x" << h << " of the previous stream";
    const QByteArray after = (dir.path() + "/after.bmp").toLocal8Bit();
    EXPECT_EQ(Lumba_CatchPic(kPort, after.constData()), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(after)));
    EXPECT_EQ(Lumba_GetCurTimeStamp(kPort), 0u);
}

TEST_F(LumbaTest, InformationFramesReachTheirCallbackWithKindValueAndRecord)
{
    struct Seen
    {
        std::mutex mtx;
        std::vector<std::tuple<int, int, int, std::vector<uint8_t>>> frames;
    } seen;
    auto remember = [](int nPort, int nValue, int nKind, const uint8_t* pData, int nLength, void* pUser) {
        auto* s = static_cast<Seen*>(pUser);
        std::lock_guard lock(s->mtx);
        s->frames.emplace_back(nPort, nValue, nKind, std::vector<uint8_t>(pData, pData + nLength));
    };
    ASSERT_NE(Lumba_SetInfoFrameCallBack_V2(kPort, remember, &seen), 0);
    std::vector<TestFrame> frames;
    std::vector<uint8_t> lens(24);
    for (std::size_t i = 0; i < lens.size(); ++i)
        lens[i] = uint8_t(i + 1);
    frames.push_back(InfoFrame(4, 7, lens.data(), uint32_t(lens.size())));
    // Content too short to hold a kind and a value.
    frames.push_back(TestFrame{{0x00, 0x00, 0x01, 0xF9, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00}});
    frames.push_back(InfoFrame(8, -2, nullptr, 0));
    TestStreamSpec streamSpec;
    for (auto& f : EncodeTestStream(streamSpec))
        frames.push_back(std::move(f));
    PlayStream(0, frames, streamSpec.nFrames);
    Lumba_SetInfoFrameCallBack_V2(kPort, nullptr, nullptr);
    std::lock_guard lock(seen.mtx);
    ASSERT_EQ(seen.frames.size(), 2u);
    EXPECT_EQ(seen.frames[0], std::make_tuple(kPort, 7, 4, lens));
    EXPECT_EQ(seen.frames[1], std::make_tuple(kPort, -2, 8, std::vector<uint8_t>()));
}

TEST_F(LumbaTest, SnapshotIsABmpOfTheShownPicture)
{
    TestStreamSpec streamSpec;
    PlayStream(0, EncodeTestStream(streamSpec), streamSpec.nFrames);
    QTemporaryDir dir;
    const QString path = dir.filePath("snap.bmp");
    ASSERT_NE(Lumba_CatchPic(kPort, path.toLocal8Bit().constData()), 0);
    QImage image;
    ASSERT_TRUE(image.load(path, "BMP"));
    EXPECT_EQ(image.size(), QSize(176, 144));
    EXPECT_NEAR(qGray(image.pixel(100, 100)), GrayOf(LumaOf(streamSpec.nFrames - 1)), 6);
    EXPECT_NEAR(qGray(image.pixel(4, 4)), GrayOf(255 - LumaOf(streamSpec.nFrames - 1)), 8);
}

TEST_F(LumbaTest, PlaysAFileToItsEndAndStepsBackAndForth)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 9;
    streamSpec.nAudioBytes = 320;
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.h264");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const auto bytes = Concat(EncodeTestStream(streamSpec));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    std::atomic<int> ends{0};
    ASSERT_NE(Lumba_OpenFile(kPort, path.toLocal8Bit().constData()), 0);
    Lumba_SetFileEndCallBack(
        kPort, [](int, void* user) { ++*static_cast<std::atomic<int>*>(user); }, &ends);
    Lumba_SetDisplayCallBack(kPort, CountPicture, &decoded);
    for (int i = 0; i < 4; ++i)
        Lumba_Fast(kPort);
    ASSERT_NE(Lumba_Play(kPort, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return ends == 1; }));
    EXPECT_EQ(decoded, streamSpec.nFrames);
    EXPECT_FLOAT_EQ(Lumba_GetPlayPos(kPort), 1.0f);
    // The second of nine frames is a quarter of the way: frame 2 of 0..8.
    // Paused first: at this speed a playing port would run past the new position at once.
    ASSERT_NE(Lumba_Pause(kPort, 1), 0);
    ASSERT_NE(Lumba_SetPlayPos(kPort, 0.25f), 0);
    ASSERT_NE(Lumba_NextFrame(kPort), 0);
    ASSERT_TRUE(WaitFor([&] { return Lumba_GetPlayPos(kPort) == 0.25f; }));
    ASSERT_NE(Lumba_PrevFrame(kPort), 0);
    ASSERT_TRUE(WaitFor([&] { return Lumba_GetPlayPos(kPort) == 0.125f; }));
    EXPECT_EQ(Lumba_GetCurTimeStamp(kPort),
              uint32_t(QDateTime(QDate(2016, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch()));
}

TEST_F(LumbaTest, TalkCaptureStartsOnlyWithACaptureDevice)
{
    const bool microphone = !QMediaDevices::audioInputs().isEmpty();
    EXPECT_EQ(Lumba_StartAudioCapture([](const uint8_t*, uint32_t, intptr_t) {}, 16, 8000, 640, 0) != 0,
              microphone);
    EXPECT_NE(Lumba_StopAudioCapture(), 0);
    EXPECT_EQ(Lumba_StartAudioCapture(nullptr, 16, 8000, 640, 0), 0);
}

namespace {

// The frame each decoded picture was, told by its luma, which repeats only after 160 frames.
struct DecodedFrames
{
    std::mutex mtx;
    std::vector<int> lumas;
};

void RememberLuma(int, const uint8_t* buf, int, int w, int h, uint32_t, int, void* user)
{
    auto* seen = static_cast<DecodedFrames*>(user);
    std::lock_guard lock(seen->mtx);
    seen->lumas.push_back(buf[(h / 2) * w + w / 2]);
}

// Splits the pictures from `at` on into the groups from `group` on, each a run of its frames from its key
// frame on, as a window dropping to the next key frame decodes them; `taken` gets each group's run.
bool SplitIntoGroups(const std::vector<int>& lumas, std::size_t at, int nGop, int group, int nGroups,
                     std::vector<int>& taken)
{
    if (group == nGroups)
        return at == lumas.size();
    for (int n = 1; n <= nGop && at + std::size_t(n) <= lumas.size(); ++n) {
        if (std::abs(lumas[at + std::size_t(n) - 1] - LumaOf(group * nGop + n - 1)) > 4)
            break;
        taken.resize(std::size_t(group) + 1);
        taken[std::size_t(group)] = n;
        if (SplitIntoGroups(lumas, at + std::size_t(n), nGop, group + 1, nGroups, taken))
            return true;
    }
    return false;
}

bool SplitIntoGroups(const std::vector<int>& lumas, int nGop, int nGroups, std::vector<int>& taken)
{
    return SplitIntoGroups(lumas, 0, nGop, 0, nGroups, taken);
}

// Groups of a second, as cameras send.
TestStreamSpec CameraGroups(int nGroups)
{
    TestStreamSpec streamSpec;
    streamSpec.nGop = 25;
    streamSpec.nFrames = nGroups * streamSpec.nGop;
    return streamSpec;
}

// Shows the window and plays a stream into it, remembering the luma of each decoded picture.
void PlayLiveInto(QWidget& widget, DecodedFrames& seen)
{
    widget.resize(88, 72);
    widget.show();
    ASSERT_NE(Lumba_OpenStream(kPort, nullptr, 0, 1 << 20), 0);
    Lumba_SetDisplayCallBack(kPort, RememberLuma, &seen);
    ASSERT_NE(Lumba_Play(kPort, uintptr_t(widget.winId())), 0);
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(LumbaTest, AWindowWhosePicturesGoUnshownDecodesLessUntilItCatchesUp)
{
    constexpr int kStarvedGroups = 2;
    constexpr int kGroups = 6;
    const TestStreamSpec streamSpec = CameraGroups(kGroups);
    const std::vector<TestFrame> frames = EncodeTestStream(streamSpec);
    QWidget widget;
    DecodedFrames seen;
    ASSERT_NO_FATAL_FAILURE(PlayLiveInto(widget, seen));
    // Live video, a frame every 40 ms; while the GUI thread is starved, the window takes no picture.
    const auto interval = std::chrono::microseconds(1000000 / streamSpec.nFrameRate);
    auto due = std::chrono::steady_clock::now();
    const auto feed = [&](int frame, bool bGuiRuns) {
        ASSERT_NE(Lumba_InputData(kPort, frames[frame].bytes.data(), uint32_t(frames[frame].bytes.size())),
                  0);
        due += interval;
        while (std::chrono::steady_clock::now() < due) {
            if (bGuiRuns)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            else
                std::this_thread::sleep_until(due);
        }
    };
    const int starved = kStarvedGroups * streamSpec.nGop;
    for (int f = 0; f < starved; ++f)
        feed(f, false);
    // The last picture of the starved part may still be decoding.
    ASSERT_TRUE(WaitFor([&] { return Lumba_GetBufferValue(kPort, 1) == 0; }));
    std::size_t decodedStarved;
    {
        std::lock_guard lock(seen.mtx);
        decodedStarved = seen.lumas.size();
    }
    for (int f = starved; f < streamSpec.nFrames; ++f)
        feed(f, true);
    ASSERT_TRUE(WaitFor([&] { return Lumba_GetBufferValue(kPort, 1) == 0; }));
    Lumba_Stop(kPort);

    // A second's pictures superseded unshown: the rest of the starved part was dropped undecoded.
    EXPECT_LT(int(decodedStarved), starved * 3 / 4);
    EXPECT_GE(int(decodedStarved), 2) << "no key frame decoded while behind";
    // Once the window takes its pictures again, it goes back to decoding every frame of a group.
    std::lock_guard lock(seen.mtx);
    std::vector<int> taken;
    ASSERT_TRUE(SplitIntoGroups(seen.lumas, decodedStarved, streamSpec.nGop, kStarvedGroups, kGroups, taken))
        << "a picture of no frame fed after the starved part";
    EXPECT_NE(std::find(taken.begin() + kStarvedGroups, taken.end(), streamSpec.nGop), taken.end())
        << "no group decoded whole after the window caught up";
    EXPECT_EQ(taken.back(), streamSpec.nGop) << "the last group was not decoded whole";
}

// A window behind on showing whose GUI thread takes a picture every other frame time: every frame of a
// group is a reference, so it still decodes the first part of each group, waiting for the window, instead
// of losing the group's rest whenever its picture waits.
TEST_F(LumbaTest, AWindowBehindOnShowingTakesTheFirstPartOfEveryGroup)
{
    constexpr int kGroups = 5;
    const TestStreamSpec streamSpec = CameraGroups(kGroups);
    const std::vector<TestFrame> frames = EncodeTestStream(streamSpec);
    QWidget widget;
    DecodedFrames seen;
    ASSERT_NO_FATAL_FAILURE(PlayLiveInto(widget, seen));
    const auto interval = std::chrono::microseconds(1000000 / streamSpec.nFrameRate);
    auto due = std::chrono::steady_clock::now();
    // The first group starved, so the window goes behind; then the GUI thread runs once every other frame.
    for (int f = 0; f < streamSpec.nFrames; ++f) {
        ASSERT_NE(Lumba_InputData(kPort, frames[f].bytes.data(), uint32_t(frames[f].bytes.size())), 0);
        due += interval;
        std::this_thread::sleep_until(due);
        if (f >= streamSpec.nGop && f % 2 == 0) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Lumba_GetBufferValue(kPort, 1) == 0; }));
    Lumba_Stop(kPort);

    std::lock_guard lock(seen.mtx);
    std::vector<int> taken;
    ASSERT_TRUE(SplitIntoGroups(seen.lumas, streamSpec.nGop, kGroups, taken)) << "pictures of no group";
    // The group after the starved one may begin before the window went behind.
    for (int g = 2; g < kGroups; ++g)
        EXPECT_GE(taken[std::size_t(g)], streamSpec.nGop / 3) << "group " << g << " lost its rest";
}

TEST_F(LumbaTest, DecodeThreadsRunBelowTheGuiThread)
{
    QWidget widget;
    widget.resize(88, 72);
    widget.show();
    TestStreamSpec streamSpec;
    PlayStream(uintptr_t(widget.winId()), EncodeTestStream(streamSpec), streamSpec.nFrames);
    errno = 0;
    const int guiNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    ASSERT_EQ(errno, 0);
    // The port's thread, found by its name among the process's threads.
    int decodeThreads = 0;
    for (const QFileInfo& task : QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + "/comm");
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "play decode")
            continue;
        ++decodeThreads;
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(task.fileName().toInt()));
        ASSERT_EQ(errno, 0);
        EXPECT_GT(nice, guiNice) << "decode thread " << task.fileName().toStdString();
    }
    EXPECT_EQ(decodeThreads, 1);
}
