/*
 * Decides from the caller's values when a challenge may be booked or cancelled, who may be
 * challenged, whether a score is complete and what the ranking and slot lists show. Nothing is
 * stored between calls and today's date is an argument, so equal input gives equal answers. Rules
 * on elapsed time use daysBetween, which drops the sign; the booking window and the cancel limit
 * use daysTo, where direction counts. checkScore stops at its first failing test, and scoreMessage
 * turns that value into text.
 */
#include "LadderRules.h"

#include <cstdlib>

namespace LadderRules {

int daysBetween(const QDate& a, const QDate& b) {
    return static_cast<int>(std::llabs(a.daysTo(b)));
}

// Steps forward before testing, so a Monday gives the Monday a week later and a Sunday gives the
// next day.
QDate nextMonday(const QDate& today) {
    QDate day = today;
    for (int i = 0; i < 7; ++i) {
        day = day.addDays(1);
        if (day.dayOfWeek() == Qt::Monday) {
            break;
        }
    }
    return day;
}

bool mayBookAfterLastResult(const std::optional<QDate>& lastResult, const QDate& today) {
    if (!lastResult || !lastResult->isValid()) {
        return true;
    }
    // Strictly more than the limit: a result 5 days ago still refuses, one 6 days ago allows.
    return daysBetween(*lastResult, today) > DaysAfterLastResult;
}

DateWindow challengeDateWindow(const QDate& chosen, const QDate& today) {
    if (chosen < today) {
        return DateWindow::Past;
    }
    const QDate earliest = nextMonday(today);
    if (chosen < earliest) {
        return DateWindow::BeforeEarliest;
    }
    // The last day is included: on a Wednesday the earliest date is 5 days ahead and the latest 19
    // days ahead, itself a Monday.
    if (earliest.daysTo(chosen) > DaysAfterEarliestDate) {
        return DateWindow::AfterLatest;
    }
    return DateWindow::Inside;
}

bool mayChallenge(const LadderPlace& member, const LadderPlace& candidate) {
    if (member.line != 0) {
        // Position 0 means not ranked: never a better position.
        return candidate.position > 0 && candidate.position < member.position &&
               candidate.line >= member.line - 2 && candidate.line <= member.line;
    }
    // No position is compared here, so the member must be excluded by code; above, the strict
    // comparison of positions already does that.
    return candidate.position >= BelowPyramidFirstPosition && candidate.code != member.code;
}

bool sameOpponentRefused(int opponentsOffered, const std::optional<LatestChallenge>& latest,
                         int opponent, const QDate& today) {
    if (!latest || opponentsOffered < SameOpponentMinOffered) {
        return false;
    }
    // A challenge 29 days away still counts against the opponent, one 30 days away no longer does.
    if (daysBetween(today, latest->date) >= SameOpponentDays) {
        return false;
    }
    return opponent == latest->challenger || opponent == latest->challenged;
}

bool mayCancel(const QDate& today, const QDate& matchDate) {
    return today.daysTo(matchDate) >= CancelDaysBefore;
}

// The order decides which warning appears when several apply: with "06", "04", "10" against three
// empty sets, the result is ChallengedSet3Missing, not ChallengedSet1Missing. Sets are compared as
// text, so both sides need the same two-digit form.
ScoreCheck checkScore(const Games& c, const Games& d) {
    if (c[0].isEmpty()) {
        return ScoreCheck::ChallengerSet1Missing;
    }
    if (c[1].isEmpty()) {
        return ScoreCheck::ChallengerSet2Missing;
    }
    if (c[0] == d[0]) {
        return ScoreCheck::Set1Level;
    }
    if (!c[2].isEmpty() && c[2] == d[2]) {
        return ScoreCheck::Set3Level;
    }
    if (!c[2].isEmpty() && d[2].isEmpty()) {
        return ScoreCheck::ChallengedSet3Missing;
    }
    if (d[0].isEmpty()) {
        return ScoreCheck::ChallengedSet1Missing;
    }
    if (d[1].isEmpty()) {
        return ScoreCheck::ChallengedSet2Missing;
    }
    if (c[1] == d[1]) {
        return ScoreCheck::Set2Level;
    }
    if (!d[2].isEmpty() && c[2].isEmpty()) {
        return ScoreCheck::ChallengerSet3Missing;
    }
    return ScoreCheck::Ok;
}

QString scoreMessage(ScoreCheck check) {
    switch (check) {
    case ScoreCheck::Ok:
        return {};
    case ScoreCheck::ChallengerSet1Missing:
        return QStringLiteral("Games do 1 Set do desafiante não foi lançado, Verificar.");
    case ScoreCheck::ChallengerSet2Missing:
        return QStringLiteral("Games do 2 Set do desafiante não foi lançado, Verificar.");
    case ScoreCheck::Set1Level:
        return QStringLiteral(
            "Games do 1 Set informado com valores iguais ao desafiado, Verificar.");
    case ScoreCheck::Set3Level:
        return QStringLiteral(
            "Games do 3 Set informado com valores iguais ao desafiado, Verificar.");
    case ScoreCheck::ChallengedSet3Missing:
        return QStringLiteral("Games do 3 Set do desafiado não informado, Verificar.");
    case ScoreCheck::ChallengedSet1Missing:
        return QStringLiteral("Games do 1 Set do desafiado não informado, Verificar.");
    case ScoreCheck::ChallengedSet2Missing:
        return QStringLiteral("Games do 2 Set do desafiado não informado, Verificar.");
    case ScoreCheck::Set2Level:
        return QStringLiteral("Games do 2 Set do desafiado com valores iguais desafiante, "
                              "Verificar.");
    case ScoreCheck::ChallengerSet3Missing:
        return QStringLiteral("Games do 3 Set do desafiante não informado, Verificar.");
    }
    return {};
}

QString gamesText(int games) {
    return QStringLiteral("%1").arg(games, 2, 10, QLatin1Char('0'));
}

std::optional<int> gamesIndex(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // Base 10 is fixed so that a leading zero stays decimal: "08" gives 8. "21" and "-1" parse but
    // fall outside the combo's items.
    const int games = text.toInt(&ok, 10);
    if (!ok || games < 0 || games > MaxGames) {
        return std::nullopt;
    }
    return games;
}

QString rankingStatus(bool inOpenChallenge, int position,
                      const std::optional<QDate>& lastChallenge, const QDate& today) {
    if (inOpenChallenge) {
        return QStringLiteral("MARCADO DESAFIO");
    }
    // Position 0, not ranked, gets no text either.
    if (position <= 1 || !lastChallenge || !lastChallenge->isValid()) {
        return {};
    }
    // A challenge 12 days ago shows 18, one 35 days ago shows -5.
    return QString::number(ChallengeWindowDays - daysBetween(today, *lastChallenge)) +
           QStringLiteral(" Dia(s) para fazer desafio.");
}

bool isExtensionRow(int index) {
    return index % 2 != 0;
}

// For an extension row the two texts differ only by a leading space, so the colour is what tells
// booked (red) from free (blue).
ChallengeSlotStatus challengeSlotStatus(bool challengeBooked, int index) {
    const bool extension = isExtensionRow(index);
    if (challengeBooked) {
        return {extension ? QStringLiteral(" HORARIO ESTENDIDO DESAFIO")
                          : QStringLiteral(" DESAFIO MARCADO"),
                0xFFFF0000};
    }
    return {extension ? QStringLiteral("HORARIO ESTENDIDO DESAFIO")
                      : QStringLiteral(" QUADRA DISPONIVEL"),
            0xFF0000FF};
}

} // namespace LadderRules
