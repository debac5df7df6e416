#include "QueryCatalogue.h"

namespace QueryCatalogue {

namespace {

const char* const usuariosColunas =
    "SELECT BN_CODASS,BC_NOME,BC_APELIDO,BC_TELEFONE,BC_EMAIL,BM_FOTO,BD_NASCIM";
const char* const usuariosPorNomeFiltro =
    " FROM tb_associados WHERE BC_CATEGORIA='1' AND BC_NOME LIKE :NOME";
const char* const semAsterisco = " AND LOCATE('*',BC_NOME)=0";
const char* const usuariosOrdem = " ORDER BY LOCATE(:NOMEAUX,BC_NOME) LIMIT 50";

// The four players of a booking row R: names, photos, e-mails.
const char* const quatroAssociados = " LEFT JOIN tb_associados A1 ON A1.BN_CODASS=R.BN_CODASS1"
                                     " LEFT JOIN tb_associados A2 ON A2.BN_CODASS=R.BN_CODASS2"
                                     " LEFT JOIN tb_associados A3 ON A3.BN_CODASS=R.BN_CODASS3"
                                     " LEFT JOIN tb_associados A4 ON A4.BN_CODASS=R.BN_CODASS4";

const char* const jogadoresColunas =
    "R.BN_CODASS1,R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4,"
    "A1.BC_NOME AS ASSOCIADO1,A2.BC_NOME AS ASSOCIADO2,"
    "A3.BC_NOME AS ASSOCIADO3,A4.BC_NOME AS ASSOCIADO4,"
    "R.BC_HORARIOASS1 AS HORA1,R.BC_HORARIOASS2 AS HORA2,"
    "R.BC_HORARIOASS3 AS HORA3,R.BC_HORARIOASS4 AS HORA4,"
    "A1.BM_FOTO AS FOTO1,A2.BM_FOTO AS FOTO2,A3.BM_FOTO AS FOTO3,A4.BM_FOTO AS FOTO4";

QString text(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// ---- Session and clubs

QString login() {
    // The app's login may not read the stored passwords: the club schema's function compares
    // them, byte for byte ("SEGREDO" is not "segredo", "segredo " is not "segredo").
    return text("select BN_CODASS as CODUSU,BC_NOME as USUARIO,BC_CATEGORIA as CATEGORIA,"
                "BM_COMUNICADO as COMUNICADO FROM tb_associados WHERE BN_CODASS = :CODIGO"
                " AND fn_confere_senha(BN_CODASS, :SENHA)");
}

QString atualizaLogin() {
    return text("UPDATE tb_associados SET BC_ULTACESSO=:ULTACESSO WHERE BN_CODASS=:ASSOCIADO");
}

QString horaAtual() {
    return text("SELECT cast(LOCALTIME as CHAR) as DATASERVER");
}

QString clubes() {
    return text("select BC_NOME,BC_BD,BM_LOGO,BC_VERSAO FROM tavrion.tb_clubes");
}

QString clubesTodos() {
    return clubes() + text(" ORDER BY BC_NOME");
}

QString clubeUm() {
    return clubes() + text(" WHERE tavrion.tb_clubes.BC_BD = :BD");
}

// ---- Members

QString fichaUsuario() {
    // Never the stored password: the app's login may not read it, and no screen shows it.
    return text("SELECT BM_FOTO,BC_NOME,BC_APELIDO,BC_TELEFONE,BC_EMAIL,BN_POSICAO,BC_CLASSE,"
                "BD_NASCIM,BC_SEXO,BC_CATEGORIA,BM_COMUNICADO,BN_BARRAS"
                " FROM tb_associados WHERE tb_associados.BN_CODASS=:CODUSU");
}

QString alteraUsuario() {
    return text("UPDATE tb_associados SET BM_FOTO=:FOTO,BC_APELIDO=:APELIDO,"
                "BC_TELEFONE=:TELEFONE,BC_EMAIL=:EMAIL,BD_NASCIM=:NASCIMENTO,BC_SENHA=:SENHA,"
                "BC_SEXO=:SEXO WHERE tb_associados.BN_CODASS=:CODUSU");
}

QString alteraUsuarioSemSenha() {
    return text("UPDATE tb_associados SET BM_FOTO=:FOTO,BC_APELIDO=:APELIDO,"
                "BC_TELEFONE=:TELEFONE,BC_EMAIL=:EMAIL,BD_NASCIM=:NASCIMENTO,"
                "BC_SEXO=:SEXO WHERE tb_associados.BN_CODASS=:CODUSU");
}

QString usuarios() {
    return usuariosPorNomeSemAsterisco();
}

QString usuariosPorNumero() {
    return text(usuariosColunas) +
           text(" FROM tb_associados WHERE BC_CATEGORIA='1' AND BN_CODASS=:MATRICULA");
}

QString usuariosPorNome() {
    return text(usuariosColunas) + text(usuariosPorNomeFiltro) + text(usuariosOrdem);
}

QString usuariosPorNomeSemAsterisco() {
    return text(usuariosColunas) + text(usuariosPorNomeFiltro) + text(semAsterisco) +
           text(usuariosOrdem);
}

QString usuariosDiretorio() {
    return text(usuariosColunas) + text(",BC_CATEGORIA") + text(usuariosPorNomeFiltro) +
           text(usuariosOrdem);
}

QString rankingInicio() {
    // The member's open challenge, as challenger or challenged (null when none), one row per
    // member even when the club's data holds two open challenges for him. The open challenges
    // are gathered once and joined by member: asked member by member, the server looks at every
    // open challenge again for each ranked member (20 ms instead of 2 for a ladder of 200).
    return text("SELECT A.BN_CODASS,A.BM_FOTO,A.BN_POSICAO,A.BC_NOME,A.BC_TELEFONE,A.BD_ULTDES,"
                "O.BN_CODDES FROM tb_associados A LEFT JOIN"
                " (SELECT P.BN_CODASS,MIN(P.BN_CODDES) AS BN_CODDES FROM"
                " (SELECT BN_CODASS1 AS BN_CODASS,BN_CODDES FROM tb_desafios"
                " WHERE BC_ENCERRADO='N' UNION ALL SELECT BN_CODASS2,BN_CODDES FROM tb_desafios"
                " WHERE BC_ENCERRADO='N') P GROUP BY P.BN_CODASS) O ON O.BN_CODASS=A.BN_CODASS");
}

QString rankingFim() {
    return text(" WHERE A.BC_CATEGORIA='1' AND A.BN_POSICAO>0 ORDER BY A.BN_POSICAO");
}

QString ranking() {
    return rankingInicio() + rankingFim();
}

QString posicaoRanking() {
    return text("SELECT BN_POSICAO FROM tb_associados WHERE BN_CODASS=:CODASS");
}

QString piramideLinha() {
    return text("SELECT BN_LINHA FROM tb_piramide WHERE BN_POSICAO=:POSICAO");
}

QString piramide() {
    return text("SELECT BN_POSICAO,BN_LINHA FROM tb_piramide");
}

QString advDesafio() {
    return text("SELECT BN_CODASS,BC_NOME,BN_POSICAO FROM tb_associados"
                " WHERE BN_POSICAO IS NOT NULL AND BC_CATEGORIA='1' ORDER BY BN_POSICAO");
}

// ---- Sports, courts and slots

QString horaPadrao() {
    return text("select BC_HORARIO FROM tb_horapadrao WHERE BN_CODMOD=:MODALIDADE"
                " ORDER BY BN_HORARIO");
}

QString quadras() {
    return text("SELECT BN_CODQUA,BC_DESCRICAO,BC_CLUBE FROM tb_quadras"
                " WHERE BC_BLOQUEADA='N' AND BC_CLUBE='S' AND BN_CODMOD=:MODALIDADE"
                " ORDER BY BN_CODQUA");
}

QString agendaHorario() {
    // A teacher's slot is offered while the teacher is active: status "S" or not set.
    return text("SELECT R.BN_CODRES,H.BN_CODQUA,H.BN_CODHOR,Q.BC_DESCRICAO,H.BN_HORARIO,") +
           text(jogadoresColunas) +
           text(",R.BC_HORARIO,"
                "A1.BC_EMAIL AS EMAIL1,A2.BC_EMAIL AS EMAIL2,"
                "A3.BC_EMAIL AS EMAIL3,A4.BC_EMAIL AS EMAIL4,"
                "R.BC_HORARIO AS MARCADO"
                " FROM tb_horarios H"
                " LEFT JOIN tb_professores P ON P.BN_CODPRO=H.BN_CODPRO"
                " LEFT JOIN tb_quadras Q ON Q.BN_CODQUA=H.BN_CODQUA"
                " LEFT JOIN tb_reservas R ON R.BN_CODQUA=H.BN_CODQUA AND"
                " R.BN_CODHOR=H.BN_CODHOR AND R.BD_DATA=:DATA"
                " LEFT JOIN tb_desafios D ON D.BN_CODQUA=H.BN_CODQUA AND"
                " D.BN_CODHOR=H.BN_CODHOR AND D.BD_DATA=:DATA"
                " LEFT JOIN tb_fechada F ON F.BN_CODHOR=H.BN_CODHOR AND F.BD_DATA=:DATA") +
           text(quatroAssociados) +
           text(" WHERE Q.BC_BLOQUEADA='N' AND Q.BC_CLUBE='S'"
                " AND (D.BN_CODDES IS NULL OR D.BC_DESISCODTEN1='S' OR D.BC_DESISCODTEN2='S')"
                " AND F.BN_CODHOR IS NULL"
                " AND H.BN_SEMANA=DAYOFWEEK(:DATA)"
                " AND (H.BN_CODPRO IS NULL OR P.BC_STATUS IS NULL OR P.BC_STATUS='S')"
                " AND H.BN_TIPO<4 AND H.BN_CODQUA=:QUADRA"
                " ORDER BY H.BN_CODQUA,H.BN_HORARIO");
}

QString agendaHorarioDesafio() {
    return text("SELECT D.BN_CODDES,H.BN_CODQUA,H.BN_CODHOR,Q.BC_DESCRICAO,H.BN_HORARIO,"
                "D.BN_CODASS1,D.BN_CODASS2,D.BD_DATA,H.BN_SEMANA,A2.BC_EMAIL AS EMAIL2,"
                "A1.BM_FOTO AS FOTO1,A2.BM_FOTO AS FOTO2,"
                "A1.BC_NOME AS ASSOCIADO1,A2.BC_NOME AS ASSOCIADO2"
                " FROM tb_horarios H"
                " LEFT JOIN tb_quadras Q ON Q.BN_CODQUA=H.BN_CODQUA"
                " LEFT JOIN tb_desafios D ON D.BN_CODQUA=H.BN_CODQUA AND"
                " D.BN_CODHOR=H.BN_CODHOR AND D.BD_DATA=:DATA"
                " LEFT JOIN tb_associados A1 ON A1.BN_CODASS=D.BN_CODASS1"
                " LEFT JOIN tb_associados A2 ON A2.BN_CODASS=D.BN_CODASS2"
                " LEFT JOIN tb_fechada F ON F.BN_CODHOR=H.BN_CODHOR AND F.BD_DATA=:DATA"
                " WHERE Q.BC_BLOQUEADA='N' AND H.BN_CODQUA=:QUADRA AND H.BN_SEMANA=:SEMANA"
                " AND H.BN_TIPO=1"
                " ORDER BY H.BN_CODQUA,H.BN_HORARIO");
}

// ---- Bookings

QString bloqueio() {
    return text("SELECT BN_CODEMP FROM tb_parametros WHERE BN_CODEMP=1 FOR UPDATE");
}

QString marcado() {
    return text("SELECT R.BN_CODASS1,R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4 FROM tb_reservas R"
                " INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                " WHERE Q.BN_CODMOD=:MODALIDADE AND R.BD_DATA=:DATA AND"
                " (R.BN_CODASS1=:ASSOCIADO OR R.BN_CODASS2=:ASSOCIADO OR"
                " R.BN_CODASS3=:ASSOCIADO OR R.BN_CODASS4=:ASSOCIADO)");
}

QString reservas1() {
    return text("SELECT COUNT(*) AS TOTAL FROM tb_reservas R"
                " INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                " WHERE Q.BN_CODMOD=:MODALIDADE AND R.BN_CODASS1=:ASSOCIADO"
                " AND R.BD_DATA BETWEEN :DATAAUX AND :DATAATUAL");
}

QString reservas2() {
    return text("SELECT COUNT(*) AS TOTAL FROM tb_reservas R"
                " INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                " WHERE Q.BN_CODMOD=:MODALIDADE AND (R.BN_CODASS2=:ASSOCIADO OR"
                " R.BN_CODASS3=:ASSOCIADO OR R.BN_CODASS4=:ASSOCIADO)"
                " AND R.BD_DATA BETWEEN :DATAAUX AND :DATAATUAL");
}

QString marcarHorario() {
    return text("INSERT INTO tb_reservas (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1,BN_CODASS2,"
                "BC_HORARIO) VALUES (:QUADRA,:DATA,:CODHOR,:CODASS1,:CODASS2,:HORARIO)");
}

QString marcarHorarioGrupo() {
    return text("INSERT INTO tb_reservas (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1,"
                "BC_HORARIOASS1) VALUES (:QUADRA,:DATA,:CODHOR,:CODASS1,:HORARIO)");
}

QString alteraAdv() {
    return text("UPDATE tb_reservas SET BN_CODASS1=:ASSOCIADO1,BC_HORARIOASS1=:HORA1,"
                "BN_CODASS2=:ASSOCIADO2,BC_HORARIOASS2=:HORA2,BN_CODASS3=:ASSOCIADO3,"
                "BC_HORARIOASS3=:HORA3,BN_CODASS4=:ASSOCIADO4,BC_HORARIOASS4=:HORA4"
                " WHERE BN_CODRES=:CODRES");
}

QString alteraAdvTenis() {
    return text("UPDATE tb_reservas SET BN_CODASS2=:ASSOCIADO2 WHERE BN_CODRES=:CODRES");
}

QString alteraAdversarios() {
    return text("SELECT ") + text(jogadoresColunas) + text(" FROM tb_reservas R") +
           text(quatroAssociados) + text(" WHERE R.BN_CODRES=:CODRES");
}

QString reservaDoHorario() {
    return text("SELECT R.BN_CODRES,") + text(jogadoresColunas) + text(" FROM tb_reservas R") +
           text(quatroAssociados) +
           text(" WHERE R.BN_CODQUA=:QUADRA AND R.BD_DATA=:DATA AND R.BN_CODHOR=:CODHOR"
                " ORDER BY R.BN_CODRES LIMIT 1");
}

QString reservaDoHorarioCodigos() {
    // Always one row: the booking's columns are null when the slot has none. DESAFIOS counts
    // the challenges holding the slot that day (a challenge with a withdrawal holds it no
    // more).
    return text("SELECT R.BN_CODRES,R.BN_CODASS1,R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4,"
                "R.BC_HORARIOASS1 AS HORA1,R.BC_HORARIOASS2 AS HORA2,R.BC_HORARIOASS3 AS HORA3,"
                "R.BC_HORARIOASS4 AS HORA4,"
                "(SELECT COUNT(*) FROM tb_desafios D WHERE D.BN_CODQUA=:QUADRA"
                " AND D.BD_DATA=:DATA AND D.BN_CODHOR=:CODHOR"
                " AND COALESCE(D.BC_DESISCODTEN1,'N')<>'S'"
                " AND COALESCE(D.BC_DESISCODTEN2,'N')<>'S') AS DESAFIOS"
                " FROM (SELECT 1 AS UM) S LEFT JOIN tb_reservas R ON R.BN_CODQUA=:QUADRA"
                " AND R.BD_DATA=:DATA AND R.BN_CODHOR=:CODHOR"
                " ORDER BY R.BN_CODRES LIMIT 1");
}

namespace {

// Every part of a check names the lock row (P.BN_CODEMP), so none is read before it: with FOR
// UPDATE that read waits for the lock, and what follows reads the rows as the holder before left
// them. No plain read comes earlier in the booking's transaction, so no older snapshot of the
// transaction is seen either.
const char* const sobALinha = " AND P.BN_CODEMP=1";

// The players' bookings of the sport from the week window's first day (:DATAAUX while :SEMANAL is
// on, the booking day otherwise) to :DATA, joined to the lock row: the day's and the week's
// counts below all come from this one read of the bookings, the players' indexes giving its rows.
QString reservasDosJogadores(const QString& members) {
    QString places;
    for (int n = 1; n <= 4; ++n) {
        places += (n > 1 ? text(" OR R.BN_CODASS") : text("R.BN_CODASS")) + QString::number(n) +
                  text(" IN (") + members + u')';
    }
    return text(" LEFT JOIN (tb_reservas R INNER JOIN tb_quadras Q ON Q.BN_CODQUA=R.BN_CODQUA"
                " AND Q.BN_CODMOD=:MODALIDADE) ON R.BD_DATA BETWEEN IF(:SEMANAL,:DATAAUX,:DATA)"
                " AND :DATA AND (") +
           places + u')' + text(sobALinha);
}

// Of those, the bookings of the day in which `member` holds any of the four places.
QString marcadoNoDia(const QString& member) {
    return text("COUNT(CASE WHEN R.BD_DATA=:DATA AND ") + member +
           text(" IN (R.BN_CODASS1,R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4) THEN 1 END)");
}

// Uncleared complaints against :MEMBER, several about the same day and reason counted once (the
// first of each group is counted).
QString denuncias(const QString& member) {
    return text("(SELECT COUNT(*) FROM tb_denuncias D WHERE D.BN_CODASSDEN=") + member +
           text(" AND D.BC_LIBERA='N'") + text(sobALinha) +
           text(" AND NOT EXISTS (SELECT 1 FROM tb_denuncias E"
                " WHERE E.BN_CODASSDEN=D.BN_CODASSDEN AND E.BC_LIBERA='N'"
                " AND E.BD_NODIA<=>D.BD_NODIA AND E.BC_MOTIVO<=>D.BC_MOTIVO"
                " AND E.BN_CODDEN<D.BN_CODDEN))");
}

// Of those, the games of the week window with `member` as player 1 (A) and as player 2-4 (B),
// while :SEMANAL is on (0 otherwise).
QString semana(const QString& member, const QString& alias) {
    return text("IF(:SEMANAL,COUNT(CASE WHEN R.BN_CODASS1=") + member +
           text(" THEN 1 END),0) AS ") + alias + text("A,IF(:SEMANAL,COUNT(CASE WHEN ") + member +
           text(" IN (R.BN_CODASS2,R.BN_CODASS3,R.BN_CODASS4) THEN 1 END),0) AS ") + alias + u'B';
}

// The slot's booking row on the day, joined to the lock row (all null when there is none).
QString horarioColunas() {
    return text("S.BN_CODRES,S.BN_CODASS1,S.BN_CODASS2,S.BN_CODASS3,S.BN_CODASS4,"
                "S.BC_HORARIOASS1 AS HORA1,S.BC_HORARIOASS2 AS HORA2,"
                "S.BC_HORARIOASS3 AS HORA3,S.BC_HORARIOASS4 AS HORA4");
}
// `joins` come after the slot's row; a check that counts the players' bookings groups by the lock
// row and the slot's row (at most one of each: one row, none without the lock row).
QString horarioDe(const QString& joins = {}) {
    return text(" FROM tb_parametros P LEFT JOIN tb_reservas S ON S.BN_CODRES="
                "(SELECT MIN(H.BN_CODRES) FROM tb_reservas H WHERE H.BN_CODQUA=:QUADRA"
                " AND H.BD_DATA=:DATA AND H.BN_CODHOR=:CODHOR") +
           text(sobALinha) + u')' + joins + text(" WHERE P.BN_CODEMP=1") +
           (joins.isEmpty() ? QString()
                            : text(" GROUP BY P.BN_CODEMP,S.BN_CODRES,S.BN_CODASS1,S.BN_CODASS2,"
                                   "S.BN_CODASS3,S.BN_CODASS4,S.BC_HORARIOASS1,S.BC_HORARIOASS2,"
                                   "S.BC_HORARIOASS3,S.BC_HORARIOASS4"));
}

// The keys of the numbers of what decides a booking (db/club.sql keeps them): number 0 (the
// courts), the members `members` and the slot, as db/club.sql makes a slot's key.
QString chavesVersoes(const QString& members) {
    return text("(0,") + members + text(",-(TO_DAYS(:DATA)*4294967296+:CODHOR))");
}

// Their sum, read beside the other checks. Each number only grows, so the sum is the same again
// exactly when none of them was written.
QString versoes(const QString& members) {
    return text("(SELECT COALESCE(SUM(V.BN_VERSAO),0) FROM tb_versoes V WHERE V.BN_CHAVE IN ") +
           chavesVersoes(members) + text(sobALinha) + text(") AS VERSAO");
}

// The same sum as a join of the lock row with the numbers, grouped by the lock row (none without
// it): read after the lock row, the numbers are never a single key, so never read before it.
QString versoesDoBloqueio(const QString& members) {
    return text("SELECT P.BN_CODEMP,COALESCE(SUM(V.BN_VERSAO),0) AS VERSAO FROM tb_parametros P"
                " LEFT JOIN tb_versoes V ON V.BN_CHAVE IN ") +
           chavesVersoes(members) + text(sobALinha) +
           text(" WHERE P.BN_CODEMP=1 GROUP BY P.BN_CODEMP");
}

const char* const jogadoresTenis = ":ASSOCIADO,:ADVERSARIO";
const char* const jogadorGrupo = ":ASSOCIADO";

QString versoesTenis() {
    return versoes(text(jogadoresTenis));
}

QString versoesGrupo() {
    return versoes(text(jogadorGrupo));
}

} // namespace

QString confereReservaTenis() {
    const QString member = text(":ASSOCIADO");
    const QString opponent = text(":ADVERSARIO");
    return text("SELECT P.BN_CODEMP,") + marcadoNoDia(member) + text(" AS MARCADO1,") +
           marcadoNoDia(opponent) +
           text(" AS MARCADO2,"
                "IF(:NOITE,(SELECT COUNT(*) FROM tb_desafios WHERE BD_DATA=:DATA"
                " AND BC_ENCERRADO<>'S' AND (BN_CODASS1=:DESAFIO1 OR BN_CODASS2=:DESAFIO1 OR"
                " BN_CODASS1=:DESAFIO2 OR BN_CODASS2=:DESAFIO2)") +
           text(sobALinha) + text("),0) AS DESAFIOS,") + denuncias(opponent) +
           text(" AS DENUNCIAS,") + semana(member, text("SEMANA1")) + u',' +
           semana(opponent, text("SEMANA2")) +
           text(",(SELECT COUNT(*) FROM tb_desafios C WHERE C.BN_CODQUA=:QUADRA"
                " AND C.BD_DATA=:DATA AND C.BN_CODHOR=:CODHOR"
                " AND COALESCE(C.BC_DESISCODTEN1,'N')<>'S'"
                " AND COALESCE(C.BC_DESISCODTEN2,'N')<>'S'") +
           text(sobALinha) + text(") AS DESAFIOSHORARIO,") + versoesTenis() + u',' +
           horarioColunas() + horarioDe(reservasDosJogadores(member + u',' + opponent));
}

QString confereReservaGrupo() {
    const QString member = text(":ASSOCIADO");
    return text("SELECT P.BN_CODEMP,") + marcadoNoDia(member) + text(" AS MARCADO1,") +
           denuncias(member) + text(" AS DENUNCIAS,") + semana(member, text("SEMANA1")) + u',' +
           versoesGrupo() + u',' + horarioColunas() + horarioDe(reservasDosJogadores(member));
}

QString confereVersaoTenis() {
    return versoesDoBloqueio(text(jogadoresTenis));
}

QString confereVersaoGrupo() {
    return versoesDoBloqueio(text(jogadorGrupo));
}

QString confereHorario() {
    return text("SELECT P.BN_CODEMP,") + horarioColunas() + horarioDe();
}

QString sobBloqueio(const QString& confere) {
    return confere + text(" FOR UPDATE");
}

QString excluirHorario() {
    return text("DELETE FROM tb_reservas WHERE BN_CODRES=:RESERVA");
}

QString existeDesafio() {
    return text("SELECT BD_DATA FROM tb_desafios WHERE BD_DATA=:DATA AND BC_ENCERRADO<>'S' AND"
                " (BN_CODASS1=:ASSOCIADO1 OR BN_CODASS2=:ASSOCIADO1 OR"
                " BN_CODASS1=:ASSOCIADO2 OR BN_CODASS2=:ASSOCIADO2)");
}

// ---- Alerts

QString avisos() {
    return text("SELECT V.BN_CODAVI,V.BN_CODASS1,A.BC_NOME AS ASSOCIADO1,A.BC_EMAIL AS EMAIL1"
                " FROM tb_avisos V INNER JOIN tb_quadras Q ON Q.BN_CODQUA=V.BN_CODQUA"
                " INNER JOIN tb_associados A ON A.BN_CODASS=V.BN_CODASS1"
                " WHERE V.BD_DATA=:DATA AND V.BN_CODHOR=:HORARIO AND V.BN_CODQUA=:QUADRA"
                " ORDER BY V.BN_CODAVI");
}

QString avisosUsuario() {
    return text("SELECT BN_CODAVI FROM tb_avisos WHERE BN_CODASS1=:ASSOCIADO1 AND BD_DATA=:DATA"
                " AND BN_CODQUA=:QUADRA AND BN_CODHOR=:HORARIO");
}

QString inserirAviso() {
    return text("INSERT INTO tb_avisos (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1,BN_CODASS2,"
                "BN_CODASS3,BN_CODASS4) VALUES (:QUADRA,:DATA,:HORARIO,:ASSOCIADO1,:ASSOCIADO2,"
                ":ASSOCIADO3,:ASSOCIADO4)");
}

QString inserirAvisoSimples() {
    return text("INSERT INTO tb_avisos (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1)"
                " VALUES (:QUADRA,:DATA,:HORARIO,:ASSOCIADO1)");
}

QString excluirAviso() {
    return text("DELETE FROM tb_avisos WHERE BN_CODAVI=:CODAVI");
}

QString existeAviso() {
    return text("SELECT BN_CODAVI FROM tb_avisos WHERE BD_DATA=:DATA AND BN_CODQUA=:QUADRA"
                " AND BN_CODHOR=:HORARIO AND"
                " (BN_CODASS1=:ASSOCIADO1 OR BN_CODASS1=:ASSOCIADO2)");
}

// ---- Complaints

QString existeDenuncia() {
    // Several complaints about the same day and reason count once.
    return text("SELECT COUNT(*) AS TOTAL FROM (SELECT BD_NODIA,BC_MOTIVO FROM tb_denuncias"
                " WHERE BN_CODASSDEN=:ASSOCIADO AND BC_LIBERA='N'"
                " GROUP BY BD_NODIA,BC_MOTIVO) G");
}

QString denunciaLancada() {
    return text("SELECT BN_CODDEN FROM tb_denuncias WHERE BN_CODASS=:CODUSU AND"
                " BN_CODASSDEN=:DENUNCIADO AND BC_MOTIVO=:MOTIVO AND BD_NODIA=:DATA AND"
                " BC_LIBERA='N'");
}

QString removeDenuncia() {
    return text("DELETE FROM tb_denuncias WHERE BN_CODDEN=:CODDENUNCIA");
}

QString existeReserva() {
    return text("SELECT BN_CODRES FROM tb_reservas WHERE (BN_CODASS1=:DENUNCIADO OR"
                " BN_CODASS2=:DENUNCIADO OR BN_CODASS3=:DENUNCIADO OR BN_CODASS4=:DENUNCIADO)"
                " AND BD_DATA=:DATA");
}

QString addDenuncia() {
    return text("INSERT INTO tb_denuncias (BN_CODASS,BN_CODASSDEN,BC_MOTIVO,BC_OBSERVACAO,"
                "BD_NODIA,BD_DATDEN,BC_LIBERA) VALUES (:T1,:T2,:MOTIVO,:OBSERVACAO,:DIA,:DATA,"
                "'N')");
}

// ---- Booking ranking

namespace {

// Courts of the ranking's sport read as constants, one scalar subquery each: the server reads
// them before it plans, so every court becomes a range of its own in the court-and-date index
// (only that court's bookings of the window are read). The sport's further courts, if it has
// more, are joined in a second pass over the same index.
constexpr int rankingQuadrasPorRange = 16;

QString rankingQuadras(const QString& limit) {
    return QStringLiteral("SELECT Q.BN_CODQUA FROM tb_quadras Q INNER JOIN tb_modalidades M"
                          " ON M.BN_CODMOD=Q.BN_CODMOD WHERE M.BN_CODMOD=:MODALIDADE"
                          " ORDER BY Q.BN_CODQUA LIMIT ") +
           limit;
}

// The member in place P.LUGAR of booking R, or NULL when the place is empty or names a member of
// an earlier place of the same booking (who is counted once).
const char* const rankingLugar =
    "CASE P.LUGAR WHEN 1 THEN R.BN_CODASS1"
    " WHEN 2 THEN IF(R.BN_CODASS2<=>R.BN_CODASS1,NULL,R.BN_CODASS2)"
    " WHEN 3 THEN IF(R.BN_CODASS3<=>R.BN_CODASS1 OR R.BN_CODASS3<=>R.BN_CODASS2,NULL,"
    "R.BN_CODASS3)"
    " ELSE IF(R.BN_CODASS4<=>R.BN_CODASS1 OR R.BN_CODASS4<=>R.BN_CODASS2 OR"
    " R.BN_CODASS4<=>R.BN_CODASS3,NULL,R.BN_CODASS4) END";

// Counts per member of the bookings of R (restricted by `where`), each booking crossed with its
// four places; the empty and repeated places are dropped before they are counted.
QString rankingContagem(const QString& from, const QString& where) {
    const QString lugar = QString::fromUtf8(rankingLugar);
    return QStringLiteral("SELECT STRAIGHT_JOIN ") + lugar +
           QStringLiteral(" AS BN_CODASS,COUNT(*) AS TOTAL FROM ") + from +
           QStringLiteral(" INNER JOIN (SELECT 1 AS LUGAR UNION ALL SELECT 2 UNION ALL SELECT 3"
                          " UNION ALL SELECT 4) P WHERE ") +
           where + QStringLiteral(" AND (") + lugar +
           QStringLiteral(") IS NOT NULL GROUP BY 1 ORDER BY NULL");
}

// The bookings of R on the sport's courts that `janela` keeps, counted per member: the first
// courts as ranges of the court-and-date index, the further ones in a second pass.
QString rankingContagemQuadras(const QString& janela) {
    QString quadras;
    for (int i = 0; i < rankingQuadrasPorRange; ++i) {
        quadras += (i > 0 ? QStringLiteral(",(") : QStringLiteral("(")) +
                   rankingQuadras(QString::number(i) + QStringLiteral(",1")) + u')';
    }
    const QString primeiras = rankingContagem(QStringLiteral("tb_reservas R"),
                                              QStringLiteral("R.BN_CODQUA IN (") + quadras +
                                                  QStringLiteral(") AND ") + janela);
    const QString demais = rankingContagem(
        QStringLiteral("(") +
            rankingQuadras(QString::number(rankingQuadrasPorRange) +
                           QStringLiteral(",1000000000")) +
            QStringLiteral(") D INNER JOIN tb_reservas R ON R.BN_CODQUA=D.BN_CODQUA"),
        janela);
    return u'(' + primeiras + QStringLiteral(") UNION ALL (") + demais + u')';
}

// The totals per member of `partes` (rows BN_CODASS, TOTAL) with the members' names, category
// "1" only, highest total first.
QString rankingTotais(const QString& partes) {
    return QStringLiteral("SELECT STRAIGHT_JOIN T.BN_CODASS,A.BC_NOME AS NOME,T.TOTAL FROM"
                          " (SELECT U.BN_CODASS,CAST(SUM(U.TOTAL) AS SIGNED) AS TOTAL FROM (") +
           partes +
           QStringLiteral(") U GROUP BY U.BN_CODASS HAVING TOTAL>0 ORDER BY NULL) T"
                          " INNER JOIN tb_associados A ON A.BN_CODASS=T.BN_CODASS"
                          " WHERE A.BC_CATEGORIA='1' ORDER BY T.TOTAL DESC");
}

// The window's first day (the bookings count from the day after the server's date minus 60
// days), the first day of a month from it on, and the first 1st of January from that on.
const char* const rankingPrimeiroDia = "(CURDATE()-INTERVAL 59 DAY)";
QString rankingPrimeiroMes() {
    const QString c = QString::fromUtf8(rankingPrimeiroDia);
    return QStringLiteral("IF(DAYOFMONTH(%1)=1,%1,LAST_DAY(%1)+INTERVAL 1 DAY)").arg(c);
}
QString rankingPrimeiroAno() {
    const QString m = rankingPrimeiroMes();
    return QStringLiteral("IF(DAYOFYEAR(%1)=1,%1,MAKEDATE(YEAR(%1)+1,1))").arg(m);
}

// Whole months or years of the sport's counts kept ahead (tb_marcacoes_periodo), from `de`
// (inclusive) up to `ate` (exclusive, or open when empty).
QString rankingPeriodos(char periodo, const QString& de, const QString& ate) {
    return QStringLiteral("SELECT C.BN_CODASS,C.BN_TOTAL AS TOTAL FROM tb_marcacoes_periodo C"
                          " WHERE C.BN_CODMOD=:MODALIDADE AND C.BC_PERIODO='") +
           QLatin1Char(periodo) + QStringLiteral("' AND C.BD_INICIO>=") + de +
           (ate.isEmpty() ? QString() : QStringLiteral(" AND C.BD_INICIO<") + ate) +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM tb_modalidades M"
                          " WHERE M.BN_CODMOD=:MODALIDADE)");
}

} // namespace

QString rankingMarcacao() {
    // Counting every booking of the window costs the server a read of each and four places to
    // group (some 135,000 bookings in a large club's window, bookings far ahead included). The
    // database keeps the counts per sport, member and month and per year ahead instead
    // (tb_marcacoes_periodo, maintained by the triggers of tb_reservas and tb_quadras): the
    // window's first days up to the next month are counted from the bookings, the whole months
    // up to the next year and the whole years from there on come from the kept counts. That
    // reads a few rows per member wherever the window starts. The photos are not read here but
    // a page at a time as the list shows them (fotosRanking): thousands of pictures would
    // travel and be decoded before the first row could be drawn.
    const QString inicio = QString::fromUtf8(rankingPrimeiroDia);
    const QString mes = rankingPrimeiroMes();
    const QString ano = rankingPrimeiroAno();
    return rankingTotais(rankingContagemQuadras(QStringLiteral("R.BD_DATA>=") + inicio +
                                                QStringLiteral(" AND R.BD_DATA<") + mes) +
                         QStringLiteral(" UNION ALL (") + rankingPeriodos('M', mes, ano) +
                         QStringLiteral(") UNION ALL (") + rankingPeriodos('A', ano, QString()) +
                         u')');
}

QString rankingMarcacaoContandoReservas() {
    // The same ranking counted from every booking of the window, read from the court-and-date
    // index, which carries the four players, so no row is read. Joining the courts instead, or
    // reading the window of every sport from the date index, reads far more: the sport's whole
    // history or the other sports' bookings. Reading the bookings once per place, or joining
    // members on "player 1 or 2 or 3 or 4", reads them four times or more.
    return rankingTotais(rankingContagemQuadras(QStringLiteral("R.BD_DATA>=") +
                                                QString::fromUtf8(rankingPrimeiroDia)));
}

QString fotosRanking() {
    // A fixed number of keys, so that every page runs the one statement: a shorter page
    // repeats a key it already names.
    QString keys;
    for (int i = 1; i <= rankingFotosPorPagina; ++i) {
        keys += (i > 1 ? QStringLiteral(",:ASSOCIADO") : QStringLiteral(":ASSOCIADO")) +
                QString::number(i);
    }
    return QStringLiteral("SELECT BN_CODASS,BM_FOTO AS FOTO FROM tb_associados"
                          " WHERE BN_CODASS IN (") +
           keys + u')';
}

// ---- Tennis challenges

QString agendaDesafios() {
    return text("SELECT D.BD_DATA,H.BN_HORARIO,Q.BC_DESCRICAO,A1.BC_NOME AS ASSOCIADO1,"
                "A1.BM_FOTO AS FOTO1,A2.BC_NOME AS ASSOCIADO2,A2.BM_FOTO AS FOTO2"
                " FROM tb_desafios D"
                " LEFT JOIN tb_associados A1 ON A1.BN_CODASS=D.BN_CODASS1"
                " LEFT JOIN tb_associados A2 ON A2.BN_CODASS=D.BN_CODASS2"
                " LEFT JOIN tb_quadras Q ON Q.BN_CODQUA=D.BN_CODQUA"
                " LEFT JOIN tb_horarios H ON H.BN_CODHOR=D.BN_CODHOR"
                " WHERE D.BC_ENCERRADO='N' AND D.BD_DATA>=:DATA"
                " ORDER BY D.BD_DATA,D.BN_CODHOR");
}

QString desafio() {
    return text("SELECT D.BN_CODDES,D.BD_DATA,D.BN_CODASS1,A1.BC_NOME AS ASSOCIADO1,"
                "D.BN_CODASS2,A2.BC_NOME AS ASSOCIADO2,"
                "D.BC_1SETCODTEN1,D.BC_2SETCODTEN1,D.BC_3SETCODTEN1,"
                "D.BC_1SETCODTEN2,D.BC_2SETCODTEN2,D.BC_3SETCODTEN2,"
                "D.BC_STATUSCODTEN1,D.BC_STATUSCODTEN2,D.BC_DESISCODTEN1,D.BC_DESISCODTEN2"
                " FROM tb_desafios D"
                " LEFT JOIN tb_associados A1 ON A1.BN_CODASS=D.BN_CODASS1"
                " LEFT JOIN tb_associados A2 ON A2.BN_CODASS=D.BN_CODASS2"
                " WHERE D.BC_ENCERRADO='N' AND (D.BN_CODASS1=:USUARIO OR"
                " D.BN_CODASS2=:USUARIO)"
                " ORDER BY D.BD_DATA,D.BN_CODDES");
}

QString atualizaDesafio() {
    return text("UPDATE tb_desafios SET BC_1SETCODTEN1=:SET1TEN1,BC_2SETCODTEN1=:SET2TEN1,"
                "BC_3SETCODTEN1=:SET3TEN1,BC_1SETCODTEN2=:SET1TEN2,BC_2SETCODTEN2=:SET2TEN2,"
                "BC_3SETCODTEN2=:SET3TEN2,BC_STATUSCODTEN1=:STATUSTEN1,"
                "BC_STATUSCODTEN2=:STATUSTEN2 WHERE BN_CODDES=:DESAFIO");
}

QString atualizaDesistencia() {
    return text("UPDATE tb_desafios SET BC_DESISCODTEN1=:DESISTETEN1,"
                "BC_DESISCODTEN2=:DESISTETEN2 WHERE BD_DATA=:DATADESAFIO AND"
                " BN_CODASS1=:ASSOCIADO1 AND BN_CODASS2=:ASSOCIADO2");
}

QString ultimoDesafioTenis() {
    return text("SELECT BD_DATA,CURDATE() AS DATAATUAL FROM tb_desafios"
                " WHERE BN_CODASS1=:TENISTA1 AND (BC_1SETCODTEN1 IS NOT NULL OR"
                " BC_STATUSCODTEN2 IS NOT NULL OR BC_DESISCODTEN2 IS NOT NULL)"
                " ORDER BY BD_DATA DESC LIMIT 1");
}

QString ultimoDesafioTenistas() {
    return text("SELECT BD_DATA,BN_CODASS1,BN_CODASS2 FROM tb_desafios"
                " WHERE BN_CODASS1=:TENISTA OR BN_CODASS2=:TENISTA"
                " ORDER BY BD_DATA DESC LIMIT 1");
}

QString ultimoDesafioAberto() {
    return text("SELECT BD_DATA FROM tb_desafios WHERE (BC_ENCERRADO IS NULL OR"
                " BC_ENCERRADO<>'S') AND (BN_CODASS1=:TENISTA1 OR BN_CODASS2=:TENISTA1 OR"
                " BN_CODASS1=:TENISTA2 OR BN_CODASS2=:TENISTA2)");
}

QString adicionaDesafio() {
    return text("INSERT INTO tb_desafios (BN_CODQUA,BD_DATA,BN_CODHOR,BN_CODASS1,BN_CODASS2,"
                "BC_ENCERRADO) VALUES (:QUADRA,:DATA,:HORARIO,:TENISTA1,:TENISTA2,"
                ":ENCERRADO)");
}

QString excluirDesafio() {
    // A challenge is stored as rows d and d+1.
    return text("DELETE FROM tb_desafios WHERE BN_CODDES=:CODDES OR BN_CODDES=:CODDES+1");
}

QString confereParDesafio() {
    // Every count names the lock row, as the booking's checks do: as the lock (sobBloqueio)
    // nothing is read before the lock is held.
    return text("SELECT P.BN_CODEMP,(SELECT MIN(BD_DATA) FROM tb_desafios WHERE"
                " (BC_ENCERRADO IS NULL OR BC_ENCERRADO<>'S') AND (BN_CODASS1=:TENISTA1 OR"
                " BN_CODASS2=:TENISTA1 OR BN_CODASS1=:TENISTA2 OR BN_CODASS2=:TENISTA2)") +
           text(sobALinha) +
           text(") AS BD_DATA,(SELECT COUNT(*) FROM tb_desafios WHERE BD_DATA=:DATA"
                " AND BN_CODQUA=:QUADRA AND BN_CODHOR IN (:HORARIO,:HORARIO+1)") +
           text(sobALinha) +
           text(") AS DESAFIOS,(SELECT COUNT(*) FROM tb_reservas WHERE BD_DATA=:DATA"
                " AND BN_CODQUA=:QUADRA AND BN_CODHOR IN (:HORARIO,:HORARIO+1)") +
           text(sobALinha) +
           text(") AS RESERVAS,(SELECT COUNT(*) FROM tb_horarios H1 INNER JOIN tb_horarios H2"
                " ON H2.BN_CODHOR=H1.BN_CODHOR+1 AND H2.BN_CODQUA=H1.BN_CODQUA"
                " AND H2.BN_SEMANA=H1.BN_SEMANA AND H2.BN_TIPO=1"
                " WHERE H1.BN_CODHOR=:HORARIO AND H1.BN_CODQUA=:QUADRA AND H1.BN_TIPO=1"
                " AND H1.BN_SEMANA=DAYOFWEEK(:DATA)") +
           text(sobALinha) + text(") AS PAR FROM tb_parametros P WHERE P.BN_CODEMP=1");
}

QString confereExclusaoDesafio() {
    // Scalar reads beside the lock row, so that as the lock only the lock row is locked.
    return text("SELECT P.BN_CODEMP,(SELECT D.BN_CODASS1 FROM tb_desafios D"
                " WHERE D.BN_CODDES=:CODDES") +
           text(sobALinha) +
           text(") AS BN_CODASS1,(SELECT COUNT(*) FROM tb_desafios D INNER JOIN tb_desafios E"
                " ON E.BN_CODDES=D.BN_CODDES+1 AND E.BD_DATA=D.BD_DATA"
                " AND E.BN_CODQUA=D.BN_CODQUA AND E.BN_CODHOR=D.BN_CODHOR+1"
                " AND E.BN_CODASS1=D.BN_CODASS1 AND E.BN_CODASS2=D.BN_CODASS2"
                " WHERE D.BN_CODDES=:CODDES") +
           text(sobALinha) + text(") AS EXTENSAO FROM tb_parametros P WHERE P.BN_CODEMP=1");
}

QString reservasNoDesafio() {
    return text("SELECT P.BN_CODEMP,(SELECT COUNT(*) FROM tb_desafios D INNER JOIN tb_reservas R"
                " ON R.BD_DATA=D.BD_DATA AND R.BN_CODQUA=D.BN_CODQUA AND R.BN_CODHOR=D.BN_CODHOR"
                " WHERE D.BD_DATA=:DATADESAFIO AND D.BN_CODASS1=:ASSOCIADO1"
                " AND D.BN_CODASS2=:ASSOCIADO2") +
           text(sobALinha) + text(") AS RESERVAS FROM tb_parametros P WHERE P.BN_CODEMP=1");
}

} // namespace QueryCatalogue
