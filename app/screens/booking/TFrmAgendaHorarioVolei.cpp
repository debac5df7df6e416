/*
 * Makes a group variant day schedule and names the booking screen it opens.
 */
#include "TFrmAgendaHorarioVolei.h"

#include "TFrmMarcaHorarioVolei.h"

TFrmAgendaHorarioVolei::TFrmAgendaHorarioVolei(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Group) {}

void TFrmAgendaHorarioVolei::openBookingScreen() {
    openScreen<TFrmMarcaHorarioVolei>(this);
}
