#pragma once

#include "Connection.h"
#include "Query.h"

#include <memory>
#include <vector>

// The data module: the one connection `ConexaoServidor` and every named query of the app. Created
// once after the login screen and living until the program ends. Screens take a query, set its
// parameters by name, open or execute it and read its columns by name.
class TDM {
public:
    explicit TDM(ConnectionSettings settings = ConnectionSettings::fromDeployment());
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    Connection ConexaoServidor;

    // Session and clubs
    Query QueryLogin;
    Query QueryAtualizaLogin;
    Query QueryHoraAtual;
    Query QueryClubes;
    // Members
    Query QueryFichaUsuario;
    Query QueryAlteraUsuario;
    Query QueryUsuarios;
    Query QueryRanking;
    Query QueryPosicaoRanking;
    Query QueryPiramideLinha;
    Query QueryAdvDesafio;
    // Sports, courts and slots
    Query QueryHoraPadrao;
    Query QueryQuadras;
    Query QueryAgendaHorario;
    Query QueryAgendaHorarioDesafio;
    // Bookings
    Query QueryBloqueio;
    Query QueryMarcado;
    Query QueryReservas1;
    Query QueryReservas2;
    Query QueryMarcarHorario;
    Query QueryAlteraAdv;
    Query QueryAlteraAdversarios;
    Query QueryExcluirHorario;
    Query QueryExisteDesafio;
    // What decides a booking's write, read before the schedule lock and again as the lock
    // (statement set per use).
    Query QueryConfereReserva;
    // Alerts
    Query QueryAvisos;
    Query QueryAvisosUsuario;
    Query QueryInserirAviso;
    Query QueryExcluirAviso;
    Query QueryExisteAviso;
    // Complaints
    Query QueryExisteDenuncia;
    Query QueryDenunciaLancada;
    Query QueryRemoveDenuncia;
    Query QueryExisteReserva;
    Query QueryAddDenuncia;
    // Booking ranking
    Query QueryRankingMarcacao;
    Query QueryFotosRanking;
    // Tennis challenges
    Query QueryAgendaDesafios;
    Query QueryDesafio;
    Query QueryAtualizaDesafio;
    Query QueryAtualizaDesistencia;
    Query QueryUltimoDesafioTenis;
    Query QueryUltimoDesafioTenistas;
    Query QueryUltimoDesafioAberto;
    Query QueryAdicionaDesafio;
    Query QueryExcluirDesafio;
    // The challenge's slots and players as they are now, read under the schedule lock before a
    // challenge is written, cancelled or a withdrawal taken back (statement set per use).
    Query QueryConfereDesafio;

    // Every named query, in catalogue order (for tests and diagnostics).
    std::vector<Query*> allQueries();
};

// The single instance, created by the program entry after the login screen.
extern TDM* DM;
