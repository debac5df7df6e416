/*
 * Sets up the shared sport menu for Paddle; the final false leaves out the challenges tile and the
 * complaint check.
 */
#include "TFrmMenuPaddle.h"

TFrmMenuPaddle::TFrmMenuPaddle(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{Sport::Paddle, QStringLiteral("PADDLE"), Pictures::Kind::Paddle,
                         QStringLiteral("TFrmAgendaHorarioPaddle"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
