#pragma once

#include "AgendaHorario.h"
#include "BookingMessages.h"
#include "screens/booking/rules/BookingService.h"
#include "screens/common/Screen.h"

class BoundList;
class QLabel;
class SearchEdit;
class QVBoxLayout;

// What the booking screens of all sports share: the member search (`EdtPesquisa`, its search
// button, result list `Lista` bound to QueryUsuarios) and the slot being booked, taken from the
// schedule's current row when the screen opens.
class MarcaHorario : public Screen {
    Q_OBJECT
public:
    MarcaHorario(Screen* opener, BookingVariant variant);

    const BookingSlot& slot() const { return slot_; }

protected:
    void BtnPesquisaClick();
    // The member search (a failure shows the message and closes the screen).
    void listar();
    // The tapped member (Lista's current row of QueryUsuarios).
    virtual void MarcarHorario() = 0;
    void clearSearch();
    // Refreshes the server clock before a booking step; false, after the message that closes
    // the screen, when the clock cannot be read.
    [[nodiscard]] bool synchronise();
    // A booking may wait behind other members' for the schedule lock: the wait indicator is
    // drawn at once, before the calls that hold the window, and hidden by their outcome.
    void showWaitNow();
    // Shows a booking outcome's message; confirming it closes the screen when the message says so.
    void showMessage(const BookingMessage& message);

    QLabel* header_ = nullptr;
    SearchEdit* EdtPesquisa = nullptr;
    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
    QVBoxLayout* layout_ = nullptr;

private:
    BookingVariant variant_;
    BookingSlot slot_;
};
