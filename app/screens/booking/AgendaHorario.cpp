/*
 * Shows the hours of one court on the booking day and acts on the row a member taps. Opening the
 * screen or changing the court runs ProcurarHorarios, which needs a chosen court and a readable
 * server clock before the list is emptied and loadSlots reads the schedule query into it through
 * the ListFiller. A tap enters at MarcarQuadra, which checks the hour against the server clock,
 * then goes to tennisTap or groupTap, which open the booking screen or ask a question. Both paths
 * share DM->QueryAgendaHorario: rows are read from it while the list is still filling, and a tap
 * reads its current row, so code that walks the query must put that row back.
 */
#include "AgendaHorario.h"

#include "BookingMails.h"
#include "data/TDM.h"
#include "screens/booking/rules/BookingRules.h"
#include "screens/common/BoundList.h"
#include "screens/common/DateTexts.h"
#include "screens/common/ListFiller.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhotoList.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Theme.h"
#include "screens/common/TopBar.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>
#include <array>

namespace {

const QString Atencao = QStringLiteral("Atenção !");
const QString Informacao = QStringLiteral("Informação !");

// The columns of a slot's player n (1-4) and the objects that show them, named once: a row is
// made for every slot of every opening.
struct PlayerNames {
    QString name;     // ASSOCIADOn
    QString time;     // HORAn
    QString photo;    // FOTOn
    QString image;    // Image(4+n)
    QString nameText; // Text(4+2n)
    QString timeText; // Text(5+2n)
};

// Built on the first call and reused after that, so filling rows does not format these strings
// again. n counts from 1 and is not range-checked. For n = 2 the names are ASSOCIADO2, HORA2,
// FOTO2, Image6, Text8 and Text9.
const PlayerNames& player(int n) {
    static const auto names = [] {
        std::array<PlayerNames, BookingRules::MaxGroupPlayers> all;
        for (int k = 1; k <= BookingRules::MaxGroupPlayers; ++k) {
            all[static_cast<size_t>(k - 1)] = {
                QStringLiteral("ASSOCIADO%1").arg(k),    QStringLiteral("HORA%1").arg(k),
                QStringLiteral("FOTO%1").arg(k),         QStringLiteral("Image%1").arg(4 + k),
                QStringLiteral("Text%1").arg(4 + 2 * k), QStringLiteral("Text%1").arg(5 + 2 * k)};
        }
        return all;
    }();
    return names[static_cast<size_t>(n - 1)];
}

QString str(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Copies the query's current row, so the result stays valid after the query moves or is opened
// again.
BookingSlot slotOf(const Query& q) {
    BookingSlot slot;
    // A null reservation code leaves codRes empty instead of 0; cancelTennis tests for that before
    // it asks the service for anything.
    if (!q.isNull(QStringLiteral("BN_CODRES"))) {
        slot.codRes = q.integer(QStringLiteral("BN_CODRES"));
    }
    slot.codQua = q.integer(QStringLiteral("BN_CODQUA"));
    slot.codHor = q.integer(QStringLiteral("BN_CODHOR"));
    slot.horario = q.integer(QStringLiteral("BN_HORARIO"));
    return slot;
}

// Every text of a slot row ends here, inside the list's width beside its scroll bar.
constexpr int RowTextRight = 327;
constexpr int GroupTimePointSize = 15;

QString hourText(int horario) {
    return QStringLiteral("HORARIO:") + session().horaPadrao(horario);
}

// The players' photos: a circle of this diameter.
constexpr int PhotoSize = 42;

} // namespace

AgendaHorario::AgendaHorario(Screen* opener, BookingVariant variant)
    : Screen(opener), variant_(variant) {
    LblMarcar = new QLabel(topBar());
    LblMarcar->setObjectName(QStringLiteral("LblMarcar"));
    LblMarcar->setTextFormat(Qt::PlainText);
    LblMarcar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    topBar()->addAfterTitle(LblMarcar);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 6, 6, 0);
    cbQuadras = new QComboBox(content());
    cbQuadras->setObjectName(QStringLiteral("cbQuadras"));
    // The pop-up selector's title and subtitle.
    cbQuadras->setAccessibleName(QStringLiteral("QUADRAS"));
    cbQuadras->setToolTip(QStringLiteral("Escolha a quadra que deseja"));
    layout->addWidget(cbQuadras);
    Lista = new BoundList(content(), variant == BookingVariant::Tennis ? 180 : 250);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->bind(&DM->QueryAgendaHorario);
    // Kept for the life of the screen: each new listing stops and restarts this one filler, so two
    // listings cannot add rows side by side.
    filler_ = std::make_unique<ListFiller>(this, Lista);
    layout->addWidget(Lista, 1);
    ImgPadrao = PhotoList::defaultPictureLabel(content());

    // The combo reports a changed selection asynchronously, as a queued event.
    connect(
        cbQuadras, &QComboBox::currentIndexChanged, this, [this] { ProcurarHorarios(); },
        Qt::QueuedConnection);
    connect(Lista, &BoundList::rowClicked, this,
            [this](int index, const QString&) { MarcarQuadra(index); });
}

// Defined here because filler_ is a unique_ptr to a type the header only declares; destroying it
// needs the full ListFiller.
AgendaHorario::~AgendaHorario() = default;

void AgendaHorario::onShow() {
    PopularQuadras();
}

void AgendaHorario::onActivate() {
    ProcurarHorarios();
}

// An empty result means that no court is selected. Otherwise it is the court's BN_CODQUA as text,
// stored as the item's data by PopularQuadras.
QString AgendaHorario::courtTag() const {
    if (cbQuadras->currentIndex() < 0) {
        return {};
    }
    return cbQuadras->currentData().toString();
}

void AgendaHorario::PopularQuadras() {
    LblMarcar->setText(QStringLiteral("MARCAR HORARIO - ") +
                       DateTexts::shownDate(session().DataReserva));
    Query& q = DM->QueryQuadras;
    q.close();
    q.setInteger(QStringLiteral("MODALIDADE"), session().Modalidade);
    if (!q.open()) {
        messages().MessageOk(Atencao, str("Não foi possivel carregar quadras. Tente mais tarde."),
                             [this] { close(); });
        return;
    }
    // A sport without courts gets no message here. The combo is left as it was, and if it is empty
    // ProcurarHorarios is what tells the member that a court is missing.
    if (!q.hasRows()) {
        return;
    }
    {
        // Clearing and refilling the combo changes its index several times. Blocked signals are
        // not queued either, so the whole refill ends in the single request made below.
        const QSignalBlocker block(cbQuadras);
        cbQuadras->clear();
        for (q.first(); !q.eof(); q.next()) {
            cbQuadras->addItem(q.text(QStringLiteral("BC_DESCRICAO")),
                               QString::number(q.integer(QStringLiteral("BN_CODQUA"))));
        }
        // Makes the next call of listar return without loading. It has to be reset with each
        // refill, before the request below is queued.
        cbQuadrasItem = 0;
        cbQuadras->setCurrentIndex(0);
    }
    // Selecting the first court is reported like any change: queued to the GUI thread.
    QMetaObject::invokeMethod(
        this, [this] { ProcurarHorarios(); }, Qt::QueuedConnection);
}

// The order matters: the court is checked first because it costs no call to the server, then the
// clock is refreshed, and the old rows are removed only when both are there. After a failed check
// the previous listing therefore stays on the screen.
void AgendaHorario::ProcurarHorarios() {
    if (courtTag().isEmpty()) {
        messages().MessageOk(Atencao, str("Não foi informada quadra desejada."));
        return;
    }
    SincronizaHorario();
    // An empty DataServidor is the sign that the clock could not be read; MarcarQuadra relies on
    // the same sign.
    if (session().DataServidor.isEmpty()) {
        messages().MessageOk(Atencao,
                             str("Não foi possivel sincronizar horário. Tente mais tarde."));
        return;
    }
    ListarAgenda();
}

void AgendaHorario::ListarAgenda() {
    // Rows still to come belong to the listing being replaced.
    filler_->stop();
    Lista->clear();
    listar();
}

// With cbQuadrasItem at 0, the first call sets it to 1 and leaves the list empty, and the second
// call loads. From then on every call loads, until PopularQuadras sets the flag back to 0.
void AgendaHorario::listar() {
    // Opening asks twice (activation and the combo's change); the first ask only arms the list.
    if (cbQuadrasItem == 0) {
        cbQuadrasItem = 1;
        return;
    }
    startDelayedLoad(Lista, [this] { loadSlots(); });
}

void AgendaHorario::loadSlots() {
    Query& q = DM->QueryAgendaHorario;
    q.close();
    q.setDate(QStringLiteral("DATA"), session().DataReserva);
    // The court is read when the load runs, not when it was asked for, so a selection made in
    // between is the one listed.
    q.setInteger(QStringLiteral("QUADRA"), courtTag().toInt());
    if (!q.open()) {
        messages().HideWait();
        messages().MessageOk(Atencao,
                             str("Não foi possivel localizar agendamentos. Tente mais tarde."));
        return;
    }
    fill(*filler_, q, variant_);
    // Rows may still be added after this point, as the filler works on over later turns of the
    // event loop; the query must stay open for them.
    messages().HideWait();
    Lista->setFocus();
}

void AgendaHorario::fill(ListFiller& filler, Query& q, BookingVariant variant) {
    // Shared by the three callbacks below, which outlive this call: batches are made on later
    // turns of the event loop, and the last callback to go frees the cache. The query is held by
    // reference only, so the caller must keep it alive and open until filling ends or is stopped.
    auto photos = std::make_shared<RoundPhotoCache>(PhotoSize);
    // A tennis slot shows its two players, a group slot up to four.
    const int players = variant == BookingVariant::Tennis ? 2 : BookingRules::MaxGroupPlayers;
    filler.start(
        q.rowCount(),
        [&q, variant, photos](ListRow* row, int index) {
            // The row is put back after each read because a tap can come between two batches, and
            // MarcarQuadra and the booking screen take their slot from the query's current row.
            const int current = q.currentRow();
            q.setCurrentRow(index);
            fillRow(row, q, variant, *photos);
            q.setCurrentRow(current);
        },
        nullptr,
        // A batch's photos are decoded together, several at once on the worker threads, while
        // its rows are made; each row's photos are set once they are decoded, before the batch
        // is shown.
        [&q, players, photos](int from, int to) {
            const int current = q.currentRow();
            QList<QByteArray> blobs;
            for (int index = from; index < to; ++index) {
                q.setCurrentRow(index);
                for (int n = 1; n <= players; ++n) {
                    const QString& column = player(n).photo;
                    // A missing photo still adds an empty entry, so the batch keeps a fixed count
                    // per row. The end index is exclusive: from 0 to 3 in a group schedule gives 3
                    // x 4 = 12 entries, row by row and player by player.
                    blobs << (q.isNull(column) ? QByteArray() : q.blob(column));
                }
            }
            q.setCurrentRow(current);
            photos->startDecoding(blobs);
        },
        [photos](int, int) { photos->finishDecoding(); });
}

void AgendaHorario::fillRow(ListRow* row, const Query& q, BookingVariant variant,
                            RoundPhotoCache& photos) {
    if (variant == BookingVariant::Tennis) {
        fillTennisRow(row, q, photos);
    } else {
        fillGroupRow(row, q, photos);
    }
}

void AgendaHorario::fillTennisRow(ListRow* row, const Query& q, RoundPhotoCache& photos) {
    // Keeps a null MARCADO apart from an empty text, so that tennisStatus can tell the two cases.
    // tennisTap treats only the null as a free slot.
    const auto marcado = q.isNull(QStringLiteral("MARCADO"))
                             ? std::nullopt
                             : std::optional<QString>(q.text(QStringLiteral("MARCADO")).trimmed());
    const auto status = BookingRules::tennisStatus(marcado);
    row->addText(QStringLiteral("Text4"), hourText(q.integer(QStringLiteral("BN_HORARIO"))),
                 QRect(6, 15, 321, 25), Theme::Text, 14);
    row->addText(QStringLiteral("Text5"), status.text, QRect(6, 39, 321, 25),
                 QColor::fromRgba(status.argb));
    // The tennis row has object names of its own and does not use player(): here Image6 shows the
    // first player, while in a group row Image6 belongs to the second.
    photos.place(row, QStringLiteral("Image6"), q, QStringLiteral("FOTO1"), QRect(6, 71, 49, 42));
    row->addText(QStringLiteral("Text2"), q.text(QStringLiteral("ASSOCIADO1")),
                 QRect(62, 79, 265, 25));
    photos.place(row, QStringLiteral("Image7"), q, QStringLiteral("FOTO2"), QRect(6, 119, 49, 42));
    row->addText(QStringLiteral("Text3"), q.text(QStringLiteral("ASSOCIADO2")),
                 QRect(62, 127, 265, 25));
}

void AgendaHorario::fillGroupRow(ListRow* row, const Query& q, RoundPhotoCache& photos) {
    int present = 0;
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        if (!q.isNull(player(n).name)) {
            ++present;
        }
    }
    const auto status = BookingRules::groupStatus(present);
    row->addText(QStringLiteral("Text4"), hourText(q.integer(QStringLiteral("BN_HORARIO"))),
                 QRect(6, 15, 321, 25), Theme::Text, 14);
    row->addText(QStringLiteral("Text14"), status.text, QRect(6, 39, 321, 25),
                 QColor::fromRgba(status.argb), 14);
    static const int photoY[BookingRules::MaxGroupPlayers] = {67, 112, 157, 202};
    static const int nameX[BookingRules::MaxGroupPlayers] = {62, 62, 64, 64};
    static const int nameY[BookingRules::MaxGroupPlayers] = {79, 119, 167, 207};
    static const int timeY[BookingRules::MaxGroupPlayers] = {80, 119, 167, 207};
    // A player's time ends at the texts' right edge, as wide as it is written ("07:01:00"); the
    // name takes the room left of it.
    const QFontMetrics timeMetrics(Theme::font(GroupTimePointSize));
    // The columns are placed from the right. If a time measures 60 pixels, timeWidth is 62 and
    // timeLeft is 327 - 62 = 265, which leaves the first player's name 265 - 4 - 62 = 199 pixels.
    // With no time the width is 2, and the name gets 325 - 4 - 62 = 259.
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        const int i = n - 1;
        const PlayerNames& names = player(n);
        const QString time = q.text(names.time).trimmed();
        // Measured in the same point size the time is drawn with below; if one size changes
        // without the other, the time no longer fits its box. The 2 pixels are spare room.
        const int timeWidth = timeMetrics.horizontalAdvance(time) + 2;
        const int timeLeft = RowTextRight - timeWidth;
        photos.place(row, names.image, q, names.photo, QRect(8, photoY[i], 49, 42));
        row->addText(names.nameText, q.text(names.name),
                     QRect(nameX[i], nameY[i], timeLeft - 4 - nameX[i], 25), Theme::Text, 11);
        row->addText(names.timeText, time, QRect(timeLeft, timeY[i], timeWidth, 24),
                     QColor(0xFF, 0, 0), GroupTimePointSize);
    }
}

// The index only proves that the tapped row exists. All values are read from the query's current
// row, so the list must have moved the query to the tapped row before this runs.
void AgendaHorario::MarcarQuadra(int index) {
    Query& q = DM->QueryAgendaHorario;
    if (index < 0 || index >= q.rowCount()) {
        return;
    }
    SessionState& s = session();
    if (variant_ == BookingVariant::Tennis) {
        // Cleared on each tennis tap, so a change of opponent begun earlier and then abandoned
        // does not turn a new booking into a change. ownerDialogue sets it again when the member
        // asks for one.
        s.AlteraAdversario = false;
    }
    if (s.DataServidor.isEmpty()) {
        // The last listing could not read the clock (the network was gone): a tap is the
        // member's next try, and the network may be back, so the clock is asked once more
        // before the screen gives up.
        SincronizaHorario();
    }
    if (s.DataServidor.isEmpty()) {
        messages().MessageOk(Atencao,
                             str("Não foi possivel sincronizar horario, tente mais tarde."),
                             [this] { close(); });
        return;
    }
    const auto serverDay = serverDate(s.DataServidor);
    const auto serverTime = serverTimeOfDay(s.DataServidor);
    const auto start =
        BookingRules::slotStart(s.horaPadrao(q.integer(QStringLiteral("BN_HORARIO"))));
    // Stored before any branch, since the cancellation mail takes the court's description from the
    // session after the list has been loaded again.
    s.DescricaoQuadra = cbQuadras->currentText();
    const QString gone = variant_ == BookingVariant::Tennis
                             ? str("Horário não esta mais disponivel para marcação.")
                             : str("Horário não esta mais disponivel.");
    // A slot without a standard hour cannot be placed in the day: never offered.
    if (!serverDay || !serverTime || !start ||
        BookingRules::slotHasBegun(*serverDay, *serverTime, s.DataReserva, *start)) {
        messages().MessageOk(Atencao, gone);
        return;
    }
    if (variant_ == BookingVariant::Tennis) {
        tennisTap(q, *serverDay, *serverTime, *start);
    } else {
        groupTap(q);
    }
}

// A free slot goes to the booking screen, the member's own booking to the questions about
// cancelling or changing it, and a booking of anyone else to the alert. The caller has already
// ruled out hours that have begun.
void AgendaHorario::tennisTap(const Query& q, const QDate& serverDay, const QTime& serverTime,
                              const QTime& start) {
    const SessionState& s = session();
    const BookingSlot slot = slotOf(q);
    if (q.isNull(QStringLiteral("MARCADO"))) {
        openBookingScreen();
        return;
    }
    // Only the first player counts as the owner. The opponent, in the second place, is offered an
    // alert like any other member. The code is compared as text because CodUsuario is a string.
    const bool owner = !q.isNull(QStringLiteral("BN_CODASS1")) &&
                       QString::number(q.integer(QStringLiteral("BN_CODASS1"))) == s.CodUsuario;
    if (!owner) {
        alertDialogue(slot);
        return;
    }
    // Checked before the first question, so the limit covers changing the opponent as well as
    // cancelling.
    if (!BookingRules::mayGiveUpBooking(serverDay, serverTime, s.DataReserva, start)) {
        messages().MessageOk(
            Atencao, str("Evento pode ser desmarcado/alterado apenas uma hora antes do jogo."));
        return;
    }
    // The opponent's address is read now because a successful cancellation reloads the query
    // before the mail is offered.
    ownerDialogue(slot, q.text(QStringLiteral("EMAIL2")));
}

// Opens the booking screen when there is a free place or the member is among the players, since
// leaving a slot is also done there. With three of four places taken anyone gets in; with four,
// only those who play do, and the others are offered an alert.
void AgendaHorario::groupTap(const Query& q) {
    const BookingSlot slot = slotOf(q);
    bool full = true;
    bool plays = false;
    for (int n = 1; n <= BookingRules::MaxGroupPlayers; ++n) {
        if (q.text(QStringLiteral("ASSOCIADO%1").arg(n)).isEmpty()) {
            full = false;
        }
        const QString code = QStringLiteral("BN_CODASS%1").arg(n);
        if (!q.isNull(code) && QString::number(q.integer(code)) == session().CodUsuario) {
            plays = true;
        }
    }
    if (!full || plays) {
        openBookingScreen();
        return;
    }
    alertDialogue(slot);
}

// Answering no to the cancellation leads to the question about the opponent; answering no to that
// one too leaves the booking unchanged.
void AgendaHorario::ownerDialogue(const BookingSlot& slot, const QString& email2) {
    messages().MessageYesNo(
        Atencao, str("Deseja excluir horário marcado ? "),
        [this, slot, email2] { cancelTennis(slot, email2); },
        [this] {
            messages().MessageYesNo(Atencao, str("Deseja alterar adversário ?"), [this] {
                // Must be set before the booking screen opens, so that the session already says
                // this is a change of opponent.
                session().AlteraAdversario = true;
                openBookingScreen();
            });
        });
}

void AgendaHorario::cancelTennis(const BookingSlot& slot, const QString& email2) {
    if (!slot.codRes) {
        messages().MessageOk(Atencao, str("Não foi possivel excluir horario."));
        return;
    }
    // The slot is remembered in fields because the mail and the freed-slot notice are handled
    // after the list was loaded again, when the query's current row can no longer be relied on to
    // be this slot.
    HorarioCancelado = slot.horario;
    CodHorarioCancelado = slot.codHor;
    QuadraCancelada = slot.codQua;
    email2Cancelado_ = email2;
    BookingService service(*DM);
    switch (service.cancelTennis(*slot.codRes)) {
    case BookingOutcome::Cancelled:
        break;
    case BookingOutcome::LockFailed:
        messages().MessageOk(Atencao, str("Não foi possivel bloquear horario."));
        return;
    default:
        messages().MessageOk(Atencao, str("Não foi possivel excluir horario."));
        return;
    }
    // The cancellation is already done at this point, so the list is refreshed whatever the member
    // answers about the mail.
    ProcurarHorarios();
    messages().MessageYesNo(
        Informacao, str("Deseja enviar e-mail para o adversário (?) "),
        [this] {
            const SessionState& s = session();
            // A blank address ends the test before the mail program is called, so a missing
            // address and a mail that no program took lead to the same message.
            const bool sent = !email2Cancelado_.trimmed().isEmpty() &&
                              BookingMails::send(BookingMails::cancelled(
                                  email2Cancelado_, s.DescricaoQuadra, s.NomeUsuario,
                                  s.horaPadrao(HorarioCancelado)));
            if (!sent) {
                messages().MessageOk(Informacao, str("Horario excluido mas adversario não foi "
                                                     "localizado, Email não enviado !"));
                return;
            }
            Avisos();
        },
        [this] { Avisos(); });
}

void AgendaHorario::Avisos() {
    // The three values are plain integers and fill FreedSlot by position: court, slot code, hour
    // position. Swapping two of them would still compile and would look for alerts on another
    // slot.
    const bool offered = BookingMails::offerFreedSlot(
        *this, {QuadraCancelada, CodHorarioCancelado, HorarioCancelado},
        [this] { messages().MessageOk(Informacao, str("Horário excluido com sucesso !")); });
    // When the alerts cannot be read, offerFreedSlot has already shown its message and the list is
    // left alone.
    if (offered) {
        ProcurarHorarios();
    }
}

// A member's alert is looked up by member, day, court and slot code, and the answer decides the
// question: an existing alert can be removed, otherwise one can be added. This keeps a second tap
// on the same slot from registering the alert twice.
void AgendaHorario::alertDialogue(const BookingSlot& slot) {
    const SessionState& s = session();
    const int member = s.CodUsuario.toInt();
    const QDate day = s.DataReserva;
    BookingService service(*DM);
    const AlertLookup own = service.ownAlert(member, day, slot.codQua, slot.codHor);
    // A failed lookup is kept apart from finding no alert; without this test an error would lead
    // to the offer to add one.
    if (!own.ok) {
        messages().MessageOk(Atencao, str("Não foi possivel localizar avisos."));
        return;
    }
    if (own.codAvi) {
        // The alert's code is copied into the callback, which also makes its own BookingService,
        // so the answer does not depend on locals of this call. The callback that adds an alert
        // does the same with member, day and slot.
        const qint64 codAvi = *own.codAvi;
        messages().MessageYesNo(
            Atencao, str("Já existe aviso registrado, deseja remover aviso ? "), [this, codAvi] {
                BookingService remover(*DM);
                if (!remover.removeAlert(codAvi)) {
                    messages().MessageOk(Atencao, str("Não foi possivel excluir aviso."));
                    return;
                }
                messages().MessageOk(Informacao, str("Aviso foi removido com sucesso."));
            });
        return;
    }
    const QString offer =
        variant_ == BookingVariant::Tennis
            ? str("Deseja receber um aviso caso a quadra seja cancelada ? ")
            : str("Deseja receber um aviso caso algum associado cancele o horario ? ");
    messages().MessageYesNo(Atencao, offer, [this, member, day, slot] {
        BookingService adder(*DM);
        if (!adder.addAlert(member, day, slot.codQua, slot.codHor)) {
            messages().MessageOk(Atencao, str("Não foi possivel marcar aviso."));
            return;
        }
        messages().MessageOk(Informacao, str("Aviso registrado com sucesso ! Voce sera avisado "
                                             "se houver cancelamento no agendamento escolhido."));
    });
}
