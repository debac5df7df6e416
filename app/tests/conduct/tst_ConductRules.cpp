/*
 * Checks the plain functions behind the conduct screens: the list of motives and their codes, when
 * a written observation is required, the wording of play counts, and which photo pages a scrolled
 * list needs. Qt Test runs each _data slot first and then calls the slot of the same name once per
 * row, with QFETCH reading the columns by name.
 */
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
    void photoPagesOfTheRowsInView_data();
    void photoPagesOfTheRowsInView();
};

void tst_ConductRules::motivesInComboOrderWithTheirCodes() {
    const QVector<Motivo>& all = motivos();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].text, QStringLiteral("OUTROS MOTIVOS"));
    QCOMPARE(all[1].text, QStringLiteral("NAO COMPARECEU NO HORARIO"));
    QCOMPARE(all[2].text, QStringLiteral("USO DE MATERIAL NAO APROPRIADO"));
    for (int i = 0; i < all.size(); ++i) {
        // Codes start at 1 while combo positions start at 0, so "OUTROS MOTIVOS" is position 0
        // with code "1".
        QCOMPARE(all[i].code, QString::number(i + 1));
    }
    QCOMPARE(denunciadoText(QStringLiteral("Ana Souza")), QStringLiteral("Denunciado:Ana Souza"));
}

void tst_ConductRules::onlyOtherMotivesNeedAnObservation_data() {
    // The combo position, not the code: 0 is the one motive that needs a text.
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

void tst_ConductRules::photoPagesOfTheRowsInView_data() {
    // Rows of 90 in a view of 470 (five rows and a bit), pages of 16 rows.
    QTest::addColumn<int>("scrollTop");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVector<int>>("pages");
    QTest::newRow("top") << 0 << 470 << 4900 << QVector<int>{0};
    // The view's bottom edge is exclusive: 970 + 470 = 1440, so the last visible pixel is 1439, in
    // row 15, still page 0.
    QTest::newRow("last row of page 0 at the bottom") << 970 << 470 << 4900 << QVector<int>{0};
    // Pixels 1100 to 1569 cover rows 12 to 17, and page 1 starts at row 16.
    QTest::newRow("view across two pages") << 1100 << 470 << 4900 << QVector<int>{0, 1};
    QTest::newRow("first row of page 1 at the top") << 1440 << 470 << 4900 << QVector<int>{1};
    // The position is held to the last row, 4899, and 4899 / 16 gives page 306.
    QTest::newRow("scrolled past the end") << 900000 << 470 << 4900 << QVector<int>{306};
    QTest::newRow("short list") << 0 << 470 << 3 << QVector<int>{0};
    QTest::newRow("empty list") << 0 << 470 << 0 << QVector<int>{};
    // A view of height 0 still asks for the page of the row at its top, unlike an empty list,
    // which asks for none.
    QTest::newRow("view not laid out") << 0 << 0 << 4900 << QVector<int>{0};
}

void tst_ConductRules::photoPagesOfTheRowsInView() {
    QFETCH(int, scrollTop);
    QFETCH(int, viewHeight);
    QFETCH(int, rows);
    QFETCH(QVector<int>, pages);
    QCOMPARE(fotoPagesInView(scrollTop, viewHeight, 90, rows, 16), pages);
}

// No application object is created, so functions tested here can't rely on widgets or an event
// loop.
QTEST_APPLESS_MAIN(tst_ConductRules)
#include "tst_ConductRules.moc"
