/*
 * Answers the booking questions that need nothing but the values passed in, so the same input
 * gives the same answer before and under the schedule lock. Day and time checks work on the server
 * clock values handed over by the caller. The player functions change the caller's list in memory;
 * storing it is left to BookingService.
 */
#include "BookingRules.h"

#include <algorithm>
#include <cstdlib>

namespace BookingRules {

bool isMonday(const QDate& day) {
    return day.dayOfWeek() == Qt::Monday;
}

std::optional<QDate> weekWindowStart(const QDate& bookingDay) {
    // The validity test also guards the loop below: an invalid QDate has day of week 0 and stays
    // invalid when days are added, so it would never reach a Monday.
    if (!bookingDay.isValid() || isMonday(bookingDay)) {
        return std::nullopt;
    }
    // For a Thursday the steps are Wednesday, Tuesday, Monday; for a Sunday the result lies six
    // days back.
    QDate day = bookingDay.addDays(-1);
    while (!isMonday(day)) {
        day = day.addDays(-1);
    }
    return day;
}

bool complaintsBlockBooking(qint64 complaints) {
    return complaints >= BlockingComplaints;
}

bool weeklyLimitReached(qint64 gamesThisWeek) {
    return gamesThisWeek >= MaxWeeklyGames;
}

int wholeHoursBetween(const QTime& a, const QTime& b) {
    // 18:30 and 20:00 differ by 5,400,000 ms, which the division below turns into 1.
    const qint64 ms = std::llabs(static_cast<qint64>(a.msecsSinceStartOfDay()) -
                                 static_cast<qint64>(b.msecsSinceStartOfDay()));
    return static_cast<int>(ms / 3'600'000);
}

std::optional<QTime> slotStart(const QString& horaPadrao) {
    const QTime start = QTime::fromString(horaPadrao.left(5), QStringLiteral("HH:mm"));
    if (!start.isValid()) {
        return std::nullopt;
    }
    return start;
}

bool slotHasBegun(const QDate& serverDate, const QTime& serverTime, const QDate& bookingDay,
                  const QTime& start) {
    return serverDate == bookingDay && serverTime > start;
}

bool mayGiveUpBooking(const QDate& serverDate, const QTime& serverTime, const QDate& bookingDay,
                      const QTime& start) {
    return serverDate != bookingDay || wholeHoursBetween(serverTime, start) >= 1;
}

std::optional<int> searchNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // Text too large for an int fails the conversion too, so it is searched as a name, just like
    // "0".
    if (!ok || number == 0) {
        return std::nullopt;
    }
    return number;
}

SlotStatus tennisStatus(const std::optional<QString>& marcado) {
    if (!marcado) {
        return {QStringLiteral(" QUADRA DISPONIVEL"), StatusBlue};
    }
    return {QStringLiteral(" MARCADO:") + *marcado, StatusRed};
}

SlotStatus groupStatus(int playersPresent) {
    if (playersPresent < MaxGroupPlayers) {
        return {QStringLiteral(" QUADRA DISPONIVEL"), StatusBlue};
    }
    return {QStringLiteral(" QUADRA INDISPONIVEL"), StatusRed};
}

AppendResult appendPlayer(GroupPlayers& players, const GroupPlayer& player) {
    if (players.size() >= MaxGroupPlayers) {
        return AppendResult::Full;
    }
    players.append(player);
    return AppendResult::Appended;
}

bool leavePlayer(GroupPlayers& players, int memberCode) {
    const auto it =
        std::find_if(players.begin(), players.end(),
                     [memberCode](const GroupPlayer& p) { return p.code == memberCode; });
    if (it == players.end()) {
        return false;
    }
    // Erasing closes the gap: A, B, C, D without B becomes A, C, D.
    players.erase(it);
    return true;
}

bool containsPlayer(const GroupPlayers& players, int memberCode) {
    return std::any_of(players.begin(), players.end(),
                       [memberCode](const GroupPlayer& p) { return p.code == memberCode; });
}

} // namespace BookingRules
