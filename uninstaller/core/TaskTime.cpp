/*
 * Turns a loosely written time expression into a boundary string, and holds the calendar
 * arithmetic for it. ExpandTaskTime splits the text into date and time, settles the time first,
 * and then picks the day, because an omitted date depends on whether that time has already passed.
 * Dates are moved by converting them to a day number and back, so month ends and leap years need
 * no special handling. Unreadable input travels up as an empty optional.
 */
#include "core/TaskTime.h"

#include "core/Text.h"

#include <array>
#include <vector>

namespace ombrix {

namespace {

constexpr auto npos = std::u16string_view::npos;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of the year. For
    // 1970-01-01, y is 1969, era 4, yoe 369 and doy 306; the sum is 719468, so the result is 0.
    const long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero; the shift by 399 makes it round down for negative years,
    // keeping yoe in 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;
    // The fraction gives the days before a month counted from March: 0 for March, 31 for April, 61
    // for May.
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Writes only the day, month and year; the time fields of at keep their values.
void CivilFromDays(long long days, LocalDateTime& at) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // Takes the leap days out before dividing, so that the last day of a leap year does not spill
    // into the next. For the era's last day, 146096 - 100 + 4 - 1 = 145999, which yields year 399
    // and not 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    at.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    at.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    at.year = static_cast<int>(yoe + era * 400 + (at.month <= 2 ? 1 : 0));
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must be 1 to 12 already. 2000 counts as a leap year, 1900
    // does not.
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::u16string TwoDigits(int value) {
    std::u16string text = ToDecimal(value);
    return text.size() < 2 ? u"0" + text : text;
}

std::u16string FormatTime(int hour, int minute, int second) {
    return TwoDigits(hour) + u":" + TwoDigits(minute) + u":" + TwoDigits(second);
}

std::u16string FormatDate(const LocalDateTime& at) {
    std::u16string year = ToDecimal(at.year);
    while (year.size() < 4) {
        year.insert(0, 1, u'0');
    }
    return year + u"-" + TwoDigits(at.month) + u"-" + TwoDigits(at.day);
}

// Whole numbers separated by any of the separators; nothing when another character appears or
// a number is missing. digits receives the length of each number.
std::optional<std::vector<int>> SplitNumbers(std::u16string_view text, std::u16string_view seps,
                                             std::vector<std::size_t>& digits) {
    std::vector<int> numbers;
    digits.clear();
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        long long value = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            value = value * 10 + (text[i] - u'0');
            // Tested after each digit, so the value cannot overflow however long the run is.
            if (value > 99999) {
                return std::nullopt;
            }
            ++i;
        }
        // Catches empty text, a doubled separator and a trailing one: after the colon of "8:" the
        // loop starts again with nothing left to read.
        if (i == start) {
            return std::nullopt;
        }
        numbers.push_back(static_cast<int>(value));
        digits.push_back(i - start);
        if (i == text.size()) {
            return numbers;
        }
        if (seps.find(text[i]) == npos) {
            return std::nullopt;
        }
        ++i;
    }
}

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int Seconds() const { return (hour * 60 + minute) * 60 + second; }
};

// "8", "08:05", "8:05:30", each optionally followed by AM or PM.
std::optional<TimeOfDay> ParseTime(std::u16string_view text) {
    std::u16string upper = ToUpper(TrimView(text));
    int half = 0; // 0 a 24-hour time, 1 AM, 2 PM
    if (upper.ends_with(u"AM") || upper.ends_with(u"PM")) {
        half = upper.ends_with(u"AM") ? 1 : 2;
        upper = Trim(std::u16string_view(upper).substr(0, upper.size() - 2));
    }
    std::vector<std::size_t> digits;
    auto parts = SplitNumbers(upper, u":", digits);
    if (!parts || parts->size() > 3) {
        return std::nullopt;
    }
    // Missing minutes and seconds become zero, so "8" reads as 08:00:00.
    parts->resize(3, 0);
    TimeOfDay time{(*parts)[0], (*parts)[1], (*parts)[2]};
    if (half != 0) {
        if (time.hour < 1 || time.hour > 12) {
            return std::nullopt;
        }
        // Hour 12 wraps to 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        time.hour = time.hour % 12 + (half == 2 ? 12 : 0);
    }
    if (time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    return time;
}

// A date with the year first ("2025-01-31", "2025/1/31"), or in the regional order.
std::optional<LocalDateTime> ParseDate(std::u16string_view text, DateOrder order) {
    std::vector<std::size_t> digits;
    auto parts = SplitNumbers(TrimView(text), u"-/.", digits);
    if (!parts || parts->size() != 3) {
        return std::nullopt;
    }
    const auto& p = *parts;
    LocalDateTime date;
    std::size_t yearDigits = 0;
    // Three or more digits up front can only be a year, so such a date is read year first whatever
    // the regional order.
    if (digits[0] >= 3 || order == DateOrder::YearMonthDay) {
        date.year = p[0], date.month = p[1], date.day = p[2], yearDigits = digits[0];
    } else if (order == DateOrder::DayMonthYear) {
        date.day = p[0], date.month = p[1], date.year = p[2], yearDigits = digits[2];
    } else {
        date.month = p[0], date.day = p[1], date.year = p[2], yearDigits = digits[2];
    }
    // Goes by the digits written, not the value: "25" becomes 2025, while "0025" stays 25 and is
    // refused by the range check below.
    if (yearDigits <= 2) {
        // Two-digit years fall into 1930..2029, as the system's default window has it.
        date.year += date.year < 30 ? 2000 : 1900;
    }
    // The month is checked before DaysInMonth is called, which relies on it.
    if (date.year < 1601 || date.year > 9999 || date.month < 1 || date.month > 12 ||
        date.day < 1 || date.day > DaysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

// The whole number after "NOW+" (found at position at of the text).
std::optional<long long> CountAfterNow(std::u16string_view text, std::size_t at) {
    // ReadNumber stops at the first character that does not fit and gives 0 when there are no
    // digits, so only a count outside the 32-bit range fails.
    auto count = ToInt32(ReadNumber(text.substr(at + 4)));
    if (!count) {
        return std::nullopt;
    }
    return *count;
}

} // namespace

LocalDateTime AddDays(const LocalDateTime& at, long long days) {
    LocalDateTime out = at;
    CivilFromDays(DaysFromCivil(at.year, at.month, at.day) + days, out);
    return out;
}

LocalDateTime AddSeconds(const LocalDateTime& at, long long seconds) {
    long long total = ((at.hour * 60LL + at.minute) * 60 + at.second) + seconds;
    long long days = total / 86400;
    total %= 86400;
    // The remainder of a negative total is negative. Ten seconds past midnight minus 20 gives -10,
    // which becomes 86390 with one day borrowed: 23:59:50 on the day before.
    if (total < 0) {
        total += 86400;
        --days;
    }
    LocalDateTime out = AddDays(at, days);
    out.hour = static_cast<int>(total / 3600);
    out.minute = static_cast<int>(total / 60 % 60);
    out.second = static_cast<int>(total % 60);
    return out;
}

std::u16string FormatTaskBoundary(const LocalDateTime& at) {
    return FormatDate(at) + u"T" + FormatTime(at.hour, at.minute, at.second);
}

std::optional<std::u16string> ExpandTaskTime(std::u16string_view text, const TaskClock& clock) {
    const LocalDateTime& now = clock.now;
    std::u16string date;
    std::u16string time;
    // Only a capital T separates the parts; without one, the whole text is a time for today.
    if (const std::size_t t = text.find(u'T'); t != npos) {
        date = Trim(text.substr(0, t));
        time = Trim(text.substr(t + 1));
    } else {
        date = FormatDate(now);
        time = Trim(text);
    }

    // Only the clock time of the sum is kept. With an empty or NOW date, the test for a passed
    // time below supplies the next day: at 23:50, NOW+20 gives 00:10, which is earlier than now
    // and so means tomorrow.
    if (const std::size_t at = ToUpper(time).find(u"NOW+"); at != npos) {
        auto minutes = CountAfterNow(time, at);
        if (!minutes) {
            return std::nullopt;
        }
        const LocalDateTime later = AddSeconds(now, *minutes * 60);
        time = FormatTime(later.hour, later.minute, later.second);
    } else if (time.empty() || EqualsNoCase(time, u"NOW")) {
        time = FormatTime(now.hour, now.minute, now.second);
    }

    std::u16string offset;
    // Has to come after the NOW+ step, or the plus sign of NOW+n would be taken for the start of
    // an offset.
    for (char16_t sign : {u'+', u'-'}) {
        if (const std::size_t at = time.find(sign); at != npos) {
            offset = time.substr(at);
            time = Trim(std::u16string_view(time).substr(0, at));
        }
    }
    const auto timeOfDay = ParseTime(time);
    if (!timeOfDay) {
        return std::nullopt;
    }

    if (date.empty() || EqualsNoCase(date, u"NOW")) {
        const TimeOfDay current{now.hour, now.minute, now.second};
        const bool passed = timeOfDay->Seconds() < current.Seconds();
        // A time with an offset goes to tomorrow without a comparison; otherwise only a time
        // earlier than now does. A time equal to the current second stays today.
        date = !offset.empty() || passed ? u"NOW+1" : FormatDate(now);
    }
    std::optional<LocalDateTime> day;
    if (const std::size_t at = ToUpper(date).find(u"NOW+"); at != npos) {
        auto days = CountAfterNow(date, at);
        if (!days) {
            return std::nullopt;
        }
        day = AddDays(now, *days);
    } else {
        // A date filled in by FormatDate has a four-digit year in front, so it reads back
        // correctly under any regional order.
        day = ParseDate(date, clock.dateOrder);
    }
    if (!day) {
        return std::nullopt;
    }
    // After a NOW+n date, day still carries the current time of day, so all three fields are
    // replaced.
    day->hour = timeOfDay->hour;
    day->minute = timeOfDay->minute;
    day->second = timeOfDay->second;
    // The offset is appended as written; the time itself is not shifted by it.
    return FormatTaskBoundary(*day) + offset;
}

} // namespace ombrix
