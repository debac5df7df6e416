#pragma once

#include "screens/common/Screen.h"

class BoundList;
class ListRow;
class Query;
class QDateEdit;
class QLabel;
class RoundPhotoCache;

// The agenda of the challenges still open from a chosen date on: who plays whom, when and on
// which court. Read only; listed again on every activation and date change.
class TFrmAgendaDesafiosTenis : public Screen {
    Q_OBJECT
public:
    explicit TFrmAgendaDesafiosTenis(Screen* opener);

    QLabel* LblAgendaDesafio = nullptr;
    QDateEdit* DataDesafio = nullptr;
    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
    QLabel* Circle1 = nullptr;

    // Fills a list with the agenda query's rows.
    static void fillAgenda(BoundList* list, Query& query);
    // "DATA:dd/mm/yyyy <weekday> Inicia:HH:MM" of a challenge.
    static QString dateLine(const QDate& date, int horario);

protected:
    void onActivate() override { SelecionaData(); }

private:
    void SelecionaData();
    void listar();
    static void fillRow(ListRow* row, const Query& q, RoundPhotoCache& photos);
};
