#pragma once

#include "screens/common/ListFiller.h"
#include "screens/common/PhotoList.h"
#include "screens/common/Screen.h"

#include <QByteArray>
#include <QVector>
#include <functional>
#include <memory>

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

    // One open challenge as the list shows it.
    struct Entry {
        QString dateLine;
        QString challenger;
        QString challenged;
        QString court;
        QByteArray challengerPhoto; // empty: the default picture
        QByteArray challengedPhoto;
    };
    // The agenda query's rows.
    static QVector<Entry> entries(Query& query);
    // Fills the filler's list with the entries (the first screenful at once); `done` runs after
    // the last row.
    static void fill(ListFiller& filler, QVector<Entry> entries,
                     std::function<void()> done = nullptr);
    // "DATA:dd/mm/yyyy <weekday> Inicia:HH:MM" of a challenge.
    static QString dateLine(const QDate& date, int horario);

protected:
    void onActivate() override { SelecionaData(); }

private:
    void SelecionaData();
    void listar();
    static void fillRow(ListRow* row, const Entry& entry, RoundPhotoCache& photos);

    PhotoList list_;
};
