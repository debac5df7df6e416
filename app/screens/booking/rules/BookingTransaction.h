#pragma once

class Connection;

// The transaction of a write to the booking agenda (court bookings, challenges). It rolls back
// unless it was committed, so every early return of an operation (refusal or error) releases
// the schedule lock without writing.
class BookingTransaction {
public:
    explicit BookingTransaction(Connection& connection) : connection_(connection) {}
    ~BookingTransaction();
    BookingTransaction(const BookingTransaction&) = delete;
    BookingTransaction& operator=(const BookingTransaction&) = delete;

    [[nodiscard]] bool start();
    // Commits; a failed commit is rolled back.
    [[nodiscard]] bool commit();

private:
    Connection& connection_;
    bool started_ = false;
    bool finished_ = false;
};
