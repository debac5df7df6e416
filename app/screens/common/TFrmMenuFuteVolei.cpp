/*
 * Sets up the shared sport menu for FuteVolei; the final false puts the ranking in the grid and
 * skips the complaint check.
 */
#include "TFrmMenuFuteVolei.h"

TFrmMenuFuteVolei::TFrmMenuFuteVolei(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{Sport::FuteVolei, QStringLiteral("FUTEVOLEI"), Pictures::Kind::FuteVolei,
                         QStringLiteral("TFrmAgendaHorarioFuteVolei"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
