/*
 * Lists challenges for the date chosen in the top bar, with four texts and two photos to a row.
 * Activation and date changes take the same path: the shared agenda query is reopened with the
 * date, its rows are copied into plain entries, and a delayed load hands these to the list filler.
 * From then on the list works from the copies and no longer depends on the query's cursor. A
 * failed read shows a message whose callback closes the screen.
 */
#include "TFrmAgendaDesafiosTenis.h"

#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/DateTexts.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhotoList.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"
#include "session/SessionState.h"

#include <QDateEdit>
#include <QLabel>

namespace {
constexpr int PhotoSize = 42;
} // namespace

TFrmAgendaDesafiosTenis::TFrmAgendaDesafiosTenis(Screen* opener)
    : Screen(opener), list_(this, 180, &DM->QueryAgendaDesafios, QStringLiteral("Circle1")) {
    setWindowTitle(QStringLiteral("Agenda Desafios"));
    topBar()->setTitle(QStringLiteral(" DESAFIOS"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Calendar, 68));
    LblAgendaDesafio = topBar()->titleLabel();
    LblAgendaDesafio->setObjectName(QStringLiteral("LblAgendaDesafio"));
    DataDesafio = new QDateEdit(topBar());
    DataDesafio->setObjectName(QStringLiteral("DataDesafio"));
    DataDesafio->setToolTip(QStringLiteral("Data desafios"));
    DataDesafio->setCalendarPopup(true);
    DataDesafio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataDesafio->setDate(DeviceClock::now().date());
    topBar()->addRightWidget(DataDesafio);

    Lista = list_.lista();
    ImgPadrao = list_.imgPadrao();
    Circle1 = list_.circle();

    // Connected after the initial setDate, so putting today's date in the field runs no query
    // during construction; the first listing comes with onActivate.
    connect(DataDesafio, &QDateEdit::dateChanged, this, [this] { SelecionaData(); });
}

void TFrmAgendaDesafiosTenis::SelecionaData() {
    listar();
}

void TFrmAgendaDesafiosTenis::listar() {
    // A fill for the previous date may still be adding rows, so it is stopped before the query is
    // read again.
    list_.filler().stop();
    Query& q = DM->QueryAgendaDesafios;
    q.close();
    q.setText(QStringLiteral("DATA"), DateTexts::sentDate(DataDesafio->date()));
    if (!q.open()) {
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Não foi possivel localizar agendamentos. Tente mais tarde."),
            [this] { close(); });
        return;
    }
    // The capture runs entries(q) right here, while the query is open; only the copied rows wait
    // for the delayed load.
    startDelayedLoad(Lista, [this, found = entries(q)] {
        fill(list_.filler(), found);
        messages().HideWait();
        Lista->setFocus();
    });
}

QString TFrmAgendaDesafiosTenis::dateLine(const QDate& date, int horario) {
    const SessionState& s = session();
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Wednesday 3 % 7 + 1 = 4,
    // read at index 3 of DiasSemana. An invalid date has day 0 and comes out as Sunday, so the
    // index stays within 0 to 6.
    const int weekday = date.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    return QStringLiteral("DATA:") + DateTexts::shownDate(date) + QLatin1Char(' ') +
           s.DiasSemana[static_cast<size_t>(weekday - 1)] + QStringLiteral(" Inicia:") +
           s.horaPadrao(horario).left(5);
}

QVector<TFrmAgendaDesafiosTenis::Entry> TFrmAgendaDesafiosTenis::entries(Query& q) {
    const auto photo = [&q](const QString& column) {
        return q.isNull(column) ? QByteArray() : q.blob(column);
    };
    QVector<Entry> all;
    all.reserve(q.rowCount());
    for (q.first(); !q.eof(); q.next()) {
        // The values follow the field order of Entry, so reordering its fields would silently swap
        // texts or photos.
        all.append(Entry{
            dateLine(q.date(QStringLiteral("BD_DATA")), q.integer(QStringLiteral("BN_HORARIO"))),
            q.text(QStringLiteral("ASSOCIADO1")), q.text(QStringLiteral("ASSOCIADO2")),
            q.text(QStringLiteral("BC_DESCRICAO")), photo(QStringLiteral("FOTO1")),
            photo(QStringLiteral("FOTO2"))});
    }
    q.first();
    return all;
}

void TFrmAgendaDesafiosTenis::fill(ListFiller& filler, QVector<Entry> entries,
                                   std::function<void()> done) {
    PhotoList::fill(
        filler, PhotoSize, std::move(entries), &fillRow,
        [](const Entry& e) {
            // These are the same two photos that fillRow places, in the same order.
            return QList<QByteArray>{e.challengerPhoto, e.challengedPhoto};
        },
        std::move(done));
}

void TFrmAgendaDesafiosTenis::fillRow(ListRow* row, const Entry& e, RoundPhotoCache& photos) {
    row->addText(QStringLiteral("Text4"), e.dateLine, QRect(6, 15, 342, 25), Theme::Text, 10,
                 true);
    row->addText(QStringLiteral("Text5"), e.court, QRect(6, 39, 321, 25), Theme::OrangeDark, 11,
                 true);
    photos.place(row, QStringLiteral("Image6"), e.challengerPhoto, QRect(6, 71, 49, 42));
    row->addText(QStringLiteral("Text2"), e.challenger, QRect(62, 79, 265, 25));
    photos.place(row, QStringLiteral("Image7"), e.challengedPhoto, QRect(6, 119, 49, 42));
    row->addText(QStringLiteral("Text3"), e.challenged, QRect(62, 127, 265, 25));
}
