#include "TFrmMenuBeach.h"

TFrmMenuBeach::TFrmMenuBeach(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{2, QStringLiteral("BEACH"), Pictures::Kind::Beach,
                         QStringLiteral("TFrmAgendaHorarioBeach"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
