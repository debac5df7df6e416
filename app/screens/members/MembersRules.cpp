/*
 * Turns member data into the text the screens show and save, and typed text back into values. The
 * results depend on the arguments alone: the caller passes today's date, so no clock is read here.
 */
#include "MembersRules.h"

#include <QRegularExpression>

int MembersRules::ageInCalendarYears(const std::optional<QDate>& birth, const QDate& today) {
    if (!birth || !birth->isValid()) {
        return 0;
    }
    return today.year() - birth->year();
}

QString MembersRules::ageText(const std::optional<QDate>& birth, const QDate& today) {
    return QString::number(ageInCalendarYears(birth, today)) + QStringLiteral(" anos");
}

std::optional<QDate> MembersRules::parseBirthDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The pattern checks only the shape: "31/02/1990" matches it, and isValid() then rejects it.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid() || date.year() < 1) {
        return std::nullopt;
    }
    return date;
}

QString MembersRules::cardNumberText(const std::optional<qint64>& number) {
    const qint64 n = number.value_or(0);
    // The digits are padded before the sign goes in front: 123 gives "000000123", -5 gives
    // "-000000005". Longer numbers keep all their digits.
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(9, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString MembersRules::sexCode(bool masculinoChecked) {
    return masculinoChecked ? QStringLiteral("M") : QStringLiteral("F");
}

QString MembersRules::namePattern(const QString& searchText) {
    return QLatin1Char('%') + searchText + QLatin1Char('%');
}
