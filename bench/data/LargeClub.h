#pragma once

#include <QString>
#include <functional>

class TestDatabase;

// A big club for the benchmarks: 5,000 members, 24 courts of the five sports with a full weekly
// timetable, and 500,000 bookings over four years, written with multi-row inserts.
struct LargeClubShape {
    int members = 5000;
    int bookings = 500000;
    int courts = 24;
    int days = 1461;
};

class LargeClub {
public:
    // Fills the (freshly created, empty) club database of `db`. Returns false with the reason
    // in `error`.
    [[nodiscard]] static bool generate(TestDatabase& db, const LargeClubShape& shape,
                                       QString& error);
    enum class Regenerate { IfMissing, Always };
    // Makes the club database of `db` hold the large club: generated when it has fewer bookings
    // than the shape's (or always), with `afterGenerate` run on the fresh club before the
    // generation time is printed; otherwise only the app login is set up. Prints what it does;
    // false after printing why (`afterGenerate` prints its own reason).
    [[nodiscard]] static bool ensure(TestDatabase& db, Regenerate regenerate,
                                     const std::function<bool()>& afterGenerate = {});
    // The first day of the bookings; the benchmark picks a court-day in the middle.
    static QString firstDay() { return QStringLiteral("2022-01-01"); }
};
