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

bool ChallengeService::lock() {
    Query& q = dm_.QueryBloqueio;
    q.close();
    // Without row 1 of tb_parametros nothing is locked: never write without the lock.
    return q.open() && q.hasRows();
}

ChallengeBookingResult ChallengeService::book(const ChallengeRequest& r) {
    ChallengeBookingResult result;
    const auto stop = [&result](ChallengeOutcome outcome) {
        result.outcome = outcome;
        return result;
    };

    // Before and outside the booking's transaction: a member already in an open challenge is
    // refused without taking the lock.
    Query& open = dm_.QueryUltimoDesafioAberto;
    open.close();
    open.setInteger(QStringLiteral("TENISTA1"), r.challenger);
    open.setInteger(QStringLiteral("TENISTA2"), r.challenged);
    if (!open.open()) {
        return stop(ChallengeOutcome::OpenChallengesUnreadable);
    }
    if (open.hasRows()) {
        result.openChallengeDate = open.date(QStringLiteral("BD_DATA"));
        return stop(ChallengeOutcome::OpenChallenge);
    }

    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        return stop(ChallengeOutcome::LockFailed);
    }
    // Everything that decides the write, as it is now: another member's challenge or a court
    // booking on either slot since the listing, an open challenge of either player booked
    // meanwhile, and the second slot itself.
    Query& check = dm_.QueryConfereDesafio;
    check.close();
    check.setStatement(QueryCatalogue::confereParDesafio());
    check.setInteger(QStringLiteral("QUADRA"), r.codQua);
    check.setDate(QStringLiteral("DATA"), r.date);
    check.setInteger(QStringLiteral("HORARIO"), r.codHor);
    check.setInteger(QStringLiteral("TENISTA1"), r.challenger);
    check.setInteger(QStringLiteral("TENISTA2"), r.challenged);
    if (!check.open() || !check.hasRows()) {
        return stop(ChallengeOutcome::OpenChallengesUnreadable);
    }
    if (!check.isNull(QStringLiteral("BD_DATA"))) {
        result.openChallengeDate = check.date(QStringLiteral("BD_DATA"));
        return stop(ChallengeOutcome::OpenChallenge);
    }
    if (check.int64(QStringLiteral("PAR")) == 0) {
        return stop(ChallengeOutcome::NoSecondSlot);
    }
    if (check.int64(QStringLiteral("DESAFIOS")) > 0 ||
        check.int64(QStringLiteral("RESERVAS")) > 0) {
        return stop(ChallengeOutcome::PairTaken);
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
    BookingTransaction transaction(dm_.ConexaoServidor);
    if (!transaction.start() || !lock()) {
        return ChallengeOutcome::LockFailed;
    }
    Query& check = dm_.QueryConfereDesafio;
    check.close();
    check.setStatement(QueryCatalogue::confereExclusaoDesafio());
    check.setInteger(QStringLiteral("CODDES"), codDes);
    if (!check.open()) {
        return ChallengeOutcome::DeleteFailed;
    }
    if (!check.hasRows() || check.integer(QStringLiteral("BN_CODASS1")) != challenger) {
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
        if (!lock()) {
            return ChallengeOutcome::ResultUpdateFailed;
        }
        Query& check = dm_.QueryConfereDesafio;
        check.close();
        check.setStatement(QueryCatalogue::reservasNoDesafio());
        check.setText(QStringLiteral("DATADESAFIO"), sentDate(e.date));
        check.setInteger(QStringLiteral("ASSOCIADO1"), e.challenger);
        check.setInteger(QStringLiteral("ASSOCIADO2"), e.challenged);
        if (!check.open() || !check.hasRows()) {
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
