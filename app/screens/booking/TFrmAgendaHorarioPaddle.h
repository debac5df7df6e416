#pragma once

#include "AgendaHorario.h"

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioPaddle : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioPaddle(Screen* opener);

protected:
    void openBookingScreen() override;
};
