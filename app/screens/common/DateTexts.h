#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The date and time texts of the app (Brazilian conventions, 24-hour clock).
namespace DateTexts {
QString shownDate(const QDate& date);                  // DD/MM/YYYY
QString shownTime(const QTime& time);                  // HH:MM:SS
QString sentDate(const QDate& date);                   // yyyy/mm/dd, dates sent as text
std::optional<QDate> parseShownDate(const QString& t); // DD/MM/YYYY
} // namespace DateTexts
