#pragma once

#include "AgendaHorario.h"

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioVolei : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioVolei(Screen* opener);

protected:
    void openBookingScreen() override;
};
