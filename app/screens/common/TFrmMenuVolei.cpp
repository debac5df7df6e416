#include "TFrmMenuVolei.h"

TFrmMenuVolei::TFrmMenuVolei(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{3, QStringLiteral("VOLEI"), Pictures::Kind::Volei,
                         QStringLiteral("TFrmAgendaHorarioVolei"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
