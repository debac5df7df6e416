#pragma once

#include "AgendaHorario.h"

#include <QPointer>

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioBeach : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioBeach(Screen* opener);

protected:
    void openBookingScreen() override;
};
inline QPointer<TFrmAgendaHorarioBeach> FrmAgendaHorarioBeach;
