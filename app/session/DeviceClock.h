#pragma once

#include <QDateTime>
#include <optional>

// The device's clock. Everything that wants the device time asks here, so tests can stand it
// still; the booking rules never use it (they go by the server clock).
class DeviceClock {
public:
    static QDateTime now();
    static void setFixed(const QDateTime& moment);
    static void reset();

private:
    static std::optional<QDateTime> fixed_;
};
