#include "TFrmAgendaHorarioVolei.h"

#include "TFrmMarcaHorarioVolei.h"

TFrmAgendaHorarioVolei::TFrmAgendaHorarioVolei(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Group) {}

void TFrmAgendaHorarioVolei::openBookingScreen() {
    FrmMarcaHorarioVolei = openScreen<TFrmMarcaHorarioVolei>(this);
}
