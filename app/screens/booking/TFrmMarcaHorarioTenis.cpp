/*
 * Turns a tap on a listed member into a tennis booking or a change of opponent. The member is read
 * from the shared QueryUsuarios row, combined with session and slot data into one request, and
 * BookingService decides and writes. The outcome then picks the dialogue: a success closes the
 * screen, any other outcome only shows its message.
 */
#include "TFrmMarcaHorarioTenis.h"

#include "BookingMails.h"
#include "BookingMessages.h"
#include "data/TDM.h"
#include "screens/common/BoundList.h"
#include "screens/common/SearchEdit.h"
#include "session/SessionState.h"

#include <QLabel>

TFrmMarcaHorarioTenis::TFrmMarcaHorarioTenis(Screen* opener)
    : MarcaHorario(opener, BookingVariant::Tennis) {
    LblAdversario = header_;
    LblAdversario->setObjectName(QStringLiteral("LblAdversario"));
    LblAdversario->setText(QStringLiteral("ADVERSARIO"));
}

void TFrmMarcaHorarioTenis::DialogoShow() {
    clearSearch();
}

void TFrmMarcaHorarioTenis::MarcarHorario() {
    using namespace BookingMessages;
    // The tapped member, read before anything else touches the queries.
    const Query& members = DM->QueryUsuarios;
    const int opponent = members.integer(QStringLiteral("BN_CODASS"));
    // Kept as a local copy because the mail is sent from a later callback, when the shared query
    // may stand on another row.
    const QString opponentMail = members.text(QStringLiteral("BC_EMAIL"));

    showWaitNow();
    if (!synchronise()) {
        return;
    }
    SessionState& s = session();
    TennisBookingRequest request;
    request.slot = slot();
    request.dataReserva = s.DataReserva;
    request.modalidade = s.sport();
    request.member = s.CodUsuario.toInt();
    request.opponent = opponent;
    request.dataServidor = s.DataServidor;
    request.mode = s.AlteraAdversario ? TennisMode::ChangeOpponent : TennisMode::NewBooking;

    BookingService service(*DM);
    const BookingOutcome outcome = service.bookTennis(request);
    messages().HideWait();
    if (outcome == BookingOutcome::OpponentChanged) {
        messages().MessageOk(Informacao, QStringLiteral("Adversário alterado com sucesso."),
                             [this] { close(); });
        return;
    }
    if (outcome == BookingOutcome::Booked) {
        // Shared ending of both answers below: Yes sends the mail and then runs it, No runs it
        // directly, so the screen closes either way.
        const auto done = [this] {
            messages().MessageOk(Informacao, QStringLiteral("Horário registrado com sucesso !"),
                                 [this] { close(); });
        };
        const int horario = slot().horario;
        messages().MessageYesNo(
            Informacao, QStringLiteral("Deseja enviar e-mail para o adversário ? "),
            [done, opponentMail, horario] {
                // The result of the send is dropped on purpose: the booking is already committed,
                // and a failed mail must not change the success message.
                const SessionState& st = session();
                (void)BookingMails::send(BookingMails::booked(
                    opponentMail, st.DescricaoQuadra, st.NomeUsuario, st.horaPadrao(horario)));
                done();
            },
            done);
        return;
    }
    showMessage(BookingMessages::tennis(outcome, request.mode));
}
