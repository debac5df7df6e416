#pragma once

#include <QDate>
#include <QString>
#include <array>

// Sport codes (`Modalidade`, column BN_CODMOD).
enum class Sport : int { Tenis = 1, BeachTenis = 2, Volei = 3, FuteVolei = 4, Paddle = 5 };
constexpr int sportCode(Sport sport) {
    return static_cast<int>(sport);
}

// The process-wide values every screen shares, from program start to program end. Read and
// written on the GUI thread only.
struct SessionState {
    QString CodUsuario;      // decimal text of tb_associados.BN_CODASS of the logged-in member
    QString NomeUsuario;     // BC_NOME of the logged-in member
    QString CodUsuarioFicha; // member picked in the members directory
    QString BancoClube;      // BC_BD of the chosen club, also the connection's database
    bool AlteraAdversario = false;
    QString DataServidor; // server clock "YYYY-MM-DD HH:MM:SS"; empty after a failed refresh
    QDate DataReserva;
    QString DescricaoQuadra;
    int Modalidade = 0; // sportCode of the chosen sport; 0 before one is chosen
    // The chosen sport's 15 standard slot texts "HH:MM - HH:MM"; index 0 holds position 1.
    std::array<QString, 15> HorasPadrao;
    // Weekday names, index 0 holds position 1 (Sunday).
    std::array<QString, 7> DiasSemana;

    // Position k (1-based) of HorasPadrao, or an empty text outside 1..15.
    QString horaPadrao(int position) const;
    // The chosen sport (set by the main menu before any screen of a sport opens).
    Sport sport() const { return static_cast<Sport>(Modalidade); }
    void fillDiasSemana();
    void reset();
};

SessionState& session();
