#include "BookingMails.h"

#include "BookingService.h"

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

} // namespace BookingMails
