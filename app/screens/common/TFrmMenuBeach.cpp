/*
 * Sets up the shared sport menu for beach tennis; the final false gives it the ranking tile and
 * skips the complaint check.
 */
#include "TFrmMenuBeach.h"

TFrmMenuBeach::TFrmMenuBeach(Screen* opener)
    : SportMenu(
          opener,
          SportMenuSetup{Sport::BeachTenis, QStringLiteral("BEACH"), Pictures::Kind::Beach,
                         QStringLiteral("TFrmAgendaHorarioBeach"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         false}) {}
