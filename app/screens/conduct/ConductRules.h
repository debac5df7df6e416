#pragma once

#include "screens/common/TextLimits.h"

#include <QString>
#include <QVector>

// Rules of the complaints screen and the booking ranking: plain computation, no widgets and no
// database.
namespace ConductRules {

struct Motivo {
    QString code;           // stored in BC_MOTIVO: the position in the list + 1
    QString text;           // shown in the combo
    bool observationNeeded; // "OUTROS MOTIVOS" says nothing without an observation
};
// The motives in the order of the combo.
const QVector<Motivo>& motivos();
// The motive at that position of the combo (the first for a position outside the list).
const Motivo& motivo(int index);
// Whether the complaint still lacks its observation.
bool observationMissing(int motiveIndex, const QString& observation);
// "Denunciado:" followed directly by the name.
QString denunciadoText(const QString& name);

// The observation is a long text column (65,535 bytes); a complaint is a few sentences.
inline constexpr FieldLimit observacaoLimit{1000, 16000};

// "Jogou 1 vez", "Jogou 7 vezes".
QString timesPlayedText(qint64 total);

// The pages of `perPage` rows (0, 1, ...) that rows of `rowHeight` show in a view of
// `viewHeight` scrolled down by `scrollTop`, for a list of `rows` rows.
QVector<int> fotoPagesInView(int scrollTop, int viewHeight, int rowHeight, int rows, int perPage);

} // namespace ConductRules
