/*
 * Converts dates and times with fixed patterns; an invalid value becomes an empty text instead of
 * an error.
 */
#include "DateTexts.h"

QString DateTexts::shownDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString DateTexts::shownTime(const QTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString DateTexts::sentDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// 31/02/2024 fits the pattern but is no real day, so it gives nullopt.
std::optional<QDate> DateTexts::parseShownDate(const QString& t) {
    const QDate date = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}
