/*
 * Creates a group variant day schedule whose booking step opens this sport's own screen.
 */
#include "TFrmAgendaHorarioPaddle.h"

#include "TFrmMarcaHorarioPaddle.h"

TFrmAgendaHorarioPaddle::TFrmAgendaHorarioPaddle(Screen* opener)
    : AgendaHorario(opener, BookingVariant::Group) {}

void TFrmAgendaHorarioPaddle::openBookingScreen() {
    openScreen<TFrmMarcaHorarioPaddle>(this);
}
