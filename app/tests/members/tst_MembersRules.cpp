/*
 * Checks the value rules behind the members' screens: age and birth date texts, the card number,
 * length limits during typing, and Code 39 barcodes. A slot with a _data partner runs once for
 * each row that the partner adds. The card number links two of the subjects: it is padded to nine
 * digits, and such a text is then framed with asterisks, turned into wide and narrow elements and
 * laid out as rectangles. The length limits use two counts at once, characters as seen and code
 * points as stored, and the sample strings are chosen to pull these and the UTF-16 length apart.
 */
#include "screens/common/Code39.h"
#include "screens/common/TextLimits.h"
#include "screens/members/MembersRules.h"

#include <QTest>

using namespace MembersRules;

namespace {
// A family emoji: seven code points (four people joined by zero-width joiners), one character.
const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80"
                                         "\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6");
const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D"); // one code point, two UTF-16 units
const QString eAcute = QString::fromUtf8("e\xCC\x81");          // e + combining accent
} // namespace

// The slots share nothing but the constant strings above, so each can run alone or in a different
// order.
class tst_MembersRules : public QObject {
    Q_OBJECT
private slots:
    void ageCountsCalendarYearsOnly_data();
    void ageCountsCalendarYearsOnly();
    void birthDateIsAWholeValidDate_data();
    void birthDateIsAWholeValidDate();
    void cardNumberHasAtLeastNineDigits_data();
    void cardNumberHasAtLeastNineDigits();
    void neitherSexBoxTickedWritesF();
    void limitsCountCharactersAPersonSees_data();
    void limitsCountCharactersAPersonSees();
    void editsKeepWholeCharactersWithinTheLimit_data();
    void editsKeepWholeCharactersWithinTheLimit();
    void code39PatternsOfTheStandardSet_data();
    void code39PatternsOfTheStandardSet();
    void code39FramesTheTextAndDropsOutsiders();
    void code39GeometryNarrowTwoWideFourGapAndMargins();
};

// The age is the difference between the two years, with month and day ignored. Someone born on
// 31/12/1990 is therefore 34 on 1 January 2024, almost a year before that birthday.
void tst_MembersRules::ageCountsCalendarYearsOnly_data() {
    QTest::addColumn<QDate>("birth"); // invalid: no birth date
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::newRow("31/12/1990 on 1 Jan 2024")
        << QDate(1990, 12, 31) << QDate(2024, 1, 1) << QStringLiteral("34 anos");
    QTest::newRow("31/12/1990 on 31 Dec 2024")
        << QDate(1990, 12, 31) << QDate(2024, 12, 31) << QStringLiteral("34 anos");
    // The birth date lies after today here, but the years are equal, so the result is 0 and not an
    // error.
    QTest::newRow("born this year")
        << QDate(2024, 6, 1) << QDate(2024, 1, 1) << QStringLiteral("0 anos");
    QTest::newRow("no birth date") << QDate() << QDate(2024, 5, 5) << QStringLiteral("0 anos");
}

void tst_MembersRules::ageCountsCalendarYearsOnly() {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, text);
    const std::optional<QDate> b = birth.isValid() ? std::optional<QDate>(birth) : std::nullopt;
    QCOMPARE(ageText(b, today), text);
}

// Only a complete date that exists in the calendar is taken, in day/month/year order; the other
// rows expect an empty optional. 29/02 passes for 2000 and is refused for 2001.
void tst_MembersRules::birthDateIsAWholeValidDate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // invalid: refused
    QTest::newRow("valid") << QStringLiteral("31/12/1990") << QDate(1990, 12, 31);
    QTest::newRow("leap day") << QStringLiteral("29/02/2000") << QDate(2000, 2, 29);
    QTest::newRow("no leap day") << QStringLiteral("29/02/2001") << QDate();
    // The slashes of the input mask remain when nothing has been typed, so they have to read as no
    // date.
    QTest::newRow("empty mask") << QStringLiteral("//") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // A two-digit year counts as unfinished typing and is not completed to 1919 or 2019.
    QTest::newRow("half typed") << QStringLiteral("31/12/19") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01/13/1990") << QDate();
    QTest::newRow("day 0") << QStringLiteral("00/01/1990") << QDate();
}

void tst_MembersRules::birthDateIsAWholeValidDate() {
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    const std::optional<QDate> got = parseBirthDate(typed);
    // A mismatch leaves the slot here, so the value below is read only in rows that expect a date.
    QCOMPARE(got.has_value(), date.isValid());
    if (got) {
        QCOMPARE(*got, date);
    }
}

// Zeros are put in front until there are nine digits, and a longer number is kept whole, as the
// ten-digit row shows. A missing number gives nine zeros, so the card still has something to
// print.
void tst_MembersRules::cardNumberHasAtLeastNineDigits_data() {
    QTest::addColumn<qint64>("number"); // -1: null
    QTest::addColumn<QString>("text");
    QTest::newRow("12345") << qint64(12345) << QStringLiteral("000012345");
    QTest::newRow("null") << qint64(-1) << QStringLiteral("000000000");
    QTest::newRow("nine digits") << qint64(123456789) << QStringLiteral("123456789");
    QTest::newRow("ten digits") << qint64(1234567890) << QStringLiteral("1234567890");
}

void tst_MembersRules::cardNumberHasAtLeastNineDigits() {
    QFETCH(qint64, number);
    QFETCH(QString, text);
    // A negative number in the table stands for null, so a row cannot try a negative card number.
    QCOMPARE(cardNumberText(number < 0 ? std::nullopt : std::optional<qint64>(number)), text);
}

// sexCode takes a single flag, so whatever is not M ends as F, including a form with no box
// ticked.
void tst_MembersRules::neitherSexBoxTickedWritesF() {
    QCOMPARE(sexCode(true), QStringLiteral("M"));
    QCOMPARE(sexCode(false), QStringLiteral("F"));
}

// Neither count is QString::size(), which counts UTF-16 units. The family emoji is 1 visible
// character, 7 code points and 11 units: four people of two units each and three joiners of one.
void tst_MembersRules::limitsCountCharactersAPersonSees_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("codePoints");
    QTest::newRow("plain") << QStringLiteral("Ana") << 3 << 3;
    // The accented letter is a single code point here, so both counts agree; in the next row the
    // accent is a code point of its own.
    QTest::newRow("accent composed") << QString::fromUtf8("Jo\xC3\xA3o") << 4 << 4;
    QTest::newRow("accent combining") << eAcute << 1 << 2;
    QTest::newRow("emoji outside the BMP") << thumbsUp << 1 << 1;
    QTest::newRow("family emoji") << family << 1 << 7;
}

void tst_MembersRules::limitsCountCharactersAPersonSees() {
    QFETCH(QString, text);
    QFETCH(int, visible);
    QFETCH(int, codePoints);
    QCOMPARE(TextLimits::visibleLength(text), visible);
    QCOMPARE(TextLimits::codePoints(text), codePoints);
}

// Only the newly inserted part may be shortened, and only by whole characters, until the visible
// and the stored limit both hold. Stored length is counted in code points, the cursor in UTF-16
// units.
void tst_MembersRules::editsKeepWholeCharactersWithinTheLimit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");
    const QString ten = QStringLiteral("abcdefghij");
    QTest::newRow("fits") << QStringLiteral("abc") << QStringLiteral("abcd") << 10 << 10
                          << QStringLiteral("abcd") << 4;
    QTest::newRow("typed past the limit")
        << ten << ten + QStringLiteral("k") << 10 << 10 << ten << 10;
    QTest::newRow("paste cut to the room left")
        << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh123") << 10 << 10
        << QStringLiteral("abcdefgh12") << 10;
    // Eight letters leave room for two of the three pasted digits. The 3 is dropped rather than
    // the h at the end, and the cursor stops behind the 2, at 5.
    QTest::newRow("paste in the middle keeps the end")
        << QStringLiteral("abcdefgh") << QStringLiteral("abc123defgh") << 10 << 10
        << QStringLiteral("abc12defgh") << 5;
    // One place is left, so the first emoji fits and the second goes. Nine letters and one code
    // point make 10 stored, while the cursor stands at 11 because the emoji takes two UTF-16
    // units.
    QTest::newRow("emoji never cut in half")
        << QStringLiteral("abcdefghi") << QStringLiteral("abcdefghi") + thumbsUp + thumbsUp << 10
        << 10 << QStringLiteral("abcdefghi") + thumbsUp << 11;
    // Only 7 characters would be seen, but 6 + 7 = 13 code points exceed the 10 that can be
    // stored. The emoji is dropped whole instead of being split at a joiner.
    QTest::newRow("family emoji does not fit the column")
        << QStringLiteral("abcdef") << QStringLiteral("abcdef") + family << 10 << 10
        << QStringLiteral("abcdef") << 6;
    // With 11 code points allowed, the first accented letter fits exactly: 10 seen, 11 stored. The
    // second would break both limits.
    QTest::newRow("combining accent kept with its letter")
        << QStringLiteral("abcdefghi") << QStringLiteral("abcdefghi") + eAcute + eAcute << 10 << 11
        << QStringLiteral("abcdefghi") + eAcute << 11;
    // A text that is already too long must still be open to deletion, or it could never be brought
    // down to the limit. Going from 12 to 11 letters is accepted although 11 is over 10.
    QTest::newRow("deleting from a text already too long")
        << QStringLiteral("abcdefghijkl") << QStringLiteral("abcdefghijk") << 10 << 10
        << QStringLiteral("abcdefghijk") << 11;
}

void tst_MembersRules::editsKeepWholeCharactersWithinTheLimit() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, visible);
    QFETCH(int, stored);
    QFETCH(QString, kept);
    QFETCH(int, cursor);
    // No row expects -1, so a call that leaves the cursor unset fails the second comparison.
    int at = -1;
    QCOMPARE(TextLimits::limitedEdit(before, after, FieldLimit{visible, stored}, &at), kept);
    QCOMPARE(at, cursor);
}

// A pattern lists nine elements from left to right, bar and space in turn, starting and ending
// with a bar; n is narrow and w is wide.
void tst_MembersRules::code39PatternsOfTheStandardSet_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("0") << QChar(u'0') << QStringLiteral("nnnwwnwnn");
    QTest::newRow("1") << QChar(u'1') << QStringLiteral("wnnwnnnnw");
    QTest::newRow("9") << QChar(u'9') << QStringLiteral("nnwwnnwnn");
    QTest::newRow("A") << QChar(u'A') << QStringLiteral("wnnnnwnnw");
    QTest::newRow("Z") << QChar(u'Z') << QStringLiteral("nwwnwnnnn");
    QTest::newRow("-") << QChar(u'-') << QStringLiteral("nwnnnnwnw");
    QTest::newRow("space") << QChar(u' ') << QStringLiteral("nwwnnnwnn");
    QTest::newRow("$") << QChar(u'$') << QStringLiteral("nwnwnwnnn");
    QTest::newRow("%") << QChar(u'%') << QStringLiteral("nnnwnwnwn");
    QTest::newRow("start/stop") << QChar(u'*') << QStringLiteral("nwnnwnwnn");
    // Letters are not raised to upper case: a character outside the set gives an empty pattern.
    QTest::newRow("lower case is outside the set") << QChar(u'a') << QString();
}

void tst_MembersRules::code39PatternsOfTheStandardSet() {
    QFETCH(QChar, character);
    QFETCH(QString, pattern);
    QCOMPARE(Code39::pattern(character), pattern);
}

void tst_MembersRules::code39FramesTheTextAndDropsOutsiders() {
    QCOMPARE(Code39::framed(QStringLiteral("000012345")), QStringLiteral("*000012345*"));
    // The asterisk is dropped although it has a pattern, because inside the text a reader would
    // take it for the stop sign.
    QCOMPARE(Code39::framed(QStringLiteral("12a3*4")), QStringLiteral("*1234*"));
    QCOMPARE(Code39::framed(QString()), QStringLiteral("**"));
    // Every character of the set has nine elements of which exactly three are wide.
    const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    // The set includes the asterisk, so the frame character is held to the same rule as the data.
    for (QChar c : set) {
        const QString p = Code39::pattern(c);
        QCOMPARE(p.size(), 9);
        QCOMPARE(p.count(QLatin1Char('w')), 3);
    }
}

// One digit gives 3 * 26 + 10 = 88 points, with the gap counted after the last character too.
void tst_MembersRules::code39GeometryNarrowTwoWideFourGapAndMargins() {
    // "*0*": three characters of 6 narrow (2) + 3 wide (4) elements and a narrow gap each, plus
    // 5 points of margin at each end.
    QCOMPARE(Code39::symbolWidth(QStringLiteral("0")), 3 * (6 * 2 + 3 * 4 + 2) + 2 * 5);
    // The margin of 5 also applies above and below, so a height of 100 leaves bars 90 high.
    const QVector<QRect> bars = Code39::bars(QStringLiteral("0"), 100);
    QCOMPARE(bars.size(), 15); // five bars a character
    // '*' = n w n n w n w n n: bars n, n, w, w, n
    QCOMPARE(bars[0], QRect(5, 5, 2, 90));
    // A wide space separates the first two bars: 5 of margin, 2 of bar and 4 of space put this one
    // at 11.
    QCOMPARE(bars[1], QRect(5 + 2 + 4, 5, 2, 90));
    // A narrow bar and a narrow space later comes the first wide bar, at 15.
    QCOMPARE(bars[2], QRect(5 + 2 + 4 + 2 + 2, 5, 4, 90));
    // The second character starts after the nine elements of the first and the gap.
    QCOMPARE(bars[5].left(), 5 + 24 + 2);
}

// Only strings and rectangles are computed, nothing is painted, so no application object is
// created.
QTEST_APPLESS_MAIN(tst_MembersRules)
#include "tst_MembersRules.moc"
