#pragma once

#include "MarcaHorarioGrupo.h"

// Booking screen of a group sport (the behaviour is shared by the four group sports).
class TFrmMarcaHorarioFuteVolei : public MarcaHorarioGrupo {
    Q_OBJECT
public:
    explicit TFrmMarcaHorarioFuteVolei(Screen* opener) : MarcaHorarioGrupo(opener) {}
};
