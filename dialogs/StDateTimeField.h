// A date or time picker with a check box in front: cleared, the field holds no value.
#pragma once

#include <QWidget>

#include "base/DateTimeUtils.h"

class QCheckBox;
class QDateTimeEdit;

class TStDateTimeField : public QWidget {
    Q_OBJECT
public:
    // TimeOnly: a time picker with up-down buttons; otherwise a date picker with a calendar.
    TStDateTimeField(bool TimeOnly, QWidget* Parent);

    // 0 when the check box is cleared.
    TDateTime Value() const;
    // 0 shows the current date-time with the check box cleared.
    void SetValue(TDateTime Value);
    void SetReadOnly(bool ReadOnly);
    QCheckBox* CheckBox() const { return Check; }
    QDateTimeEdit* Editor() const { return Edit; }

signals:
    void Changed();

private:
    QCheckBox* Check;
    QDateTimeEdit* Edit;
    bool TimeOnly;
};

QDateTime DateTimeFromDays(TDateTime Days);
TDateTime DaysFromDateTime(const QDateTime& Moment);
