#include "ConductRules.h"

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
    return index >= 0 && index < all.size() ? all[index] : all.front();
}

bool ConductRules::observationMissing(int motiveIndex, const QString& observation) {
    return motivo(motiveIndex).observationNeeded && observation.isEmpty();
}

QString ConductRules::denunciadoText(const QString& name) {
    return QStringLiteral("Denunciado:") + name;
}

QString ConductRules::timesPlayedText(qint64 total) {
    return QStringLiteral("Jogou ") + QString::number(total) +
           (total == 1 ? QStringLiteral(" vez") : QStringLiteral(" vezes"));
}
