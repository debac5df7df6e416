/*
 * Builds the day schedule in the group variant and opens its own booking screen.
 */
#include "TFrmAgendaHorarioBeach.h"

#include "TFrmMarcaHorarioBeach.h"

TFrmAgendaHorarioBeach::TFrmAgendaHorarioBeach(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Group) {}

void TFrmAgendaHorarioBeach::openBookingScreen() {
    openScreen<TFrmMarcaHorarioBeach>(this);
}
