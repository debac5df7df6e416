#pragma once

// What a booking operation ended in. The screens turn each value into their fixed sentence
// (BookingMessages); every value other than the successes means nothing was written.
enum class BookingOutcome {
    // successes
    Booked,          // tennis booking inserted and committed
    OpponentChanged, // tennis opponent replaced and committed
    PlayerAdded,     // group player added (insert or update) and committed
    Cancelled,       // tennis booking deleted and committed
    Left,            // group player removed and committed
    AlreadyLeft,     // the member was no longer in the booking: nothing to write
    // refusals and errors (rolled back)
    LockFailed,            // transaction or schedule lock not obtained in the lock wait time
    MemberBookedThatDay,   // the logged-in member (tennis) or the member added (group)
    OpponentBookedThatDay, // tennis opponent
    DayBookingsUnreadable,
    ChallengeThatDay,
    ChallengesUnreadable,
    TooManyComplaints, // opponent (tennis) or member added (group)
    ComplaintsUnreadable,
    MemberWeeklyLimit, // logged-in member (tennis) or member added (group)
    OpponentWeeklyLimit,
    WeeklyCountsUnreadable,
    SlotTaken,         // the slot got a booking or a challenge since the schedule was listed
    BookingGone,       // the booking to change or leave no longer exists
    PlayersUnreadable, // group players could not be read under the lock
    Full,              // four players already
    InsertFailed,      // the insert of a booking row (or its commit) failed
    UpdateFailed,      // the update of a booking's players (or its commit) failed
    DeleteFailed,      // the delete of a booking (or its commit) failed
};
