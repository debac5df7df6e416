#pragma once

#include "rules/ChallengeService.h"
#include "screens/common/Screen.h"

class BoundList;
class ListRow;
class Query;
class QComboBox;
class QDateEdit;
class QLabel;
class RoundPhotoCache;

// Booking a challenge, or cancelling one the member booked: a date, a tennis court, the members
// the member may challenge, and the challenge slots of that court on that date, paired into a
// start slot (even rows) and its second slot (the odd row after it).
class TFrmMarcarDesafioTenis : public Screen {
    Q_OBJECT
public:
    explicit TFrmMarcarDesafioTenis(Screen* opener);

    // Members offered in the opponent list, counted once at opening.
    int Adversarios = 0;
    // The challenge being cancelled: its slot number (for the mail), slot code and court.
    int HorarioCancelado = 0;
    int CodHorarioCancelado = 0;
    int QuadraCancelada = 0;
    // While 0, the next request for the slot list is ignored and sets it to 1 (opening asks
    // more than once).
    int cbQuadrasItem = 0;

    QLabel* LblMarcar = nullptr;
    QDateEdit* DataDesafio = nullptr;
    QComboBox* cbQuadras = nullptr;
    QComboBox* cbAdversario = nullptr;
    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
    QLabel* Circle1 = nullptr;

    // Fills a list with the challenge slot query's rows.
    static void fillSlots(BoundList* list, Query& query);

    void ProcurarHorarios();
    void ListarAgenda();

protected:
    void onShow() override { PopularQuadras(); }
    void onActivate() override { ProcurarHorarios(); }

private:
    void PopularQuadras();
    // Fills the opponent combo by the pyramid rules; false after the message that closes the
    // screen.
    [[nodiscard]] bool popularAdversarios();
    void listar();
    void loadSlots();
    static void fillRow(ListRow* row, int index, const Query& q, RoundPhotoCache& photos);
    void MarcarQuadra(int index);
    void freeSlotTapped(int index, const QDate& today);
    void bookedSlotTapped(const QDate& today);
    void book(const ChallengeRequest& request, int horario);
    void askBookingMail(int opponent, int horario);
    void cancel(int codDes, const QString& email2);
    void SincronizaHorario();
    QString courtTag() const;
    void closeAfter(const QString& text);

    bool openingFailed_ = false;
};
