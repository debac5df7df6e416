#include "BookingTransaction.h"

#include "data/Connection.h"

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
