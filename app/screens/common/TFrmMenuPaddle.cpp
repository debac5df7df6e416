#include "TFrmMenuPaddle.h"

TFrmMenuPaddle::TFrmMenuPaddle(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{5, QStringLiteral("PADDLE"), Pictures::Kind::Paddle,
                         QStringLiteral("TFrmAgendaHorarioPaddle"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
