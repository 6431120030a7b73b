#include "FisheyeTestKit.h"
#include "OlvarFishEyeCell.h"
#include "TempHome.h"
#include "TestStream.h"
#include "WaitFor.h"
#include "decode/CDecodeSoftChannel.h"
#include "global/CWriteLogThread.h"
#include "store/CDataCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace FisheyeReference;

namespace {

constexpr int kPort = 5;
constexpr int kPicWidth = 128;
constexpr int kPicHeight = 128;
constexpr int kWindowWidth = 96;
constexpr int kWindowHeight = 64;
constexpr int kTolerance = 5;
constexpr qint64 kFeedPeriodMs = 40;
// The camera reports a 256 x 256 picture; its lens lands on the 128 x 128 pattern here.
constexpr Lens kLens{67, 62, 56};

// A play window as the host's video windows are: a fisheye cell whose calls travel on its signals.
class CFishWindow : public QWidget, public IOlvarFishEyeCell
{
    Q_OBJECT
    Q_INTERFACES(IOlvarFishEyeCell)
public:
    void ShowFishType(int nLensType, int nMount, int nShape) override
    {
        emit sig_setVRFishType(nLensType, nMount, nShape);
    }
    QMetaObject::Connection OnMountAndShape(QObject* context, std::function<void(int, int)> fn) override
    {
        return connect(this, &CFishWindow::sig_setVRMountAndShapeType, context, std::move(fn),
                       Qt::DirectConnection);
    }
    QMetaObject::Connection OnMouse(QObject* context, std::function<void(int, int, int, int)> fn) override
    {
        return connect(this, &CFishWindow::sig_vrMouseEventType, context, std::move(fn),
                       Qt::DirectConnection);
    }
signals:
    void sig_setVRFishType(int nFishType, int nMount, int nShape);
    void sig_setVRMountAndShapeType(int nMount, int nShape);
    void sig_vrMouseEventType(int nKind, int x, int y, int nValue);
};

TestFrame LensFrame(int nLensType)
{
    const Olvar_FishLensParam lens = TestLensRecord(nLensType);
    return InfoFrame(4, 0, &lens, sizeof lens);
}

// Threads of the process that carry the rendering thread's name.
int RenderingThreads()
{
    int count = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "COpenGLThread")
            ++count;
    }
    return count;
}

class FisheyeChannelBase : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_window.resize(kWindowWidth, kWindowHeight);
        m_window.show();
        QObject::connect(&m_window, &CFishWindow::sig_setVRFishType, [this](int type, int mount, int shape) {
            m_nFishType = type;
            m_nFishMount = mount;
            m_nFishShape = shape;
        });
        m_channel.AddHWnd(OlvarWindowHandle(m_window.winId()));
        ASSERT_TRUE(m_channel.Open(0, DeviceVendor_Olv, true));
        ASSERT_TRUE(m_channel.StartPreview(0));
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        m_channel.StopPreview(0, false);
        m_channel.Close(0);
        QCoreApplication::processEvents();
        CDataCenter::UnInstance();
        CWriteLogThread::UnInstance();
        TempHome::TearDown();
    }

    void Feed(const std::vector<TestFrame>& frames)
    {
        for (const TestFrame& f : frames)
            ASSERT_TRUE(m_channel.InputData(0, f.bytes.data(), uint32_t(f.bytes.size()), 0, 0, 0, 0));
    }

    // The circle pattern, the same in every frame.
    static std::vector<TestFrame> Pattern(int nFrames)
    {
        TestStreamSpec streamSpec;
        streamSpec.nWidth = kPicWidth;
        streamSpec.nHeight = kPicHeight;
        streamSpec.nFrames = nFrames;
        streamSpec.yuv = CirclePattern(kPicWidth, kPicHeight, kLens);
        return EncodeTestStream(streamSpec);
    }

    // What the window shows now, painted on the GUI thread.
    QImage Shown()
    {
        QCoreApplication::processEvents();
        // Under an X server from its pixels, which hold the play library's OpenGL view too.
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            return m_window.screen()->grabWindow(m_window.winId()).toImage();
        return m_window.grab().toImage();
    }

    // Waits, running the GUI thread, until the window shows a picture that passes the check; the
    // pattern keeps coming meanwhile, as a camera's stream does.
    // The pattern comes at about a camera's rate; a loaded machine may still fill the input buffer,
    // which then refuses a frame as it would a camera's.
    bool WaitShown(const std::function<bool(const QImage&)>& check, bool bFeed = true)
    {
        static const std::vector<TestFrame> frame = Pattern(1);
        QElapsedTimer sinceFeed;
        return WaitFor(
            [&] {
                if (bFeed && (!sinceFeed.isValid() || sinceFeed.elapsed() >= kFeedPeriodMs)) {
                    sinceFeed.start();
                    for (const TestFrame& f : frame)
                        m_channel.InputData(0, f.bytes.data(), uint32_t(f.bytes.size()), 0, 0, 0, 0);
                }
                return check(Shown());
            },
            std::chrono::milliseconds(30000));
    }

    bool SameAs(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); y += 4) {
            for (int x = 0; x < a.width(); x += 4) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > kTolerance ||
                    std::abs(qGreen(p) - qGreen(q)) > kTolerance ||
                    std::abs(qBlue(p) - qBlue(q)) > kTolerance)
                    return false;
            }
        }
        return true;
    }

    // The plain picture: the pattern scaled into the window by the play library.
    QImage ShowPlain()
    {
        Feed(Pattern(2));
        QImage plain;
        EXPECT_TRUE(WaitShown([&](const QImage& shown) {
            // The pattern's disc shows its centre's colour at the window's centre.
            const Rgb c = PatternColour(kPicWidth / 2.0, kPicHeight / 2.0, kPicWidth, kPicHeight);
            const QRgb p = shown.pixel(kWindowWidth / 2, kWindowHeight / 2);
            plain = shown;
            return std::abs(qRed(p) - c.r) <= 8 && std::abs(qGreen(p) - c.g) <= 8 &&
                   std::abs(qBlue(p) - c.b) <= 8;
        }));
        return plain;
    }

    CFishWindow m_window;
    CDecodeSoftChannel m_channel{kPort};
    std::atomic<int> m_nFishType{-1}, m_nFishMount{-1}, m_nFishShape{-1};
};

class FisheyeChannel : public FisheyeChannelBase
{
protected:
    // Waits until the window shows the view as the model says.
    void ExpectView(const View& view)
    {
        Comparison last;
        const bool shown = WaitShown([&](const QImage& pic) {
            if (pic.size() != QSize(view.nWidth, view.nHeight))
                return false;
            last = CompareShown(view, kLens, kPicWidth, kPicHeight, pic, kTolerance);
            return last.failures.empty() && last.nShown >= 1;
        });
        EXPECT_TRUE(shown) << (last.failures.empty() ? std::string("no picture") : last.failures.front());
    }

    // A fisheye lens frame after the first picture hands the window to the rendering thread.
    void StartFisheye()
    {
        ASSERT_EQ(CDataCenter::Instance()->m_nSupportOpenGL, 1) << "no OpenGL under xvfb?";
        m_plain = ShowPlain();
        std::vector<TestFrame> frames{LensFrame(OLVAR_FISH_LENS_360LVR)};
        for (TestFrame& f : Pattern(2))
            frames.push_back(std::move(f));
        Feed(frames);
        ExpectView(
            {OLVAR_Ceiling, OLVAR_Shape_Ball, 0, DefaultTilt(OLVAR_Ceiling), 1, kWindowWidth, kWindowHeight});
    }

    QImage m_plain;
};

// Under the offscreen platform there is no OpenGL at all.
using FisheyeChannelWithoutOpenGL = FisheyeChannelBase;

} // namespace

TEST_F(FisheyeChannel, LensFrameShowsTheDewarpedViewInTheWindow)
{
    StartFisheye();
    EXPECT_FALSE(SameAs(Shown(), m_plain));
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return m_nFishType == OLVAR_FISH_LENS_360LVR;
    }));
    EXPECT_EQ(m_nFishMount, OLVAR_Ceiling);
    EXPECT_EQ(m_nFishShape, OLVAR_Shape_Ball);
    EXPECT_EQ(RenderingThreads(), 1);
}

TEST_F(FisheyeChannel, TheWindowsSignalsReachTheRenderer)
{
    StartFisheye();
    emit m_window.sig_setVRMountAndShapeType(OLVAR_Ceiling, OLVAR_Shape_Rectangle);
    ExpectView({OLVAR_Ceiling, OLVAR_Shape_Rectangle, 0, DefaultTilt(OLVAR_Ceiling), 1, kWindowWidth,
                kWindowHeight});
    // The wheel zooms in by 1.06.
    emit m_window.sig_vrMouseEventType(4, kWindowWidth / 2, kWindowHeight / 2, 120);
    ExpectView({OLVAR_Ceiling, OLVAR_Shape_Rectangle, 0, DefaultTilt(OLVAR_Ceiling), 1.06, kWindowWidth,
                kWindowHeight});
}

TEST_F(FisheyeChannel, NormalLensFrameGivesTheWindowBackToThePlainPicture)
{
    StartFisheye();
    std::vector<TestFrame> frames{LensFrame(OLVAR_FISH_LENS_NORMAL)};
    for (TestFrame& f : Pattern(2))
        frames.push_back(std::move(f));
    Feed(frames);
    EXPECT_TRUE(WaitShown([&](const QImage& shown) { return SameAs(shown, m_plain); }));
    EXPECT_TRUE(WaitFor([] { return RenderingThreads() == 0; }));
}

TEST_F(FisheyeChannel, StopPreviewJoinsTheThreadAndClearsTheWindowsView)
{
    StartFisheye();
    ASSERT_EQ(RenderingThreads(), 1);
    EXPECT_TRUE(m_channel.StopPreview(0, false));
    // A joined thread's kernel task can outlive the join for a moment on a loaded machine.
    EXPECT_TRUE(WaitFor([] { return RenderingThreads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_nFishType, 0);
    EXPECT_EQ(m_nFishMount, 0);
    EXPECT_EQ(m_nFishShape, 0);

    // Played again, the port draws the plain picture by itself.
    ASSERT_TRUE(m_channel.StartPreview(0));
    QCoreApplication::processEvents();
    m_window.update();
    EXPECT_TRUE(SameAs(ShowPlain(), m_plain));
}

TEST_F(FisheyeChannelWithoutOpenGL, ThePlainPictureKeepsShowingAndTheProbeSaysNo)
{
    EXPECT_EQ(CDataCenter::Instance()->m_nSupportOpenGL, 0);
    ShowPlain();
    // A lens frame, then a different stream: the library still draws every new picture.
    std::vector<TestFrame> frames{LensFrame(OLVAR_FISH_LENS_360VR)};
    for (TestFrame& f : Pattern(2))
        frames.push_back(std::move(f));
    frames.push_back(LensFrame(OLVAR_FISH_LENS_360VR));
    TestStreamSpec flat;
    for (TestFrame& f : EncodeTestStream(flat))
        frames.push_back(std::move(f));
    Feed(frames);
    const int gray = std::clamp((LumaOf(flat.nFrames - 1) - 16) * 255 / 219, 0, 255);
    EXPECT_TRUE(WaitShown(
        [&](const QImage& shown) {
            return std::abs(qGray(shown.pixel(kWindowWidth / 2, kWindowHeight / 2)) - gray) <= 6;
        },
        false));
    EXPECT_EQ(RenderingThreads(), 0);
}

#include "FisheyeChannelTest.moc"
