/*
 * Supplies SportMenu with the tennis values: sport, caption, picture, schedule screen name and
 * failure message; SportMenu provides the behaviour.
 */
#include "TFrmMenuTenis.h"

TFrmMenuTenis::TFrmMenuTenis(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{Sport::Tenis, QStringLiteral("TENIS"), Pictures::Kind::Tenis,
                         QStringLiteral("TFrmAgendaHorarioTenis"),
                         QStringLiteral("Não foi possivel sincronizar horário, tente mais tarde."),
                         true}) {}
