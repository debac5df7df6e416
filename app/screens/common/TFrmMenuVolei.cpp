/*
 * Supplies SportMenu with the volleyball values; unlike the tennis menu, it passes false as the
 * last setup value.
 */
#include "TFrmMenuVolei.h"

TFrmMenuVolei::TFrmMenuVolei(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{Sport::Volei, QStringLiteral("VOLEI"), Pictures::Kind::Volei,
                         QStringLiteral("TFrmAgendaHorarioVolei"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
