#pragma once

#include "screens/booking/rules/BookingService.h"
#include "screens/common/Screen.h"

#include <memory>

class BoundList;
class ListFiller;
class ListRow;
class QComboBox;
class QLabel;
class Query;
class RoundPhotoCache;

enum class BookingVariant { Tennis, Group };

// The court day schedule of one sport: a court combo and the slots of that court on the booking
// day, each with its players and whether it is still open. Tapping a slot books it, cancels or
// changes the member's own tennis booking, or registers an alert on a taken slot. The tennis
// screen and the four group-sport screens share this class; the sport is `Modalidade`.
class AgendaHorario : public Screen {
    Q_OBJECT
public:
    AgendaHorario(Screen* opener, BookingVariant variant);

    BookingVariant variant() const { return variant_; }

    // Public fields of the schedule (the cancellation memory of a tennis booking).
    int HorarioCancelado = 0;
    int CodHorarioCancelado = 0;
    int QuadraCancelada = 0;
    int cbQuadrasItem = 0;

    ~AgendaHorario() override;

    // Fills a list with the slots of the schedule query's rows (hour, status, players, photos),
    // as the screen does: the first screenful at once, the others on the next turns of the
    // event loop, reading the query's rows as they are added (its current row is kept).
    static void fill(ListFiller& filler, Query& query, BookingVariant variant);
    // One slot row from the query's current row, its photos cut round by `photos`.
    static void fillRow(ListRow* row, const Query& q, BookingVariant variant,
                        RoundPhotoCache& photos);

    // Lists the slots again (the listing step of ProcurarHorarios).
    void ListarAgenda();
    void ProcurarHorarios();

protected:
    void onShow() override;
    void onActivate() override;

    // Opens the sport's booking screen for the tapped slot.
    virtual void openBookingScreen() = 0;

private:
    void PopularQuadras();
    void listar();
    void loadSlots();
    static void fillTennisRow(ListRow* row, const Query& q, RoundPhotoCache& photos);
    static void fillGroupRow(ListRow* row, const Query& q, RoundPhotoCache& photos);
    void MarcarQuadra(int index);
    void tennisTap(const Query& q, const QDate& serverDay, const QTime& serverTime,
                   const QTime& start);
    void groupTap(const Query& q);
    void ownerDialogue(const BookingSlot& slot, const QString& email2);
    void cancelTennis(const BookingSlot& slot, const QString& email2);
    void Avisos();
    void alertDialogue(const BookingSlot& slot);
    QString courtTag() const;

    BookingVariant variant_;
    QLabel* LblMarcar = nullptr;
    QComboBox* cbQuadras = nullptr;
    BoundList* Lista = nullptr;
    std::unique_ptr<ListFiller> filler_;
    QLabel* ImgPadrao = nullptr;
    QString email2Cancelado_;
};
