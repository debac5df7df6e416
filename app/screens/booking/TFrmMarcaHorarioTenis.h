#pragma once

#include "MarcaHorario.h"

// Tennis booking screen: the tapped member becomes the opponent of a new booking, or replaces
// the opponent of the member's booking when opened to change it (`AlteraAdversario`).
class TFrmMarcaHorarioTenis : public MarcaHorario {
    Q_OBJECT
public:
    explicit TFrmMarcaHorarioTenis(Screen* opener);

protected:
    void onShow() override { DialogoShow(); }
    void MarcarHorario() override;

private:
    void DialogoShow();
    QLabel* LblAdversario = nullptr;
};
