#pragma once

namespace ombrix {

// A local date and time of day, to the second (what GetLocalTime gives).
struct LocalDateTime {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// How the user's short date orders day, month and year (LOCALE_IDATE): a date written with
// the year first is read as such whatever the order says.
enum class DateOrder { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

} // namespace ombrix
