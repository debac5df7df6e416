#include "TFrmAgendaHorarioTenis.h"

#include "TFrmMarcaHorarioTenis.h"

TFrmAgendaHorarioTenis::TFrmAgendaHorarioTenis(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Tennis) {}

void TFrmAgendaHorarioTenis::openBookingScreen() {
    FrmMarcaHorarioTenis = openScreen<TFrmMarcaHorarioTenis>(this);
}
