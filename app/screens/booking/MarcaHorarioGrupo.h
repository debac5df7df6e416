#pragma once

#include "MarcaHorario.h"
#include "screens/booking/rules/BookingRules.h"

class QLabel;

// Booking screen of the group sports: the slot's players (`ListaSelecao`) and the member search;
// tapping a member adds him as the next player, tapping oneself on the players list leaves.
class MarcaHorarioGrupo : public MarcaHorario {
    Q_OBJECT
public:
    explicit MarcaHorarioGrupo(Screen* opener);

    // Set when the member leaves the slot (alerts of that slot are then offered a mail).
    int CodHorarioCancelado = 0;
    int QuadraCancelada = 0;
    int HorarioCancelado = 0;

protected:
    void onShow() override { DialogoShow(); }
    void MarcarHorario() override;

private:
    void DialogoShow();
    // Loads the slot's players; false (after the closing message) when they cannot be read.
    bool PopularSelecao();
    void showPlayers(const BookingRules::GroupPlayers& players);
    void ExcluirSelecao(int index);
    void Avisos();

    QLabel* LblAssociados = nullptr;
    BoundList* ListaSelecao = nullptr;
    BookingRules::GroupPlayers players_;
    std::optional<int> codRes_;
};
