#include "ChallengeService.h"

#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingTransaction.h"

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

// Dates sent to the server as text.
QString sentDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

ChallengeService::ChallengeService(TDM& dm) : dm_(dm) {}

ChallengeBookingResult ChallengeService::book(const ChallengeRequest& r) {
    ChallengeBookingResult result;
    const auto stop = [&result](ChallengeOutcome outcome) {
        result.outcome = outcome;
        return result;
    };

    // Everything that decides the write: an open challenge of either player, the second slot
    // itself, and another member's challenge or a court booking on either slot since the
    // listing. Read first before and outside the booking's transaction, so that a refusal needs
    // no lock, then again as the lock, as it is now.
    Query& check = dm_.QueryConfereDesafio;
    const auto decide = [&](bool asTheLock) -> std::optional<ChallengeOutcome> {
        check.close();
        const QString statement = QueryCatalogue::confereParDesafio();
        check.setStatement(asTheLock ? QueryCatalogue::sobBloqueio(statement) : statement);
        check.setInteger(QStringLiteral("QUADRA"), r.codQua);
        check.setDate(QStringLiteral("DATA"), r.date);
        check.setInteger(QStringLiteral("HORARIO"), r.codHor);
        check.setInteger(QStringLiteral("TENISTA1"), r.challenger);
        check.setInteger(QStringLiteral("TENISTA2"), r.challenged);
        switch (BookingTransaction::openCheck(check)) {
        case BookingTransaction::Check::Ok:
            break;
        case BookingTransaction::Check::LockFailed:
            // Before the lock only a missing lock row is a lock failure.
            if (asTheLock || check.lastError().nativeCode == 0) {
                return ChallengeOutcome::LockFailed;
            }
            [[fallthrough]];
        case BookingTransaction::Check::Failed:
            return ChallengeOutcome::OpenChallengesUnreadable;
        }
        if (!check.isNull(QStringLiteral("BD_DATA"))) {
            result.openChallengeDate = check.date(QStringLiteral("BD_DATA"));
            return ChallengeOutcome::OpenChallenge;
        }
        if (check.int64(QStringLiteral("PAR")) == 0) {
            return ChallengeOutcome::NoSecondSlot;
        }
        if (check.int64(QStringLiteral("DESAFIOS")) > 0 ||
            check.int64(QStringLiteral("RESERVAS")) > 0) {
            return ChallengeOutcome::PairTaken;
        }
        return std::nullopt;
    };
    if (const auto refusal = decide(false)) {
        return stop(*refusal);
    }
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        return stop(ChallengeOutcome::LockFailed);
    }
    if (const auto refusal = decide(true)) {
        return stop(*refusal);
    }

    Query& add = dm_.QueryAdicionaDesafio;
    const auto insert = [&](int codHor, bool closed) {
        add.close();
        add.setInteger(QStringLiteral("QUADRA"), r.codQua);
        add.setDate(QStringLiteral("DATA"), r.date);
        add.setInteger(QStringLiteral("HORARIO"), codHor);
        add.setInteger(QStringLiteral("TENISTA1"), r.challenger);
        add.setInteger(QStringLiteral("TENISTA2"), r.challenged);
        add.setText(QStringLiteral("ENCERRADO"), flag(closed));
        return add.execute();
    };
    // The second row is closed from the start, so it never counts as an open challenge.
    if (!insert(r.codHor, false)) {
        return stop(ChallengeOutcome::FirstInsertFailed);
    }
    const qint64 mainKey = add.lastInsertId().toLongLong();
    if (!insert(r.codHor + 1, true)) {
        return stop(ChallengeOutcome::SecondInsertFailed);
    }
    // Cancelling deletes keys d and d + 1: a key taken in between by a writer outside the app
    // would split the challenge, so it is not written at all.
    if (add.lastInsertId().toLongLong() != mainKey + 1 || !transaction.commit()) {
        return stop(ChallengeOutcome::SecondInsertFailed);
    }
    return stop(ChallengeOutcome::Booked);
}

ChallengeOutcome ChallengeService::cancel(int codDes, int challenger) {
    // Nothing but the challenge itself decides a cancellation: the lock and its check in one
    // statement, the delete and the commit follow.
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        return ChallengeOutcome::LockFailed;
    }
    Query& check = dm_.QueryConfereDesafio;
    check.close();
    check.setStatement(QueryCatalogue::sobBloqueio(QueryCatalogue::confereExclusaoDesafio()));
    check.setInteger(QStringLiteral("CODDES"), codDes);
    switch (BookingTransaction::openCheck(check)) {
    case BookingTransaction::Check::Ok:
        break;
    case BookingTransaction::Check::LockFailed:
        return ChallengeOutcome::LockFailed;
    case BookingTransaction::Check::Failed:
        return ChallengeOutcome::DeleteFailed;
    }
    if (check.isNull(QStringLiteral("BN_CODASS1")) ||
        check.integer(QStringLiteral("BN_CODASS1")) != challenger) {
        return ChallengeOutcome::ChallengeGone;
    }
    // The delete takes rows codDes and codDes + 1: the second must be this challenge's.
    if (check.int64(QStringLiteral("EXTENSAO")) != 1) {
        return ChallengeOutcome::DeleteFailed;
    }
    Query& remove = dm_.QueryExcluirDesafio;
    remove.close();
    remove.setInteger(QStringLiteral("CODDES"), codDes);
    if (!remove.execute() || remove.rowsAffected() != 2 || !transaction.commit()) {
        return ChallengeOutcome::DeleteFailed;
    }
    return ChallengeOutcome::Cancelled;
}

ChallengeOutcome ChallengeService::storeResult(const ChallengeResultEntry& e) {
    const bool withdrawal = e.withdrew1 || e.withdrew2;
    const bool takingBack = e.withdrawalStored && !withdrawal;
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start()) {
        return ChallengeOutcome::ResultUpdateFailed;
    }
    if (takingBack) {
        // The withdrawal offered the slots for court booking; taking it back while somebody
        // plays there would put the challenge over that booking.
        Query& check = dm_.QueryConfereDesafio;
        check.close();
        check.setStatement(QueryCatalogue::sobBloqueio(QueryCatalogue::reservasNoDesafio()));
        check.setText(QStringLiteral("DATADESAFIO"), sentDate(e.date));
        check.setInteger(QStringLiteral("ASSOCIADO1"), e.challenger);
        check.setInteger(QStringLiteral("ASSOCIADO2"), e.challenged);
        if (BookingTransaction::openCheck(check) != BookingTransaction::Check::Ok) {
            return ChallengeOutcome::ResultUpdateFailed;
        }
        if (check.int64(QStringLiteral("RESERVAS")) > 0) {
            return ChallengeOutcome::SlotsBookedSinceWithdrawal;
        }
    }

    Query& update = dm_.QueryAtualizaDesafio;
    update.close();
    static const char* const challengerSets[] = {"SET1TEN1", "SET2TEN1", "SET3TEN1"};
    static const char* const challengedSets[] = {"SET1TEN2", "SET2TEN2", "SET3TEN2"};
    for (size_t i = 0; i < 3; ++i) {
        update.setText(QString::fromLatin1(challengerSets[i]), e.challengerGames[i]);
        update.setText(QString::fromLatin1(challengedSets[i]), e.challengedGames[i]);
    }
    update.setText(QStringLiteral("STATUSTEN1"), flag(e.walkover1));
    update.setText(QStringLiteral("STATUSTEN2"), flag(e.walkover2));
    update.setInteger(QStringLiteral("DESAFIO"), e.codDes);
    if (!update.execute()) {
        return ChallengeOutcome::ResultUpdateFailed;
    }
    // Both rows carry the withdrawal; a withdrawal no longer ticked is cleared on both.
    if (withdrawal || e.withdrawalStored) {
        Query& desist = dm_.QueryAtualizaDesistencia;
        desist.close();
        desist.setText(QStringLiteral("DESISTETEN1"), flag(e.withdrew1));
        desist.setText(QStringLiteral("DESISTETEN2"), flag(e.withdrew2));
        desist.setText(QStringLiteral("DATADESAFIO"), sentDate(e.date));
        desist.setInteger(QStringLiteral("ASSOCIADO1"), e.challenger);
        desist.setInteger(QStringLiteral("ASSOCIADO2"), e.challenged);
        if (!desist.execute()) {
            return ChallengeOutcome::ResultUpdateFailed;
        }
    }
    if (!transaction.commit()) {
        return ChallengeOutcome::ResultUpdateFailed;
    }
    return ChallengeOutcome::ResultStored;
}

std::optional<std::optional<LadderRules::LatestChallenge>>
ChallengeService::latestChallenge(int member) {
    Query& q = dm_.QueryUltimoDesafioTenistas;
    q.close();
    q.setInteger(QStringLiteral("TENISTA"), member);
    if (!q.open()) {
        return std::nullopt;
    }
    if (!q.hasRows()) {
        return std::optional<LadderRules::LatestChallenge>();
    }
    return std::optional<LadderRules::LatestChallenge>(LadderRules::LatestChallenge{
        q.date(QStringLiteral("BD_DATA")), q.integer(QStringLiteral("BN_CODASS1")),
        q.integer(QStringLiteral("BN_CODASS2"))});
}
