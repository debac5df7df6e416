#include "screens/conduct/ConductRules.h"

#include <QTest>

using namespace ConductRules;

class tst_ConductRules : public QObject {
    Q_OBJECT
private slots:
    void motivesInComboOrderWithTheirCodes();
    void onlyOtherMotivesNeedAnObservation_data();
    void onlyOtherMotivesNeedAnObservation();
    void timesPlayedSingularAndPlural_data();
    void timesPlayedSingularAndPlural();
};

void tst_ConductRules::motivesInComboOrderWithTheirCodes() {
    const QVector<Motivo>& all = motivos();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].text, QStringLiteral("OUTROS MOTIVOS"));
    QCOMPARE(all[1].text, QStringLiteral("NAO COMPARECEU NO HORARIO"));
    QCOMPARE(all[2].text, QStringLiteral("USO DE MATERIAL NAO APROPRIADO"));
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].code, QString::number(i + 1));
    }
    QCOMPARE(denunciadoText(QStringLiteral("Ana Souza")), QStringLiteral("Denunciado:Ana Souza"));
}

void tst_ConductRules::onlyOtherMotivesNeedAnObservation_data() {
    QTest::addColumn<int>("motive");
    QTest::addColumn<QString>("observation");
    QTest::addColumn<bool>("missing");
    QTest::newRow("other, empty") << 0 << QString() << true;
    QTest::newRow("other, written") << 0 << QStringLiteral("Xingou o parceiro") << false;
    QTest::newRow("no-show, empty") << 1 << QString() << false;
    QTest::newRow("material, empty") << 2 << QString() << false;
}

void tst_ConductRules::onlyOtherMotivesNeedAnObservation() {
    QFETCH(int, motive);
    QFETCH(QString, observation);
    QFETCH(bool, missing);
    QCOMPARE(observationMissing(motive, observation), missing);
}

void tst_ConductRules::timesPlayedSingularAndPlural_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("once") << qint64(1) << QStringLiteral("Jogou 1 vez");
    QTest::newRow("twice") << qint64(2) << QStringLiteral("Jogou 2 vezes");
    QTest::newRow("many") << qint64(117) << QStringLiteral("Jogou 117 vezes");
}

void tst_ConductRules::timesPlayedSingularAndPlural() {
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(timesPlayedText(total), text);
}

QTEST_APPLESS_MAIN(tst_ConductRules)
#include "tst_ConductRules.moc"
