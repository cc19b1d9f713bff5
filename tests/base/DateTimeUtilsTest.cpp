/*
 * Checks duration splitting and formatting, the finish estimate and the conversion from Unix time,
 * with times expressed as fractional days.
 */
#include "base/DateTimeUtils.h"

#include <cstdlib>

#include <gtest/gtest.h>

TEST(SplitDuration, CarriesRemainders)
{
    // 86'400'000 + 3'600'000 + 60'000 + 1'000 + 1 gives one of each part.
    EXPECT_EQ(SplitDuration(90'061'001), (TDurationParts { 1, 1, 1, 1, 1 }));
    EXPECT_EQ(SplitDuration(86'399'999), (TDurationParts { 0, 23, 59, 59, 999 }));
    EXPECT_EQ(SplitDuration(0), TDurationParts {});
}

TEST(DurationText, DaysTimeOfDayAndMilliseconds)
{
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(DurationText(90'061'001, "days", true), "1 days 01:01:01:1");
    EXPECT_EQ(DurationText(3'723'045, "days", false), "01:02:03");
    EXPECT_EQ(DurationText(3'723'045, "days", true), "01:02:03:45");
    ::unsetenv("LC_ALL");
}

TEST(EstimateFinish, ExtrapolatesRateSinceStart)
{
    const TDateTime now = 40000.5;
    EXPECT_EQ(EstimateFinish(100, 10, 10, now - 1, now), now);
    // The difference is 2^32, which is 0 in 32 bits, so this counts as no progress and yields the
    // current time.
    EXPECT_EQ(EstimateFinish(100, 0x1'0000'000A, 10, now - 1, now), now);
    // 25 of 100 took a quarter of a day, so the other 75 take 0.75.
    EXPECT_DOUBLE_EQ(EstimateFinish(100, 25, 0, now - 0.25, now), now + 0.75);
    // The progress made is a 32-bit difference: 10 here, not 2^32 + 10.
    EXPECT_DOUBLE_EQ(EstimateFinish(0x1'0000'0028, 0x1'0000'0014, 10, now - 1, now), now + 2);
}

TEST(DateTime, UnixEpochAndNow)
{
    EXPECT_DOUBLE_EQ(UnixToDateTime(0), 25569.0);
    EXPECT_DOUBLE_EQ(UnixToDateTime(86400 * 1.5), 25570.5);
    EXPECT_GT(NowDateTime(), 46000.0);
}
