/*
 * Turns an outcome of either rules enum into its enumerator's name, so that a figure or message
 * can show a word instead of a number. The two overloads are chosen by the argument's type, and
 * each is a plain switch that returns string literals and keeps no state. Booked, Cancelled,
 * LockFailed and DeleteFailed exist in both enums and give the same text, so the name alone does
 * not tell which enum it came from.
 */
#include "RaceOutcomes.h"

// The literals live as long as the program, so a caller may keep the pointer and must not free it.
// The switch has no default on purpose of coverage: compilers that check enum switches can then
// point out an enumerator without a case.
const char* outcomeName(BookingOutcome o) {
    switch (o) {
    case BookingOutcome::Booked:
        return "Booked";
    case BookingOutcome::OpponentChanged:
        return "OpponentChanged";
    case BookingOutcome::PlayerAdded:
        return "PlayerAdded";
    case BookingOutcome::Cancelled:
        return "Cancelled";
    case BookingOutcome::Left:
        return "Left";
    case BookingOutcome::AlreadyLeft:
        return "AlreadyLeft";
    case BookingOutcome::LockFailed:
        return "LockFailed";
    case BookingOutcome::MemberBookedThatDay:
        return "MemberBookedThatDay";
    case BookingOutcome::OpponentBookedThatDay:
        return "OpponentBookedThatDay";
    case BookingOutcome::DayBookingsUnreadable:
        return "DayBookingsUnreadable";
    case BookingOutcome::ChallengeThatDay:
        return "ChallengeThatDay";
    case BookingOutcome::ChallengesUnreadable:
        return "ChallengesUnreadable";
    case BookingOutcome::TooManyComplaints:
        return "TooManyComplaints";
    case BookingOutcome::ComplaintsUnreadable:
        return "ComplaintsUnreadable";
    case BookingOutcome::MemberWeeklyLimit:
        return "MemberWeeklyLimit";
    case BookingOutcome::OpponentWeeklyLimit:
        return "OpponentWeeklyLimit";
    case BookingOutcome::WeeklyCountsUnreadable:
        return "WeeklyCountsUnreadable";
    case BookingOutcome::SlotTaken:
        return "SlotTaken";
    case BookingOutcome::BookingGone:
        return "BookingGone";
    case BookingOutcome::PlayersUnreadable:
        return "PlayersUnreadable";
    case BookingOutcome::Full:
        return "Full";
    case BookingOutcome::InsertFailed:
        return "InsertFailed";
    case BookingOutcome::UpdateFailed:
        return "UpdateFailed";
    case BookingOutcome::DeleteFailed:
        return "DeleteFailed";
    }
    // Reached by a value that matches no case, such as an int cast to the enum; the caller still
    // gets a printable string, not null.
    return "?";
}

// Works as the BookingOutcome overload does. A new enumerator needs its own case here, or it
// prints as "?".
const char* outcomeName(ChallengeOutcome o) {
    switch (o) {
    case ChallengeOutcome::Booked:
        return "Booked";
    case ChallengeOutcome::Cancelled:
        return "Cancelled";
    case ChallengeOutcome::ResultStored:
        return "ResultStored";
    case ChallengeOutcome::OpenChallengesUnreadable:
        return "OpenChallengesUnreadable";
    case ChallengeOutcome::OpenChallenge:
        return "OpenChallenge";
    case ChallengeOutcome::LockFailed:
        return "LockFailed";
    case ChallengeOutcome::PairTaken:
        return "PairTaken";
    case ChallengeOutcome::NoSecondSlot:
        return "NoSecondSlot";
    case ChallengeOutcome::FirstInsertFailed:
        return "FirstInsertFailed";
    case ChallengeOutcome::SecondInsertFailed:
        return "SecondInsertFailed";
    case ChallengeOutcome::ChallengeGone:
        return "ChallengeGone";
    case ChallengeOutcome::DeleteFailed:
        return "DeleteFailed";
    case ChallengeOutcome::SlotsBookedSinceWithdrawal:
        return "SlotsBookedSinceWithdrawal";
    case ChallengeOutcome::ResultUpdateFailed:
        return "ResultUpdateFailed";
    }
    return "?";
}
