#include "BookingTransaction.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <algorithm>

namespace {

// The lock wait ran out, a deadlock, or no server any more.
bool isLockError(int nativeCode) {
    return nativeCode == 1205 || nativeCode == 1213 || isServerGone(nativeCode);
}

} // namespace

BookingTransaction::~BookingTransaction() {
    if (started_ && !finished_) {
        connection_.rollback();
    }
}

bool BookingTransaction::start() {
    started_ = connection_.startTransaction();
    return started_;
}

bool BookingTransaction::commit() {
    finished_ = true;
    if (connection_.commit()) {
        return true;
    }
    connection_.rollback();
    return false;
}

BookingTransaction::Check BookingTransaction::openCheck(Query& check) {
    // When the lock wait ran out the booking queues again, as long as its rounds last, while
    // the member sees the wait indicator. Each round is a transaction of its own: whatever the
    // server kept of the round that gave up, nothing of it (no snapshot) reaches the next.
    Connection& connection = check.connection();
    const int rounds = std::max(1, connection.settings().lockWaitRounds);
    for (int round = 1; !check.open(); ++round) {
        const int code = check.lastError().nativeCode;
        if (code == 1205 && round < rounds && connection.inTransaction()) {
            connection.rollback();
            if (connection.startTransaction()) {
                continue;
            }
            return Check::LockFailed;
        }
        return isLockError(code) ? Check::LockFailed : Check::Failed;
    }
    if (!check.hasRows()) {
        return Check::LockFailed;
    }
    check.first();
    return Check::Ok;
}
