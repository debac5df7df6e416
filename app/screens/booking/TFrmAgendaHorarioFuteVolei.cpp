/*
 * Sets up a day schedule in the group variant and opens the booking screen matching it.
 */
#include "TFrmAgendaHorarioFuteVolei.h"

#include "TFrmMarcaHorarioFuteVolei.h"

TFrmAgendaHorarioFuteVolei::TFrmAgendaHorarioFuteVolei(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Group) {}

void TFrmAgendaHorarioFuteVolei::openBookingScreen() {
    openScreen<TFrmMarcaHorarioFuteVolei>(this);
}
