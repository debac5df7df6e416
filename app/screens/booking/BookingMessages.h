#pragma once

#include "screens/booking/rules/BookingOutcome.h"
#include "screens/booking/rules/BookingService.h"

#include <QString>

// The sentence a booking screen shows for an outcome, and what happens once it is confirmed.
struct BookingMessage {
    enum class After { Stay, CloseScreen };
    QString title;
    QString text;
    After after = After::Stay;
};

namespace BookingMessages {
inline const QString Atencao = QStringLiteral("Atenção !");
inline const QString Informacao = QStringLiteral("Informação !");

// Refusals and errors of the tennis booking screen (successes are not mapped here).
BookingMessage tennis(BookingOutcome outcome, TennisMode mode);
// Refusals and errors of adding a player on a group booking screen.
BookingMessage group(BookingOutcome outcome);
} // namespace BookingMessages
