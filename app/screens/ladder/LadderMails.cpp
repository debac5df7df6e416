/*
 * Builds the Portuguese subject and body for a challenge booked or cancelled, and passes the
 * finished parts to sendMail once each recipient has been checked.
 */
#include "LadderMails.h"

namespace LadderMails {

MailParts booked(const QString& opponentMail, const QString& court, const QString& member,
                 const QString& first, const QString& second) {
    return {{opponentMail},
            court + QStringLiteral(" DESAFIO AGENDADO por:") + member.trimmed(),
            QStringLiteral("Desafio AGENDADO no Horario:") + first + QStringLiteral(" e das ") +
                second};
}

MailParts cancelled(const QString& opponentMail, const QString& court, const QString& member,
                    const QString& first, const QString& second) {
    return {{opponentMail},
            court + QStringLiteral(" DESAFIO CANCELADO por:") + member.trimmed(),
            QStringLiteral("Desafio CANCELADO no Horario:") + first + QStringLiteral(" e das ") +
                second};
}

bool send(const MailParts& mail) {
    // One blank address rejects the whole mail. A member without an e-mail arrives here as an
    // empty string, and the caller then reports that nothing was sent.
    for (const QString& to : mail.to) {
        if (to.trimmed().isEmpty()) {
            return false;
        }
    }
    return !mail.to.isEmpty() && sendMail(mail.to, mail.subject, mail.body);
}

} // namespace LadderMails
