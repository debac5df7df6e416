/*
 * Holds the fixed list of motives and the pure calculations used around it. The screen passes
 * combo positions, which motivo turns into a list entry, so combo order and list order must stay
 * the same.
 */
#include "ConductRules.h"

#include <algorithm>

const QVector<ConductRules::Motivo>& ConductRules::motivos() {
    static const QVector<Motivo> all{
        {QStringLiteral("1"), QStringLiteral("OUTROS MOTIVOS"), true},
        {QStringLiteral("2"), QStringLiteral("NAO COMPARECEU NO HORARIO"), false},
        {QStringLiteral("3"), QStringLiteral("USO DE MATERIAL NAO APROPRIADO"), false},
    };
    return all;
}

const ConductRules::Motivo& ConductRules::motivo(int index) {
    const QVector<Motivo>& all = motivos();
    // An index of -1, which a combo without a selection gives, falls back to the first motive.
    return index >= 0 && index < all.size() ? all[index] : all.front();
}

bool ConductRules::observationMissing(int motiveIndex, const QString& observation) {
    // Only an empty text counts as missing; spaces alone pass.
    return motivo(motiveIndex).observationNeeded && observation.isEmpty();
}

QString ConductRules::denunciadoText(const QString& name) {
    return QStringLiteral("Denunciado:") + name;
}

QString ConductRules::timesPlayedText(qint64 total) {
    return QStringLiteral("Jogou ") + QString::number(total) +
           (total == 1 ? QStringLiteral(" vez") : QStringLiteral(" vezes"));
}

QVector<int> ConductRules::fotoPagesInView(int scrollTop, int viewHeight, int rowHeight, int rows,
                                           int perPage) {
    if (rows <= 0 || rowHeight <= 0 || perPage <= 0) {
        return {};
    }
    const int top = std::max(0, scrollTop);
    // A view not laid out yet still shows its first row.
    const int bottom = top + std::max(1, viewHeight) - 1;
    const int first = std::min(rows - 1, top / rowHeight);
    const int last = std::min(rows - 1, bottom / rowHeight);
    QVector<int> pages;
    // For example, with scrollTop 100, viewHeight 200, rowHeight 54, 50 rows and 5 per page, rows
    // 1 to 5 are in view, so pages 0 and 1 are returned.
    for (int page = first / perPage; page <= last / perPage; ++page) {
        pages.append(page);
    }
    return pages;
}
