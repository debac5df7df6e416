/*
 * Turns a booking outcome into the title, text and follow-up that a booking screen shows. Both
 * public functions first ask shared for the failures that are worded alike, and choose their own
 * text only when it has none. An outcome that neither step names ends in a general failure message
 * that closes the screen. Nothing here keeps state or shows a dialogue itself.
 */
#include "BookingMessages.h"

namespace BookingMessages {
namespace {

using After = BookingMessage::After;

// Without a second argument the screen stays open, so an outcome that should end the screen has to
// pass CloseScreen explicitly.
BookingMessage warn(const char* text, After after = After::Stay) {
    return {Atencao, QString::fromUtf8(text), after};
}

// Texts both variants share.
std::optional<BookingMessage> shared(BookingOutcome outcome) {
    switch (outcome) {
    case BookingOutcome::LockFailed:
        return warn("Não foi possivel bloquear agenda. Tente mais tarde.");
    case BookingOutcome::DayBookingsUnreadable:
        return warn("Não foi possivel localizar agendamentos.");
    case BookingOutcome::ComplaintsUnreadable:
        return warn("Não foi possivel localizar denuncias.");
    case BookingOutcome::WeeklyCountsUnreadable:
        return warn("Não foi possivel localizar reservas.");
    // No value sends the caller on to its own switch. An outcome given a text above therefore
    // never reaches a case for it in tennis or group.
    default:
        return std::nullopt;
    }
}

} // namespace

// LockFailed, for example, returns from shared whatever the mode is, while MemberWeeklyLimit
// passes through it and is worded by the mode.
BookingMessage tennis(BookingOutcome outcome, TennisMode mode) {
    if (auto message = shared(outcome)) {
        return *message;
    }
    // The mode matters to the two weekly limits alone: a change of opponent is refused outright,
    // while otherwise the text says that booking is possible after midnight.
    const bool change = mode == TennisMode::ChangeOpponent;
    switch (outcome) {
    case BookingOutcome::MemberBookedThatDay:
        return warn("Agendamento registrado no dia para associado, reserva de quadra não "
                    "permitida.");
    case BookingOutcome::OpponentBookedThatDay:
        return warn("Agendamento registrado no dia para adversario, reserva de quadra não "
                    "permitida.");
    case BookingOutcome::ChallengeThatDay:
        return {Informacao,
                QString::fromUtf8("Existe desafio registrado, reserva de quadra permitida "
                                  "somente após 00:00 (Meia noite)."),
                After::Stay};
    case BookingOutcome::ChallengesUnreadable:
        return warn("Não foi possivel localizar desafios.");
    case BookingOutcome::TooManyComplaints:
        return warn("Existem duas ou mais denuncias para Adversario, reserva de quadra permitida "
                    "somente após entrar em contato com o clube para liberação.");
    case BookingOutcome::MemberWeeklyLimit:
        return change ? warn("Foi atingido o numero máximo de 2 jogos por semana, reserva de "
                             "quadra não permitida.")
                      : warn("Foi atingido o numero máximo de 2 jogos por semana, reserva de "
                             "quadra permitida somente após 00:00 (Meia noite).");
    case BookingOutcome::OpponentWeeklyLimit:
        return change ? warn("Adversário atingiu o numero máximo de 2 jogos por semana, "
                             "reserva de quadra não permitida.")
                      : warn("Adversário atingiu o numero máximo de 2 jogos por semana, "
                             "reserva de quadra permitida somente após 00:00 (Meia noite).");
    case BookingOutcome::SlotTaken:
        // Booked from another device since the schedule was listed.
        return warn("Horário não esta mais disponivel para marcação.", After::CloseScreen);
    // Both outcomes mean the opponent was not changed, so they share one text, and the screen
    // stays open.
    case BookingOutcome::BookingGone:
    case BookingOutcome::UpdateFailed:
        return warn("Não foi possivel atualizar adversario.");
    // The default also takes outcomes without a tennis wording, such as Full. A success passed in
    // would be reported as a failure too, so callers must handle successes first.
    case BookingOutcome::InsertFailed:
    default:
        return {Informacao, QString::fromUtf8("Horário não pode ser registrado !"),
                After::CloseScreen};
    }
}

BookingMessage group(BookingOutcome outcome) {
    if (auto message = shared(outcome)) {
        return *message;
    }
    // SlotTaken and BookingGone have no case here and get the general text of the default, which
    // closes the screen.
    switch (outcome) {
    case BookingOutcome::MemberBookedThatDay:
        return warn("Agendamento registrado no dia, reserva de quadra não permitida.");
    case BookingOutcome::TooManyComplaints:
        return warn("Associado possui duas ou mais denuncias, reserva de quadra permitida "
                    "somente após entrar em contato com o clube para liberação.");
    case BookingOutcome::MemberWeeklyLimit:
        return warn("Foi atingido o numero máximo de 2 jogos por semana do associado, reserva "
                    "de quadra permitida após 00:00 (Meia Noite).");
    case BookingOutcome::PlayersUnreadable:
        return warn("Não foi possivel localizar agendamento, tente mais tarde.",
                    After::CloseScreen);
    // A full slot keeps the screen open, unlike the failures to read or write the booking around
    // it.
    case BookingOutcome::Full:
        return warn("O numero máximo de 4 jogadores foi atingido.");
    case BookingOutcome::UpdateFailed:
        return warn("Não foi possivel atualizar. Tente novamente.", After::CloseScreen);
    case BookingOutcome::InsertFailed:
    default:
        return warn("Não foi possivel marcar horario. Tente novamente.", After::CloseScreen);
    }
}

} // namespace BookingMessages
