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

void registerBookingScreens() {
    registerScreenClass<TFrmAgendaHorarioTenis>(QStringLiteral("TFrmAgendaHorarioTenis"),
                                                &FrmAgendaHorarioTenis);
    registerScreenClass<TFrmAgendaHorarioBeach>(QStringLiteral("TFrmAgendaHorarioBeach"),
                                                &FrmAgendaHorarioBeach);
    registerScreenClass<TFrmAgendaHorarioVolei>(QStringLiteral("TFrmAgendaHorarioVolei"),
                                                &FrmAgendaHorarioVolei);
    registerScreenClass<TFrmAgendaHorarioFuteVolei>(QStringLiteral("TFrmAgendaHorarioFuteVolei"),
                                                    &FrmAgendaHorarioFuteVolei);
    registerScreenClass<TFrmAgendaHorarioPaddle>(QStringLiteral("TFrmAgendaHorarioPaddle"),
                                                 &FrmAgendaHorarioPaddle);
    registerScreenClass<TFrmMarcaHorarioTenis>(QStringLiteral("TFrmMarcaHorarioTenis"),
                                               &FrmMarcaHorarioTenis);
    registerScreenClass<TFrmMarcaHorarioBeach>(QStringLiteral("TFrmMarcaHorarioBeach"),
                                               &FrmMarcaHorarioBeach);
    registerScreenClass<TFrmMarcaHorarioVolei>(QStringLiteral("TFrmMarcaHorarioVolei"),
                                               &FrmMarcaHorarioVolei);
    registerScreenClass<TFrmMarcaHorarioFuteVolei>(QStringLiteral("TFrmMarcaHorarioFuteVolei"),
                                                   &FrmMarcaHorarioFuteVolei);
    registerScreenClass<TFrmMarcaHorarioPaddle>(QStringLiteral("TFrmMarcaHorarioPaddle"),
                                                &FrmMarcaHorarioPaddle);
}
