/*
 * Drives a COpenGLThread that has no widget behind it and compares the pictures it hands out with
 * a mathematical model of the fisheye view. A lens frame starts the rendering, the circle pattern
 * is then fed as the video picture, and gestures or a new window size change the view from there.
 * Since the pictures come from another thread, the tests poll for an expected state instead of
 * reading it once, and most of them begin with StartFisheye to reach a known view.
 */
#include "FisheyeTestKit.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using namespace FisheyeReference;

namespace {

constexpr int kTolerance = 5;
constexpr double kPi = std::numbers::pi;

class FisheyeThread : public FisheyeWindow
{
protected:
    // A fisheye lens frame starts rendering; the circle pattern then shows as the starting ball.
    void StartFisheye()
    {
        SendLens(*m_thread, OLVAR_FISH_LENS_360LVR);
        // ASSERT macros return from the function they stand in, so this helper has to return void.
        ASSERT_TRUE(m_thread->isRunning());
        ASSERT_TRUE(WaitFor([&] { return m_nFishType >= 0; })) << "no OpenGL under xvfb?";
        FeedPattern(*m_thread);
        ExpectView({OLVAR_Ceiling, OLVAR_Shape_Ball, 0, DefaultTilt(OLVAR_Ceiling), 1, 96, 64});
    }

    // Waits for a picture that shows the view as the model says.
    void ExpectView(const View& view)
    {
        // Kept outside the lambda so that the last mismatch is still at hand for the failure
        // message.
        Comparison last;
        const bool shown = WaitFor([&] {
            const QImage pic = Picture();
            // A picture of another size, such as one drawn before a resize, would be sampled at
            // the wrong places.
            if (pic.width() != view.nWidth || pic.height() != view.nHeight)
                return false;
            last = CompareShown(view, kLens, kPicWidth, kPicHeight, pic, kTolerance);
            // At least one sample has to show the pattern, or a picture with nothing to compare
            // would pass.
            return last.failures.empty() && last.nShown >= 1;
        });
        EXPECT_TRUE(shown) << "pan " << view.fPan << ", tilt " << view.fTilt << ", zoom " << view.fZoom
                           << ": "
                           << (last.failures.empty() ? std::string("no picture") : last.failures.front());
    }

    QRgb CentrePixel() const
    {
        const QImage pic = Picture();
        return pic.pixel(pic.width() / 2, pic.height() / 2);
    }
};

} // namespace

TEST_F(FisheyeThread, LensFrameHandsTheWindowToTheRenderer)
{
    StartFisheye();
    EXPECT_EQ(RenderSwitches(), std::vector<bool>{false});
    EXPECT_EQ(m_nFishType, OLVAR_FISH_LENS_360LVR);
    EXPECT_EQ(m_nFishMount, OLVAR_Ceiling);
    EXPECT_EQ(m_nFishShape, OLVAR_Shape_Ball);
}

TEST_F(FisheyeThread, A180LensStartsUnrolledOnTheWall)
{
    SendLens(*m_thread, OLVAR_FISH_LENS_180VR);
    ASSERT_TRUE(WaitFor([&] { return m_nFishType >= 0; }));
    EXPECT_EQ(m_nFishMount, OLVAR_Mount_End);
    EXPECT_EQ(m_nFishShape, OLVAR_Shape_Cylinder);
    FeedPattern(*m_thread);
    ExpectView({OLVAR_Mount_End, OLVAR_Shape_Cylinder, 0, 0, 1, 96, 64});
}

TEST_F(FisheyeThread, NormalLensGivesTheWindowBack)
{
    StartFisheye();
    SendLens(*m_thread, OLVAR_FISH_LENS_NORMAL);
    // Checked without waiting, so the thread must no longer run when the call with the normal lens
    // returns.
    EXPECT_FALSE(m_thread->isRunning());
    EXPECT_EQ(RenderSwitches(), (std::vector<bool>{false, true}));
}

TEST_F(FisheyeThread, OtherPortsAndWrongLengthsAreRefused)
{
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR, kPort + 1);
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR, -1);
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR, kPort, 23);
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR, kPort, 25);
    m_thread->inputInfoFrame(kPort, 0, 4, nullptr, 24);
    EXPECT_FALSE(m_thread->isRunning());
    EXPECT_TRUE(RenderSwitches().empty());
}

TEST_F(FisheyeThread, AnalysisAreasAreBoundedAndOutlined)
{
    StartFisheye();
    // The view centre shows the lens centre; an area whose left edge runs through it is outlined there.
    const Expect centre =
        ExpectAt({OLVAR_Ceiling, OLVAR_Shape_Ball, 0, DefaultTilt(OLVAR_Ceiling), 1, 96, 64}, kLens, 48, 32);
    ASSERT_EQ(centre.kind, Expect::Source);
    Olvar_Alarm_VideoAnalyseParam analyse{};
    analyse.cAlarmAreaNum = 100; // more than the record holds
    // 8192 stands for the full picture width: an sx of 67 on the 128 pixel pattern becomes 67 *
    // 8192 / 128 = 4288.
    analyse.areas[0] = {int16_t(std::lround(centre.sx * 8192 / kPicWidth)), 0, 8192, 8192};
    // One byte longer than the record, so the call with the overlong size still points at memory
    // that exists.
    uint8_t frame[sizeof analyse + 1] = {};
    std::memcpy(frame, &analyse, sizeof analyse);

    m_thread->inputInfoFrame(kPort, 0, 8, frame, sizeof frame);
    m_thread->inputInfoFrame(kPort, 0, 8, frame, sizeof analyse - 1);
    // Three more pictures let one that was already being drawn go by before the missing outline
    // counts.
    const int seen = PictureCount();
    ASSERT_TRUE(WaitFor([&] { return PictureCount() >= seen + 3; }));
    EXPECT_NE(CentrePixel(), qRgb(255, 0, 0));

    m_thread->inputInfoFrame(kPort, 0, 8, frame, sizeof analyse);
    EXPECT_TRUE(WaitFor([&] { return CentrePixel() == qRgb(255, 0, 0); }));
}

TEST_F(FisheyeThread, GesturesTurnAndZoomTheView)
{
    StartFisheye();
    m_thread->onSetVRMountAndShapeType(OLVAR_Ceiling, OLVAR_Shape_Rectangle);
    View view{OLVAR_Ceiling, OLVAR_Shape_Rectangle, 0, DefaultTilt(OLVAR_Ceiling), 1, 96, 64};
    ExpectView(view);
    // A drag across the whole window turns the view by 90 degrees, so 30 of 96 pixels make 28.125
    // degrees of pan.
    const double perPixelX = (kPi / 2) / 96, perPixelY = (kPi / 2) / 64;

    // Press, drag and release as the window sends them; the release's fling of 0 ms is refused.
    m_thread->onVRMouseEventType(0, 10, 10, 0);
    m_thread->onVRMouseEventType(2, 40, 22, 0);
    m_thread->onVRMouseEventType(3, 30, 12, 0);
    m_thread->onVRMouseEventType(1, 40, 22, 0);
    view.fPan = -30 * perPixelX;
    view.fTilt -= 12 * perPixelY;
    ExpectView(view);

    // A fling of 20 pixels to the left in 200 ms glides on at 100 pixels a second.
    m_thread->onVRMouseEventType(3, -20, 0, 200);
    // At that speed the glide is expected to end after 25 pixels, about 23.4 degrees.
    view.fPan += 25 * perPixelX;
    ExpectView(view);

    // The wheel zooms in by 1.06 and out by 0.89, never below 1.
    m_thread->onVRMouseEventType(4, 48, 32, 120);
    view.fZoom = 1.06;
    ExpectView(view);
    m_thread->onVRMouseEventType(4, 48, 32, -120);
    // 1.06 * 0.89 is 0.9434, which the lower limit raises to 1.
    view.fZoom = 1;
    ExpectView(view);
}

TEST_F(FisheyeThread, ResizedWindowIsInitialisedAgain)
{
    StartFisheye();
    m_nWindowWidth = 64;
    m_nWindowHeight = 48;
    ExpectView({OLVAR_Ceiling, OLVAR_Shape_Ball, 0, DefaultTilt(OLVAR_Ceiling), 1, 64, 48});
}

TEST_F(FisheyeThread, StopJoinsTheThread)
{
    StartFisheye();
    EXPECT_EQ(m_thread->stopOpenGLThread(kPort), 1);
    EXPECT_TRUE(m_thread->isFinished());

    // A thread that never created its renderer stops as well.
    auto idle = NewThread();
    idle->startOpenGLThread(kPort, kWindow);
    EXPECT_TRUE(idle->isRunning());
    idle->stopOpenGLThread(kPort);
    EXPECT_TRUE(idle->isFinished());
}

TEST_F(FisheyeThread, ProbeFindsOpenGL)
{
    EXPECT_TRUE(m_thread->IsSupportOpenGL());
    // Counting the lines stops the log writer, so it comes last.
    EXPECT_EQ(ErrorLogLines(QStringLiteral("No OpenGL")), 0);
}
