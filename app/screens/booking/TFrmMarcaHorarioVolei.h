#pragma once

#include "MarcaHorarioGrupo.h"

// Booking screen of a group sport (the behaviour is shared by the four group sports).
class TFrmMarcaHorarioVolei : public MarcaHorarioGrupo {
    Q_OBJECT
public:
    explicit TFrmMarcaHorarioVolei(Screen* opener) : MarcaHorarioGrupo(opener) {}
};
