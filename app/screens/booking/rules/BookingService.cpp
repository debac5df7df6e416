#include "BookingService.h"

#include "BookingTransaction.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "session/ServerClock.h"

using BookingRules::GroupPlayer;
using BookingRules::GroupPlayers;

namespace {

QString slotParam(int n, const char* prefix) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

} // namespace

BookingService::BookingService(TDM& dm) : dm_(dm) {}

bool BookingService::lock() {
    Query& q = dm_.QueryBloqueio;
    q.close();
    return q.open();
}

BookingService::SlotRead BookingService::readSlotBooking(const BookingSlot& slot, const QDate& day,
                                                         StoredBooking& out) {
    Query& q = dm_.QueryAlteraAdversarios;
    q.close();
    q.setStatement(QueryCatalogue::reservaDoHorarioCodigos());
    q.setInteger(QStringLiteral("QUADRA"), slot.codQua);
    q.setDate(QStringLiteral("DATA"), day);
    q.setInteger(QStringLiteral("CODHOR"), slot.codHor);
    if (!q.open()) {
        return SlotRead::Failed;
    }
    out = {};
    if (!q.hasRows()) {
        return SlotRead::Ok;
    }
    q.first();
    out.challenge = q.int64(QStringLiteral("DESAFIOS")) > 0;
    if (q.isNull(QStringLiteral("BN_CODRES"))) {
        return SlotRead::Ok;
    }
    out.codRes = q.integer(QStringLiteral("BN_CODRES"));
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        const QString code = slotParam(n, "BN_CODASS");
        if (q.isNull(code)) {
            continue;
        }
        out.players.append(
            GroupPlayer{q.integer(code), {}, {}, q.text(slotParam(n, "HORA")).trimmed()});
    }
    return SlotRead::Ok;
}

std::optional<GroupPlayers> BookingService::playersOf(int codRes) {
    Query& q = dm_.QueryAlteraAdversarios;
    q.close();
    q.setStatement(QueryCatalogue::alteraAdversarios());
    q.setInteger(QStringLiteral("CODRES"), codRes);
    if (!q.open()) {
        return std::nullopt;
    }
    GroupPlayers players;
    if (!q.hasRows()) {
        return players;
    }
    q.first();
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        const QString code = slotParam(n, "BN_CODASS");
        if (q.isNull(code)) {
            continue;
        }
        players.append(GroupPlayer{q.integer(code), q.text(slotParam(n, "ASSOCIADO")),
                                   q.blob(slotParam(n, "FOTO")),
                                   q.text(slotParam(n, "HORA")).trimmed()});
    }
    return players;
}

bool BookingService::writePlayers(int codRes, const GroupPlayers& players) {
    Query& q = dm_.QueryAlteraAdv;
    q.close();
    q.setStatement(QueryCatalogue::alteraAdv());
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        const QString code = slotParam(n, "ASSOCIADO");
        const QString time = slotParam(n, "HORA");
        if (n <= players.size()) {
            q.setInteger(code, players[n - 1].code);
            q.setText(time, players[n - 1].timeStamp);
        } else {
            q.setNull(code);
            q.setNull(time);
        }
    }
    q.setInteger(QStringLiteral("CODRES"), codRes);
    return q.execute();
}

BookingService::Refusal BookingService::dayRefusal(int member, const QDate& day, Sport modalidade,
                                                   BookingOutcome whenBooked) {
    Query& q = dm_.QueryMarcado;
    q.close();
    q.setInteger(QStringLiteral("ASSOCIADO"), member);
    q.setDate(QStringLiteral("DATA"), day);
    q.setInteger(QStringLiteral("MODALIDADE"), sportCode(modalidade));
    if (!q.open()) {
        return BookingOutcome::DayBookingsUnreadable;
    }
    return q.hasRows() ? Refusal(whenBooked) : std::nullopt;
}

BookingService::Refusal BookingService::challengeRefusal(const QDate& day, int member1,
                                                         int member2) {
    Query& q = dm_.QueryExisteDesafio;
    q.close();
    q.setDate(QStringLiteral("DATA"), day);
    q.setInteger(QStringLiteral("ASSOCIADO1"), member1);
    q.setInteger(QStringLiteral("ASSOCIADO2"), member2);
    if (!q.open()) {
        return BookingOutcome::ChallengesUnreadable;
    }
    return q.hasRows() ? Refusal(BookingOutcome::ChallengeThatDay) : std::nullopt;
}

std::optional<qint64> BookingService::complaints(int member) {
    Query& q = dm_.QueryExisteDenuncia;
    q.close();
    q.setInteger(QStringLiteral("ASSOCIADO"), member);
    if (!q.open()) {
        return std::nullopt;
    }
    return q.hasRows() ? q.int64(QStringLiteral("TOTAL")) : 0;
}

BookingService::Refusal BookingService::complaintRefusal(int member) {
    const auto total = complaints(member);
    if (!total) {
        return BookingOutcome::ComplaintsUnreadable;
    }
    return BookingRules::complaintsBlockBooking(*total)
               ? Refusal(BookingOutcome::TooManyComplaints)
               : std::nullopt;
}

std::optional<qint64> BookingService::weeklyCount(Sport modalidade, int member,
                                                  const QDate& windowStart,
                                                  const QDate& dataReserva) {
    const auto count = [&](Query& q) -> std::optional<qint64> {
        q.close();
        q.setInteger(QStringLiteral("MODALIDADE"), sportCode(modalidade));
        q.setInteger(QStringLiteral("ASSOCIADO"), member);
        q.setDate(QStringLiteral("DATAAUX"), windowStart);
        q.setDate(QStringLiteral("DATAATUAL"), dataReserva);
        if (!q.open()) {
            return std::nullopt;
        }
        return q.hasRows() ? q.int64(QStringLiteral("TOTAL")) : 0;
    };
    const auto c1 = count(dm_.QueryReservas1);
    if (!c1) {
        return std::nullopt;
    }
    if (BookingRules::weeklyLimitReached(*c1)) {
        return c1;
    }
    const auto c2 = count(dm_.QueryReservas2);
    if (!c2) {
        return std::nullopt;
    }
    return *c1 + *c2;
}

BookingService::Refusal BookingService::weeklyRefusal(Sport modalidade, int member,
                                                      const QDate& day,
                                                      BookingOutcome whenReached) {
    const auto windowStart = BookingRules::weekWindowStart(day);
    if (!windowStart) {
        return std::nullopt;
    }
    const auto games = weeklyCount(modalidade, member, *windowStart, day);
    if (!games) {
        return BookingOutcome::WeeklyCountsUnreadable;
    }
    return BookingRules::weeklyLimitReached(*games) ? Refusal(whenReached) : std::nullopt;
}

BookingService::Refusal BookingService::tennisRefusal(const TennisBookingRequest& r,
                                                      bool evening) {
    const bool change = r.mode == TennisMode::ChangeOpponent;
    const QDate& day = r.dataReserva;
    // One booking of the sport a day, for the owner (not when changing) and for the opponent.
    if (!change) {
        if (Refusal refusal =
                dayRefusal(r.member, day, r.modalidade, BookingOutcome::MemberBookedThatDay)) {
            return refusal;
        }
    }
    if (Refusal refusal =
            dayRefusal(r.opponent, day, r.modalidade, BookingOutcome::OpponentBookedThatDay)) {
        return refusal;
    }
    // The challenge and the weekly limit hold in the evening and for a change of opponent.
    const bool eveningRules = evening || change;
    if (eveningRules) {
        if (Refusal refusal = challengeRefusal(day, change ? r.opponent : r.member, r.opponent)) {
            return refusal;
        }
    }
    if (Refusal refusal = complaintRefusal(r.opponent)) {
        return refusal;
    }
    if (!eveningRules) {
        return std::nullopt;
    }
    if (Refusal refusal =
            weeklyRefusal(r.modalidade, r.member, day, BookingOutcome::MemberWeeklyLimit)) {
        return refusal;
    }
    return weeklyRefusal(r.modalidade, r.opponent, day, BookingOutcome::OpponentWeeklyLimit);
}

BookingService::Refusal BookingService::groupRefusal(const GroupAddRequest& r, bool evening) {
    const int member = r.player.code;
    if (Refusal refusal =
            dayRefusal(member, r.dataReserva, r.modalidade, BookingOutcome::MemberBookedThatDay)) {
        return refusal;
    }
    if (Refusal refusal = complaintRefusal(member)) {
        return refusal;
    }
    if (!evening) {
        return std::nullopt;
    }
    return weeklyRefusal(r.modalidade, member, r.dataReserva, BookingOutcome::MemberWeeklyLimit);
}

bool BookingService::insertTennis(const TennisBookingRequest& r, const QString& timeText) {
    Query& q = dm_.QueryMarcarHorario;
    q.close();
    q.setStatement(QueryCatalogue::marcarHorario());
    q.setInteger(QStringLiteral("QUADRA"), r.slot.codQua);
    q.setDate(QStringLiteral("DATA"), r.dataReserva);
    q.setInteger(QStringLiteral("CODHOR"), r.slot.codHor);
    q.setInteger(QStringLiteral("CODASS1"), r.member);
    q.setInteger(QStringLiteral("CODASS2"), r.opponent);
    q.setText(QStringLiteral("HORARIO"), timeText);
    return q.execute();
}

bool BookingService::writeOpponent(int codRes, int opponent) {
    Query& q = dm_.QueryAlteraAdv;
    q.close();
    q.setStatement(QueryCatalogue::alteraAdvTenis());
    q.setInteger(QStringLiteral("ASSOCIADO2"), opponent);
    q.setInteger(QStringLiteral("CODRES"), codRes);
    return q.execute();
}

bool BookingService::insertGroup(const GroupAddRequest& r, const GroupPlayer& first) {
    Query& q = dm_.QueryMarcarHorario;
    q.close();
    q.setStatement(QueryCatalogue::marcarHorarioGrupo());
    q.setInteger(QStringLiteral("QUADRA"), r.slot.codQua);
    q.setDate(QStringLiteral("DATA"), r.dataReserva);
    q.setInteger(QStringLiteral("CODHOR"), r.slot.codHor);
    q.setInteger(QStringLiteral("CODASS1"), first.code);
    q.setText(QStringLiteral("HORARIO"), first.timeStamp);
    return q.execute();
}

BookingOutcome BookingService::bookTennis(const TennisBookingRequest& r) {
    const auto time = serverTimeOfDay(r.dataServidor);
    const auto hour = serverHour(r.dataServidor);
    if (!time || !hour) {
        return BookingOutcome::LockFailed;
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        return BookingOutcome::LockFailed;
    }
    if (const Refusal refusal = tennisRefusal(r, isEveningWindow(*hour))) {
        return *refusal;
    }
    // The schedule was listed some time ago: look at the slot as it is now.
    StoredBooking stored;
    if (readSlotBooking(r.slot, r.dataReserva, stored) == SlotRead::Failed) {
        return BookingOutcome::DayBookingsUnreadable;
    }
    if (r.mode == TennisMode::ChangeOpponent) {
        if (!stored.codRes || stored.codRes != r.slot.codRes) {
            return BookingOutcome::BookingGone;
        }
        if (!writeOpponent(*stored.codRes, r.opponent) || !transaction.commit()) {
            return BookingOutcome::UpdateFailed;
        }
        return BookingOutcome::OpponentChanged;
    }
    // Taken since the listing: by a court booking, or by a challenge booked on the slot.
    if (stored.codRes || stored.challenge) {
        return BookingOutcome::SlotTaken;
    }
    if (!insertTennis(r, time->toString(QStringLiteral("HH:mm:ss"))) || !transaction.commit()) {
        return BookingOutcome::InsertFailed;
    }
    return BookingOutcome::Booked;
}

GroupResult BookingService::addGroupPlayer(const GroupAddRequest& r) {
    GroupResult result;
    const auto stop = [&result](BookingOutcome outcome) {
        result.outcome = outcome;
        return result;
    };
    const auto time = serverTimeOfDay(r.dataServidor);
    const auto hour = serverHour(r.dataServidor);
    if (!time || !hour) {
        return stop(BookingOutcome::LockFailed);
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        return stop(BookingOutcome::LockFailed);
    }
    if (const Refusal refusal = groupRefusal(r, isEveningWindow(*hour))) {
        return stop(*refusal);
    }
    // The players as stored now, under the lock: a player added from another device since the
    // screen was opened is kept, and a row created meanwhile is updated, never doubled.
    StoredBooking stored;
    if (readSlotBooking(r.slot, r.dataReserva, stored) == SlotRead::Failed) {
        return stop(BookingOutcome::PlayersUnreadable);
    }
    result.players = stored.players;
    result.codRes = stored.codRes;
    GroupPlayer added = r.player;
    added.timeStamp = time->toString(QStringLiteral("HH:mm:ss"));
    GroupPlayers players = stored.players;
    if (BookingRules::appendPlayer(players, added) == BookingRules::AppendResult::Full) {
        return stop(BookingOutcome::Full);
    }
    if (!stored.codRes) {
        if (!insertGroup(r, players.first()) || !transaction.commit()) {
            return stop(BookingOutcome::InsertFailed);
        }
    } else if (!writePlayers(*stored.codRes, players) || !transaction.commit()) {
        return stop(BookingOutcome::UpdateFailed);
    }
    result.players = players;
    return stop(BookingOutcome::PlayerAdded);
}

BookingOutcome BookingService::cancelTennis(int codRes) {
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        return BookingOutcome::LockFailed;
    }
    Query& q = dm_.QueryExcluirHorario;
    q.close();
    q.setInteger(QStringLiteral("RESERVA"), codRes);
    if (!q.execute() || !transaction.commit()) {
        return BookingOutcome::DeleteFailed;
    }
    return BookingOutcome::Cancelled;
}

GroupResult BookingService::leaveGroup(const BookingSlot& slot, const QDate& dataReserva,
                                       int member) {
    GroupResult result;
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        result.outcome = BookingOutcome::LockFailed;
        return result;
    }
    // Write back the players as stored now minus the member, so that a player added from
    // another device since the screen loaded its list is not lost.
    StoredBooking stored;
    if (readSlotBooking(slot, dataReserva, stored) == SlotRead::Failed) {
        result.outcome = BookingOutcome::UpdateFailed;
        return result;
    }
    result.players = stored.players;
    result.codRes = stored.codRes;
    if (!stored.codRes) {
        result.outcome = BookingOutcome::BookingGone;
        return result;
    }
    GroupPlayers players = stored.players;
    if (!BookingRules::leavePlayer(players, member)) {
        result.outcome = BookingOutcome::AlreadyLeft;
        return result;
    }
    if (!writePlayers(*stored.codRes, players) || !transaction.commit()) {
        result.outcome = BookingOutcome::UpdateFailed;
        return result;
    }
    result.players = players;
    result.outcome = BookingOutcome::Left;
    return result;
}

bool BookingService::searchMembers(const QString& text) {
    Query& q = dm_.QueryUsuarios;
    q.close();
    if (const auto number = BookingRules::searchNumber(text)) {
        q.setStatement(QueryCatalogue::usuariosPorNumero());
        q.setInteger(QStringLiteral("MATRICULA"), *number);
    } else {
        q.setStatement(QueryCatalogue::usuariosPorNome());
        q.setText(QStringLiteral("NOME"), QLatin1Char('%') + text + QLatin1Char('%'));
        q.setText(QStringLiteral("NOMEAUX"), text);
    }
    if (!q.open()) {
        return false;
    }
    q.first();
    return true;
}

AlertLookup BookingService::ownAlert(int member, const QDate& day, int codQua, int codHor) {
    Query& q = dm_.QueryAvisosUsuario;
    q.close();
    q.setInteger(QStringLiteral("ASSOCIADO1"), member);
    q.setDate(QStringLiteral("DATA"), day);
    q.setInteger(QStringLiteral("QUADRA"), codQua);
    q.setInteger(QStringLiteral("HORARIO"), codHor);
    AlertLookup lookup;
    if (!q.open()) {
        return lookup;
    }
    lookup.ok = true;
    if (q.hasRows()) {
        lookup.codAvi = q.int64(QStringLiteral("BN_CODAVI"));
    }
    return lookup;
}

bool BookingService::addAlert(int member, const QDate& day, int codQua, int codHor) {
    Query& q = dm_.QueryInserirAviso;
    q.close();
    q.setStatement(QueryCatalogue::inserirAvisoSimples());
    q.setInteger(QStringLiteral("QUADRA"), codQua);
    q.setDate(QStringLiteral("DATA"), day);
    q.setInteger(QStringLiteral("HORARIO"), codHor);
    q.setInteger(QStringLiteral("ASSOCIADO1"), member);
    return q.execute();
}

bool BookingService::removeAlert(qint64 codAvi) {
    Query& q = dm_.QueryExcluirAviso;
    q.close();
    q.setInteger(QStringLiteral("CODAVI"), codAvi);
    return q.execute();
}

std::optional<QVector<AlertHolder>> BookingService::alertsOf(int codQua, int codHor,
                                                             const QDate& day) {
    Query& q = dm_.QueryAvisos;
    q.close();
    q.setInteger(QStringLiteral("QUADRA"), codQua);
    q.setInteger(QStringLiteral("HORARIO"), codHor);
    q.setDate(QStringLiteral("DATA"), day);
    if (!q.open()) {
        return std::nullopt;
    }
    QVector<AlertHolder> holders;
    for (q.first(); !q.eof(); q.next()) {
        holders.append(AlertHolder{
            q.int64(QStringLiteral("BN_CODAVI")), q.integer(QStringLiteral("BN_CODASS1")),
            q.text(QStringLiteral("ASSOCIADO1")), q.text(QStringLiteral("EMAIL1"))});
    }
    return holders;
}

QString BookingService::readServerClock() {
    Query& q = dm_.QueryHoraAtual;
    q.close();
    if (!q.open() || !q.hasRows()) {
        return {};
    }
    return q.text(QStringLiteral("DATASERVER"));
}
