#pragma once

#include "AgendaHorario.h"

// Court day schedule of tennis (singles: the owner and one opponent).
class TFrmAgendaHorarioTenis : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioTenis(Screen* opener);

protected:
    void openBookingScreen() override;
};
