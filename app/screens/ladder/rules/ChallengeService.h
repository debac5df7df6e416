#pragma once

#include "LadderRules.h"

#include <QDate>
#include <optional>

class TDM;

// What a challenge operation ended in. Every value but the successes means nothing was written.
enum class ChallengeOutcome {
    // successes
    Booked,       // both rows of the challenge inserted and committed
    Cancelled,    // both rows deleted and committed
    ResultStored, // the result (and the withdrawal flags) updated and committed
    // refusals and errors
    OpenChallengesUnreadable, // the open challenges of the two players could not be read
    OpenChallenge,            // the member or the opponent is already in an open challenge
    LockFailed,               // transaction or schedule lock not obtained (or no lock row)
    PairTaken,                // a slot of the pair holds a challenge or a court booking by now
    NoSecondSlot,             // the slot has no following slot on its court and weekday
    FirstInsertFailed,
    SecondInsertFailed,
    ChallengeGone,              // the challenge to cancel no longer exists
    DeleteFailed,               // the delete (or its checks, or its commit) failed
    SlotsBookedSinceWithdrawal, // a withdrawal taken back while its slots are booked for play
    ResultUpdateFailed,
};

// A challenge to book: the start slot of the pair, the day, and the two players.
struct ChallengeRequest {
    int codQua = 0;
    int codHor = 0; // the start slot; the challenge also holds codHor + 1
    QDate date;
    int challenger = 0;
    int challenged = 0;
};

struct ChallengeBookingResult {
    ChallengeOutcome outcome = ChallengeOutcome::LockFailed;
    QDate openChallengeDate; // with OpenChallenge: the date of that challenge
};

// A result as the result screen confirms it.
struct ChallengeResultEntry {
    int codDes = 0; // the challenge's main row
    QDate date;
    int challenger = 0;
    int challenged = 0;
    LadderRules::Games challengerGames;
    LadderRules::Games challengedGames;
    bool walkover1 = false;
    bool walkover2 = false;
    bool withdrew1 = false;
    bool withdrew2 = false;
    bool withdrawalStored = false; // a withdrawal flag was "S" when the challenge was loaded
};

// The ladder's writes, without any widget. Booking reads what decides it before the schedule
// lock, outside the transaction, so that a refusal needs no lock; under the lock one statement
// takes the lock and reads the challenge's slots and players again as they are now, then the
// write(s) and the commit follow. Every refusal or error after the lock rolls back, leaving
// tb_desafios and tb_reservas as they were.
class ChallengeService {
public:
    explicit ChallengeService(TDM& dm);

    // Books the pair of slots codHor and codHor + 1 for the two players: the main row open, the
    // second row closed from the start, on consecutive keys.
    [[nodiscard]] ChallengeBookingResult book(const ChallengeRequest& request);
    // Deletes both rows of the member's challenge whose main row is codDes.
    [[nodiscard]] ChallengeOutcome cancel(int codDes, int challenger);
    // Stores a result on the main row, and the withdrawal flags on both rows when a withdrawal
    // is ticked now or was stored before. Taking a withdrawal back is refused while a court
    // booking holds the slots the withdrawal freed.
    [[nodiscard]] ChallengeOutcome storeResult(const ChallengeResultEntry& entry);

    // The member's latest challenge as either player (QueryUltimoDesafioTenistas); the outer
    // optional is empty on a database error.
    [[nodiscard]] std::optional<std::optional<LadderRules::LatestChallenge>>
    latestChallenge(int member);

private:
    TDM& dm_;
};
