#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

// The tennis ladder's rules that are pure computation: the dates a challenge may be booked on,
// who may challenge whom in the pyramid, the limits on challenging the same opponent again and
// on cancelling, the score check of a result and the ranking's status line. No database and no
// widgets here; the ladder's screens and its booking code call these.
namespace LadderRules {

// A new challenge only once more than this many days have passed since the member's last
// challenge with a result.
inline constexpr int DaysAfterLastResult = 5;
// The ranking counts this many days from the member's last challenge.
inline constexpr int ChallengeWindowDays = 30;
// The latest challenge date lies this many days after the earliest one.
inline constexpr int DaysAfterEarliestDate = 14;
// The same opponent again only after this many days...
inline constexpr int SameOpponentDays = 30;
// ... and only when the member has this many opponents or more to choose from.
inline constexpr int SameOpponentMinOffered = 5;
// A challenge may be cancelled up to this many days before the match.
inline constexpr int CancelDaysBefore = 5;
// A member below the pyramid may challenge the members from this position on.
inline constexpr int BelowPyramidFirstPosition = 16;

// Whole days from one date to the other, without sign.
int daysBetween(const QDate& a, const QDate& b);

// The first Monday after `today` (1 to 7 days later): the earliest challenge date.
QDate nextMonday(const QDate& today);

// Booking a new challenge: the member's last challenge as challenger with a result entered,
// against the server's date. No such challenge: allowed.
bool mayBookAfterLastResult(const std::optional<QDate>& lastResult, const QDate& today);

// Where a chosen date lies against the booking window of `today`.
enum class DateWindow {
    Inside,
    Past,           // before today
    BeforeEarliest, // today or later, but before the next Monday
    AfterLatest,    // more than 14 days after the next Monday
};
DateWindow challengeDateWindow(const QDate& chosen, const QDate& today);

// A member's place on the ladder: position (0 when not ranked) and pyramid line (0 when the
// position has no line: below the pyramid).
struct LadderPlace {
    int code = 0;
    int position = 0;
    int line = 0;
};

// Whether `member` may challenge `candidate`. Inside the pyramid: a better ranked position on the
// member's own line or one of the two lines above it. Below the pyramid: any member from
// position 16 on but himself.
bool mayChallenge(const LadderPlace& member, const LadderPlace& candidate);

// The member's latest challenge (as either player).
struct LatestChallenge {
    QDate date;
    int challenger = 0;
    int challenged = 0;
};

// The same opponent again within 30 days is refused while the member has 5 or more opponents to
// choose from.
bool sameOpponentRefused(int opponentsOffered, const std::optional<LatestChallenge>& latest,
                         int opponent, const QDate& today);

// The challenger may cancel his challenge while the match is 5 or more days away.
bool mayCancel(const QDate& today, const QDate& matchDate);

// Games of one player in sets 1-3, as the combos show them ("00".."20", or empty).
using Games = std::array<QString, 3>;

// The first failing check of a score, in the order the result screen applies them.
enum class ScoreCheck {
    Ok,
    ChallengerSet1Missing,
    ChallengerSet2Missing,
    Set1Level,
    Set3Level,
    ChallengedSet3Missing,
    ChallengedSet1Missing,
    ChallengedSet2Missing,
    Set2Level,
    ChallengerSet3Missing,
};
// Sets 1 and 2 filled for both players, set 3 for both or neither, no filled set level. Any
// games from 0 to 20 are accepted and the sets need not produce a winner.
ScoreCheck checkScore(const Games& challenger, const Games& challenged);
// The warning shown for a failing check (empty for Ok).
QString scoreMessage(ScoreCheck check);

// The combos' items: "00" to "20", an item's index being its number of games.
inline constexpr int MaxGames = 20;
QString gamesText(int games);
// The index of a stored games text ("06" -> 6); nullopt for an empty or unknown text.
std::optional<int> gamesIndex(const QString& stored);

// The ranking's status line of a member: "MARCADO DESAFIO" while in an open challenge;
// otherwise, except for position 1, the days left of the 30 days since the last challenge,
// followed by " Dia(s) para fazer desafio." (zero or negative once they are over). A member
// without a last challenge date gets no status line.
QString rankingStatus(bool inOpenChallenge, int position,
                      const std::optional<QDate>& lastChallenge, const QDate& today);

// The challenge slot list: even rows start a challenge, the odd row after each is its second
// slot.
bool isExtensionRow(int index);
struct ChallengeSlotStatus {
    QString text;
    quint32 argb = 0;
};
ChallengeSlotStatus challengeSlotStatus(bool challengeBooked, int index);

} // namespace LadderRules
