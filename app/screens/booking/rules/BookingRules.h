#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

// The club's booking rules that are pure computation: week window, limits, hours before a game,
// begun slots, slot status texts, the players list of a group booking. No database and no
// widgets here; the booking code and the screens call these. The evening window (from 21:00 on
// the server clock) is ServerClock's isEveningWindow.
namespace BookingRules {

// First day of the weekly-limit window: the Monday of the booking day's week (found by stepping
// back from the day before). nullopt when the booking day is itself a Monday: the weekly limit is
// then not applied at all.
std::optional<QDate> weekWindowStart(const QDate& bookingDay);

bool isMonday(const QDate& day);

// A member with this many complaints or more books no court until the club clears them.
inline constexpr qint64 BlockingComplaints = 2;
bool complaintsBlockBooking(qint64 complaints);

// Games of one sport a member may have in the week window (where the weekly limit applies).
inline constexpr qint64 MaxWeeklyGames = 2;
bool weeklyLimitReached(qint64 gamesThisWeek);

// Whole hours between two times of day: absolute difference in ms / 3,600,000, fraction dropped.
int wholeHoursBetween(const QTime& a, const QTime& b);

// Start of a standard hour text "HH:MM - HH:MM" (its first five characters); nullopt when the
// text does not start with a valid HH:MM.
std::optional<QTime> slotStart(const QString& horaPadrao);

// A slot of the booking day whose start the server clock has passed (a server time equal to the
// start still counts as not begun).
bool slotHasBegun(const QDate& serverDate, const QTime& serverTime, const QDate& bookingDay,
                  const QTime& start);

// Own tennis booking may be cancelled or its opponent changed, and a group player may leave:
// any other day than the day of play, or at least one whole hour before the start.
bool mayGiveUpBooking(const QDate& serverDate, const QTime& serverTime, const QDate& bookingDay,
                      const QTime& start);

// The number a member search text stands for, when it converts to an integer other than 0;
// otherwise the search is by name.
std::optional<int> searchNumber(const QString& text);

// Status line of a slot in the day schedule and its colour (ARGB).
struct SlotStatus {
    QString text;
    quint32 argb = 0;
};
inline constexpr quint32 StatusBlue = 0xFF0000FF;
inline constexpr quint32 StatusRed = 0xFFFF0000;
// Tennis: free while the booking has no booking time (`MARCADO`).
SlotStatus tennisStatus(const std::optional<QString>& marcado);
// Group sports: available while any of the four positions is empty.
SlotStatus groupStatus(int playersPresent);

inline constexpr int MaxGroupPlayers = 4;

// One player of a group booking, in position order.
struct GroupPlayer {
    int code = 0;
    QString name;
    QByteArray photo;  // empty: the default picture
    QString timeStamp; // HH:MM:SS, when the player was put on the booking
    bool operator==(const GroupPlayer& other) const = default;
};
using GroupPlayers = QVector<GroupPlayer>;

enum class AppendResult { Appended, Full };
// Adds a player as the last position; refused when four are already there.
[[nodiscard]] AppendResult appendPlayer(GroupPlayers& players, const GroupPlayer& player);

// Removes the member from the list: the later players move up one position, each keeping his
// own time stamp. false when the member is not in the list.
[[nodiscard]] bool leavePlayer(GroupPlayers& players, int memberCode);

bool containsPlayer(const GroupPlayers& players, int memberCode);

} // namespace BookingRules
