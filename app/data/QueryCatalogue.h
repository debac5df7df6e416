#pragma once

#include <QString>

// The statements of the named queries, as the data module starts them. Screens that replace a
// statement take the replacement from here too, so every SQL text of the app lives in this one
// place. Every value reaches the server as a bound ":PARAM", never as statement text.
namespace QueryCatalogue {

// Session and clubs
QString login();         // QueryLogin: password compared byte for byte
QString atualizaLogin(); // QueryAtualizaLogin
QString horaAtual();     // QueryHoraAtual
QString clubes();        // QueryClubes, as the data module starts it
QString clubesTodos();   // QueryClubes, all clubs ordered by BC_NOME
QString clubeUm();       // QueryClubes, the one club whose BC_BD = :BD

// Members
QString fichaUsuario();          // QueryFichaUsuario (:CODUSU)
QString alteraUsuario();         // QueryAlteraUsuario, with the password
QString alteraUsuarioSemSenha(); // QueryAlteraUsuario, the stored password kept
QString usuarios();              // QueryUsuarios as started: by name, names with '*' left out
QString usuariosPorNumero();     // QueryUsuarios, by member number (:MATRICULA)
QString usuariosPorNome();       // QueryUsuarios, by name, names with '*' included
QString usuariosPorNomeSemAsterisco(); // QueryUsuarios, by name, names with '*' left out
QString usuariosDiretorio();           // QueryUsuarios, members directory (adds BC_CATEGORIA)
QString rankingInicio();               // QueryRanking, first piece (columns and joins)
QString rankingFim();                  // QueryRanking, second piece (filter and order)
QString ranking();                     // QueryRanking, both pieces
QString posicaoRanking();              // QueryPosicaoRanking
QString piramideLinha();               // QueryPiramideLinha
QString piramide();                    // QueryPiramideLinha, every position's line at once
QString advDesafio();                  // QueryAdvDesafio

// Sports, courts and slots
QString horaPadrao();           // QueryHoraPadrao
QString quadras();              // QueryQuadras
QString agendaHorario();        // QueryAgendaHorario
QString agendaHorarioDesafio(); // QueryAgendaHorarioDesafio

// Bookings
QString bloqueio();           // QueryBloqueio
QString marcado();            // QueryMarcado
QString reservas1();          // QueryReservas1
QString reservas2();          // QueryReservas2
QString marcarHorario();      // QueryMarcarHorario, tennis insert
QString marcarHorarioGrupo(); // QueryMarcarHorario, group insert
QString alteraAdv();          // QueryAlteraAdv, the four players of a group booking
QString alteraAdvTenis();     // QueryAlteraAdv, change of tennis opponent
QString alteraAdversarios();  // QueryAlteraAdversarios (:CODRES)
// A slot's current booking row on a day (:QUADRA, :DATA, :CODHOR), with the columns of
// alteraAdversarios plus BN_CODRES: read under the schedule lock before choosing between insert
// and update of a group booking.
QString reservaDoHorario();
// The same row with the player codes and times only (HORA1..HORA4), and the challenges holding
// the slot (DESAFIOS): what the booking code reads under the schedule lock, kept short because
// every other booking waits for it. Always one row; BN_CODRES is null without a booking.
QString reservaDoHorarioCodigos();
// QueryConfereReserva: everything that decides a booking's write, read in one statement before
// the schedule lock (outside the transaction, so that a refusal needs no lock) and again as the
// lock itself (sobBloqueio), as it is now. One row, BN_CODEMP of the lock row, while
// tb_parametros holds row 1:
//  - tennis (:MODALIDADE, :DATA, :ASSOCIADO, :ADVERSARIO, :QUADRA, :CODHOR; :NOITE turns the
//    challenge count on, for :DESAFIO1 and :DESAFIO2; :SEMANAL the weekly counts from :DATAAUX
//    to :DATA): MARCADO1 and MARCADO2, the member's and the opponent's bookings of the sport that
//    day; DESAFIOS, their open challenges that day; DENUNCIAS, the opponent's uncleared
//    complaints (grouped by day and reason); SEMANA1 and SEMANA2, the member's and the
//    opponent's games of the week window, each as player 1 and as player 2-4 (SEMANA1A, ...);
//    DESAFIOSHORARIO, challenges holding the slot that day; and the slot's booking row.
//  - group (:MODALIDADE, :DATA, :ASSOCIADO, :QUADRA, :CODHOR, :SEMANAL, :DATAAUX): MARCADO1,
//    DENUNCIAS (of the member), SEMANA1A, SEMANA1B, and the slot's booking row.
//  - the slot alone (:QUADRA, :DATA, :CODHOR): its booking row.
// The booking row: BN_CODRES (null when the slot has none), BN_CODASS1..4, HORA1..4.
// Tennis and group also give VERSAO: the sum of the numbers the database keeps of what decides
// the booking (the courts, the members named, the slot), which only grow with every write.
QString confereReservaTenis();
QString confereReservaGrupo();
QString confereHorario();
// The lock row and VERSAO alone, with the parameters of confereReservaTenis or
// confereReservaGrupo: as the lock (sobBloqueio), an equal VERSAO tells that what the check
// before the lock read still holds, for a fraction of the check's work on the server. As the lock
// it also locks the numbers' rows it reads: a complaint or a court written meanwhile (their
// triggers raise those numbers) waits for the booking's commit; the booking waits for nothing of
// theirs.
QString confereVersaoTenis();
QString confereVersaoGrupo();
// A statement of QueryConfereReserva as the schedule lock: the lock row read FOR UPDATE first,
// then the rest as it is once the lock is held.
QString sobBloqueio(const QString& confere);
QString excluirHorario(); // QueryExcluirHorario
QString existeDesafio();  // QueryExisteDesafio

// Alerts
QString avisos();              // QueryAvisos
QString avisosUsuario();       // QueryAvisosUsuario
QString inserirAviso();        // QueryInserirAviso, seven-column insert as started
QString inserirAvisoSimples(); // QueryInserirAviso, four-column insert the screens use
QString excluirAviso();        // QueryExcluirAviso
QString existeAviso();         // QueryExisteAviso

// Complaints
QString existeDenuncia();  // QueryExisteDenuncia
QString denunciaLancada(); // QueryDenunciaLancada
QString removeDenuncia();  // QueryRemoveDenuncia
QString existeReserva();   // QueryExisteReserva
QString addDenuncia();     // QueryAddDenuncia

// Booking ranking
QString rankingMarcacao(); // QueryRankingMarcacao: BN_CODASS, NOME, TOTAL
// The same rows counted from every booking of the window instead of the counts the database
// keeps ahead: what the kept counts are measured and checked against.
QString rankingMarcacaoContandoReservas();
// QueryFotosRanking: BN_CODASS and FOTO of the members keyed :ASSOCIADO1 ..
// :ASSOCIADO<rankingFotosPorPagina>, the photos of one page of the booking ranking.
constexpr int rankingFotosPorPagina = 16;
QString fotosRanking();

// Tennis challenges
QString agendaDesafios();        // QueryAgendaDesafios
QString desafio();               // QueryDesafio
QString atualizaDesafio();       // QueryAtualizaDesafio
QString atualizaDesistencia();   // QueryAtualizaDesistencia
QString ultimoDesafioTenis();    // QueryUltimoDesafioTenis
QString ultimoDesafioTenistas(); // QueryUltimoDesafioTenistas
QString ultimoDesafioAberto();   // QueryUltimoDesafioAberto
QString adicionaDesafio();       // QueryAdicionaDesafio
QString excluirDesafio();        // QueryExcluirDesafio
// QueryConfereDesafio: what decides a challenge's write, in one row (BN_CODEMP of the lock row)
// while tb_parametros holds row 1; read before the schedule lock and again as the lock itself
// (sobBloqueio). Booking (:QUADRA, :DATA, :HORARIO, :TENISTA1, :TENISTA2): the date of an open
// challenge of either player (BD_DATA, null when none), the challenge rows (DESAFIOS) and court
// bookings (RESERVAS) on the slot and the next one, and whether the next slot exists on that
// court and weekday (PAR).
QString confereParDesafio();
// Cancelling (:CODDES): the main row's challenger (BN_CODASS1, null when it is gone) and
// whether row :CODDES+1 is its second slot (EXTENSAO).
QString confereExclusaoDesafio();
// Taking a withdrawal back (:DATADESAFIO, :ASSOCIADO1, :ASSOCIADO2): court bookings made on the
// challenge's slots since the withdrawal freed them (RESERVAS).
QString reservasNoDesafio();

} // namespace QueryCatalogue
