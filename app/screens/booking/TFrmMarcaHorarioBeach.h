#pragma once

#include "MarcaHorarioGrupo.h"

// Booking screen of a group sport (the behaviour is shared by the four group sports).
class TFrmMarcaHorarioBeach : public MarcaHorarioGrupo {
    Q_OBJECT
public:
    explicit TFrmMarcaHorarioBeach(Screen* opener) : MarcaHorarioGrupo(opener) {}
};
