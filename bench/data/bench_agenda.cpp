// QueryAgendaHorario for one court-day of a large club (5,000 members, 500,000 bookings), through
// the data module and as the same SQL run bare with QSqlQuery, plus the server's plan.
//
//   bench_agenda [--regenerate] [--iterations N]
//
// Also the booking ranking against the statement it replaced (same rows, both timed) and the
// plans of the queries of the members', complaint and ranking screens.
//
// Uses the server of VORELIA_DB_HOST/PORT/ADMIN_USER/ADMIN_PASSWORD when set, otherwise starts a
// private server of its own. The large club is kept in database vt_bench_large and built
// again only when missing (or with --regenerate).
#include "LargeClub.h"
#include "PlainConnection.h"
#include "PrivateServer.h"
#include "TestDatabase.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString benchDatabase = QStringLiteral("vt_bench_large");

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void printPlan(QSqlDatabase& db, const QString& title, const QString& statement,
               const QList<QPair<QString, QVariant>>& params) {
    QSqlQuery q(db);
    const QString explained = QStringLiteral("EXPLAIN ") + statement;
    if (!q.prepare(explained)) {
        std::printf("EXPLAIN %s failed: %s\n", qPrintable(title),
                    qPrintable(q.lastError().text()));
        return;
    }
    for (const auto& [name, value] : params) {
        q.bindValue(u':' + name, value);
    }
    if (!q.exec()) {
        std::printf("EXPLAIN %s failed: %s\n", qPrintable(title),
                    qPrintable(q.lastError().text()));
        return;
    }
    std::printf("\nEXPLAIN %s\n  %-6s %-14s %-8s %-34s %8s  %s\n", qPrintable(title), "table",
                "select_type", "type", "key", "rows", "Extra");
    bool fullScan = false;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const QString table = r.value(QStringLiteral("table")).toString();
        const QString type = r.value(QStringLiteral("type")).toString();
        std::printf("  %-6s %-14s %-8s %-34s %8s  %s\n", qPrintable(table),
                    qPrintable(r.value(QStringLiteral("select_type")).toString()),
                    qPrintable(type), qPrintable(r.value(QStringLiteral("key")).toString()),
                    qPrintable(r.value(QStringLiteral("rows")).toString()),
                    qPrintable(r.value(QStringLiteral("Extra")).toString()));
        if (type == QStringLiteral("ALL") && !table.startsWith(u'<')) {
            fullScan = true;
        }
    }
    std::printf("  full scan of a table: %s\n", fullScan ? "YES" : "no");
}

// The booking ranking as the app ran it before: one union of the bookings per player place.
QString rankingBaseline() {
    const QString place =
        QStringLiteral(" FROM tb_reservas R INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                       " INNER JOIN tb_modalidades M ON M.BN_CODMOD=Q.BN_CODMOD"
                       " WHERE R.BD_DATA>DATE_SUB(CURDATE(),INTERVAL 60 DAY) AND"
                       " M.BN_CODMOD=:MODALIDADE");
    return QStringLiteral("SELECT A.BC_NOME AS NOME,A.BM_FOTO AS FOTO,T.TOTAL FROM"
                          " (SELECT P.BN_CODASS,COUNT(*) AS TOTAL FROM"
                          " (SELECT R.BN_CODRES,R.BN_CODASS1 AS BN_CODASS") +
           place + QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS2") + place +
           QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS3") + place +
           QStringLiteral(" UNION SELECT R.BN_CODRES,R.BN_CODASS4") + place +
           QStringLiteral(") P GROUP BY P.BN_CODASS) T"
                          " INNER JOIN tb_associados A ON A.BN_CODASS=T.BN_CODASS"
                          " WHERE A.BC_CATEGORIA='1' ORDER BY T.TOTAL DESC");
}

// Name, total and photo of every row, sorted: equal totals may come in any order.
QStringList rankingRows(Query& r) {
    QStringList rows;
    for (r.first(); !r.eof(); r.next()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(r.text(QStringLiteral("NOME")))
                    .arg(r.int64(QStringLiteral("TOTAL")))
                    .arg(QString::fromLatin1(r.blob(QStringLiteral("FOTO")).toHex().left(16)));
    }
    rows.sort();
    return rows;
}

// QueryRankingMarcacao through the data module against the statement it replaced, interleaved,
// for tennis over the 60 days to 2024-01-02 (4,900 members); both must give the same rows.
bool rankingAgainstBaseline(TDM& dm, int iterations) {
    if (!dm.ConexaoServidor.setSessionInit(
            {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-01-02 12:00:00')")})) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.ConexaoServidor.lastError().text));
        return false;
    }
    Query& r = dm.QueryRankingMarcacao;
    const QString current = QueryCatalogue::rankingMarcacao();
    const QString baseline = rankingBaseline();
    const auto run = [&r](const QString& statement) {
        r.close();
        r.setStatement(statement);
        r.setInteger(QStringLiteral("MODALIDADE"), 1);
        QElapsedTimer t;
        t.start();
        if (!r.open()) {
            std::fprintf(stderr, "ranking: %s\n", qPrintable(r.lastError().text));
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    };
    run(current);
    const QStringList now = rankingRows(r);
    run(baseline);
    const QStringList before = rankingRows(r);
    const int runs = std::max(5, iterations / 30);
    std::vector<double> currentTimes;
    std::vector<double> baselineTimes;
    for (int i = 0; i < runs; ++i) {
        currentTimes.push_back(run(current));
        baselineTimes.push_back(run(baseline));
    }
    r.setStatement(current);
    const double mc = median(currentTimes);
    const double mb = median(baselineTimes);
    std::printf(
        "\nQueryRankingMarcacao, tennis, 60 days to 2024-01-02 (%d members), %d runs each\n",
        static_cast<int>(now.size()), runs);
    std::printf("  one pass over the window   median %8.1f ms (goal <= 150)\n", mc);
    std::printf("  union per player place     median %8.1f ms\n", mb);
    std::printf("  ratio                             %8.3f\n", mc / mb);
    std::printf("  same rows (names, totals, photos): %s\n", now == before ? "yes" : "NO");
    return now == before;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool regenerate = args.contains(QStringLiteral("--regenerate"));
    int iterations = 300;
    const qsizetype it = args.indexOf(QStringLiteral("--iterations"));
    if (it > 0 && it + 1 < args.size()) {
        iterations = std::max(10, args[it + 1].toInt());
    }

    std::unique_ptr<PrivateServer> own;
    AdminLogin admin;
    if (AdminLogin::environmentComplete()) {
        admin = AdminLogin::fromEnvironment();
    } else {
        own = std::make_unique<PrivateServer>();
        std::printf("no VORELIA_DB_* server given: starting a private one\n");
        if (!own->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(own->errorText()));
            return 1;
        }
        admin = own->admin();
    }

    TestDatabase db(admin, benchDatabase, QStringLiteral("vorelia_bench"));
    if (!LargeClub::ensure(db, regenerate ? LargeClub::Regenerate::Always
                                          : LargeClub::Regenerate::IfMissing)) {
        return 1;
    }
    std::printf(
        "members %s, bookings %s\n",
        qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_associados")).toString()),
        qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toString()));

    // A court-day in the middle of the bookings: a tennis court on a Tuesday.
    const QDate day(2024, 1, 2);
    const int court = 3;
    const QString statement = QueryCatalogue::agendaHorario();

    TDM dm(db.appSettings());
    Query& q = dm.QueryAgendaHorario;
    QSqlDatabase bare = openPlainConnection(db.appSettings(), QStringLiteral("bare"));
    if (!bare.isOpen()) {
        std::fprintf(stderr, "bare connection: %s\n", qPrintable(bare.lastError().text()));
        return 1;
    }

    int rowsTdm = 0;
    int rowsBare = 0;
    const auto viaTdm = [&] {
        q.close();
        q.setDate(QStringLiteral("DATA"), day);
        q.setInteger(QStringLiteral("QUADRA"), court);
        if (!q.open()) {
            std::fprintf(stderr, "TDM: %s\n", qPrintable(q.lastError().text));
            std::exit(1);
        }
        rowsTdm = q.rowCount();
    };
    const auto viaBare = [&] {
        QSqlQuery b(bare);
        b.setForwardOnly(true);
        b.prepare(statement);
        b.bindValue(QStringLiteral(":DATA"), day);
        b.bindValue(QStringLiteral(":QUADRA"), court);
        if (!b.exec()) {
            std::fprintf(stderr, "bare: %s\n", qPrintable(b.lastError().text()));
            std::exit(1);
        }
        const int columns = b.record().count();
        std::vector<QVariant> keep;
        int n = 0;
        while (b.next()) {
            for (int i = 0; i < columns; ++i) {
                keep.push_back(b.value(i));
            }
            ++n;
        }
        rowsBare = n;
    };

    for (int i = 0; i < 20; ++i) { // warm-up: buffer pool and connection
        viaTdm();
        viaBare();
    }
    std::vector<double> tdmTimes;
    std::vector<double> bareTimes;
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) { // interleaved, so drift hits both alike
        t.start();
        viaTdm();
        tdmTimes.push_back(t.nsecsElapsed() / 1000.0);
        t.start();
        viaBare();
        bareTimes.push_back(t.nsecsElapsed() / 1000.0);
    }
    const double mt = median(tdmTimes);
    const double mb = median(bareTimes);
    std::printf("\nQueryAgendaHorario, court %d on %s (%d rows; bare %d rows), %d runs each\n",
                court, qPrintable(day.toString(Qt::ISODate)), rowsTdm, rowsBare, iterations);
    std::printf("  through TDM     median %8.1f us\n", mt);
    std::printf("  bare QSqlQuery  median %8.1f us\n", mb);
    std::printf("  ratio TDM/bare         %8.3f (goal <= 1.2)\n", mt / mb);

    printPlan(bare, QStringLiteral("QueryAgendaHorario"), statement,
              {{QStringLiteral("DATA"), day}, {QStringLiteral("QUADRA"), court}});
    printPlan(bare, QStringLiteral("QueryMarcado"), QueryCatalogue::marcado(),
              {{QStringLiteral("MODALIDADE"), 1},
               {QStringLiteral("DATA"), day},
               {QStringLiteral("ASSOCIADO"), 100010}});
    printPlan(bare, QStringLiteral("QueryReservas2"), QueryCatalogue::reservas2(),
              {{QStringLiteral("MODALIDADE"), 1},
               {QStringLiteral("ASSOCIADO"), 100010},
               {QStringLiteral("DATAAUX"), day.addDays(-1)},
               {QStringLiteral("DATAATUAL"), day}});
    printPlan(bare, QStringLiteral("QueryExisteReserva"), QueryCatalogue::existeReserva(),
              {{QStringLiteral("DENUNCIADO"), 100010}, {QStringLiteral("DATA"), day}});
    // The queries of the members', complaint and ranking screens, on the day of the bookings.
    {
        QSqlQuery clock(bare);
        clock.exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-01-02 12:00:00')"));
    }
    const QString someone = QStringLiteral("100010");
    printPlan(bare, QStringLiteral("QueryUsuarios (members directory)"),
              QueryCatalogue::usuariosDiretorio(),
              {{QStringLiteral("NOME"), QStringLiteral("%ana%")},
               {QStringLiteral("NOMEAUX"), QStringLiteral("ana")}});
    printPlan(bare, QStringLiteral("QueryUsuarios (complaints)"),
              QueryCatalogue::usuariosPorNomeSemAsterisco(),
              {{QStringLiteral("NOME"), QStringLiteral("%ana%")},
               {QStringLiteral("NOMEAUX"), QStringLiteral("ana")}});
    printPlan(bare, QStringLiteral("QueryFichaUsuario"), QueryCatalogue::fichaUsuario(),
              {{QStringLiteral("CODUSU"), someone}});
    printPlan(bare, QStringLiteral("QueryAlteraUsuario"), QueryCatalogue::alteraUsuario(),
              {{QStringLiteral("FOTO"), QByteArray("x")},
               {QStringLiteral("APELIDO"), QStringLiteral("a")},
               {QStringLiteral("TELEFONE"), QStringLiteral("1")},
               {QStringLiteral("EMAIL"), QStringLiteral("e")},
               {QStringLiteral("NASCIMENTO"), QStringLiteral("1990/12/31")},
               {QStringLiteral("SENHA"), QStringLiteral("s")},
               {QStringLiteral("SEXO"), QStringLiteral("F")},
               {QStringLiteral("CODUSU"), someone}});
    printPlan(bare, QStringLiteral("QueryClubes (one club)"), QueryCatalogue::clubeUm(),
              {{QStringLiteral("BD"), benchDatabase}});
    printPlan(bare, QStringLiteral("QueryDenunciaLancada"), QueryCatalogue::denunciaLancada(),
              {{QStringLiteral("CODUSU"), someone},
               {QStringLiteral("DENUNCIADO"), 100020},
               {QStringLiteral("MOTIVO"), QStringLiteral("2")},
               {QStringLiteral("DATA"), QStringLiteral("2024/01/02")}});
    printPlan(bare, QStringLiteral("QueryRemoveDenuncia"), QueryCatalogue::removeDenuncia(),
              {{QStringLiteral("CODDENUNCIA"), 1}});
    printPlan(bare, QStringLiteral("QueryExisteReserva"), QueryCatalogue::existeReserva(),
              {{QStringLiteral("DENUNCIADO"), 100010},
               {QStringLiteral("DATA"), QStringLiteral("2024/01/02")}});
    printPlan(bare, QStringLiteral("QueryRankingMarcacao"), QueryCatalogue::rankingMarcacao(),
              {{QStringLiteral("MODALIDADE"), 1}});
    if (!rankingAgainstBaseline(dm, iterations)) {
        return 1;
    }
    bare.close();
    return rowsTdm == rowsBare ? 0 : 1;
}
