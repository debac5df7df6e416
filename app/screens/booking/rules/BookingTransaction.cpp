#include "BookingTransaction.h"

#include "data/Connection.h"
#include "data/Query.h"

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
    if (!check.open()) {
        return isLockError(check.lastError().nativeCode) ? Check::LockFailed : Check::Failed;
    }
    if (!check.hasRows()) {
        return Check::LockFailed;
    }
    check.first();
    return Check::Ok;
}
