/*
 * Checks the ladder's booking rules against tables of dates, positions and scores, with no window,
 * clock or database. Where a slot has a _data partner, QtTest runs the partner first to fill the
 * rows, then calls the slot once per row to fetch the columns and compare the rule's answer. Today
 * is passed in as a fixed date, so results do not depend on the day of the run. A missing date
 * travels through a table as an invalid QDate and becomes an empty optional before the rule sees
 * it. A small ladder of 25 places serves the pyramid rows.
 */
#include "screens/ladder/rules/LadderRules.h"

#include <QTest>

using namespace LadderRules;

// addColumn and QFETCH carry these types through QMetaType, so each is registered before its first
// use below. The macro specialises a Qt template and has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(LadderRules::DateWindow)
Q_DECLARE_METATYPE(LadderRules::ScoreCheck)
Q_DECLARE_METATYPE(LadderRules::Games)

namespace {

// The club's pyramid: line 1 holds position 1, line 2 positions 2-3, line 3 4-6, line 4 7-10,
// line 5 11-15; later positions have no line.
int lineOf(int position) {
    if (position < 1) {
        return 0;
    }
    int last = 0;
    for (int line = 1; line <= 5; ++line) {
        last += line;
        if (position <= last) {
            return line;
        }
    }
    return 0;
}

// Positions 0 (on the ladder's list but not ranked) and 1..25; member code = 100 + position.
QList<int> offeredTo(int position) {
    // This member is also one of the candidates in the loop, with the same code and position, so
    // mayChallenge itself has to leave him out.
    const LadderPlace me{100 + position, position, lineOf(position)};
    QList<int> offered;
    // Candidates are tried in ascending order and list comparison depends on order, so the
    // expected lists must be ascending too.
    for (int h = 0; h <= 25; ++h) {
        if (mayChallenge(me, LadderPlace{100 + h, h, lineOf(h)})) {
            offered << h;
        }
    }
    return offered;
}

} // namespace

// QtTest finds the slots by name, so a _data slot must keep its partner's exact name plus the
// suffix, or QFETCH finds no columns. The three slots without a partner run once and hold their
// cases in the body.
class tst_LadderRules : public QObject {
    Q_OBJECT
private slots:
    void challengeDatesRunFromTheNextMondayFor14Days_data();
    void challengeDatesRunFromTheNextMondayFor14Days();
    void newChallengeOnlyMoreThanFiveDaysAfterTheLastResult_data();
    void newChallengeOnlyMoreThanFiveDaysAfterTheLastResult();
    void pyramidDecidesWhoMayBeChallenged_data();
    void pyramidDecidesWhoMayBeChallenged();
    void sameOpponentAgainWithin30DaysOnlyWithFewerThanFiveOffered_data();
    void sameOpponentAgainWithin30DaysOnlyWithFewerThanFiveOffered();
    void cancellingNeedsFiveDays();
    void scoreChecksInTheirOrder_data();
    void scoreChecksInTheirOrder();
    void gamesTextsAndIndexes();
    void rankingStatusLine_data();
    void rankingStatusLine();
    void slotRowsPairIntoStartAndExtension();
};

// The window opens on the first Monday after today and closes 14 days later, both ends included:
// from Monday 11 March it runs from 18 March to 1 April. A date before today is Past; one from
// today up to the opening is BeforeEarliest.
void tst_LadderRules::challengeDatesRunFromTheNextMondayFor14Days_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QDate>("earliest");
    QTest::addColumn<DateWindow>("window");
    // 2024-03-11 is a Monday.
    const QDate monday(2024, 3, 11);
    // A Monday is not its own next Monday, so 11 March leads to the 18th, seven days on.
    const QDate next(2024, 3, 18);
    QTest::newRow("monday: same day") << monday << monday << next << DateWindow::BeforeEarliest;
    QTest::newRow("monday: sunday after")
        << monday << QDate(2024, 3, 17) << next << DateWindow::BeforeEarliest;
    QTest::newRow("monday: next monday") << monday << next << next << DateWindow::Inside;
    QTest::newRow("monday: 14 days after next monday")
        << monday << QDate(2024, 4, 1) << next << DateWindow::Inside;
    QTest::newRow("monday: 15 days after next monday")
        << monday << QDate(2024, 4, 2) << next << DateWindow::AfterLatest;
    QTest::newRow("monday: yesterday") << monday << QDate(2024, 3, 10) << next << DateWindow::Past;
    // Sunday has the shortest wait, as the window opens the day after.
    QTest::newRow("sunday: the next day")
        << QDate(2024, 3, 17) << next << next << DateWindow::Inside;
    QTest::newRow("sunday: the same day")
        << QDate(2024, 3, 17) << QDate(2024, 3, 17) << next << DateWindow::BeforeEarliest;
    QTest::newRow("saturday") << QDate(2024, 3, 16) << QDate(2024, 3, 17) << next
                              << DateWindow::BeforeEarliest;
    // 31 December 2024 is a Tuesday, so the window opens on 6 January, and 20 January, 14 days
    // later, is its last day.
    QTest::newRow("across the year")
        << QDate(2024, 12, 31) << QDate(2025, 1, 20) << QDate(2025, 1, 6) << DateWindow::Inside;
}

void tst_LadderRules::challengeDatesRunFromTheNextMondayFor14Days() {
    QFETCH(QDate, today);
    QFETCH(QDate, chosen);
    QFETCH(QDate, earliest);
    QFETCH(DateWindow, window);
    // Compared first because the window is counted from this date: if the Monday is wrong, the row
    // stops here and the failure points at the cause.
    QCOMPARE(nextMonday(today), earliest);
    QCOMPARE(challengeDateWindow(chosen, today), window);
}

// Distances are counted from 13 March 2024, the date fixed in the slot below, so the two must
// change together. The distance must exceed five days: 7 March is 6 away and allowed, 8 March is 5
// away and refused.
void tst_LadderRules::newChallengeOnlyMoreThanFiveDaysAfterTheLastResult_data() {
    QTest::addColumn<QDate>("last"); // invalid: none
    QTest::addColumn<bool>("allowed");
    QTest::newRow("never challenged with a result") << QDate() << true;
    QTest::newRow("6 days ago") << QDate(2024, 3, 7) << true;
    QTest::newRow("5 days ago") << QDate(2024, 3, 8) << false;
    QTest::newRow("today") << QDate(2024, 3, 13) << false;
    // A result dated ahead of today is measured the same way: 18 March is 5 away and refused, 19
    // March is 6 away and allowed.
    QTest::newRow("5 days ahead: no sign") << QDate(2024, 3, 18) << false;
    QTest::newRow("6 days ahead") << QDate(2024, 3, 19) << true;
}

void tst_LadderRules::newChallengeOnlyMoreThanFiveDaysAfterTheLastResult() {
    QFETCH(QDate, last);
    QFETCH(bool, allowed);
    // An invalid date must not reach the rule as a value, because QDate::daysTo gives 0 for it,
    // which would look like a result from today.
    const auto lastResult = last.isValid() ? std::optional<QDate>(last) : std::nullopt;
    QCOMPARE(mayBookAfterLastResult(lastResult, QDate(2024, 3, 13)), allowed);
}

void tst_LadderRules::pyramidDecidesWhoMayBeChallenged_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("offered");
    // Line 4: the members above him on lines 2, 3 and 4.
    QTest::newRow("position 9 in line 4") << 9 << QList<int>{2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("position 7, first of line 4") << 7 << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("position 3 in line 2") << 3 << QList<int>{1, 2};
    // At the top nobody is better placed; an unranked position 0 is never "better".
    QTest::newRow("position 1") << 1 << QList<int>{};
    QTest::newRow("position 15, last of line 5")
        << 15 << QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // Below the pyramid: everybody from 16 on, below him too, but himself.
    QList<int> from16;
    for (int p = 16; p <= 25; ++p) {
        if (p != 20) {
            from16 << p;
        }
    }
    QTest::newRow("position 20, below the pyramid") << 20 << from16;
    QList<int> all16;
    for (int p = 16; p <= 25; ++p) {
        all16 << p;
    }
    QTest::newRow("not ranked") << 0 << all16;
}

void tst_LadderRules::pyramidDecidesWhoMayBeChallenged() {
    QFETCH(int, position);
    QFETCH(QList<int>, offered);
    QCOMPARE(offeredTo(position), offered);
}

// Three things must meet for a refusal: at least five members on offer, a latest challenge less
// than 30 days away, and an opponent who took part in it on either side. Each row expecting false
// breaks one of them.
void tst_LadderRules::sameOpponentAgainWithin30DaysOnlyWithFewerThanFiveOffered_data() {
    QTest::addColumn<int>("offered");
    QTest::addColumn<QDate>("latest"); // invalid: no challenge yet
    QTest::addColumn<int>("opponent");
    QTest::addColumn<bool>("refused");
    // Today 2024-03-13; the latest challenge was 7 (challenger) against 8.
    const QDate days29(2024, 2, 13);
    // 2024 is a leap year: 17 days to 29 February and 13 more to today make 30, the first distance
    // at which the same opponent is free again.
    const QDate days30(2024, 2, 12);
    QTest::newRow("5 offered, 29 days, challenged again") << 5 << days29 << 8 << true;
    QTest::newRow("5 offered, 29 days, the challenger of it") << 5 << days29 << 7 << true;
    QTest::newRow("4 offered, 29 days") << 4 << days29 << 8 << false;
    QTest::newRow("5 offered, 30 days") << 5 << days30 << 8 << false;
    QTest::newRow("5 offered, another opponent") << 5 << days29 << 9 << false;
    // Nine on offer is enough for a refusal, so the absent challenge alone decides this row.
    QTest::newRow("no challenge yet") << 9 << QDate() << 8 << false;
    // 25 March is 12 days after today and still falls within the 30 days.
    QTest::newRow("latest ahead of today: no sign") << 5 << QDate(2024, 3, 25) << 8 << true;
}

void tst_LadderRules::sameOpponentAgainWithin30DaysOnlyWithFewerThanFiveOffered() {
    QFETCH(int, offered);
    QFETCH(QDate, latest);
    QFETCH(int, opponent);
    QFETCH(bool, refused);
    // The braces fill the date, the challenger 7 and the challenged member 8, the two numbers that
    // the opponent column is matched with.
    const auto last =
        latest.isValid() ? std::optional<LatestChallenge>({latest, 7, 8}) : std::nullopt;
    QCOMPARE(sameOpponentRefused(offered, last, opponent, QDate(2024, 3, 13)), refused);
}

// Here the sign counts: the days run from today to the match and must be at least five. 18 March
// is 5 ahead and may be cancelled, 17 March is 4 ahead and may not. 1 March is 12 days back, so an
// unsigned distance, as used for the last result, would wrongly pass it.
void tst_LadderRules::cancellingNeedsFiveDays() {
    const QDate today(2024, 3, 13);
    QVERIFY(mayCancel(today, QDate(2024, 3, 18)));
    QVERIFY(mayCancel(today, QDate(2024, 4, 1)));
    QVERIFY(!mayCancel(today, QDate(2024, 3, 17)));
    QVERIFY(!mayCancel(today, today));
    // A match already played is never cancelled, however long ago.
    QVERIFY(!mayCancel(today, QDate(2024, 3, 1)));
}

// The first problem found is the one reported, so a row with several problems pins the order. With
// nothing entered, both members lack sets, yet the challenger's set 1 is named. Set 3 is optional:
// empty on both sides passes, but filled on one side it is missing on the other.
void tst_LadderRules::scoreChecksInTheirOrder_data() {
    QTest::addColumn<Games>("challenger");
    QTest::addColumn<Games>("challenged");
    QTest::addColumn<ScoreCheck>("check");
    const QString e;
    const auto g = [](QString a, QString b, QString c) {
        return Games{a, b, c};
    };
    QTest::newRow("6-4 6-3") << g("06", "06", e) << g("04", "03", e) << ScoreCheck::Ok;
    QTest::newRow("6-4 3-6 7-5") << g("06", "03", "07") << g("04", "06", "05") << ScoreCheck::Ok;
    // One set each and no third set passes, because the check looks for gaps and level sets, not
    // for a winner.
    QTest::newRow("no winner is fine") << g("06", "03", e) << g("04", "06", e) << ScoreCheck::Ok;
    // 20-18 and 0-6 pass as well: how high a score is, or how far apart the two are, is not judged
    // here.
    QTest::newRow("20 games") << g("20", "00", e) << g("18", "06", e) << ScoreCheck::Ok;
    QTest::newRow("nothing entered")
        << g(e, e, e) << g(e, e, e) << ScoreCheck::ChallengerSet1Missing;
    QTest::newRow("challenger set 2")
        << g("06", e, e) << g("04", "03", e) << ScoreCheck::ChallengerSet2Missing;
    QTest::newRow("6-6 in set 1") << g("06", "06", e) << g("06", "03", e) << ScoreCheck::Set1Level;
    // Set 1 level is told before a missing set of the challenged member.
    QTest::newRow("set 1 level with challenged set 2 empty")
        << g("04", "06", e) << g("04", e, e) << ScoreCheck::Set1Level;
    QTest::newRow("set 3 level") << g("06", "03", "05") << g("04", "06", "05")
                                 << ScoreCheck::Set3Level;
    QTest::newRow("only the challenger's set 3")
        << g("06", "03", "07") << g("04", "06", e) << ScoreCheck::ChallengedSet3Missing;
    QTest::newRow("challenged set 1")
        << g("06", "06", e) << g(e, "03", e) << ScoreCheck::ChallengedSet1Missing;
    QTest::newRow("challenged set 2")
        << g("06", "06", e) << g("04", e, e) << ScoreCheck::ChallengedSet2Missing;
    QTest::newRow("4-4 in set 2") << g("06", "04", e) << g("03", "04", e) << ScoreCheck::Set2Level;
    QTest::newRow("only the challenged member's set 3")
        << g("06", "03", e) << g("04", "06", "07") << ScoreCheck::ChallengerSet3Missing;
}

void tst_LadderRules::scoreChecksInTheirOrder() {
    QFETCH(Games, challenger);
    QFETCH(Games, challenged);
    QFETCH(ScoreCheck, check);
    QCOMPARE(checkScore(challenger, challenged), check);
    // Ties text and result together: Ok has no message, and each other result in the rows must
    // have one.
    QCOMPARE(scoreMessage(check).isEmpty(), check == ScoreCheck::Ok);
}

// The two functions convert between a number of games and its two-digit text. The index accepts up
// to 20 and is empty for 21, for a null text and for a text that is no number. A trailing blank is
// tolerated, so a 0 followed by a space still reads as 0.
void tst_LadderRules::gamesTextsAndIndexes() {
    QCOMPARE(gamesText(0), QStringLiteral("00"));
    QCOMPARE(gamesText(7), QStringLiteral("07"));
    QCOMPARE(gamesText(20), QStringLiteral("20"));
    QCOMPARE(gamesIndex(QStringLiteral("06")), std::optional<int>(6));
    QCOMPARE(gamesIndex(QStringLiteral("20")), std::optional<int>(20));
    QCOMPARE(gamesIndex(QStringLiteral("0 ")), std::optional<int>(0));
    QCOMPARE(gamesIndex(QString()), std::nullopt);
    QCOMPARE(gamesIndex(QStringLiteral("21")), std::nullopt);
    QCOMPARE(gamesIndex(QStringLiteral("x")), std::nullopt);
    QCOMPARE(scoreMessage(ScoreCheck::Set2Level),
             QStringLiteral("Games do 2 Set do desafiado com valores iguais desafiante, "
                            "Verificar."));
}

// The number shown is 30 minus the days since the last challenge: 18 days back leaves 12, 30
// leaves 0, and 31 gives -1, as the count does not stop at zero. An open challenge wins over
// everything else; without one, position 1 or a missing date gives an empty line.
void tst_LadderRules::rankingStatusLine_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("position");
    QTest::addColumn<QDate>("last"); // invalid: no date
    QTest::addColumn<QString>("status");
    // Must equal the date passed to rankingStatus below, because the rows are counted back from
    // it.
    const QDate today(2024, 3, 13);
    const QString days = QStringLiteral(" Dia(s) para fazer desafio.");
    QTest::newRow("18 days back") << false << 5 << today.addDays(-18)
                                  << QStringLiteral("12") + days;
    QTest::newRow("position 2, 31 days back")
        << false << 2 << today.addDays(-31) << QStringLiteral("-1") + days;
    QTest::newRow("30 days back") << false << 2 << today.addDays(-30)
                                  << QStringLiteral("0") + days;
    QTest::newRow("today") << false << 9 << today << QStringLiteral("30") + days;
    QTest::newRow("position 1") << false << 1 << today.addDays(-18) << QString();
    QTest::newRow("open challenge")
        << true << 5 << today.addDays(-40) << QStringLiteral("MARCADO DESAFIO");
    // Two cases meet here: position 1 alone would show nothing, so this row proves that the open
    // challenge is decided first.
    QTest::newRow("open challenge, position 1")
        << true << 1 << today << QStringLiteral("MARCADO DESAFIO");
    QTest::newRow("no last challenge date") << false << 5 << QDate() << QString();
}

void tst_LadderRules::rankingStatusLine() {
    QFETCH(bool, open);
    QFETCH(int, position);
    QFETCH(QDate, last);
    QFETCH(QString, status);
    const auto lastDate = last.isValid() ? std::optional<QDate>(last) : std::nullopt;
    QCOMPARE(rankingStatus(open, position, lastDate, QDate(2024, 3, 13)), status);
}

// Rows come in pairs: an even index is the start of a slot and the odd one after it is its
// extension. Indexes 2 and 3 form the second pair, and 4 starts the third.
void tst_LadderRules::slotRowsPairIntoStartAndExtension() {
    struct Case {
        bool booked;
        int index;
        const char* text;
        quint32 argb;
    };
    // Texts are compared exactly, so blanks matter: the free extension row starts without one, the
    // other texts with one. Colours are in 0xAARRGGBB form, opaque blue for free and opaque red
    // for booked.
    const Case cases[] = {
        {false, 0, " QUADRA DISPONIVEL", 0xFF0000FF},
        {false, 1, "HORARIO ESTENDIDO DESAFIO", 0xFF0000FF},
        {false, 4, " QUADRA DISPONIVEL", 0xFF0000FF},
        {true, 2, " DESAFIO MARCADO", 0xFFFF0000},
        {true, 3, " HORARIO ESTENDIDO DESAFIO", 0xFFFF0000},
    };
    // A failed comparison leaves the slot at once, so the cases after it are not tried in that
    // run.
    for (const Case& c : cases) {
        const ChallengeSlotStatus status = challengeSlotStatus(c.booked, c.index);
        QCOMPARE(status.text, QString::fromUtf8(c.text));
        QCOMPARE(status.argb, c.argb);
        QCOMPARE(isExtensionRow(c.index), c.index % 2 == 1);
    }
}

// The rules need no application object or event loop, so this main creates none. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_LadderRules)
#include "tst_LadderRules.moc"
