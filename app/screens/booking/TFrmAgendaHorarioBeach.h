#pragma once

#include "AgendaHorario.h"

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioBeach : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioBeach(Screen* opener);

protected:
    void openBookingScreen() override;
};
