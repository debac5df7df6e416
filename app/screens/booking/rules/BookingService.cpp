/*
 * Checks the club's rules against the database and then books, changes, cancels or leaves a court
 * slot; it also runs the member search, slot alerts and server clock queries. The tennis booking,
 * the group add and the group leave share one path: readFacts fills a Facts, a static refusal
 * function judges it, a transaction starts, both steps run again under the schedule lock, and a
 * write and commit follow. Cancelling takes the lock and deletes without reading facts. The Query
 * objects belong to the shared TDM and keep no meaning between calls, so a method binds its own
 * parameters, and sets the statement where a Query serves several.
 */
#include "BookingService.h"

#include "BookingTransaction.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "session/ServerClock.h"

using BookingRules::GroupPlayer;
using BookingRules::GroupPlayers;

namespace {

// Builds a numbered column or parameter name: slotParam(2, "HORA") gives "HORA2". Positions count
// from 1 to MaxGroupPlayers, while the players list counts from 0.
QString slotParam(int n, const char* prefix) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The week window's start where the weekly limit applies (the rule is off on a Monday).
std::optional<QDate> weeklyWindow(bool rulesApply, const QDate& day) {
    // An empty window has two causes the callers need not tell apart: the rules are off at this
    // hour, or the booking day is a Monday. A Thursday with the rules on gives the Monday three
    // days earlier.
    return rulesApply ? BookingRules::weekWindowStart(day) : std::nullopt;
}

// SEMANAL tells the statement whether there is a window at all; DATAAUX is bound in both cases,
// with an invalid QDate when there is none.
void bindWeek(Query& q, const std::optional<QDate>& window) {
    q.setValue(QStringLiteral("SEMANAL"), window.has_value());
    q.setDate(QStringLiteral("DATAAUX"), window.value_or(QDate()));
}

} // namespace

// Only a reference to the data module is kept, so `dm` has to outlive the service.
BookingService::BookingService(TDM& dm, RecheckUnderLock recheck) : dm_(dm), recheck_(recheck) {}

// A failed lock keeps its own outcome in every operation, while a failed read takes the one the
// caller chose: DayBookingsUnreadable when booking, UpdateFailed when leaving a group.
BookingService::Refusal BookingService::refusalOf(Check check, BookingOutcome unreadable) {
    switch (check) {
    case Check::LockFailed:
        return BookingOutcome::LockFailed;
    case Check::Failed:
        return unreadable;
    case Check::Ok:
        break;
    }
    return std::nullopt;
}

// Expects a transaction to be started already, because a row lock lasts only as long as the
// transaction that took it. Used by cancelTennis, and by readFacts when the re-check is switched
// off.
bool BookingService::lock() {
    Query& q = dm_.QueryBloqueio;
    q.close();
    // Without row 1 of tb_parametros nothing is locked: never write without the lock.
    return q.open() && q.hasRows();
}

// Works in one of three ways: a plain read before the lock, the short lock statement that compares
// versions, or the full statement run as the lock. An Ok from the short way leaves `out`
// untouched, so the caller has to pass in the same Facts that the first reading filled.
BookingService::Check BookingService::readFacts(const QString& statement, const QString& numbers,
                                                const std::function<void(Query&)>& bind,
                                                Reading reading, Facts& out) {
    const bool asTheLock = reading == Reading::AsTheLock;
    if (asTheLock && recheck_ == RecheckUnderLock::No) {
        // The lock alone; what was read before it stands.
        return lock() ? Check::Ok : Check::LockFailed;
    }
    Query& q = dm_.QueryConfereReserva;
    bool locked = false;
    // The short way needs something to compare. leaveGroup passes no numbers, and a first read
    // whose VERSAO was missing or NULL leaves `version` empty; both go on to the full statement
    // below, which then takes the lock itself.
    if (asTheLock && !numbers.isEmpty() && out.version) {
        // The lock with the numbers of what decides the write: the same as before the lock, and
        // nothing of what was read then has been written since.
        q.close();
        q.setStatement(QueryCatalogue::sobBloqueio(numbers));
        bind(q);
        // Anything but Ok returns before `out` is changed, and the caller ends the operation on
        // it.
        if (const Check read = BookingTransaction::openCheck(q); read != Check::Ok) {
            return read;
        }
        // With 57 read before the lock, 57 here confirms the earlier facts and 58 sends the code
        // on to read them again. A NULL counts as different, so doubt costs one more read and
        // never a write on old facts.
        if (!q.isNull(QStringLiteral("VERSAO")) &&
            q.int64(QStringLiteral("VERSAO")) == *out.version) {
            return Check::Ok;
        }
        // Written meanwhile: all of it is read again, as it is now that the lock is held (the
        // transaction's first plain read, so no older snapshot).
        locked = true;
    }
    q.close();
    // The lock is wrapped around the statement only if this transaction does not hold it yet;
    // after a version mismatch it does, so the plain statement is enough.
    q.setStatement(asTheLock && !locked ? QueryCatalogue::sobBloqueio(statement) : statement);
    bind(q);
    if (const Check read = BookingTransaction::openCheck(q); read != Check::Ok) {
        return read;
    }
    // A column that the statement does not return counts as 0, which is below every refusal
    // threshold. That lets one mapping serve the tennis, group and slot-only statements.
    const auto count = [&q](const char* column) {
        const QString name = QString::fromLatin1(column);
        return q.hasColumn(name) ? q.int64(name) : 0;
    };
    // Clears the earlier reading before refilling. The players are appended below, so without
    // this, two players read before the lock and again under it would become four and the slot
    // would look full.
    out = {};
    out.memberDay = count("MARCADO1");
    out.opponentDay = count("MARCADO2");
    out.challenges = count("DESAFIOS");
    out.complaints = count("DENUNCIAS");
    // The week's games arrive as two counts and the limit holds for their sum: 1 + 1 already
    // reaches MaxWeeklyGames.
    out.memberWeek = count("SEMANA1A") + count("SEMANA1B");
    out.opponentWeek = count("SEMANA2A") + count("SEMANA2B");
    out.slotChallenges = count("DESAFIOSHORARIO");
    if (q.hasColumn(QStringLiteral("VERSAO")) && !q.isNull(QStringLiteral("VERSAO"))) {
        out.version = q.int64(QStringLiteral("VERSAO"));
    }
    // A NULL booking code means the slot has no booking row; codRes and the players then both stay
    // empty. The reverse also holds: players are present only together with a codRes.
    if (!q.isNull(QStringLiteral("BN_CODRES"))) {
        out.slot.codRes = q.integer(QStringLiteral("BN_CODRES"));
        for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
            const QString code = slotParam(n, "BN_CODASS");
            // Empty positions are skipped, so the list has no gaps: positions 1 and 3 filled give
            // a list of two, which a later writePlayers stores as positions 1 and 2.
            if (!q.isNull(code)) {
                // Name and photo stay empty here, since deciding and writing need just the code
                // and the time. playersOf is the read that fills them.
                out.slot.players.append(
                    GroupPlayer{q.integer(code), {}, {}, q.text(slotParam(n, "HORA")).trimmed()});
            }
        }
    }
    return Check::Ok;
}

// Unlike readFacts, this loads names and photos too, and takes no lock. An error gives nullopt,
// while a booking that has no row gives an empty list, so callers must test the optional before
// the list.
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

// Rewrites all four positions in one update instead of touching the changed one. From A, B, C with
// B gone, the list A, C puts C with its own time in position 2 and NULL in positions 3 and 4;
// without the NULLs, C would remain in position 3 as well. When the last player leaves, all four
// become NULL and the row is not deleted here.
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

// No row means no complaints and gives 0; nullopt is kept for a query that failed, so an error is
// not mistaken for a clean record.
std::optional<qint64> BookingService::complaints(int member) {
    Query& q = dm_.QueryExisteDenuncia;
    q.close();
    q.setInteger(QStringLiteral("ASSOCIADO"), member);
    if (!q.open()) {
        return std::nullopt;
    }
    return q.hasRows() ? q.int64(QStringLiteral("TOTAL")) : 0;
}

// The first rule that fails decides the answer, so the order of the tests is visible to the user:
// an opponent who has a booking that day and three complaints gives OpponentBookedThatDay. It
// depends on its arguments alone, which lets bookTennis apply it before and under the lock.
BookingService::Refusal BookingService::tennisRefusal(const TennisBookingRequest& r,
                                                      const Facts& facts) {
    const bool change = r.mode == TennisMode::ChangeOpponent;
    // One booking of the sport a day, for the owner (not when changing) and for the opponent.
    if (!change && facts.memberDay > 0) {
        return BookingOutcome::MemberBookedThatDay;
    }
    if (facts.opponentDay > 0) {
        return BookingOutcome::OpponentBookedThatDay;
    }
    // The challenge and the weekly limit hold in the evening and for a change of opponent;
    // their counts are zero where they do not.
    if (facts.challenges > 0) {
        return BookingOutcome::ChallengeThatDay;
    }
    if (BookingRules::complaintsBlockBooking(facts.complaints)) {
        return BookingOutcome::TooManyComplaints;
    }
    // One game in the week passes and two refuse. The member is tested before the opponent, so if
    // both are at the limit the member's outcome is returned.
    if (BookingRules::weeklyLimitReached(facts.memberWeek)) {
        return BookingOutcome::MemberWeeklyLimit;
    }
    if (BookingRules::weeklyLimitReached(facts.opponentWeek)) {
        return BookingOutcome::OpponentWeeklyLimit;
    }
    // The slot as it is now: the booking to change must still be the one listed; a new one
    // needs a slot that no court booking and no challenge took since the listing.
    if (change) {
        // The emptiness test is needed beside the comparison, because two empty optionals compare
        // equal. If booking 40 was listed and the slot now holds 41, the change is refused rather
        // than applied to someone else's booking.
        if (!facts.slot.codRes || facts.slot.codRes != r.slot.codRes) {
            return BookingOutcome::BookingGone;
        }
    } else if (facts.slot.codRes || facts.slotChallenges > 0) {
        return BookingOutcome::SlotTaken;
    }
    return std::nullopt;
}

// There is no SlotTaken here, as an existing row is the normal case: the new player joins it. The
// player count is tested last, so a member barred by a personal rule hears of that first.
BookingService::Refusal BookingService::groupRefusal(const Facts& facts) {
    if (facts.memberDay > 0) {
        return BookingOutcome::MemberBookedThatDay;
    }
    if (BookingRules::complaintsBlockBooking(facts.complaints)) {
        return BookingOutcome::TooManyComplaints;
    }
    if (BookingRules::weeklyLimitReached(facts.memberWeek)) {
        return BookingOutcome::MemberWeeklyLimit;
    }
    if (facts.slot.players.size() >= BookingRules::MaxGroupPlayers) {
        return BookingOutcome::Full;
    }
    return std::nullopt;
}

// BookingGone means that the slot has no row at all, AlreadyLeft that the row exists without this
// member; the latter counts among the successes although nothing is written.
BookingService::Refusal BookingService::leaveRefusal(const Facts& facts, int member) {
    if (!facts.slot.codRes) {
        return BookingOutcome::BookingGone;
    }
    if (!BookingRules::containsPlayer(facts.slot.players, member)) {
        return BookingOutcome::AlreadyLeft;
    }
    return std::nullopt;
}

// `timeText` is the server time at which the booking is made; the hour to be played is given by
// CODHOR.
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

// Uses the same Query object as writePlayers with a different statement, which is why both set
// their statement on each call.
bool BookingService::writeOpponent(int codRes, int opponent) {
    Query& q = dm_.QueryAlteraAdv;
    q.close();
    q.setStatement(QueryCatalogue::alteraAdvTenis());
    q.setInteger(QStringLiteral("ASSOCIADO2"), opponent);
    q.setInteger(QStringLiteral("CODRES"), codRes);
    return q.execute();
}

// Stores a single player, which is enough: it runs only when the slot has no row, and the list
// then holds just the player being added.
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

// Both readings use the same `bind`, so the two VERSAO sums cover the same members, day and slot
// and can be compared. Returns after the transaction has started contain no explicit rollback;
// they leave it to `transaction` going out of scope uncommitted.
BookingOutcome BookingService::bookTennis(const TennisBookingRequest& r) {
    // Time and hour come from the server clock text in the request, not from the device. A text
    // that cannot be parsed ends the operation before any query runs.
    const auto time = serverTimeOfDay(r.dataServidor);
    const auto hour = serverHour(r.dataServidor);
    if (!time || !hour) {
        return BookingOutcome::LockFailed;
    }
    const bool change = r.mode == TennisMode::ChangeOpponent;
    // A new booking made at 20:59 skips the challenge and weekly rules and one made at 21:00 gets
    // them; a change of opponent gets them at any hour.
    const bool eveningRules = isEveningWindow(*hour) || change;
    const std::optional<QDate> window = weeklyWindow(eveningRules, r.dataReserva);
    const auto bind = [&](Query& q) {
        q.setInteger(QStringLiteral("MODALIDADE"), sportCode(r.modalidade));
        q.setDate(QStringLiteral("DATA"), r.dataReserva);
        q.setInteger(QStringLiteral("ASSOCIADO"), r.member);
        q.setInteger(QStringLiteral("ADVERSARIO"), r.opponent);
        q.setValue(QStringLiteral("NOITE"), eveningRules);
        // A change of opponent looks at the new opponent's challenges only.
        q.setInteger(QStringLiteral("DESAFIO1"), change ? r.opponent : r.member);
        q.setInteger(QStringLiteral("DESAFIO2"), r.opponent);
        bindWeek(q, window);
        q.setInteger(QStringLiteral("QUADRA"), r.slot.codQua);
        q.setInteger(QStringLiteral("CODHOR"), r.slot.codHor);
    };
    const QString check = QueryCatalogue::confereReservaTenis();
    const QString numbers = QueryCatalogue::confereVersaoTenis();
    Facts facts;
    if (const Refusal refusal =
            refusalOf(readFacts(check, numbers, bind, Reading::BeforeTheLock, facts),
                      BookingOutcome::DayBookingsUnreadable)) {
        return *refusal;
    }
    if (const Refusal refusal = tennisRefusal(r, facts)) {
        return *refusal;
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        return BookingOutcome::LockFailed;
    }
    if (const Refusal refusal =
            refusalOf(readFacts(check, numbers, bind, Reading::AsTheLock, facts),
                      BookingOutcome::DayBookingsUnreadable)) {
        return *refusal;
    }
    // With an equal version this repeats the first answer. After a fresh read it can refuse where
    // the first pass did not, for example with SlotTaken when another device booked the slot in
    // between.
    if (const Refusal refusal = tennisRefusal(r, facts)) {
        return *refusal;
    }
    if (change) {
        // tennisRefusal has just established that codRes is set and is the listed booking, so it
        // can be dereferenced. The commit is tried only after a successful write, and a failure of
        // either gives the same outcome.
        if (!writeOpponent(*facts.slot.codRes, r.opponent) || !transaction.commit()) {
            return BookingOutcome::UpdateFailed;
        }
        return BookingOutcome::OpponentChanged;
    }
    if (!insertTennis(r, time->toString(QStringLiteral("HH:mm:ss"))) || !transaction.commit()) {
        return BookingOutcome::InsertFailed;
    }
    return BookingOutcome::Booked;
}

GroupResult BookingService::addGroupPlayer(const GroupAddRequest& r) {
    GroupResult result;
    // Returns a copy of the shared `result`, so a refusal still carries the players and booking
    // code that the latest successful reading stored.
    const auto stop = [&result](BookingOutcome outcome) {
        result.outcome = outcome;
        return result;
    };
    const auto time = serverTimeOfDay(r.dataServidor);
    const auto hour = serverHour(r.dataServidor);
    if (!time || !hour) {
        return stop(BookingOutcome::LockFailed);
    }
    // Here the evening hour alone switches the weekly limit on; there is no change mode as in
    // tennis.
    const std::optional<QDate> window = weeklyWindow(isEveningWindow(*hour), r.dataReserva);
    const auto bind = [&](Query& q) {
        q.setInteger(QStringLiteral("MODALIDADE"), sportCode(r.modalidade));
        q.setDate(QStringLiteral("DATA"), r.dataReserva);
        q.setInteger(QStringLiteral("ASSOCIADO"), r.player.code);
        bindWeek(q, window);
        q.setInteger(QStringLiteral("QUADRA"), r.slot.codQua);
        q.setInteger(QStringLiteral("CODHOR"), r.slot.codHor);
    };
    // The players as they are (under the lock: as stored now): a player added from another
    // device since the screen was opened is kept, and a row created meanwhile is updated, never
    // doubled.
    const auto decide = [&](Reading reading, Facts& facts) -> Refusal {
        if (const Refusal refusal =
                refusalOf(readFacts(QueryCatalogue::confereReservaGrupo(),
                                    QueryCatalogue::confereVersaoGrupo(), bind, reading, facts),
                          BookingOutcome::DayBookingsUnreadable)) {
            return *refusal;
        }
        // Stored before the rules are asked, so that an outcome such as Full reaches the caller
        // together with the players who hold the places.
        result.players = facts.slot.players;
        result.codRes = facts.slot.codRes;
        return groupRefusal(facts);
    };
    Facts facts;
    if (const Refusal refusal = decide(Reading::BeforeTheLock, facts)) {
        return stop(*refusal);
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        return stop(BookingOutcome::LockFailed);
    }
    if (const Refusal refusal = decide(Reading::AsTheLock, facts)) {
        return stop(*refusal);
    }
    // The time stamp in the request is replaced by the server's time, so stamps from different
    // devices share one clock.
    GroupPlayer added = r.player;
    added.timeStamp = time->toString(QStringLiteral("HH:mm:ss"));
    // The new player goes into a copy; if the write or the commit fails, `result` still shows the
    // list as it was read.
    GroupPlayers players = facts.slot.players;
    if (BookingRules::appendPlayer(players, added) == BookingRules::AppendResult::Full) {
        return stop(BookingOutcome::Full);
    }
    // The row found under the lock chooses between insert and update, not the codRes listed in the
    // request, which may be out of date by now.
    if (!facts.slot.codRes) {
        if (!insertGroup(r, players.first()) || !transaction.commit()) {
            return stop(BookingOutcome::InsertFailed);
        }
    } else if (!writePlayers(*facts.slot.codRes, players) || !transaction.commit()) {
        return stop(BookingOutcome::UpdateFailed);
    }
    result.players = players;
    return stop(BookingOutcome::PlayerAdded);
}

BookingOutcome BookingService::cancelTennis(int codRes) {
    // Nothing decides a cancellation but the booking itself: the lock keeps it from interleaving
    // with a booking's checks, the delete follows at once.
    BookingTransaction transaction(dm_.ConexaoServidor);
    // The short circuit matters: the lock is requested only once the transaction has started.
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

// The slot is found by court, day and hour, and the write goes to the row found there; the codRes
// listed in `slot` is not used.
GroupResult BookingService::leaveGroup(const BookingSlot& slot, const QDate& dataReserva,
                                       int member) {
    GroupResult result;
    const auto bind = [&](Query& q) {
        q.setInteger(QStringLiteral("QUADRA"), slot.codQua);
        q.setDate(QStringLiteral("DATA"), dataReserva);
        q.setInteger(QStringLiteral("CODHOR"), slot.codHor);
    };
    // The players written back are the ones stored now minus the member, so that a player added
    // from another device since the screen loaded its list is not lost.
    const auto decide = [&](Reading reading, Facts& facts) -> Refusal {
        // The empty `numbers` make the second reading run the whole slot statement as the lock, so
        // the players are read afresh instead of being confirmed by a version.
        if (const Refusal refusal =
                refusalOf(readFacts(QueryCatalogue::confereHorario(), {}, bind, reading, facts),
                          BookingOutcome::UpdateFailed)) {
            return *refusal;
        }
        result.players = facts.slot.players;
        result.codRes = facts.slot.codRes;
        return leaveRefusal(facts, member);
    };
    Facts facts;
    if (const Refusal refusal = decide(Reading::BeforeTheLock, facts)) {
        result.outcome = *refusal;
        return result;
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        result.outcome = BookingOutcome::LockFailed;
        return result;
    }
    if (const Refusal refusal = decide(Reading::AsTheLock, facts)) {
        result.outcome = *refusal;
        return result;
    }
    // leaveRefusal has already found the member in this same list, so the removal is expected to
    // succeed; its result is still tested before anything is written.
    GroupPlayers players = facts.slot.players;
    if (!BookingRules::leavePlayer(players, member)) {
        result.outcome = BookingOutcome::AlreadyLeft;
        return result;
    }
    if (!writePlayers(*facts.slot.codRes, players) || !transaction.commit()) {
        result.outcome = BookingOutcome::UpdateFailed;
        return result;
    }
    result.players = players;
    result.outcome = BookingOutcome::Left;
    return result;
}

// The rows stay in QueryUsuarios, placed on the first one, for the caller to read before the next
// search replaces them. True means the query ran, even if nobody matched. "12" searches for number
// 12, while "0" and "Ana" search by name.
bool BookingService::searchMembers(const QString& text) {
    Query& q = dm_.QueryUsuarios;
    q.close();
    if (const auto number = BookingRules::searchNumber(text)) {
        q.setStatement(QueryCatalogue::usuariosPorNumero());
        q.setInteger(QStringLiteral("MATRICULA"), *number);
    } else {
        q.setStatement(QueryCatalogue::usuariosPorNome());
        // For "Ana" NOME becomes "%Ana%", to match anywhere in the name, while NOMEAUX keeps the
        // bare text.
        q.setText(QStringLiteral("NOME"), QLatin1Char('%') + text + QLatin1Char('%'));
        q.setText(QStringLiteral("NOMEAUX"), text);
    }
    if (!q.open()) {
        return false;
    }
    q.first();
    return true;
}

// The result has three states: `ok` false for a failed query, `ok` true without a code for no
// alert, and `ok` true with the code that removeAlert takes.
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

// Alerts are written without the booking transaction or the schedule lock, since no booking rule
// reads them here.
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

// An empty list means that nobody waits for the slot and nullopt that the query failed. The rows
// are copied into plain structs, so the list stays usable after QueryAvisos is run again.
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

// A failed query and an answer without rows both give an empty string, so callers have one value
// to test.
QString BookingService::readServerClock() {
    Query& q = dm_.QueryHoraAtual;
    q.close();
    if (!q.open() || !q.hasRows()) {
        return {};
    }
    return q.text(QStringLiteral("DATASERVER"));
}
