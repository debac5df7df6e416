#pragma once

#include "screens/common/SendMail.h"

#include <QList>
#include <QString>
#include <functional>

struct AlertHolder;
class Screen;

// The e-mails the booking screens offer to send, and the question that offers the freed-slot
// notice. `court` is the court's description, `member` the sender's name (trimmed here), `hour`
// the slot's standard hour text.
namespace BookingMails {

// To the opponent of a new tennis booking.
MailParts booked(const QString& opponentMail, const QString& court, const QString& member,
                 const QString& hour);
// To the opponent of a cancelled tennis booking.
MailParts cancelled(const QString& opponentMail, const QString& court, const QString& member,
                    const QString& hour);
// To the members who registered an alert on a slot that became free again.
MailParts freedSlot(const QList<AlertHolder>& holders, const QString& court, const QString& member,
                    const QString& hour);
// The question that offers `freedSlot` to the member who freed the slot.
QString freedSlotQuestion();

// Hands the mail to the device's e-mail application; false when no mail program took it.
[[nodiscard]] bool send(const MailParts& mail);

// A slot the member just freed on the booking day (a cancelled tennis booking, a group player
// who left): its court, slot code and standard hour position.
struct FreedSlot {
    int codQua = 0;
    int codHor = 0;
    int horario = 0;
};

// Offers the member who freed the slot, on `screen`, to mail `freedSlot` to those with an alert
// on it. `after` (may be empty) runs once the offer is answered, or at once when nobody has an
// alert there. False, after its message, when the alerts cannot be read.
bool offerFreedSlot(Screen& screen, const FreedSlot& slot, const std::function<void()>& after);

} // namespace BookingMails
