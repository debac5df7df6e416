#pragma once

#include "MarcaHorarioGrupo.h"

// Booking screen of a group sport (the behaviour is shared by the four group sports).
class TFrmMarcaHorarioPaddle : public MarcaHorarioGrupo {
    Q_OBJECT
public:
    explicit TFrmMarcaHorarioPaddle(Screen* opener) : MarcaHorarioGrupo(opener) {}
};
