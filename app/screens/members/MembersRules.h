#pragma once

#include "screens/common/TextLimits.h"

#include <QDate>
#include <QString>
#include <optional>

// Rules of the members directory, the member sheet, the profile and the card: plain
// computation, no widgets and no database.
namespace MembersRules {

// Age as the sheet shows it: this year minus the year of birth (month and day do not count);
// 0 without a birth date.
int ageInCalendarYears(const std::optional<QDate>& birth, const QDate& today);
// "34 anos"
QString ageText(const std::optional<QDate>& birth, const QDate& today);

// A birth date typed as DD/MM/YYYY (the edit's mask); nothing for an incomplete or impossible
// date.
std::optional<QDate> parseBirthDate(const QString& text);

// The card number as its barcode carries it: decimal with at least 9 digits, zeros on the left;
// no number reads as 0.
QString cardNumberText(const std::optional<qint64>& number);

// "M" when "Masculino" is ticked, otherwise "F" (also with neither box ticked).
QString sexCode(bool masculinoChecked);

// Limits of the profile's fields: what the member may type, and what the columns hold. The
// password is ten characters everywhere: the profile's editor, the login field and BC_SENHA.
inline constexpr FieldLimit apelidoLimit{20, 30};
inline constexpr FieldLimit telefoneLimit{14, 45};
inline constexpr FieldLimit emailLimit{40, 50};
inline constexpr FieldLimit senhaLimit{10, 10};

// The search pattern of a name search and the text whose position orders the rows.
QString namePattern(const QString& searchText); // "%" + text + "%"

} // namespace MembersRules
