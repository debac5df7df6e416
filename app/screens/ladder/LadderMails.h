#pragma once

#include "screens/common/SendMail.h"

#include <QString>

// The e-mails the challenge booking offers to send to the opponent. `court` is the court's
// description, `member` the sender's name (trimmed here), `first` and `second` the standard hour
// texts of the challenge's two slots.
namespace LadderMails {

MailParts booked(const QString& opponentMail, const QString& court, const QString& member,
                 const QString& first, const QString& second);
MailParts cancelled(const QString& opponentMail, const QString& court, const QString& member,
                    const QString& first, const QString& second);

// Hands the mail to the device's e-mail application; false when there is no address or no mail
// program took it.
[[nodiscard]] bool send(const MailParts& mail);

} // namespace LadderMails
