// The booking counts the database keeps ahead for the booking ranking, against counting the
// bookings themselves: after bookings are made, cancelled, moved and their players changed
// through the app's own login, and after the club moves, renumbers, removes and adds courts, the
// ranking of every sport is the plain count's on every day of half a year (so the window starts
// on the first and last day of months, on the 1st of January and on the 29th of February).
// A club whose database was made before the counts were kept gets them from db/upgrade-counts.sh
// through the administrator's client, the same stored programs as db/club.sql makes and the
// same ranking; so do the numbers the booking code compares under the schedule lock.
#include "AdminLogin.h"
#include "PlainConnection.h"
#include "TestDatabase.h"
#include "data/QueryCatalogue.h"

#include <QDate>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QDate firstDay(2023, 12, 1); // the window starts on 2023-10-03
const QDate lastDay(2024, 5, 31);  // ... and on 2024-04-02

// Category "1" members 3001 .. 3012; 3013 is of another category and never ranked.
constexpr int FirstMember = 3001;
constexpr int Members = 13;

// The ranking as plainly as it can be said: each booking of the window on a court of the sport,
// once for every category "1" member in any of its places.
const char* const plainCount =
    "SELECT A.BN_CODASS,COUNT(*) FROM tb_reservas R"
    " INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
    " INNER JOIN tb_modalidades M ON M.BN_CODMOD=Q.BN_CODMOD"
    " INNER JOIN tb_associados A"
    " ON A.BN_CODASS IN (R.BN_CODASS1,R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4)"
    " WHERE M.BN_CODMOD=:MODALIDADE AND A.BC_CATEGORIA='1'"
    " AND R.BD_DATA>DATE_SUB(CURDATE(),INTERVAL 60 DAY)"
    " GROUP BY A.BN_CODASS";

using Totals = QHash<int, qint64>;

} // namespace

class tst_RankingCounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keptCountsEqualCountingTheBookings();
    void theAppLoginCannotWriteTheCounts();
    void anOlderClubIsCountedByTheUpgrade();

private:
    Totals totals(const QString& statement, int sport, QString& error);
    // Every sport on every day from `first` to `last`; the first difference fails the test.
    void compareEveryDay(const char* phase, const QDate& first, const QDate& last);
    QSqlQuery app(const QString& sql);
    // The definitions of the club database's stored programs and triggers, and its indexes.
    QStringList storedPrograms();
    // db/upgrade-counts.sh into the club database through the mariadb client, as its
    // administrator runs it.
    void upgrade();

    std::unique_ptr<TestDatabase> db_;
    QSqlDatabase app_;
};

void tst_RankingCounts::initTestCase() {
    if (!AdminLogin::environmentComplete()) {
        QFAIL("VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD are not set: start the "
              "private server (db/private-server.sh) first");
    }
    db_ = std::make_unique<TestDatabase>(AdminLogin::fromEnvironment(),
                                         QStringLiteral("vt_contagem"),
                                         QStringLiteral("vt_contagem"));
    QVERIFY2(db_->setUp(), qPrintable(db_->lastError()));
    app_ = openPlainConnection(db_->appSettings(), QStringLiteral("contagem-app"));
    QVERIFY2(app_.isOpen(), qPrintable(app_.lastError().text()));

    // Sports 1 and 2 with three and two courts; court 6 has no sport, court 7's sport has no row
    // in tb_modalidades.
    QStringList sql{QStringLiteral(
        "INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO) VALUES (1, 'Tenis'),"
        " (2, 'Beach Tenis');"
        "INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BN_CODMOD) VALUES (1, 'A', 1),"
        " (2, 'B', 1), (3, 'C', 1), (4, 'D', 2), (5, 'E', 2), (6, 'F', NULL), (7, 'G', 9)")};
    for (int i = 0; i < Members; ++i) {
        sql << QStringLiteral("INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA) "
                              "VALUES (%1, 'Socio %1', '%2')")
                   .arg(FirstMember + i)
                   .arg(i + 1 < Members ? 1 : 2);
    }
    QVERIFY2(db_->run(sql), qPrintable(db_->lastError()));
}

void tst_RankingCounts::cleanupTestCase() {
    app_.close();
    app_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("contagem-app"));
    if (db_) {
        db_->tearDown();
    }
}

QSqlQuery tst_RankingCounts::app(const QString& sql) {
    QSqlQuery q(app_);
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    return q;
}

Totals tst_RankingCounts::totals(const QString& statement, int sport, QString& error) {
    QSqlQuery q(app_);
    q.setForwardOnly(true);
    Totals result;
    if (!q.prepare(statement)) {
        error = q.lastError().text();
        return result;
    }
    q.bindValue(QStringLiteral(":MODALIDADE"), sport);
    if (!q.exec()) {
        error = q.lastError().text();
        return result;
    }
    while (q.next()) {
        result.insert(q.value(0).toInt(), q.value(q.record().count() - 1).toLongLong());
    }
    return result;
}

void tst_RankingCounts::compareEveryDay(const char* phase, const QDate& first, const QDate& last) {
    const QString kept = QueryCatalogue::rankingMarcacao();
    const QString plain = QString::fromLatin1(plainCount);
    int nonEmpty = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        QVERIFY(app(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1 12:00:00')")
                        .arg(day.toString(Qt::ISODate)))
                    .isActive());
        for (int sport : {1, 2, 9}) {
            QString error;
            const Totals expected = totals(plain, sport, error);
            const Totals got = totals(kept, sport, error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            if (got != expected) {
                QString text;
                for (int m = FirstMember; m < FirstMember + Members; ++m) {
                    text += QStringLiteral(" %1:%2/%3")
                                .arg(m)
                                .arg(got.value(m, -1))
                                .arg(expected.value(m, -1));
                }
                QFAIL(qPrintable(QStringLiteral("%1, sport %2 on %3 (kept/counted, -1 absent):%4")
                                     .arg(QLatin1String(phase))
                                     .arg(sport)
                                     .arg(day.toString(Qt::ISODate), text)));
            }
            nonEmpty += got.isEmpty() ? 0 : 1;
        }
    }
    QVERIFY2(nonEmpty > 0, phase); // a comparison of empty rankings proves nothing
    QVERIFY(app(QStringLiteral("SET timestamp = DEFAULT")).isActive());
}

void tst_RankingCounts::keptCountsEqualCountingTheBookings() {
    // Three bookings a day over eighteen months around the days compared, on any court, with
    // empty places and the same member in two places.
    QRandomGenerator rnd(1103);
    const QDate from(2023, 6, 1);
    const QDate to(2024, 11, 30);
    const auto player = [&rnd]() -> QString {
        const int pick = rnd.bounded(Members + 3);
        return pick >= Members ? QStringLiteral("NULL") : QString::number(FirstMember + pick);
    };
    QStringList rows;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        for (int i = 0; i < 3; ++i) {
            const QString first = QString::number(FirstMember + rnd.bounded(Members));
            rows << QStringLiteral("(%1,'%2',1,%3,%4,%5,%6)")
                        .arg(1 + rnd.bounded(7))
                        .arg(day.toString(Qt::ISODate), first,
                             rnd.bounded(6) == 0 ? first : player(), player(), player());
        }
    }
    // Made through the app's login, as a member's booking is: the triggers write the counts with
    // the rights of whoever loaded the schema.
    QVERIFY(app(QStringLiteral("INSERT INTO tb_reservas (BN_CODQUA,BD_DATA,BN_CODHOR,"
                               "BN_CODASS1,BN_CODASS2,BN_CODASS3,BN_CODASS4) VALUES ") +
                rows.join(u','))
                .isActive());
    compareEveryDay("booked", firstDay, lastDay);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Cancelled, moved to another day and court, players changed, left and swapped, a slot's
    // hour changed (nothing counted changes), a booking moved onto a court without a sport.
    const QStringList changes{
        QStringLiteral("DELETE FROM tb_reservas WHERE BN_CODRES % 7 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BD_DATA = BD_DATA + INTERVAL 31 DAY,"
                       " BN_CODQUA = 1 + BN_CODQUA % 5 WHERE BN_CODRES % 11 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BN_CODASS2 = BN_CODASS1, BN_CODASS3 = NULL"
                       " WHERE BN_CODRES % 13 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BN_CODASS1 = BN_CODASS4, BN_CODASS4 = BN_CODASS1"
                       " WHERE BN_CODRES % 5 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BN_CODASS3 = 3012 WHERE BN_CODRES % 17 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BN_CODHOR = 2 WHERE BN_CODRES % 3 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BN_CODQUA = 6 WHERE BN_CODRES % 19 = 0"),
        QStringLiteral("UPDATE tb_reservas SET BD_DATA = NULL WHERE BN_CODRES % 23 = 0")};
    for (const QString& change : changes) {
        QVERIFY2(app(change).isActive(), qPrintable(change));
    }
    compareEveryDay("changed by members", firstDay, lastDay);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The club moves court 3 to the other sport, gives court 5 another code, removes court 2,
    // gives court 6 a sport and adds court 8 for bookings already on it, and a sport row goes.
    QVERIFY(app(QStringLiteral("INSERT INTO tb_reservas (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1)"
                               " VALUES (8,'2024-01-15',1,3001),(8,'2024-02-20',1,3002)"))
                .isActive());
    QVERIFY2(db_->run(QStringList{
                 QStringLiteral("UPDATE tb_quadras SET BN_CODMOD = 2 WHERE BN_CODQUA = 3"),
                 QStringLiteral("UPDATE tb_quadras SET BN_CODQUA = 15 WHERE BN_CODQUA = 5"),
                 QStringLiteral("UPDATE tb_quadras SET BC_BLOQUEADA = 'S'"),
                 QStringLiteral("DELETE FROM tb_quadras WHERE BN_CODQUA = 2"),
                 QStringLiteral("UPDATE tb_quadras SET BN_CODMOD = 1 WHERE BN_CODQUA = 6"),
                 QStringLiteral("INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BN_CODMOD)"
                                " VALUES (8, 'H', 2)")}),
             qPrintable(db_->lastError()));
    compareEveryDay("courts changed by the club", firstDay, lastDay);
    if (QTest::currentTestFailed()) {
        return;
    }

    QVERIFY2(db_->run(QStringLiteral("INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO)"
                                     " VALUES (9, 'Volei')")),
             qPrintable(db_->lastError()));
    compareEveryDay("a sport added", firstDay, firstDay.addDays(40));
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY2(db_->run(QStringLiteral("DELETE FROM tb_modalidades WHERE BN_CODMOD = 2")),
             qPrintable(db_->lastError()));
    compareEveryDay("a sport removed", firstDay, firstDay.addDays(40));
}

void tst_RankingCounts::theAppLoginCannotWriteTheCounts() {
    // The counts are written by the triggers only; the members' login reads them.
    QSqlQuery q(app_);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM tb_marcacoes_periodo")));
    for (const char* write :
         {"INSERT INTO tb_marcacoes_periodo VALUES (1,'M','2024-01-01',3001,5)",
          "UPDATE tb_marcacoes_periodo SET BN_TOTAL = BN_TOTAL + 1",
          "DELETE FROM tb_marcacoes_periodo"}) {
        QVERIFY2(!q.exec(QString::fromLatin1(write)), write);
        QVERIFY2(q.lastError().text().contains(QStringLiteral("denied")),
                 qPrintable(q.lastError().text()));
    }
}

QStringList tst_RankingCounts::storedPrograms() {
    QStringList result;
    for (const char* part :
         {"CONCAT(ROUTINE_NAME, ' ', SECURITY_TYPE, ' ', DEFINER, ' ', ROUTINE_DEFINITION)"
          " ORDER BY ROUTINE_NAME SEPARATOR '\\n') FROM information_schema.ROUTINES"
          " WHERE ROUTINE_SCHEMA",
          "CONCAT(TRIGGER_NAME, ' ', ACTION_TIMING, ' ', EVENT_MANIPULATION, ' ',"
          " EVENT_OBJECT_TABLE, ' ', DEFINER, ' ', ACTION_STATEMENT)"
          " ORDER BY TRIGGER_NAME SEPARATOR '\\n') FROM information_schema.TRIGGERS"
          " WHERE TRIGGER_SCHEMA",
          "CONCAT(TABLE_NAME, ' ', INDEX_NAME, ' ', SEQ_IN_INDEX, ' ', COLUMN_NAME)"
          " ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX SEPARATOR '\\n')"
          " FROM information_schema.STATISTICS WHERE TABLE_SCHEMA",
          "CONCAT(TABLE_NAME, ' ', ORDINAL_POSITION, ' ', COLUMN_NAME, ' ', COLUMN_TYPE)"
          " ORDER BY TABLE_NAME, ORDINAL_POSITION SEPARATOR '\\n')"
          " FROM information_schema.COLUMNS WHERE TABLE_NAME = 'tb_marcacoes_periodo'"
          " AND TABLE_SCHEMA"}) {
        const QVariant text = db_->scalar(QStringLiteral("SELECT GROUP_CONCAT(") +
                                          QLatin1String(part) + QStringLiteral(" = DATABASE()"));
        result << (text.isNull() ? db_->lastError() : text.toString()).split(u'\n');
    }
    return result;
}

void tst_RankingCounts::upgrade() {
    const AdminLogin admin = AdminLogin::fromEnvironment();
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), admin.password); // kept off the command line
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("set -o pipefail; \"$0\" | mariadb --no-defaults "
                                 "--default-character-set=utf8mb4 -h \"$1\" -P \"$2\" -u \"$3\" "
                                 "\"$4\""),
                  QStringLiteral(VORELIA_SOURCE_DIR "/db/upgrade-counts.sh"), admin.host,
                  QString::number(admin.port), admin.user, db_->clubDatabase()});
    QVERIFY(client.waitForFinished(120000));
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
             client.readAll().constData());
}

void tst_RankingCounts::anOlderClubIsCountedByTheUpgrade() {
    // The bookings of the tests above stay; the club loses what counts them, as a database made
    // before the counts existed would be.
    const QStringList asClubSqlMakesThem = storedPrograms();
    QVERIFY2(asClubSqlMakesThem.join(u'\n').contains(QStringLiteral("tg_quadras_conta_alteracao")),
             qPrintable(asClubSqlMakesThem.join(u'\n')));
    QStringList older;
    for (const char* trigger : {"tg_reservas_conta_inclusao", "tg_reservas_conta_exclusao",
                                "tg_reservas_conta_alteracao", "tg_quadras_conta_inclusao",
                                "tg_quadras_conta_exclusao", "tg_quadras_conta_alteracao"}) {
        older << QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger));
    }
    for (const char* table : {"reservas", "desafios", "denuncias", "quadras"}) {
        for (const char* event : {"inclusao", "exclusao", "alteracao"}) {
            older << QStringLiteral("DROP TRIGGER tg_%1_versao_%2")
                         .arg(QLatin1String(table), QLatin1String(event));
        }
    }
    for (const char* procedure : {"pr_conta_associado", "pr_conta_reserva", "pr_conta_quadra",
                                  "pr_versao", "pr_versao_reserva"}) {
        older << QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(procedure));
    }
    older << QStringLiteral("DROP TABLE tb_versoes")
          << QStringLiteral("DROP TABLE tb_marcacoes_periodo")
          << QStringLiteral("DROP INDEX ix_reservas_quadra_data ON tb_reservas");
    QVERIFY2(db_->run(older), qPrintable(db_->lastError()));

    upgrade();
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(storedPrograms(), asClubSqlMakesThem);
    compareEveryDay("upgraded", firstDay, lastDay);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Run again (a second club's administrator, a retry), it counts anew rather than twice; and
    // the triggers it made keep the counts from then on.
    upgrade();
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(app(QStringLiteral("DELETE FROM tb_reservas WHERE BN_CODRES % 29 = 0")).isActive());
    QVERIFY(app(QStringLiteral("UPDATE tb_reservas SET BN_CODASS2 = 3005"
                               " WHERE BN_CODRES % 31 = 0"))
                .isActive());
    compareEveryDay("upgraded twice, then booked", firstDay, lastDay);
}

QTEST_MAIN(tst_RankingCounts)
#include "tst_RankingCounts.moc"
