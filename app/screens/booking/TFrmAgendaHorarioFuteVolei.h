#pragma once

#include "AgendaHorario.h"

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioFuteVolei : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioFuteVolei(Screen* opener);

protected:
    void openBookingScreen() override;
};
