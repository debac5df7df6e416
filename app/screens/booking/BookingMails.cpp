/*
 * Composes the notices about booked, cancelled and freed courts, and runs the dialogue that offers
 * the last of these. The composing functions only assemble recipients, subject and body from their
 * arguments; sending is a separate step. offerFreedSlot joins the two: it reads the slot's alerts,
 * builds the mail, asks the member and sends it on a yes.
 */
#include "BookingMails.h"

#include "data/TDM.h"
#include "screens/booking/rules/BookingService.h"
#include "screens/common/Screen.h"
#include "session/SessionState.h"

namespace BookingMails {

MailParts booked(const QString& opponentMail, const QString& court, const QString& member,
                 const QString& hour) {
    return {{opponentMail},
            court + QStringLiteral(" reservada por:") + member.trimmed(),
            QStringLiteral("Reserva de quadra confirmada para o Horario:") + hour};
}

MailParts cancelled(const QString& opponentMail, const QString& court, const QString& member,
                    const QString& hour) {
    return {{opponentMail},
            court + QStringLiteral(" CANCELADA por:") + member.trimmed(),
            QStringLiteral("Reserva de quadra CANCELADA no Horario:") + hour};
}

// One mail addresses all holders together, so an empty list would give a mail without recipients;
// offerFreedSlot returns before calling this in that case.
MailParts freedSlot(const QList<AlertHolder>& holders, const QString& court, const QString& member,
                    const QString& hour) {
    QStringList to;
    for (const AlertHolder& holder : holders) {
        to.append(holder.email);
    }
    return {to, court + QStringLiteral(" CANCELADA por:") + member.trimmed(),
            QStringLiteral("Reserva de quadra CANCELADA, Horario:") + hour +
                QStringLiteral(", caso ainda tenha interesse no horario entre no aplicativo "
                               "para reservar a quadra.")};
}

QString freedSlotQuestion() {
    return QStringLiteral("Deseja enviar e-mail para associado(s) que registrou interesse no seu "
                          "horario em caso de cancelamento ? ");
}

bool send(const MailParts& mail) {
    return sendMail(mail.to, mail.subject, mail.body);
}

bool offerFreedSlot(Screen& screen, const FreedSlot& slot, const std::function<void()>& after) {
    const SessionState& s = session();
    BookingService service(*DM);
    // The day comes from the session, as do the court and member names below, so the session must
    // still describe the freed slot.
    const auto holders = service.alertsOf(slot.codQua, slot.codHor, s.DataReserva);
    if (!holders) {
        screen.messages().MessageOk(QStringLiteral("Atenção !"),
                                    QStringLiteral("Não foi possivel localizar avisos."));
        // `after` does not run on this path, so a caller that continues through it has to act on
        // the false.
        return false;
    }
    if (holders->isEmpty()) {
        if (after) {
            after();
        }
        return true;
    }
    const MailParts mail =
        freedSlot(*holders, s.DescricaoQuadra, s.NomeUsuario, s.horaPadrao(slot.horario));
    // The mail and `after` are captured by value, so the answer does not depend on this call's
    // locals; a no runs `after` without sending.
    screen.messages().MessageYesNo(
        QStringLiteral("Informação !"), freedSlotQuestion(),
        [mail, after] {
            (void)send(mail);
            if (after) {
                after();
            }
        },
        after);
    // True means the alerts were read, not that a mail was sent.
    return true;
}

} // namespace BookingMails
