/*
 * Checks the booking rules as plain functions: dates, times, texts and player lists go in, and the
 * result is compared at once, with no database or server clock involved. Rules with many boundary
 * values are driven by tables, where each _data method feeds the test of the same name row by row;
 * the others state their cases inline. The tests share no state, so they can run in any order or
 * alone.
 */
#include "screens/booking/rules/BookingRules.h"
#include "session/ServerClock.h"

#include <QTest>

using namespace BookingRules;

class tst_BookingRules : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs a _data slot with its test by name, so the two have to be renamed together.
    void weekWindowRunsFromMondayToTheBookingDay_data();
    void weekWindowRunsFromMondayToTheBookingDay();
    void wholeHoursDropTheFraction_data();
    void wholeHoursDropTheFraction();
    void slotBegunAndGivingUp_data();
    void slotBegunAndGivingUp();
    void eveningWindowIsHours21To23();
    void slotStartIsTheFirstFiveCharacters();
    void searchTextByNumberOrByName_data();
    void searchTextByNumberOrByName();
    void slotStatusTextsAndColours();
    void groupPlayersAppendAndLeave();
};

void tst_BookingRules::weekWindowRunsFromMondayToTheBookingDay_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("start"); // invalid: rule skipped
    // 2024-03-11 is a Monday.
    QTest::newRow("monday: skipped") << QDate(2024, 3, 11) << QDate();
    // The shortest window that exists: for Tuesday the 12th it starts one day earlier, on Monday
    // the 11th.
    QTest::newRow("tuesday") << QDate(2024, 3, 12) << QDate(2024, 3, 11);
    QTest::newRow("wednesday") << QDate(2024, 3, 13) << QDate(2024, 3, 11);
    QTest::newRow("sunday: whole week") << QDate(2024, 3, 17) << QDate(2024, 3, 11);
    QTest::newRow("across months") << QDate(2024, 5, 1) << QDate(2024, 4, 29);
    // 2025-01-02 is a Thursday, so its Monday is three days back, in the old year.
    QTest::newRow("across years") << QDate(2025, 1, 2) << QDate(2024, 12, 30);
}

void tst_BookingRules::weekWindowRunsFromMondayToTheBookingDay() {
    QFETCH(QDate, day);
    QFETCH(QDate, start);
    const auto got = weekWindowStart(day);
    // An invalid start stands for "no window". The rule has to return an empty optional then, and
    // only a Monday may lead here.
    if (!start.isValid()) {
        QVERIFY(!got.has_value());
        QVERIFY(isMonday(day));
        return;
    }
    QVERIFY(got.has_value());
    QCOMPARE(*got, start);
    QVERIFY(!isMonday(day));
}

void tst_BookingRules::wholeHoursDropTheFraction_data() {
    QTest::addColumn<QTime>("a");
    QTest::addColumn<QTime>("b");
    QTest::addColumn<int>("hours");
    QTest::newRow("exactly one hour") << QTime(9, 0, 0) << QTime(10, 0) << 1;
    // 59 minutes and 59 seconds are 0 whole hours: the result is cut off, not rounded.
    QTest::newRow("one second short") << QTime(9, 0, 1) << QTime(10, 0) << 0;
    QTest::newRow("a minute before") << QTime(9, 59, 0) << QTime(10, 0) << 0;
    QTest::newRow("after the start: absolute") << QTime(12, 30, 0) << QTime(10, 0) << 2;
    QTest::newRow("same time") << QTime(10, 0) << QTime(10, 0) << 0;
    // 21 hours and 55 minutes give 21. The two times count as the same day, so the distance does
    // not wrap round midnight to 2 hours.
    QTest::newRow("long before") << QTime(0, 5, 0) << QTime(22, 0) << 21;
}

void tst_BookingRules::wholeHoursDropTheFraction() {
    QFETCH(QTime, a);
    QFETCH(QTime, b);
    QFETCH(int, hours);
    QCOMPARE(wholeHoursBetween(a, b), hours);
    // Swapping the arguments must not change the result, which has no sign.
    QCOMPARE(wholeHoursBetween(b, a), hours);
}

void tst_BookingRules::slotBegunAndGivingUp_data() {
    QTest::addColumn<QDate>("serverDate");
    QTest::addColumn<QTime>("serverTime");
    QTest::addColumn<QDate>("bookingDay");
    QTest::addColumn<bool>("begun");
    QTest::addColumn<bool>("mayGiveUp");
    const QDate day(2024, 3, 12);
    // The slot starts at 10:00.
    QTest::newRow("09:00:00 same day") << day << QTime(9, 0, 0) << day << false << true;
    QTest::newRow("09:00:01 same day") << day << QTime(9, 0, 1) << day << false << false;
    QTest::newRow("09:59 same day") << day << QTime(9, 59) << day << false << false;
    QTest::newRow("10:00 same day: not begun") << day << QTime(10, 0) << day << false << false;
    QTest::newRow("10:00:01 same day") << day << QTime(10, 0, 1) << day << true << false;
    // The two answers are separate: an hour after the start the slot has begun and giving up is
    // allowed as well.
    QTest::newRow("11:00:00 same day") << day << QTime(11, 0, 0) << day << true << true;
    QTest::newRow("21:30 the day before")
        << day.addDays(-1) << QTime(21, 30) << day << false << true;
    // The clock times are one minute apart but the days differ, so this row fails if the rule
    // compares only the times.
    QTest::newRow("09:59 the day before")
        << day.addDays(-1) << QTime(9, 59) << day << false << true;
}

void tst_BookingRules::slotBegunAndGivingUp() {
    QFETCH(QDate, serverDate);
    QFETCH(QTime, serverTime);
    QFETCH(QDate, bookingDay);
    QFETCH(bool, begun);
    QFETCH(bool, mayGiveUp);
    const QTime start(10, 0);
    QCOMPARE(slotHasBegun(serverDate, serverTime, bookingDay, start), begun);
    QCOMPARE(mayGiveUpBooking(serverDate, serverTime, bookingDay, start), mayGiveUp);
}

void tst_BookingRules::eveningWindowIsHours21To23() {
    // Goes through all 24 hours, so both sides of the limit are covered: 20 is outside, 21 is
    // inside.
    for (int h = 0; h < 24; ++h) {
        QCOMPARE(isEveningWindow(h), h >= 21);
    }
}

void tst_BookingRules::slotStartIsTheFirstFiveCharacters() {
    QCOMPARE(slotStart(QStringLiteral("07:30 - 08:30")), QTime(7, 30));
    QCOMPARE(slotStart(QStringLiteral("22:00 - 23:00")), QTime(22, 0));
    // A text without a readable start gives an empty optional, so a caller has to test the result
    // before using it.
    QVERIFY(!slotStart(QString()).has_value());
    QVERIFY(!slotStart(QStringLiteral("xx:00 - 23:00")).has_value());
}

void tst_BookingRules::searchTextByNumberOrByName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // 0: by name
    QTest::newRow("number") << "123" << 123;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("mixed") << "12a" << 0;
    QTest::newRow("name with blank") << "ana maria" << 0;
    // The digits are valid but exceed the int range, whose top is 2147483647; such a text counts
    // as a name.
    QTest::newRow("too large") << "99999999999" << 0;
}

void tst_BookingRules::searchTextByNumberOrByName() {
    QFETCH(QString, text);
    QFETCH(int, number);
    const auto got = searchNumber(text);
    // An empty optional becomes 0 here, which is how the table writes "by name".
    QCOMPARE(got.value_or(0), number);
}

void tst_BookingRules::slotStatusTextsAndColours() {
    const SlotStatus free = tennisStatus(std::nullopt);
    // The leading blank belongs to the expected text in each status.
    QCOMPARE(free.text, QStringLiteral(" QUADRA DISPONIVEL"));
    QCOMPARE(free.argb, 0xFF0000FFu);
    const SlotStatus booked = tennisStatus(QStringLiteral("08:15:02"));
    QCOMPARE(booked.text, QStringLiteral(" MARCADO:08:15:02"));
    QCOMPARE(booked.argb, 0xFFFF0000u);
    // A group slot stays available with 0 to 3 players; the fourth fills it.
    for (int n = 0; n < 4; ++n) {
        QCOMPARE(groupStatus(n).text, QStringLiteral(" QUADRA DISPONIVEL"));
        QCOMPARE(groupStatus(n).argb, 0xFF0000FFu);
    }
    QCOMPARE(groupStatus(4).text, QStringLiteral(" QUADRA INDISPONIVEL"));
    QCOMPARE(groupStatus(4).argb, 0xFFFF0000u);
}

void tst_BookingRules::groupPlayersAppendAndLeave() {
    GroupPlayers players;
    // Builds a player from code and time; code 11 is named "M11" and the third field stays empty.
    const auto p = [](int code, const char* time) {
        return GroupPlayer{code, QStringLiteral("M%1").arg(code), {}, QString::fromLatin1(time)};
    };
    QCOMPARE(appendPlayer(players, p(11, "08:00:00")), AppendResult::Appended);
    QCOMPARE(appendPlayer(players, p(12, "08:05:00")), AppendResult::Appended);
    QCOMPARE(appendPlayer(players, p(13, "09:10:00")), AppendResult::Appended);
    QCOMPARE(appendPlayer(players, p(14, "09:20:00")), AppendResult::Appended);
    // The fifth player is refused and the list stays as it was: still 4 players, without 15.
    QCOMPARE(appendPlayer(players, p(15, "09:30:00")), AppendResult::Full);
    QCOMPARE(players.size(), 4);
    QVERIFY(!containsPlayer(players, 15));

    // Player 2 leaves: 3 and 4 move up with their own times.
    QVERIFY(leavePlayer(players, 12));
    // The parentheses round the list are needed: braces do not keep the preprocessor from
    // splitting macro arguments at the commas.
    QCOMPARE(players, (GroupPlayers{p(11, "08:00:00"), p(13, "09:10:00"), p(14, "09:20:00")}));
    // A player who is not in the list is reported by false, and nothing is removed.
    QVERIFY(!leavePlayer(players, 12));
    // Removes the first and then the last player, so the one in the middle has to survive with his
    // own time.
    QVERIFY(leavePlayer(players, 11));
    QVERIFY(leavePlayer(players, 14));
    QCOMPARE(players, (GroupPlayers{p(13, "09:10:00")}));
    QVERIFY(leavePlayer(players, 13));
    QVERIFY(players.isEmpty());
}

// Runs without an application object, which these pure functions do not need.
QTEST_APPLESS_MAIN(tst_BookingRules)
#include "tst_BookingRules.moc"
