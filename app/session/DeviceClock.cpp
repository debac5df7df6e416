/*
 * Returns the system's local time unless a fixed moment is set, until reset.
 */
#include "DeviceClock.h"

std::optional<QDateTime> DeviceClock::fixed_;

QDateTime DeviceClock::now() {
    return fixed_ ? *fixed_ : QDateTime::currentDateTime();
}

void DeviceClock::setFixed(const QDateTime& moment) {
    fixed_ = moment;
}

void DeviceClock::reset() {
    fixed_.reset();
}
