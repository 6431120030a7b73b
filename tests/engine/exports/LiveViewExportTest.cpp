/*
 * Checks the exported live view calls: stored tour projects, the tour itself, capture and record
 * folders, and the answers to bad input. The tests run with the administrator logged in but
 * without any device, so they cover storage, limits and result codes rather than pictures. Success
 * is mostly 1, while failures are either a named error code or 0, depending on the call.
 */
#include "ExportsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class LiveViewExportTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
    }
};

TEST_F(LiveViewExportTest, TourProjectsAreKeptAndATourRunsUntilStopped)
{
    Olvar_ProjectInfo project{};
    // Fills the name to its last byte and leaves no terminator. The stored copy must come back
    // with 63 characters, the last byte of the field being kept for the end of the string.
    std::memset(project.name, 't', sizeof project.name);
    project.nStayTime = 1;
    project.nWindowMode = 4;
    // No device 4242 was ever added; a project is stored without its devices having to exist.
    project.videoList[0] = {1, 4242, 0, StreamType_Main};
    ASSERT_EQ(Olvar_Client_AppendTourProject(&project), 1);
    // Append writes the new ID into the caller's record, and the calls below use it.
    EXPECT_GT(project.id, 0);
    EXPECT_EQ(Olvar_Client_GetTourProjectsCount(), 1);
    Olvar_ProjectInfo read{};
    ASSERT_EQ(Olvar_Client_GetTourProject(project.id, &read), 1);
    EXPECT_EQ(std::string(read.name), std::string(63, 't')) << "an unterminated name is cut to its field";
    EXPECT_EQ(read.videoList[0].lDevID, 4242);
    EXPECT_EQ(Olvar_Client_GetFirstTourProject(&read), 1);
    // With a single project stored, the step after the first is already the end, reported as an
    // error code and not as 0.
    EXPECT_EQ(Olvar_Client_GetNextTourProject(&read), OLVAR_CLIENT_ERROR_NOT_EXIST);
    read.nStayTime = 2;
    EXPECT_EQ(Olvar_Client_EditTourProject(project.id, &read), 1);
    ASSERT_EQ(Olvar_Client_GetTourProject(project.id, &read), 1);
    EXPECT_EQ(read.nStayTime, 2);

    EXPECT_FALSE(Olvar_Client_IsTouring());
    EXPECT_EQ(Olvar_Client_StartTour(0), 1);
    EXPECT_TRUE(Olvar_Client_IsTouring());
    // The event shows that the tour really acts on the windows, beyond setting the flag that
    // IsTouring reads.
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeSplit));
    EXPECT_EQ(Olvar_Client_StopTour(), 1);
    EXPECT_FALSE(Olvar_Client_IsTouring());

    EXPECT_EQ(Olvar_Client_RemoveTourProject(project.id), 1);
    // A missing project looked up by its ID gives 0, whereas asking for the first of an empty list
    // gives NOT_EXIST.
    EXPECT_EQ(Olvar_Client_GetTourProject(project.id, &read), 0);
    EXPECT_EQ(Olvar_Client_GetFirstTourProject(&read), OLVAR_CLIENT_ERROR_NOT_EXIST);
}

TEST_F(LiveViewExportTest, PathsAreKeptAndCutToTheCallersBuffer)
{
    EXPECT_EQ(Olvar_Client_SetCapturePath("/pictures/here"), 1);
    char buffer[8];
    // The size given counts, not the real buffer of 8: 5 bytes hold four characters and the
    // terminator, "/pic".
    ASSERT_EQ(Olvar_Client_GetCapturePath(buffer, 5), 1);
    EXPECT_STREQ(buffer, "/pic");
    char record[260];
    std::strcpy(record, "/records");
    // The flag chooses the direction: true stores the folder, false writes it into the same
    // buffer. Clearing the buffer in between proves that the text comes from the engine.
    EXPECT_EQ(Olvar_Client_RecordPath(record, true), 1);
    std::memset(record, 0, sizeof record);
    EXPECT_EQ(Olvar_Client_RecordPath(record, false), 1);
    EXPECT_STREQ(record, "/records");
}

// One row per call, each with the exact answer that hosts get.
TEST_F(LiveViewExportTest, BadInputIsRefusedWithItsCode)
{
    int device = 0, channel = 0, width = 0;
    // Serves both as a buffer of size 0 and as an empty folder name.
    char empty[1] = {0};
    const std::string overlong(8192, 'p');
    // The text in what is printed with a failed row, as the rows share one check.
    struct Case
    {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    // Not every odd call is an error: previewing into window 999, stopping window -5 or opening
    // its sound on a missing window answers 1. Keep such values as they are, since hosts see them.
    // The lambdas refer to the locals above and must run within this test.
    const std::vector<Case> cases = {
        {"negative window", [] { return Olvar_Client_CreatePlayWindow(-1, 0, 0); }, OLVAR_CLIENT_ERROR_PARAM},
        {"live window past 255", [] { return Olvar_Client_CreatePlayWindow(256, 0, 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"other type", [] { return Olvar_Client_CreatePlayWindow(3, 0, 7); }, 0},
        {"unknown window", [&] { return Olvar_Client_GetWndChannelInfo(999, &device, &channel); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"negative window info", [&] { return Olvar_Client_GetWndChannelInfo(-1, &device, &channel); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"null device out", [&] { return Olvar_Client_GetWndChannelInfo(0, nullptr, &channel); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null size", [&] { return Olvar_Client_GetVideoSize(0, &width, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"unknown window size", [&] { return Olvar_Client_GetVideoSize(999, &width, &width); }, 0},
        {"preview into no window", [] { return Olvar_Client_StartPreview(1, 999, 0, 0, false); }, 1},
        {"stop no window", [] { return Olvar_Client_StopPreviewByWnd(-5); }, 1},
        {"overlong capture path", [&] { return Olvar_Client_CaptureByChannel(1, 0, 0, overlong.c_str()); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null capture folder", [] { return Olvar_Client_SetCapturePath(nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null capture buffer", [] { return Olvar_Client_GetCapturePath(nullptr, 8); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"empty capture buffer", [&] { return Olvar_Client_GetCapturePath(empty, 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"capture records", [] { return Olvar_Client_SaveCaptureInfo(nullptr); },
         OLVAR_CLIENT_ERROR_NOT_SUPPORT},
        {"capture query", [] { return Olvar_Client_QueryCaptureInfo(0, 1, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_NOT_SUPPORT},
        {"null record folder", [] { return Olvar_Client_RecordPath(nullptr, true); }, 0},
        {"empty record folder", [&] { return Olvar_Client_RecordPath(empty, true); }, 0},
        {"record no window", [] { return Olvar_Client_StartManualRecord(999, 0, nullptr); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"record nothing playing", [] { return Olvar_Client_StartManualRecord(-1, 0, nullptr); }, 1},
        {"null colour out", [] { return Olvar_Client_GetColorInfo(0, nullptr); }, 0},
        {"null colour", [] { return Olvar_Client_SetColorInfo(999, nullptr); }, 0},
        {"null tour out", [] { return Olvar_Client_GetFirstTourProject(nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null tour", [] { return Olvar_Client_AppendTourProject(nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null tour edit", [] { return Olvar_Client_EditTourProject(1, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null view out", [] { return Olvar_Client_GetViewProject(1, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"sound no window", [] { return Olvar_Client_OpenSound(999); }, 1},
    };
    // EXPECT lets the remaining rows run after a failure, so one run shows all the answers that
    // changed.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // The yes-or-no calls have no error code; for a window that does not exist they answer false.
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(-3));
    EXPECT_FALSE(Olvar_Client_isRecording(999));
    EXPECT_FALSE(Olvar_Client_isSounding(-1));
    EXPECT_FALSE(Olvar_Client_IsTouring());
}

} // namespace
