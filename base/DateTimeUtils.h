// Date-times as days since 1899-12-30 (the fraction is the time of day), progress estimates and
// duration texts.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

using TDateTime = double;

// The local time now.
TDateTime NowDateTime();
// Seconds since 1970-01-01 as a date-time, without any time-zone shift.
TDateTime UnixToDateTime(double seconds);

// The moment a transfer from startPos to max should end, judging by the rate since startTime:
// now when no progress was made yet (pos == startPos on their low 32 bits).
TDateTime EstimateFinish(std::int64_t max, std::int64_t pos, std::int64_t startPos, TDateTime startTime,
    TDateTime now = NowDateTime());

struct TDurationParts {
    std::int64_t Days = 0;
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
    int Milliseconds = 0;
    bool operator==(const TDurationParts&) const = default;
};
TDurationParts SplitDuration(std::int64_t ms);

// "[<days> <daysWord> ]" + the time of day in the user's long time format + [":" + ms]. Empty
// when the time cannot be formatted.
std::string DurationText(std::int64_t ms, std::string_view daysWord, bool withMs);
