// Every named query of the data module and every replacement form, run against a small club:
// the columns each one names come back, with the rows the fixture implies. A typo in any
// statement, a parameter left unbound or a wrong join fails here.
#include "DataTestClub.h"
#include "data/QueryCatalogue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using Params = QList<QPair<QString, QVariant>>;

namespace {

// Chooses the path a table row takes through everyQueryAnswers. Open runs a read and checks
// columns, row count and first value; Execute compares the rows affected and returns before any
// column is looked at, which is why the write rows pass an empty column list.
enum class Kind { Open, Execute };

// The fixture's today, a Tuesday: the "hora atual" row expects the server clock to stand at 09:00
// on this date. Slot numbers, weekday numbers and booking counts in the table all hang on it, so
// it cannot be moved alone.
const QDate day(2024, 3, 12);

} // namespace

// The macro specialises a template of the global namespace, so both declarations stand outside the
// unnamed one. The Params alias is needed here: written out, the comma inside QPair<QString,
// QVariant> would split the macro's argument in two.
Q_DECLARE_METATYPE(Params)
Q_DECLARE_METATYPE(Kind)

class tst_QueryCatalogue : public QObject {
    Q_OBJECT

    DataTestClub club_;
    // Names of the queries everyQueryAnswers has looked up, kept across slots because QtTest runs
    // them all on one object. A query is entered before its statement runs, so one that fails
    // still counts as covered and is reported once, by its own row.
    QSet<QString> exercised_;

    // Looks for the exact name among the data module's own queries and hands back that very
    // object, not a copy: the statement and values a row sets stay on it until the next row
    // replaces them. Null when the name is unknown, which the caller checks.
    Query* queryNamed(const QString& name) {
        for (Query* q : club_.dm->allQueries()) {
            if (q->name() == name) {
                return q;
            }
        }
        return nullptr;
    }

    // Adds one case to the table. A `rows` of -1 skips the count, and an empty `firstColumn` skips
    // the value check; `firstValue` is compared as text, so a number is given as "2".
    void row(const char* tag, const char* query, const QString& statement, Params params,
             Kind kind, QStringList columns, int rows, QString firstColumn = {},
             QString firstValue = {}) {
        // The order of these values has to match the addColumn calls in everyQueryAnswers_data:
        // QtTest pairs them by position and stops the run on a type that does not fit.
        QTest::newRow(tag) << QString::fromLatin1(query) << statement << params << kind << columns
                           << rows << firstColumn << firstValue;
    }

private slots:
    // One club serves the whole run and nothing restores it between rows, so what a write leaves
    // behind is seen by every row after it. If this fails, QtTest skips the other tests.
    void initTestCase() { QVERIFY(club_.setUp(QStringLiteral("catalogue"))); }
    // Runs even when initTestCase failed, so tearDown may meet a club that was only partly set up.
    void cleanupTestCase() { club_.tearDown(); }

    // QtTest runs slots in the order they are declared. theTableCoversEveryNamedQuery reads what
    // everyQueryAnswers gathered and must stay below it.
    void everyQueryAnswers_data();
    void everyQueryAnswers();
    void theTableCoversEveryNamedQuery();
    void theAppLoginHasNothingElse_data();
    void theAppLoginHasNothingElse();
};

// Builds the whole table before its first row runs, after initTestCase. Reads come first and
// writes last, because many expected counts hold only for the untouched fixture.
void tst_QueryCatalogue::everyQueryAnswers_data() {
    namespace C = QueryCatalogue;
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<Params>("params");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("rows"); // rows returned, or rows changed by an execute; -1: any
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<QString>("firstValue");

    // Bound as BD by the "clubes one" row, so that exactly the fixture's own club is found,
    // however many others the server lists.
    const QString club = club_.db->clubDatabase();
    // The forms of QueryUsuarios replace one another in the same query object, so each has to
    // deliver these columns; only the directory form adds one, BC_CATEGORIA.
    const QStringList usuarioCols{"BN_CODASS", "BC_NOME", "BC_APELIDO", "BC_TELEFONE",
                                  "BC_EMAIL",  "BM_FOTO", "BD_NASCIM"};
    const QStringList clubeCols{"BC_NOME", "BC_BD", "BM_LOGO", "BC_VERSAO"};
    // A booking holds up to four players, each with number, name, time and photo. Three statements
    // return this same set, two of them with columns of their own in front.
    const QStringList jogadores{"BN_CODASS1", "BN_CODASS2", "BN_CODASS3", "BN_CODASS4",
                                "ASSOCIADO1", "ASSOCIADO2", "ASSOCIADO3", "ASSOCIADO4",
                                "HORA1",      "HORA2",      "HORA3",      "HORA4",
                                "FOTO1",      "FOTO2",      "FOTO3",      "FOTO4"};
    const Params none;

    // ---- reads
    row("login", "QueryLogin", C::login(), {{"CODIGO", "1001"}, {"SENHA", "segredo"}}, Kind::Open,
        {"CODUSU", "USUARIO", "CATEGORIA", "COMUNICADO"}, 1, "USUARIO", "Ana Souza");
    // Exact to the second, so the row passes only while the session's clock is held at this
    // instant.
    row("hora atual", "QueryHoraAtual", C::horaAtual(), none, Kind::Open, {"DATASERVER"}, 1,
        "DATASERVER", "2024-03-12 09:00:00");
    // Only the columns are checked here and in the next row; the count is left open with -1.
    row("clubes as started", "QueryClubes", C::clubes(), none, Kind::Open, clubeCols, -1);
    row("clubes all", "QueryClubes", C::clubesTodos(), none, Kind::Open, clubeCols, -1);
    row("clubes one", "QueryClubes", C::clubeUm(), {{"BD", club}}, Kind::Open, clubeCols, 1,
        "BC_VERSAO", "1.1.0");
    row("ficha", "QueryFichaUsuario", C::fichaUsuario(), {{"CODUSU", "1001"}}, Kind::Open,
        {"BM_FOTO", "BC_NOME", "BC_APELIDO", "BC_TELEFONE", "BC_EMAIL", "BN_POSICAO", "BC_CLASSE",
         "BD_NASCIM", "BC_SEXO", "BC_CATEGORIA", "BM_COMUNICADO", "BN_BARRAS"},
        1, "BD_NASCIM", "01/05/1990");
    // NOME carries the name between % wildcards and NOMEAUX the bare name. Both Ana Souza and
    // Elisa Souza match, hence 2.
    row("usuarios as started", "QueryUsuarios", C::usuarios(),
        {{"NOME", "%Souza%"}, {"NOMEAUX", "Souza"}}, Kind::Open, usuarioCols, 2);
    // Reis is the member with a '*' name. The same two parameters give 0 rows here and in
    // usuariosPorNomeSemAsterisco but 1 in usuariosPorNome, so mixing up these forms shows in the
    // count.
    row("usuarios as started, no '*' names", "QueryUsuarios", C::usuarios(),
        {{"NOME", "%Reis%"}, {"NOMEAUX", "Reis"}}, Kind::Open, usuarioCols, 0);
    row("usuarios by number", "QueryUsuarios", C::usuariosPorNumero(), {{"MATRICULA", 1002}},
        Kind::Open, usuarioCols, 1, "BC_NOME", "Bruno Lima");
    // An inactive member is an empty result, not an error: the open must still succeed and the
    // columns must still be there.
    row("usuarios by number, inactive", "QueryUsuarios", C::usuariosPorNumero(),
        {{"MATRICULA", 1004}}, Kind::Open, usuarioCols, 0);
    row("usuarios by name, '*' names too", "QueryUsuarios", C::usuariosPorNome(),
        {{"NOME", "%Reis%"}, {"NOMEAUX", "Reis"}}, Kind::Open, usuarioCols, 1);
    row("usuarios by name, begins first", "QueryUsuarios", C::usuariosPorNome(),
        {{"NOME", "%Eli%"}, {"NOMEAUX", "Eli"}}, Kind::Open, usuarioCols, 1, "BC_NOME",
        "Elisa Souza");
    row("usuarios by name without '*'", "QueryUsuarios", C::usuariosPorNomeSemAsterisco(),
        {{"NOME", "%Reis%"}, {"NOMEAUX", "Reis"}}, Kind::Open, usuarioCols, 0);
    row("usuarios directory", "QueryUsuarios", C::usuariosDiretorio(),
        {{"NOME", "%Reis%"}, {"NOMEAUX", "Reis"}}, Kind::Open,
        usuarioCols + QStringList{"BC_CATEGORIA"}, 1);
    row("ranking", "QueryRanking", C::ranking(), none, Kind::Open,
        {"BN_CODASS", "BM_FOTO", "BN_POSICAO", "BC_NOME", "BC_TELEFONE", "BD_ULTDES", "BN_CODDES"},
        3, "BC_NOME", "Ana Souza");
    row("posicao", "QueryPosicaoRanking", C::posicaoRanking(), {{"CODASS", 1002}}, Kind::Open,
        {"BN_POSICAO"}, 1, "BN_POSICAO", "2");
    row("piramide", "QueryPiramideLinha", C::piramideLinha(), {{"POSICAO", 3}}, Kind::Open,
        {"BN_LINHA"}, 1, "BN_LINHA", "2");
    row("adv desafio", "QueryAdvDesafio", C::advDesafio(), none, Kind::Open,
        {"BN_CODASS", "BC_NOME", "BN_POSICAO"}, 3);
    row("hora padrao", "QueryHoraPadrao", C::horaPadrao(), {{"MODALIDADE", 1}}, Kind::Open,
        {"BC_HORARIO"}, 15, "BC_HORARIO", "07:00 - 08:00");
    row("quadras", "QueryQuadras", C::quadras(), {{"MODALIDADE", 1}}, Kind::Open,
        {"BN_CODQUA", "BC_DESCRICAO", "BC_CLUBE"}, 1, "BC_DESCRICAO", "Quadra 1");
    row("agenda", "QueryAgendaHorario", C::agendaHorario(), {{"DATA", day}, {"QUADRA", 1}},
        Kind::Open,
        QStringList{"BN_CODRES", "BN_CODQUA", "BN_CODHOR", "BC_DESCRICAO", "BN_HORARIO",
                    "BC_HORARIO", "EMAIL1", "EMAIL2", "EMAIL3", "EMAIL4", "MARCADO"} +
            jogadores,
        5, "BN_CODHOR", "101");
    // SEMANA is the weekday of `day` counted from Sunday as 1, so Tuesday is 3. It is passed
    // separately from DATA and has to change together with it.
    row("agenda desafio", "QueryAgendaHorarioDesafio", C::agendaHorarioDesafio(),
        {{"DATA", day}, {"QUADRA", 1}, {"SEMANA", 3}}, Kind::Open,
        {"BN_CODDES", "BN_CODQUA", "BN_CODHOR", "BC_DESCRICAO", "BN_HORARIO", "BN_CODASS1",
         "BN_CODASS2", "BD_DATA", "BN_SEMANA", "EMAIL2", "FOTO1", "FOTO2", "ASSOCIADO1",
         "ASSOCIADO2"},
        6);
    row("bloqueio", "QueryBloqueio", C::bloqueio(), none, Kind::Open, {"BN_CODEMP"}, 1);
    row("marcado", "QueryMarcado", C::marcado(),
        {{"MODALIDADE", 1}, {"DATA", day}, {"ASSOCIADO", 1002}}, Kind::Open,
        {"BN_CODASS1", "BN_CODASS2", "BN_CODASS3", "BN_CODASS4"}, 1);
    // The two dates span 4 March to `day`. The 2 bookings counted here for 1001 are the same
    // figure the confere row expects in SEMANA1A.
    row("reservas1", "QueryReservas1", C::reservas1(),
        {{"MODALIDADE", 1},
         {"ASSOCIADO", 1001},
         {"DATAAUX", QDate(2024, 3, 4)},
         {"DATAATUAL", day}},
        Kind::Open, {"TOTAL"}, 1, "TOTAL", "2");
    row("reservas2", "QueryReservas2", C::reservas2(),
        {{"MODALIDADE", 1},
         {"ASSOCIADO", 1005},
         {"DATAAUX", QDate(2024, 3, 4)},
         {"DATAATUAL", day}},
        Kind::Open, {"TOTAL"}, 1, "TOTAL", "1");
    // Booking 3 is read by its key here and by court, day and slot in the next row. Its HORA2 is
    // still 08:05:00 only because "altera adv", which sets it to NULL, comes later.
    row("altera adversarios", "QueryAlteraAdversarios", C::alteraAdversarios(), {{"CODRES", 3}},
        Kind::Open, jogadores, 1, "HORA2", "08:05:00");
    row("reserva do horario", "QueryAlteraAdversarios", C::reservaDoHorario(),
        {{"QUADRA", 3}, {"DATA", day}, {"CODHOR", 301}}, Kind::Open,
        QStringList{"BN_CODRES"} + jogadores, 1, "BN_CODRES", "3");
    // What decides a booking, before the lock and as the lock: 1001 booked that day, 1002's
    // complaints grouped as QueryExisteDenuncia groups them, 1001's games of the week.
    const Params tenis{{"MODALIDADE", 1},    {"DATA", day},  {"ASSOCIADO", 1001},
                       {"ADVERSARIO", 1002}, {"NOITE", 1},   {"DESAFIO1", 1005},
                       {"DESAFIO2", 1002},   {"SEMANAL", 1}, {"DATAAUX", QDate(2024, 3, 4)},
                       {"QUADRA", 1},        {"CODHOR", 110}};
    const QStringList confereTenis{"BN_CODEMP", "MARCADO1",  "MARCADO2",        "DESAFIOS",
                                   "DENUNCIAS", "SEMANA1A",  "SEMANA1B",        "SEMANA2A",
                                   "SEMANA2B",  "BN_CODRES", "DESAFIOSHORARIO", "HORA1",
                                   "VERSAO"};
    // The 2 complaints against 1002 have to agree with the TOTAL of "existe denuncia" below: the
    // combined statement answers in one row what the single queries answer one by one.
    row("confere reserva tenis", "QueryConfereReserva", C::confereReservaTenis(), tenis,
        Kind::Open, confereTenis, 1, "DENUNCIAS", "2");
    // A row compares only one value, so the same statement runs again to check another of its
    // columns.
    row("confere reserva tenis, open challenge", "QueryConfereReserva", C::confereReservaTenis(),
        tenis, Kind::Open, confereTenis, 1, "DESAFIOS", "1");
    // sobBloqueio derives the locking form from the plain statement. Parameters and columns must
    // come through unchanged, so this row reuses both lists.
    row("confere reserva tenis as the lock", "QueryConfereReserva",
        C::sobBloqueio(C::confereReservaTenis()), tenis, Kind::Open, confereTenis, 1, "SEMANA1A",
        "2");
    // With SEMANAL 0 there is no start date, and an invalid QDate is bound as NULL. The statement
    // still has to return its one row rather than lose it to a comparison with NULL.
    row("confere reserva grupo as the lock", "QueryConfereReserva",
        C::sobBloqueio(C::confereReservaGrupo()),
        {{"MODALIDADE", 1},
         {"DATA", day},
         {"ASSOCIADO", 1005},
         {"SEMANAL", 0},
         {"DATAAUX", QDate()},
         {"QUADRA", 3},
         {"CODHOR", 301}},
        Kind::Open, {"BN_CODEMP", "MARCADO1", "DENUNCIAS", "SEMANA1A", "BN_CODASS2", "HORA2"}, 1,
        "HORA2", "08:05:00");
    // The numbers of what decides a booking alone, as the lock.
    row("confere versao tenis as the lock", "QueryConfereReserva",
        C::sobBloqueio(C::confereVersaoTenis()), tenis, Kind::Open, {"BN_CODEMP", "VERSAO"}, 1);
    row("confere versao grupo as the lock", "QueryConfereReserva",
        C::sobBloqueio(C::confereVersaoGrupo()),
        {{"ASSOCIADO", 1005}, {"DATA", day}, {"QUADRA", 3}, {"CODHOR", 301}}, Kind::Open,
        {"BN_CODEMP", "VERSAO"}, 1);
    // Finds booking 3 by court, day and slot, the same one "reserva do horario" returns.
    row("confere horario", "QueryConfereReserva", C::confereHorario(),
        {{"QUADRA", 3}, {"DATA", day}, {"CODHOR", 301}}, Kind::Open, {"BN_CODEMP", "BN_CODRES"}, 1,
        "BN_CODRES", "3");
    row("existe desafio", "QueryExisteDesafio", C::existeDesafio(),
        {{"DATA", day}, {"ASSOCIADO1", 1001}, {"ASSOCIADO2", 1002}}, Kind::Open, {"BD_DATA"}, 1);
    // Expects the one notice waiting for slot 110. The "inserir aviso" rows add more to that same
    // slot and "excluir aviso" takes one away, so this read has to stay above them.
    row("avisos", "QueryAvisos", C::avisos(), {{"DATA", day}, {"HORARIO", 110}, {"QUADRA", 1}},
        Kind::Open, {"BN_CODAVI", "BN_CODASS1", "ASSOCIADO1", "EMAIL1"}, 1, "EMAIL1",
        "elisa@example.com");
    row("avisos usuario", "QueryAvisosUsuario", C::avisosUsuario(),
        {{"ASSOCIADO1", 1005}, {"DATA", day}, {"QUADRA", 1}, {"HORARIO", 110}}, Kind::Open,
        {"BN_CODAVI"}, 1);
    // The slot's only notice is that of 1005, passed here as the second member: a match on either
    // number is enough.
    row("existe aviso", "QueryExisteAviso", C::existeAviso(),
        {{"DATA", day},
         {"QUADRA", 1},
         {"HORARIO", 110},
         {"ASSOCIADO1", 1001},
         {"ASSOCIADO2", 1005}},
        Kind::Open, {"BN_CODAVI"}, 1);
    row("existe denuncia", "QueryExisteDenuncia", C::existeDenuncia(), {{"ASSOCIADO", 1002}},
        Kind::Open, {"TOTAL"}, 1, "TOTAL", "2");
    row("denuncia lancada", "QueryDenunciaLancada", C::denunciaLancada(),
        {{"CODUSU", 1001}, {"DENUNCIADO", 1002}, {"MOTIVO", "1"}, {"DATA", QDate(2024, 3, 1)}},
        Kind::Open, {"BN_CODDEN"}, 1, "BN_CODDEN", "1");
    row("existe reserva", "QueryExisteReserva", C::existeReserva(),
        {{"DENUNCIADO", 1002}, {"DATA", day}}, Kind::Open, {"BN_CODRES"}, 2);
    row("ranking marcacao", "QueryRankingMarcacao", C::rankingMarcacao(), {{"MODALIDADE", 1}},
        Kind::Open, {"BN_CODASS", "NOME", "TOTAL"}, 3, "NOME", "Ana Souza");
    // A short page repeats its last key.
    Params pagina;
    // The statement has a fixed number of parameters and each needs a value, however few members
    // the page holds. ASSOCIADO1 becomes 1001 and all the others 1003.
    for (int i = 1; i <= C::rankingFotosPorPagina; ++i) {
        pagina.append({QStringLiteral("ASSOCIADO%1").arg(i), i == 1 ? 1001 : 1003});
    }
    // The repeated 1003 must not repeat its photo: two different members give 2 rows, whatever the
    // page size.
    row("fotos ranking", "QueryFotosRanking", C::fotosRanking(), pagina, Kind::Open,
        {"BN_CODASS", "FOTO"}, 2);
    // DATA is bound as text with slashes, not as a QDate, as in "reservas no desafio" and
    // "atualiza desistencia"; the server has to read that form as a date.
    row("agenda desafios", "QueryAgendaDesafios", C::agendaDesafios(), {{"DATA", "2024/03/01"}},
        Kind::Open,
        {"BD_DATA", "BN_HORARIO", "BC_DESCRICAO", "ASSOCIADO1", "FOTO1", "ASSOCIADO2", "FOTO2"}, 1,
        "ASSOCIADO1", "Elisa Souza");
    row("desafio", "QueryDesafio", C::desafio(), {{"USUARIO", 1002}}, Kind::Open,
        {"BN_CODDES", "BD_DATA", "BN_CODASS1", "ASSOCIADO1", "BN_CODASS2", "ASSOCIADO2",
         "BC_1SETCODTEN1", "BC_2SETCODTEN1", "BC_3SETCODTEN1", "BC_1SETCODTEN2", "BC_2SETCODTEN2",
         "BC_3SETCODTEN2", "BC_STATUSCODTEN1", "BC_STATUSCODTEN2", "BC_DESISCODTEN1",
         "BC_DESISCODTEN2"},
        1, "BN_CODDES", "1");
    // The date is expected as day/month/year text, unlike the year-first DATASERVER above, so the
    // format is checked along with the value.
    row("ultimo desafio tenis", "QueryUltimoDesafioTenis", C::ultimoDesafioTenis(),
        {{"TENISTA1", 1001}}, Kind::Open, {"BD_DATA", "DATAATUAL"}, 1, "DATAATUAL", "12/03/2024");
    // 20 March lies after the fixture's today, so a challenge still to be played counts as the
    // latest one.
    row("ultimo desafio tenistas", "QueryUltimoDesafioTenistas", C::ultimoDesafioTenistas(),
        {{"TENISTA", 1001}}, Kind::Open, {"BD_DATA", "BN_CODASS1", "BN_CODASS2"}, 1, "BD_DATA",
        "20/03/2024");
    row("ultimo desafio aberto", "QueryUltimoDesafioAberto", C::ultimoDesafioAberto(),
        {{"TENISTA1", 1002}, {"TENISTA2", 1001}}, Kind::Open, {"BD_DATA"}, 1);
    row("piramide", "QueryPiramideLinha", C::piramide(), none, Kind::Open,
        {"BN_POSICAO", "BN_LINHA"}, 15);
    // One statement answers four questions about a pair of slots. The four rows below keep court,
    // day and second player and change the slot or the first player, so that each column is the
    // checked one once.
    const QStringList confere{"BD_DATA", "DESAFIOS", "RESERVAS", "PAR"};
    // 1005 is in the open challenge of slots 102-103; 101 pairs with 102.
    row("confere par desafio, open challenge", "QueryConfereDesafio", C::confereParDesafio(),
        {{"QUADRA", 1}, {"DATA", day}, {"HORARIO", 101}, {"TENISTA1", 1005}, {"TENISTA2", 1001}},
        Kind::Open, confere, 1, "BD_DATA", "12/03/2024");
    // Asked for 101, the pair is 101 and 102, while the challenge holds 102 and 103. Only 102
    // overlaps, so DESAFIOS is 1 and not 2.
    row("confere par desafio, challenge rows", "QueryConfereDesafio", C::confereParDesafio(),
        {{"QUADRA", 1}, {"DATA", day}, {"HORARIO", 101}, {"TENISTA1", 1003}, {"TENISTA2", 1001}},
        Kind::Open, confere, 1, "DESAFIOS", "1");
    // The pair is 109 and 110, and one of the two is booked.
    row("confere par desafio, booking", "QueryConfereDesafio", C::confereParDesafio(),
        {{"QUADRA", 1}, {"DATA", day}, {"HORARIO", 109}, {"TENISTA1", 1003}, {"TENISTA2", 1001}},
        Kind::Open, confere, 1, "RESERVAS", "1");
    // 110 is the court's last Tuesday slot: 111 is a Wednesday's.
    row("confere par desafio, no second slot", "QueryConfereDesafio", C::confereParDesafio(),
        {{"QUADRA", 1}, {"DATA", day}, {"HORARIO", 110}, {"TENISTA1", 1003}, {"TENISTA2", 1001}},
        Kind::Open, confere, 1, "PAR", "0");
    row("confere exclusao desafio", "QueryConfereDesafio", C::confereExclusaoDesafio(),
        {{"CODDES", 1}}, Kind::Open, {"BN_CODASS1", "EXTENSAO"}, 1, "EXTENSAO", "1");
    // The row after challenge 3 belongs to a different challenge and must not be taken for its
    // second slot, whereas challenge 1 above does have an extension.
    row("confere exclusao desafio, next row of another challenge", "QueryConfereDesafio",
        C::confereExclusaoDesafio(), {{"CODDES", 3}}, Kind::Open, {"BN_CODASS1", "EXTENSAO"}, 1,
        "EXTENSAO", "0");
    row("reservas no desafio", "QueryConfereDesafio", C::reservasNoDesafio(),
        {{"DATADESAFIO", "2024/03/12"}, {"ASSOCIADO1", 1005}, {"ASSOCIADO2", 1002}}, Kind::Open,
        {"RESERVAS"}, 1, "RESERVAS", "0");

    // ---- writes, in an order in which each finds its row
    row("atualiza login", "QueryAtualizaLogin", C::atualizaLogin(),
        {{"ULTACESSO", "12/03/2024-09:00:00"}, {"ASSOCIADO", "1001"}}, Kind::Execute, {}, 1);
    // The photo is raw bytes, and 0x89 cannot begin a UTF-8 character, so it has to travel as
    // bytes and not as text. The birth date and member number are passed as text.
    const Params perfil{{"FOTO", QByteArray("\x89PNG\r\n\x1a\n", 8)},
                        {"APELIDO", "Lisa"},
                        {"TELEFONE", "11 5555-0000"},
                        {"EMAIL", "lisa@example.com"},
                        {"NASCIMENTO", "1992/07/09"},
                        {"SENHA", "nova"},
                        {"SEXO", "F"},
                        {"CODUSU", "1005"}};
    row("altera usuario", "QueryAlteraUsuario", C::alteraUsuario(), perfil, Kind::Execute, {}, 1);
    // A copy, so that the row above keeps its password. This form of the update leaves the stored
    // password alone and has no SENHA to bind.
    Params semSenha = perfil;
    semSenha.removeIf([](const auto& p) { return p.first == QStringLiteral("SENHA"); });
    // Index 1 is APELIDO; the removed SENHA stood behind it, so the position still holds. The
    // nickname has to differ from the "Lisa" just written: where the server counts only rows whose
    // values change, an identical update would affect 0 rows instead of 1.
    semSenha[1].second = QStringLiteral("Elisinha");
    row("altera usuario sem senha", "QueryAlteraUsuario", C::alteraUsuarioSemSenha(), semSenha,
        Kind::Execute, {}, 1);
    // Gives 1005 and 1001 a further booking on `day`, so the reads that count their bookings must
    // stay above it.
    row("marcar horario", "QueryMarcarHorario", C::marcarHorario(),
        {{"QUADRA", 1},
         {"DATA", day},
         {"CODHOR", 101},
         {"CODASS1", 1005},
         {"CODASS2", 1001},
         {"HORARIO", "09:00:00"}},
        Kind::Execute, {}, 1);
    // Uses the Tuesday a week after `day`: slot 301 of court 3 is already taken by booking 3 on
    // `day` itself.
    row("marcar horario grupo", "QueryMarcarHorario", C::marcarHorarioGrupo(),
        {{"QUADRA", 3},
         {"DATA", QDate(2024, 3, 19)},
         {"CODHOR", 301},
         {"CODASS1", 1001},
         {"HORARIO", "09:01:00"}},
        Kind::Execute, {}, 1);
    // An empty QVariant is bound as NULL, which clears players 2 to 4 and their times. Each
    // parameter still has to be given, even for an empty place.
    row("altera adv", "QueryAlteraAdv", C::alteraAdv(),
        {{"ASSOCIADO1", 1005},
         {"HORA1", "08:05:00"},
         {"ASSOCIADO2", QVariant()},
         {"HORA2", QVariant()},
         {"ASSOCIADO3", QVariant()},
         {"HORA3", QVariant()},
         {"ASSOCIADO4", QVariant()},
         {"HORA4", QVariant()},
         {"CODRES", 3}},
        Kind::Execute, {}, 1);
    row("altera adv tenis", "QueryAlteraAdv", C::alteraAdvTenis(),
        {{"ASSOCIADO2", 1005}, {"CODRES", 1}}, Kind::Execute, {}, 1);
    // This form names all four places and receives NULL for the three unused ones; the next row's
    // form names only the first member.
    row("inserir aviso as started", "QueryInserirAviso", C::inserirAviso(),
        {{"QUADRA", 1},
         {"DATA", day},
         {"HORARIO", 110},
         {"ASSOCIADO1", 1001},
         {"ASSOCIADO2", QVariant()},
         {"ASSOCIADO3", QVariant()},
         {"ASSOCIADO4", QVariant()}},
        Kind::Execute, {}, 1);
    row("inserir aviso", "QueryInserirAviso", C::inserirAvisoSimples(),
        {{"QUADRA", 1}, {"DATA", day}, {"HORARIO", 110}, {"ASSOCIADO1", 1003}}, Kind::Execute, {},
        1);
    row("excluir aviso", "QueryExcluirAviso", C::excluirAviso(), {{"CODAVI", 1}}, Kind::Execute,
        {}, 1);
    // Another complaint against 1002, whose total the reads above expect to be 2; it therefore
    // comes after them.
    row("add denuncia", "QueryAddDenuncia", C::addDenuncia(),
        {{"T1", 1005},
         {"T2", 1002},
         {"MOTIVO", "3"},
         {"OBSERVACAO", "raquete"},
         {"DIA", QDate(2024, 3, 10)},
         {"DATA", day}},
        Kind::Execute, {}, 1);
    row("remove denuncia", "QueryRemoveDenuncia", C::removeDenuncia(), {{"CODDENUNCIA", 4}},
        Kind::Execute, {}, 1);
    row("atualiza desafio", "QueryAtualizaDesafio", C::atualizaDesafio(),
        {{"SET1TEN1", "06"},
         {"SET2TEN1", "04"},
         {"SET3TEN1", "10"},
         {"SET1TEN2", "03"},
         {"SET2TEN2", "06"},
         {"SET3TEN2", "08"},
         {"STATUSTEN1", "N"},
         {"STATUSTEN2", "N"},
         {"DESAFIO", 1}},
        Kind::Execute, {}, 1);
    // The challenge is named by day and players, not by key. It occupies slots 102 and 103 with a
    // row for each, so 2 rows change.
    row("atualiza desistencia", "QueryAtualizaDesistencia", C::atualizaDesistencia(),
        {{"DESISTETEN1", "N"},
         {"DESISTETEN2", "S"},
         {"DATADESAFIO", "2024/03/12"},
         {"ASSOCIADO1", 1005},
         {"ASSOCIADO2", 1002}},
        Kind::Execute, {}, 2);
    row("adiciona desafio", "QueryAdicionaDesafio", C::adicionaDesafio(),
        {{"QUADRA", 1},
         {"DATA", QDate(2024, 3, 26)},
         {"HORARIO", 101},
         {"TENISTA1", 1005},
         {"TENISTA2", 1001},
         {"ENCERRADO", "N"}},
        Kind::Execute, {}, 1);
    row("excluir horario", "QueryExcluirHorario", C::excluirHorario(), {{"RESERVA", 2}},
        Kind::Execute, {}, 1);
    // One key, yet 2 rows go: the challenge's second slot is deleted together with the row named.
    row("excluir desafio", "QueryExcluirDesafio", C::excluirDesafio(), {{"CODDES", 4}},
        Kind::Execute, {}, 2);
}

// Runs one table row on the data module's own query object, with its statement swapped for the
// form under test. Rows for the same query thus share an object, and each one sets it up afresh.
void tst_QueryCatalogue::everyQueryAnswers() {
    QFETCH(QString, query);
    QFETCH(QString, statement);
    QFETCH(Params, params);
    QFETCH(Kind, kind);
    QFETCH(QStringList, columns);
    QFETCH(int, rows);
    QFETCH(QString, firstColumn);
    QFETCH(QString, firstValue);

    Query* q = queryNamed(query);
    QVERIFY2(q != nullptr, qPrintable(query));
    // Recorded before anything can fail below, so the coverage check reports only queries that
    // have no row at all.
    exercised_.insert(query);
    // An earlier row may have left this same object open on its result.
    q->close();
    q->setStatement(statement);
    for (const auto& [name, value] : params) {
        q->setValue(name, value);
    }
    // A write returns no result set, so the affected count is all there is to compare.
    if (kind == Kind::Execute) {
        QVERIFY2(q->execute(), qPrintable(q->lastError().text));
        if (rows >= 0) {
            QCOMPARE(q->rowsAffected(), rows);
        }
        return;
    }
    QVERIFY2(q->open(), qPrintable(q->lastError().text));
    QVERIFY(q->isOpen());
    // Columns belong to the result, not to its records, so they are checked even where 0 rows are
    // expected. Columns beyond the list do not fail the test.
    for (const QString& column : columns) {
        QVERIFY2(q->hasColumn(column), qPrintable(column));
    }
    if (rows >= 0) {
        QCOMPARE(q->rowCount(), rows);
    }
    // Every row that names a column also expects at least one record, so an empty result has
    // already failed on the count before this point.
    if (!firstColumn.isEmpty()) {
        q->first();
        QCOMPARE(q->text(firstColumn), firstValue);
    }
}

// Depends on the set filled by everyQueryAnswers: run on its own, this slot finds it empty and
// fails on the first query.
void tst_QueryCatalogue::theTableCoversEveryNamedQuery() {
    // Runs after the table: every named query of the data module went through it.
    for (Query* q : club_.dm->allQueries()) {
        QVERIFY2(exercised_.contains(q->name()), qPrintable(q->name() + " is not exercised"));
    }
    // A new query in the data module needs both a row in the table and a higher number here. The
    // explicit std::size_t gives QCOMPARE the same type on both sides.
    QCOMPARE(club_.dm->allQueries().size(), std::size_t{47});
}

void tst_QueryCatalogue::theAppLoginHasNothingElse_data() {
    // What the queries above may do is all the app's login may do (db/grants.sql).
    QTest::addColumn<QString>("statement");
    // The statements try reading the password column, directly, through * or only in a WHERE
    // (which needs the right to read it too), writes no query makes, another database, the
    // server's own tables, changes to the schema, and writing a file on the server.
    const char* const denied[] = {
        "SELECT BC_SENHA FROM tb_associados WHERE BN_CODASS=1001",
        "SELECT * FROM tb_associados",
        "SELECT BN_CODASS FROM tb_associados WHERE BC_SENHA='segredo'",
        "UPDATE tb_associados SET BC_CATEGORIA='1' WHERE BN_CODASS=1002",
        "INSERT INTO tb_associados (BN_CODASS) VALUES (9999)",
        "DELETE FROM tb_associados WHERE BN_CODASS=1001",
        "UPDATE tb_quadras SET BC_BLOQUEADA='S'",
        "DELETE FROM tb_horarios",
        "UPDATE tb_avisos SET BN_CODASS1=1001",
        "UPDATE tb_denuncias SET BC_LIBERA='S'",
        "INSERT INTO tavrion.tb_clubes (BC_BD) VALUES ('outro')",
        "SELECT COUNT(*) FROM mysql.user",
        "CREATE TABLE tb_nova (BN_X INT)",
        "DROP TABLE tb_avisos",
        "ALTER TABLE tb_reservas ADD COLUMN BN_X INT",
        "CREATE DATABASE outro_clube",
        "SELECT 1 INTO OUTFILE '/tmp/vorelia-app-login.txt'",
    };
    for (const char* statement : denied) {
        // The statement doubles as the row's tag, so a failure names what was allowed.
        QTest::newRow(statement) << QString::fromLatin1(statement);
    }
}

// Goes through a plain QSqlQuery on the data module's own connection, so that the rights tested
// are those of the login the app works with.
void tst_QueryCatalogue::theAppLoginHasNothingElse() {
    QFETCH(QString, statement);
    QSqlDatabase& db = club_.dm->ConexaoServidor.database();
    // A lost connection would make exec fail as well and look like a refusal at first sight.
    QVERIFY(club_.dm->ConexaoServidor.ensureConnected());
    QSqlQuery q(db);
    QVERIFY2(!q.exec(statement), "the app's login was allowed to");
    // 1044/1045 access denied, 1142 table, 1143 column, 1227 privilege.
    const int code = q.lastError().nativeErrorCode().toInt();
    // Failing is not enough: a syntax error (1064) or a missing table (1146) says nothing about
    // rights, so only the codes for denied access pass.
    QVERIFY2(QList<int>({1044, 1045, 1142, 1143, 1227}).contains(code),
             qPrintable(q.lastError().text()));
}

// Starts the test with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_QueryCatalogue)
#include "tst_QueryCatalogue.moc"
