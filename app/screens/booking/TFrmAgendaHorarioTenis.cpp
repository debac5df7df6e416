/*
 * Runs the day schedule in the tennis variant and opens the tennis booking screen.
 */
#include "TFrmAgendaHorarioTenis.h"

#include "TFrmMarcaHorarioTenis.h"

TFrmAgendaHorarioTenis::TFrmAgendaHorarioTenis(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Tennis) {}

void TFrmAgendaHorarioTenis::openBookingScreen() {
    openScreen<TFrmMarcaHorarioTenis>(this);
}
