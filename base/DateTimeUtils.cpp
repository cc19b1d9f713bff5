/*
 * Turns Unix seconds into day counts, extrapolates when a transfer will end and formats
 * millisecond spans as text. NowDateTime shifts the system clock to local time and converts it
 * through UnixToDateTime; EstimateFinish works on two such values. DurationText takes its fields
 * from SplitDuration and leaves the time of day to the C library.
 */
#include "base/DateTimeUtils.h"

#include <chrono>

#include <locale.h>

namespace {

constexpr double UnixEpochDays = 25569.0; // 1970-01-01 counted from 1899-12-30
constexpr double SecondsPerDay = 86400.0;

} // namespace

TDateTime UnixToDateTime(double seconds) { return UnixEpochDays + seconds / SecondsPerDay; }

TDateTime NowDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    const double fraction
        = std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(seconds);
    // The zone offset goes in before the conversion, so the result reads as local wall-clock time.
    // The fraction restores the sub-second part that time_t drops.
    return UnixToDateTime(static_cast<double>(seconds) + static_cast<double>(local.tm_gmtoff) + fraction);
}

TDateTime EstimateFinish(
    std::int64_t max, std::int64_t pos, std::int64_t startPos, TDateTime startTime, TDateTime now)
{
    const auto done
        = static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) - static_cast<std::uint32_t>(startPos));
    if (done == 0)
        return now;
    // Time per unit so far, times the units left. With startPos 100, pos 300, max 500 and ten
    // minutes gone, done is 200 and the end lies ten minutes ahead.
    return now + (now - startTime) / done * static_cast<double>(max - pos);
}

TDurationParts SplitDuration(std::int64_t ms)
{
    TDurationParts parts;
    // Each field takes its whole units and passes the remainder on: 90,061,001 ms gives 1 day, 1
    // hour, 1 minute, 1 second and 1 ms.
    parts.Days = ms / 86'400'000;
    ms %= 86'400'000;
    parts.Hours = static_cast<int>(ms / 3'600'000);
    ms %= 3'600'000;
    parts.Minutes = static_cast<int>(ms / 60'000);
    ms %= 60'000;
    parts.Seconds = static_cast<int>(ms / 1'000);
    parts.Milliseconds = static_cast<int>(ms % 1'000);
    return parts;
}

std::string DurationText(std::int64_t ms, std::string_view daysWord, bool withMs)
{
    const TDurationParts parts = SplitDuration(ms);
    std::string text;
    if (parts.Days > 0) {
        text += std::to_string(parts.Days) + " ";
        text += daysWord;
        text += ' ';
    }
    // A separate locale object follows the user's environment without changing the process-wide
    // locale; "C" steps in when the environment names one that cannot be loaded.
    locale_t locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        locale = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    if (!locale)
        return {};
    std::tm time {};
    time.tm_hour = parts.Hours;
    time.tm_min = parts.Minutes;
    time.tm_sec = parts.Seconds;
    char buffer[64];
    const std::size_t length = ::strftime_l(buffer, sizeof buffer, "%X", &time, locale);
    ::freelocale(locale);
    if (length == 0)
        return {};
    text.append(buffer, length);
    if (withMs)
        text += ":" + std::to_string(parts.Milliseconds);
    return text;
}
