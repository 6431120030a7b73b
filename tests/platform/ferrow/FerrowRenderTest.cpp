// GLEW must come before any other GL header.
#include <GL/glew.h>

#include "Ferrow.h"
#include "FisheyeReference.h"
#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace FisheyeReference;

namespace {

constexpr int kViewWidth = 96;
constexpr int kViewHeight = 64;
constexpr int kPicWidth = 128;
constexpr int kPicHeight = 128;
// Largest difference allowed per colour channel, on the scale from 0 to 255.
constexpr int kTolerance = 5;
constexpr double kPi = std::numbers::pi;
// The lens as the camera reports it (a 256 x 256 picture) and as it lands on the 128 x 128 pattern.
constexpr int kFecOffsetX = 6, kFecOffsetY = -4, kFecRadius = 112, kFecImage = 256;
// Centre and radius follow from the values above, halved because 128 is half of 256: 64 + 6 / 2 =
// 67, 64 - 4 / 2 = 62, and 112 / 2 = 56. Change one set and the other has to follow.
constexpr Lens kLens{67, 62, 56};

struct Picture
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const
    {
        // Rows run from top to bottom with four bytes per pixel: in a picture 96 wide, the pixel
        // at 2, 1 starts at byte (96 + 2) * 4 = 392. The position is not checked, so it must lie
        // inside the picture.
        const uint8_t* p = rgba.data() + (std::size_t(y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

// Gives each test a renderer that draws into an off-screen texture of 96 x 64 pixels and already
// holds the circle pattern. Tests change mount, shape or gestures, call Render, and let CheckView
// compare the result with the reference model.
class FerrowRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: glewInit needs a current context, and the framebuffer calls below go
        // through function pointers that glewInit loads.
        ASSERT_TRUE(m_gl.MakeCurrent())
            << m_gl.Error().toStdString() << ": the renderer's tests need OpenGL (run them under xvfb-run)";
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGenTextures(1, &m_colour);
        glBindTexture(GL_TEXTURE_2D, m_colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kViewWidth, kViewHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        m_handle = Ferrow_Create();
        ASSERT_NE(m_handle, nullptr);
        ASSERT_EQ(Ferrow_Prepare(m_handle), 1);
        ASSERT_EQ(Ferrow_Init(m_handle, kViewWidth, kViewHeight), 1);
        // The lens is described in the camera's 256 x 256 picture while the texture is 128 x 128,
        // so the renderer has to scale it. kLens holds the expected outcome.
        ASSERT_EQ(Ferrow_SetFecParams(m_handle, kFecOffsetX, kFecOffsetY, kFecRadius, kFecImage, kFecImage),
                  1);
        const auto yuv = CirclePattern(kPicWidth, kPicHeight, kLens);
        ASSERT_EQ(Ferrow_SetYUV420PTexture(m_handle, yuv.data(), int(yuv.size()), kPicWidth, kPicHeight), 1);
    }

    void TearDown() override
    {
        // The handle is null if SetUp stopped early or the test released it itself. The context is
        // a member, so it still exists while the GL objects are deleted.
        if (m_handle)
            Ferrow_Release(m_handle);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(1, &m_colour);
    }

    Picture Render()
    {
        // Bound again before each drawing, so that the picture and the pixels read back belong to
        // the test's own texture.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        EXPECT_EQ(Ferrow_Drawself(m_handle), 1);
        Picture pic{kViewWidth, kViewHeight, std::vector<uint8_t>(std::size_t(kViewWidth) * kViewHeight * 4)};
        std::vector<uint8_t> rows(pic.rgba.size());
        glReadPixels(0, 0, kViewWidth, kViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const std::size_t stride = std::size_t(kViewWidth) * 4;
        // glReadPixels delivers the bottom row first, so the rows are turned over: row 0 of the
        // picture comes from row 63 of the buffer. One row takes 96 * 4 = 384 bytes, a multiple of
        // 4, so the default pack alignment adds no padding.
        for (int y = 0; y < kViewHeight; ++y)
            std::copy_n(rows.data() + (kViewHeight - 1 - y) * stride, stride, pic.rgba.data() + y * stride);
        return pic;
    }

    // Compares sample points of every pane with the view model; returns how many showed the picture.
    static int CheckView(const View& view, const Picture& pic)
    {
        const Comparison c = CompareView(
            view, kLens, kPicWidth, kPicHeight, [&](int x, int y) { return pic.At(x, y); }, kTolerance);
        for (const std::string& failure : c.failures)
            ADD_FAILURE() << failure;
        // Callers ask for at least 1; otherwise a view in which no sample point fell on the
        // picture would pass without having shown anything.
        return c.nShown;
    }

    CGlTestContext m_gl;
    GLuint m_fbo = 0, m_colour = 0;
    void* m_handle = nullptr;
};

struct Layout
{
    int mount;
    int shape;
};

// GoogleTest finds this overload through the type's namespace and prints the parameter in words
// when a test fails.
void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << "mount " << layout.mount << ", shape " << layout.shape;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from FerrowRender.
class FerrowLayouts : public FerrowRender, public ::testing::WithParamInterface<Layout>
{};

std::string LayoutName(const ::testing::TestParamInfo<Layout>& info)
{
    static const char* const mounts[] = {"Ceiling", "Wall", "WallInverted", "Table", "OneRow"};
    static const char* const shapes[] = {"Ball",      "BallHat",   "BallBowl",    "Cylinder",
                                         "Cylinders", "Rectangle", "Rectangle2R", "Grid4R",
                                         "Grid1O5R",  "Grid1L2R",  "Grid3R"};
    // Mount and shape index the tables directly, so a layout must stay within 0 to 4 and 0 to 10.
    // Layout{0, 5}, for example, becomes Ceiling_Rectangle.
    return std::string(mounts[info.param.mount]) + "_" + shapes[info.param.shape];
}

} // namespace

TEST_P(FerrowLayouts, SamplePointsFollowTheDewarpFormula)
{
    const Layout c = GetParam();
    ASSERT_EQ(Ferrow_SetCameraMount(m_handle, c.mount), 1);
    ASSERT_EQ(Ferrow_SetShape(m_handle, c.shape), 1);
    EXPECT_EQ(Ferrow_GetCameraMount(m_handle), c.mount);
    EXPECT_EQ(Ferrow_GetShape(m_handle), c.shape);
    // Nothing has been touched yet, so the model starts with no pan, the mount's default tilt and
    // a zoom of 1.
    const View view{c.mount, c.shape, 0, DefaultTilt(c.mount), 1, kViewWidth, kViewHeight};
    EXPECT_GE(CheckView(view, Render()), 1);
}

// The 360 lens offers every shape on the ceiling and two on the wall; the 180 lens five in one row.
INSTANTIATE_TEST_SUITE_P(MountsAndShapes, FerrowLayouts,
                         ::testing::Values(Layout{0, 0}, Layout{0, 1}, Layout{0, 2}, Layout{0, 3},
                                           Layout{0, 4}, Layout{0, 5}, Layout{0, 6}, Layout{0, 7},
                                           Layout{0, 8}, Layout{0, 9}, Layout{0, 10}, Layout{1, 0},
                                           Layout{1, 5}, Layout{1, 4}, Layout{2, 5}, Layout{2, 3},
                                           Layout{3, 3}, Layout{3, 7}, Layout{3, 0}, Layout{4, 0},
                                           Layout{4, 3}, Layout{4, 5}, Layout{4, 7}, Layout{4, 10}),
                         LayoutName);

TEST_F(FerrowRender, GesturesTurnTiltAndZoomTheView)
{
    ASSERT_EQ(Ferrow_SetCameraMount(m_handle, 0), 1);
    ASSERT_EQ(Ferrow_SetShape(m_handle, 5), 1);
    // Running model of the view: each step below changes it the way the gesture should change the
    // renderer, so the steps build on one another and cannot be reordered.
    View view{0, 5, 0, DefaultTilt(0), 1, kViewWidth, kViewHeight};
    // A quarter turn spread over the view gives 90 / 96 degrees per pixel across and 90 / 64 down.
    // The drag of 30 and 12 pixels therefore turns the view by about 28.1 and 16.9 degrees.
    const double perPixelX = (kPi / 2) / kViewWidth, perPixelY = (kPi / 2) / kViewHeight;

    // A drag turns the view against the finger by a straight view's field of view per view width.
    Ferrow_OnTouchDown(m_handle, 10, 10);
    Ferrow_OnTouchMove(m_handle, 40, 22);
    Ferrow_OnTouchUp(m_handle, 40, 22);
    view.fPan = -30 * perPixelX;
    view.fTilt -= 12 * perPixelY;
    EXPECT_GE(CheckView(view, Render()), 1);

    // A move without a finger down does nothing; a fling glides on for a quarter second.
    Ferrow_OnTouchMove(m_handle, 90, 60);
    Ferrow_OnTouchFling(m_handle, -80, 0);
    // The fling of -80 pixels per second lasts 0.25 s, which makes -20 pixels, and the view turns
    // against it. The move to 90, 60 adds nothing.
    view.fPan += 20 * perPixelX;
    EXPECT_GE(CheckView(view, Render()), 1);

    // A pinch zooms within 1 to 4, and a zoomed drag turns less.
    Ferrow_OnTouchPinchScale(m_handle, 1.06f);
    view.fZoom = 1.06;
    EXPECT_GE(CheckView(view, Render()), 1);
    Ferrow_OnTouchPinchScale(m_handle, 0.89f);
    // 1.06 * 0.89 is about 0.94, which is held at the lower limit of 1. The factor 10 that follows
    // is held at 4 in the same way.
    view.fZoom = 1;
    EXPECT_GE(CheckView(view, Render()), 1);
    Ferrow_OnTouchPinchScale(m_handle, 10.0f);
    view.fZoom = 4;
    Ferrow_OnTouchDown(m_handle, 50, 30);
    Ferrow_OnTouchMove(m_handle, 34, 30);
    // The finger moves 16 pixels to the left at zoom 4, so the view turns by as much as 4 pixels
    // would at zoom 1.
    view.fPan += 16 * perPixelX / 4;
    EXPECT_GE(CheckView(view, Render()), 1);

    // Tilting up past the horizon is brought back by the automatic adjustment.
    Ferrow_OnTouchPinchScale(m_handle, 0.1f);
    view.fZoom = 1;
    // The finger is still down at 34, 30 from the drag before, so this move goes on from there. At
    // zoom 1 a full view height asks for a quarter turn of tilt.
    Ferrow_OnTouchMove(m_handle, 34, 30 + kViewHeight);
    Ferrow_OnTouchUp(m_handle, 34, 30 + kViewHeight);
    Ferrow_AutoAdjust(m_handle);
    view.fTilt = 0;
    EXPECT_GE(CheckView(view, Render()), 1);
}

TEST_F(FerrowRender, TypeChoosesTheStartingMountAndShape)
{
    EXPECT_EQ(Ferrow_SetType(m_handle, 1), 1);
    EXPECT_EQ(Ferrow_GetType(m_handle), 1);
    EXPECT_EQ(Ferrow_GetCameraMount(m_handle), 4);
    EXPECT_EQ(Ferrow_GetShape(m_handle), 3);
    EXPECT_GE(CheckView({4, 3, 0, 0, 1, kViewWidth, kViewHeight}, Render()), 1);
    EXPECT_EQ(Ferrow_SetType(m_handle, 0), 1);
    EXPECT_EQ(Ferrow_GetCameraMount(m_handle), 0);
    EXPECT_EQ(Ferrow_GetShape(m_handle), 0);
    // The values just outside each range are refused with 0, and the last check shows that the
    // refused type left the old one in place.
    EXPECT_EQ(Ferrow_SetType(m_handle, 2), 0);
    EXPECT_EQ(Ferrow_SetCameraMount(m_handle, 5), 0);
    EXPECT_EQ(Ferrow_SetShape(m_handle, 11), 0);
    EXPECT_EQ(Ferrow_SetShape(m_handle, -1), 0);
    EXPECT_EQ(Ferrow_GetType(m_handle), 0);
}

TEST_F(FerrowRender, RectanglesAreOutlinedOnThePicture)
{
    // Ball view: the view centre shows the lens centre; an outline through it shows there.
    const int cx = kViewWidth / 2, cy = kViewHeight / 2;
    const Expect e = ExpectAt({0, 0, 0, DefaultTilt(0), 1, kViewWidth, kViewHeight}, kLens, cx, cy);
    ASSERT_EQ(e.kind, Expect::Source);
    // Rectangles are given on a grid of 8192 x 8192 laid over the picture, so one of its 128
    // pixels is 64 units wide and a source column of 67 becomes 4288. This puts the left edge
    // under the centre of the view.
    const int left = int(std::lround(e.sx * 8192 / kPicWidth));
    EXPECT_EQ(Ferrow_DisplayRect(m_handle, left, 0, 8192, 8192, 8192, 8192), 1);
    // Refused because the right edge, 5, lies left of the left edge, 10. The next call is refused
    // for a grid width of 0.
    EXPECT_EQ(Ferrow_DisplayRect(m_handle, 10, 10, 5, 20, 8192, 8192), 0);
    EXPECT_EQ(Ferrow_DisplayRect(m_handle, 0, 0, 10, 10, 0, 8192), 0);
    const Picture pic = Render();
    const Rgb red = pic.At(cx, cy);
    EXPECT_EQ(std::make_tuple(red.r, red.g, red.b), std::make_tuple(255, 0, 0));
    // Away from the outline the picture shows as before.
    const Expect off = ExpectAt({0, 0, 0, DefaultTilt(0), 1, kViewWidth, kViewHeight}, kLens, cx - 12, cy);
    ASSERT_EQ(off.kind, Expect::Source);
    const Rgb want = PatternColour(off.sx, off.sy, kPicWidth, kPicHeight);
    EXPECT_NEAR(pic.At(cx - 12, cy).r, want.r, kTolerance);
}

TEST_F(FerrowRender, BadPicturesAndStaleHandlesAreRefused)
{
    const auto yuv = CirclePattern(8, 8, {4, 4, 4});
    // An 8 x 8 picture takes 64 bytes of brightness and twice 16 of colour, 96 in all, so 95 is
    // one too few.
    EXPECT_EQ(Ferrow_SetYUV420PTexture(m_handle, yuv.data(), int(yuv.size()) - 1, 8, 8), 0);
    EXPECT_EQ(Ferrow_SetYUV420PTexture(m_handle, nullptr, int(yuv.size()), 8, 8), 0);
    EXPECT_EQ(Ferrow_SetYUV420PTexture(m_handle, yuv.data(), int(yuv.size()), 0, 8), 0);
    EXPECT_EQ(Ferrow_SetYUV420PTexture(m_handle, yuv.data(), int(yuv.size()), 8, -2), 0);
    EXPECT_EQ(Ferrow_SetYUV420PTexture(m_handle, yuv.data(), int(yuv.size()), 9000, 8), 0);
    EXPECT_EQ(Ferrow_Init(m_handle, 0, 10), 0);
    // The refused pictures left the circle pattern in place.
    EXPECT_GE(CheckView({0, 0, 0, DefaultTilt(0), 1, kViewWidth, kViewHeight}, Render()), 1);

    void* stale = m_handle;
    EXPECT_EQ(Ferrow_Release(stale), 1);
    // Cleared so that TearDown does not release the handle a second time.
    m_handle = nullptr;
    EXPECT_EQ(Ferrow_Release(stale), 0);
    EXPECT_EQ(Ferrow_Drawself(stale), 0);
    EXPECT_EQ(Ferrow_OnTouchDown(stale, 1, 1), 0);
    // The answer is -1 here because 0 is a valid shape.
    EXPECT_EQ(Ferrow_GetShape(stale), -1);
}
