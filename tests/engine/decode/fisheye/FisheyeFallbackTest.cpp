#include "FisheyeTestKit.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

namespace {

// Under the offscreen platform there is no OpenGL at all.
using FisheyeFallback = FisheyeWindow;

} // namespace

TEST_F(FisheyeFallback, ProbeSaysSoOnceInTheErrorLog)
{
    EXPECT_FALSE(m_thread->IsSupportOpenGL());
    EXPECT_FALSE(NewThread()->IsSupportOpenGL());
    EXPECT_EQ(ErrorLogLines(QStringLiteral("No OpenGL")), 1);
}

TEST_F(FisheyeFallback, LensFrameLeavesThePlainPicture)
{
    // One window after the other, so the render switches of the two cannot interleave.
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR);
    EXPECT_TRUE(WaitFor([&] { return m_thread->isFinished(); }));
    auto second = NewThread();
    SendLens(*second, OLVAR_FISH_LENS_360VR);
    EXPECT_TRUE(WaitFor([&] { return second->isFinished(); }));
    EXPECT_EQ(RenderSwitches(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(PictureCount(), 0);
    EXPECT_EQ(ErrorLogLines(QStringLiteral("No OpenGL")), 1);
}
