/*
 * Ties each schedule and booking screen class of the five sports to its name, so that the registry
 * can deal with them by text.
 */
#include "BookingScreens.h"

#include "TFrmAgendaHorarioBeach.h"
#include "TFrmAgendaHorarioFuteVolei.h"
#include "TFrmAgendaHorarioPaddle.h"
#include "TFrmAgendaHorarioTenis.h"
#include "TFrmAgendaHorarioVolei.h"
#include "TFrmMarcaHorarioBeach.h"
#include "TFrmMarcaHorarioFuteVolei.h"
#include "TFrmMarcaHorarioPaddle.h"
#include "TFrmMarcaHorarioTenis.h"
#include "TFrmMarcaHorarioVolei.h"
#include "screens/common/ScreenRegistry.h"

// The compiler does not check the text against the template argument, so renaming a class means
// looking at both. Each sport has two entries, one for its TFrmAgendaHorario class and one for its
// TFrmMarcaHorario class; a further sport would need the same pair and both includes.
void registerBookingScreens() {
    registerScreenClass<TFrmAgendaHorarioTenis>(QStringLiteral("TFrmAgendaHorarioTenis"));
    registerScreenClass<TFrmAgendaHorarioBeach>(QStringLiteral("TFrmAgendaHorarioBeach"));
    registerScreenClass<TFrmAgendaHorarioVolei>(QStringLiteral("TFrmAgendaHorarioVolei"));
    registerScreenClass<TFrmAgendaHorarioFuteVolei>(QStringLiteral("TFrmAgendaHorarioFuteVolei"));
    registerScreenClass<TFrmAgendaHorarioPaddle>(QStringLiteral("TFrmAgendaHorarioPaddle"));
    registerScreenClass<TFrmMarcaHorarioTenis>(QStringLiteral("TFrmMarcaHorarioTenis"));
    registerScreenClass<TFrmMarcaHorarioBeach>(QStringLiteral("TFrmMarcaHorarioBeach"));
    registerScreenClass<TFrmMarcaHorarioVolei>(QStringLiteral("TFrmMarcaHorarioVolei"));
    registerScreenClass<TFrmMarcaHorarioFuteVolei>(QStringLiteral("TFrmMarcaHorarioFuteVolei"));
    registerScreenClass<TFrmMarcaHorarioPaddle>(QStringLiteral("TFrmMarcaHorarioPaddle"));
}
