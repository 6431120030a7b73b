/*
 * Checks that without OpenGL the fisheye threads end by themselves, leave the plain picture in use
 * and log the lack only once, however many threads run into it.
 */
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
    SendLens(*m_thread, OLVAR_FISH_LENS_360VR);
    auto second = NewThread();
    SendLens(*second, OLVAR_FISH_LENS_360VR);
    EXPECT_TRUE(WaitFor([&] { return m_thread->isFinished() && second->isFinished(); }));
    // Both threads switch plain rendering off and then on again.
    EXPECT_EQ(RenderSwitches(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(PictureCount(), 0);
    EXPECT_EQ(ErrorLogLines(QStringLiteral("No OpenGL")), 1);
}
