/*
 * Fetches the server's time as text into the session and derives dates and hours from such texts.
 * The readers take the text as an argument and share parse, so a malformed clock gives nullopt in
 * each of them; lastLoginText alone cuts by position without checking.
 */
#include "ServerClock.h"

#include "SessionState.h"
#include "data/TDM.h"

#include <QDateTime>

namespace {

std::optional<QDateTime> parse(const QString& dataServidor) {
    // The form has 10 characters of date, a space and 8 of time: 19.
    if (dataServidor.size() != 19) {
        return std::nullopt;
    }
    const QDateTime moment =
        QDateTime::fromString(dataServidor, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return moment;
}

} // namespace

void SincronizaHorario() {
    SessionState& s = session();
    // Cleared first, so every early return below leaves the clock empty rather than out of date.
    s.DataServidor.clear();
    if (DM == nullptr) {
        return;
    }
    Query& q = DM->QueryHoraAtual;
    q.close();
    if (!q.open() || !q.hasRows()) {
        return;
    }
    const QString clock = q.text(QStringLiteral("DATASERVER"));
    // Text that does not parse is not stored.
    if (parse(clock)) {
        s.DataServidor = clock;
    }
}

std::optional<QDate> serverDate(const QString& dataServidor) {
    const auto moment = parse(dataServidor);
    return moment ? std::optional<QDate>(moment->date()) : std::nullopt;
}

std::optional<QTime> serverTimeOfDay(const QString& dataServidor) {
    const auto moment = parse(dataServidor);
    return moment ? std::optional<QTime>(moment->time()) : std::nullopt;
}

std::optional<int> serverHour(const QString& dataServidor) {
    const auto time = serverTimeOfDay(dataServidor);
    return time ? std::optional<int>(time->hour()) : std::nullopt;
}

std::optional<QDate> bookingDate(const QString& dataServidor) {
    const auto date = serverDate(dataServidor);
    const auto hour = serverHour(dataServidor);
    if (!date || !hour) {
        return std::nullopt;
    }
    // At 20:59:59 on 31 December this gives 31 December; at 21:00:00 it gives 1 January.
    return isEveningWindow(*hour) ? date->addDays(1) : *date;
}

QString lastLoginText(const QString& dataServidor) {
    // Taken by character positions, so an empty clock gives the separators alone.
    return dataServidor.mid(8, 2) + u'/' + dataServidor.mid(5, 2) + u'/' + dataServidor.left(4) +
           u'-' + dataServidor.mid(11, 8);
}
