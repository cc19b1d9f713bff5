/*
 * Collects the running core's facts, formats them as a text block and passes that block to
 * GatherSystemInfo for the whole report. CurrentCoreInfo feeds CoreInfoBlock, which feeds
 * GatherCoreSystemInfo; these read AppCore without a check, so the core must exist first. The date
 * helpers work without it.
 */
#include "core/StCoreInfo.h"

#include <cmath>
#include <ctime>

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include "core/QtText.h"
#include "core/StAppCore.h"
#include "core/StFormatText.h"
#include "core/StMakerInfo.h"
#include "core/StWaitCursor.h"

namespace {

// Whole days count from 30 December 1899 and the fraction is the time of day: 2.25 gives 1 January
// 1900, 06:00.
QDateTime ToQDateTime(TDateTime moment)
{
    const double days = std::floor(moment);
    const auto ms = static_cast<qint64>(std::llround((moment - days) * 86400000.0));
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

} // namespace

std::string DateTimeText(TDateTime moment)
{
    const QLocale locale;
    const QDateTime value = ToQDateTime(moment);
    return FromQString(locale.toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(value.time(), QLocale::LongFormat));
}

TDateTime SystemStartTime()
{
    timespec uptime {};
    clock_gettime(CLOCK_BOOTTIME, &uptime);
    const double ms = static_cast<double>(uptime.tv_sec) * 1000.0 + static_cast<double>(uptime.tv_nsec) / 1e6;
    // Uptime is turned into days before subtracting: 43200000 ms is 0.5, half a day ago.
    return NowDateTime() - ms / 86400000.0;
}

TCoreInfo CurrentCoreInfo()
{
    TCoreInfo info;
    info.Title = AppCore->Title;
    info.Version = AppCore->Version;
    // __DATE__ has English month names and pads a one-digit day with a second space, so the text
    // is squeezed and read in the C locale; if parsing fails, the raw text is shown.
    const QDateTime built = QLocale::c().toDateTime(
        QString::fromLatin1(BuildDateText).simplified(), QStringLiteral("MMM d yyyy HH:mm:ss"));
    info.BuildDate = built.isValid() ? FromQString(QLocale().toString(built.date(), QLocale::ShortFormat)
                         + QLatin1Char(' ') + QLocale().toString(built.time(), QLocale::LongFormat))
                                     : std::string(BuildDateText);
    info.LastRun = DateTimeText(AppCore->StartTime);
    info.Compiler = CompilerName;
    info.AppDir = AppCore->AppDir;
    info.ConnectionType = static_cast<int>(AppCore->ConnectionType);
    return info;
}

std::string CoreInfoBlock() { return BuildCoreInfo(CurrentCoreInfo()); }

std::string GatherCoreSystemInfo()
{
    const std::string block = CoreInfoBlock();
    const std::string errorTitle
        = FormatText(AppCore->Translate("filenotfound"), SystemInfoLibraryPath(AppCore->AppDir));
    TStWaitCursor cursor;
    return GatherSystemInfo(
        AppCore->InfoModule, AppCore->AppDir, block, AppCore->Translate("error"), errorTitle);
}
