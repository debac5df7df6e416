#pragma once

#include "AgendaHorario.h"

#include <QPointer>

// Court day schedule of a group sport (up to four players a slot).
class TFrmAgendaHorarioVolei : public AgendaHorario {
    Q_OBJECT
public:
    explicit TFrmAgendaHorarioVolei(Screen* opener);

protected:
    void openBookingScreen() override;
};
inline QPointer<TFrmAgendaHorarioVolei> FrmAgendaHorarioVolei;
