/*
 * Converts between day counts and QDateTime, and wraps a check box and an editor into one field
 * that can be empty. The whole part of a count is the day and the fraction is the time of day.
 * Value and SetValue use 0 for an empty field, and the check box decides whether the editor
 * counts.
 */
#include "dialogs/StDateTimeField.h"

#include <cmath>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace {

// Day 0 of the count, so 2.5 is noon on 1 January 1900.
const QDate Epoch(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;

} // namespace

QDateTime DateTimeFromDays(TDateTime Days)
{
    // Floor, not truncation, keeps the time part from going negative: -0.25 becomes day -1 plus
    // 0.75, which is 18:00 on 29 December 1899.
    const double WholeDays = std::floor(Days);
    const auto Ms = static_cast<int>(std::llround((Days - WholeDays) * MsPerDay));
    return QDateTime(Epoch.addDays(static_cast<qint64>(WholeDays)), QTime(0, 0)).addMSecs(Ms);
}

TDateTime DaysFromDateTime(const QDateTime& Moment)
{
    return static_cast<double>(Epoch.daysTo(Moment.date())) + Moment.time().msecsSinceStartOfDay() / MsPerDay;
}

TStDateTimeField::TStDateTimeField(bool TimeOnly, QWidget* Parent)
    : QWidget(Parent)
    , Check(new QCheckBox(this))
    , Edit(new QDateTimeEdit(this))
    , TimeOnly(TimeOnly)
{
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    Layout->addWidget(Check);
    Layout->addWidget(Edit, 1);
    if (TimeOnly) {
        // The long format with seconds, without its time-zone part.
        Edit->setDisplayFormat(QLocale().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed());
    } else {
        Edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        Edit->setCalendarPopup(true);
    }
    setFocusProxy(Edit);
    connect(Check, &QCheckBox::toggled, this, [this](bool On) {
        Edit->setEnabled(On);
        emit Changed();
    });
    connect(Edit, &QDateTimeEdit::dateTimeChanged, this, &TStDateTimeField::Changed);
}

TDateTime TStDateTimeField::Value() const
{
    if (!Check->isChecked())
        return 0;
    const TDateTime Days = DaysFromDateTime(Edit->dateTime());
    // A time field drops the date that its editor carries along and returns just the fraction of
    // the day.
    return TimeOnly ? Days - std::floor(Days) : Days;
}

void TStDateTimeField::SetValue(TDateTime Value)
{
    // Blocks this object's Changed signal only. The check box still emits toggled, so its handler
    // keeps running.
    const QSignalBlocker Block(this);
    if (Value == 0) {
        Edit->setDateTime(QDateTime::currentDateTime());
        Check->setChecked(false);
        // Set explicitly because toggled is not emitted when the box was already cleared, as it is
        // on a new field.
        Edit->setEnabled(false);
        return;
    }
    Edit->setDateTime(
        TimeOnly ? QDateTime(QDate::currentDate(), DateTimeFromDays(Value).time()) : DateTimeFromDays(Value));
    Check->setChecked(true);
    Edit->setEnabled(true);
}

void TStDateTimeField::SetReadOnly(bool ReadOnly)
{
    Check->setEnabled(!ReadOnly);
    Edit->setReadOnly(ReadOnly);
}
