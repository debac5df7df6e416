#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// Refreshes session().DataServidor from the server clock (QueryHoraAtual); leaves it empty on any
// failure, which the caller reports in its own words.
void SincronizaHorario();

// Pieces of a server clock text "YYYY-MM-DD HH:MM:SS"; nullopt when the text is not of that form.
std::optional<QDate> serverDate(const QString& dataServidor);
std::optional<QTime> serverTimeOfDay(const QString& dataServidor);
std::optional<int> serverHour(const QString& dataServidor);

// From 21:00:00 on (server hours 21, 22 and 23) members book the next day's courts, and the
// evening rules of a booking apply.
inline constexpr int EveningFromHour = 21;
constexpr bool isEveningWindow(int serverHour) {
    return serverHour >= EveningFromHour && serverHour <= 23;
}

// The day whose courts are booked: the server date, or the next day in the evening window.
std::optional<QDate> bookingDate(const QString& dataServidor);

// The last-login text DD/MM/YYYY-HH:MM:SS of a server clock text.
QString lastLoginText(const QString& dataServidor);
