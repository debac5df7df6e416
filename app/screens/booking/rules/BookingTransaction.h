#pragma once

class Connection;
class Query;

// The transaction of a write to the booking agenda (court bookings, challenges). It rolls back
// unless it was committed, so every early return of an operation (refusal or error) releases
// the schedule lock without writing.
//
// The lock is held for as few round trips as the write allows: what decides the write is read
// before the transaction (a refusal then needs no lock at all), and under the lock one check
// statement takes the lock and reads as it is now either it all again or the numbers that tell
// whether any of it was written since (QueryCatalogue::sobBloqueio), then the write and the
// commit follow.
class BookingTransaction {
public:
    // How a check of what decides a write ended.
    enum class Check { Ok, Failed, LockFailed };

    explicit BookingTransaction(Connection& connection) : connection_(connection) {}
    ~BookingTransaction();
    BookingTransaction(const BookingTransaction&) = delete;
    BookingTransaction& operator=(const BookingTransaction&) = delete;

    [[nodiscard]] bool start();
    // Commits; a failed commit is rolled back.
    [[nodiscard]] bool commit();

    // Opens a check whose statement and values are set, made by sobBloqueio when it is the
    // lock. Its one row stands on the lock row: no row means nothing could be locked. A lock
    // wait that ran out, a deadlock and a lost server are lock failures too.
    [[nodiscard]] static Check openCheck(Query& check);

private:
    Connection& connection_;
    bool started_ = false;
    bool finished_ = false;
};
