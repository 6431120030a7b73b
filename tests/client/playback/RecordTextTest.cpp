#include "playback/RecordText.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordText, DurationShowsTheLargestUnitsOnly)
{
    const struct
    {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "0 s"},       {45, "45 s"},        {59, "59 s"},        {60, "1 min"},
                 {3599, "59 min"}, {3600, "1 h 0 min"}, {7500, "2 h 5 min"}, {90061, "25 h 1 min"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, RecordText::duration(c.seconds).toStdString()) << c.seconds;
}

TEST(RecordText, SizeInKiloMegaOrGigaBytes)
{
    const struct
    {
        int kiloBytes;
        const char* text;
    } cases[] = {{0, ""},           {1, "1KB"},      {1024, "1024KB"},
                 {1025, "1.0MB"},   {2560, "2.5MB"}, {1048576, "1024.0MB"},
                 {1048577, "1.0GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, RecordText::size(c.kiloBytes).toStdString()) << c.kiloBytes;
}

TEST(RecordText, TimeDownloadIconStepFollowsTheSpanShare)
{
    const struct
    {
        int position;
        int span;
        int record;
        int step;
    } cases[] = {
        // The whole record: 16 equal steps of 62.5 per mille.
        {0, 60, 60, 1},
        {62, 60, 60, 1},
        {63, 60, 60, 2},
        {125, 60, 60, 2},
        {999, 60, 60, 16},
        // Half the record: the steps are half as wide, and positions past them show the last.
        {31, 30, 60, 1},
        {32, 30, 60, 2},
        {600, 30, 60, 16},
        // A record without length cannot divide: it counts as a whole span.
        {63, 0, 0, 2},
        {500, 10, 0, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.step, RecordText::timeDownloadStep(c.position, c.span, c.record))
            << c.position << " " << c.span << "/" << c.record;
}

} // namespace
