#pragma once

#include "core/LocalDateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrix {

// What time expressions are read against: the clock and the regional date order.
struct TaskClock {
    LocalDateTime now;
    DateOrder dateOrder = DateOrder::YearMonthDay;
};

// The date plus a number of days (negative goes back); the day of month must be valid.
LocalDateTime AddDays(const LocalDateTime& at, long long days);
// The date and time plus a number of seconds, carrying into the date.
LocalDateTime AddSeconds(const LocalDateTime& at, long long seconds);

// "2025-01-31T08:05:00".
std::u16string FormatTaskBoundary(const LocalDateTime& at);

// A task's time expression as the Task Scheduler wants its boundaries: "DATE T TIME" where
// either part may be NOW, NOW+n (days before the T, minutes after it), empty, or a date or time
// in the regional forms; a "+hh:mm" or "-hh:mm" after the time is kept as the UTC offset.
// Nothing when a date or time cannot be read.
std::optional<std::u16string> ExpandTaskTime(std::u16string_view text, const TaskClock& clock);

} // namespace ombrix
