/*
 * Books and cancels tennis challenges on a list of a court's slots for one day. PopularQuadras
 * prepares the screen in order: server date, first date to offer, courts, then the opponents the
 * rules allow. Changing the date or the court clears the list and loads it again through listar
 * and loadSlots. A tap goes to MarcarQuadra, which checks the date and the row and sends a free
 * slot to freeSlotTapped and a booked one to bookedSlotTapped. After a yes, ChallengeService does
 * the database work, the list is reloaded and an e-mail to the opponent is offered.
 */
#include "TFrmMarcarDesafioTenis.h"

#include "LadderMails.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "rules/LadderRules.h"
#include "screens/common/BoundList.h"
#include "screens/common/DateTexts.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhotoList.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Theme.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

const QString Atencao = QStringLiteral("Atenção !");
const QString Informacao = QStringLiteral("Informação !");
constexpr int PhotoSize = 42;

QComboBox* selector(const QString& name, const QString& title, const QString& subtitle,
                    QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The pop-up selector's title and subtitle.
    combo->setAccessibleName(title);
    combo->setToolTip(subtitle);
    return combo;
}

// The slot code of a row of the list; the query's current row stays where it was.
int codHorAt(Query& q, int row) {
    const int current = q.currentRow();
    q.setCurrentRow(row);
    const int codHor = q.integer(QStringLiteral("BN_CODHOR"));
    q.setCurrentRow(current);
    return codHor;
}

// Weekday number as the timetable keeps it: 1 Sunday ... 7 Saturday.
int weekdayNumber(const QDate& date) {
    // Qt's Sunday is 7, and 7 % 7 + 1 = 1; Monday is 1, giving 2.
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

TFrmMarcarDesafioTenis::TFrmMarcarDesafioTenis(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Desafios"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Challenges, 68));
    topBar()->titleLabel()->hide();
    LblMarcar = new QLabel(QStringLiteral("DATA DO DESAFIO"), topBar());
    LblMarcar->setObjectName(QStringLiteral("LblMarcar"));
    LblMarcar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    topBar()->addAfterTitle(LblMarcar);
    DataDesafio = new QDateEdit(topBar());
    DataDesafio->setObjectName(QStringLiteral("DataDesafio"));
    DataDesafio->setToolTip(QStringLiteral("Data desafios"));
    DataDesafio->setCalendarPopup(true);
    DataDesafio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    topBar()->addRightWidget(DataDesafio);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);
    cbQuadras = selector(QStringLiteral("cbQuadras"), QStringLiteral("QUADRAS"),
                         QStringLiteral("Escolha a quadra que deseja"), content());
    layout->addWidget(cbQuadras);
    cbAdversario = selector(QStringLiteral("cbAdversario"), QStringLiteral("ASSOCIADOS"),
                            QStringLiteral("Escolha o associado que deseja desafiar"), content());
    layout->addWidget(cbAdversario);
    Lista = new BoundList(content(), 180);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->bind(&DM->QueryAgendaHorarioDesafio);
    layout->addWidget(Lista, 1);
    ImgPadrao = PhotoList::defaultPictureLabel(content());
    Circle1 = new QLabel(content());
    Circle1->setObjectName(QStringLiteral("Circle1"));
    Circle1->hide();

    connect(DataDesafio, &QDateEdit::dateChanged, this, [this] { ListarAgenda(); });
    // The combo reports a changed selection asynchronously, as a queued event.
    connect(
        cbQuadras, &QComboBox::currentIndexChanged, this, [this] { ProcurarHorarios(); },
        Qt::QueuedConnection);
    connect(Lista, &BoundList::rowClicked, this,
            [this](int index, const QString&) { MarcarQuadra(index); });
}

void TFrmMarcarDesafioTenis::SincronizaHorario() {
    ::SincronizaHorario();
}

// The court code that PopularQuadras stored as the item's data, as text; empty while no court is
// selected, which ProcurarHorarios tests before listing.
QString TFrmMarcarDesafioTenis::courtTag() const {
    if (cbQuadras->currentIndex() < 0) {
        return {};
    }
    return cbQuadras->currentData().toString();
}

// Used for failures while the screen is being prepared. The flag is raised before the message so
// that a queued ProcurarHorarios returns silently instead of showing a second message or loading
// slots on a screen about to close.
void TFrmMarcarDesafioTenis::closeAfter(const QString& text) {
    openingFailed_ = true;
    messages().MessageOk(Atencao, text, [this] { close(); });
}

void TFrmMarcarDesafioTenis::PopularQuadras() {
    // The session's server date must be refreshed before it is read; without a date there is
    // neither an earliest day to offer nor a window to check.
    SincronizaHorario();
    const auto today = serverDate(session().DataServidor);
    if (!today) {
        closeAfter(QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."));
        return;
    }
    // Asks for the list; the request is ignored (cbQuadrasItem is 0).
    DataDesafio->setDate(LadderRules::nextMonday(*today));

    Query& courts = DM->QueryQuadras;
    courts.close();
    courts.setInteger(QStringLiteral("MODALIDADE"), session().Modalidade);
    if (!courts.open()) {
        closeAfter(QStringLiteral("Não foi possivel carregar quadras. Tente mais tarde."));
        return;
    }
    if (courts.hasRows()) {
        {
            // Clearing and filling the combo changes its current index, and each change would
            // queue a ProcurarHorarios. With signals blocked, just the one call queued below
            // reaches listar.
            const QSignalBlocker block(cbQuadras);
            cbQuadras->clear();
            for (courts.first(); !courts.eof(); courts.next()) {
                cbQuadras->addItem(courts.text(QStringLiteral("BC_DESCRICAO")),
                                   QString::number(courts.integer(QStringLiteral("BN_CODQUA"))));
            }
            // setDate above may already have moved this to 1, so it goes back to 0 for the queued
            // request to be swallowed as well; later changes of date or court then load the list.
            cbQuadrasItem = 0;
            cbQuadras->setCurrentIndex(0);
        }
        // Selecting the first court is reported like any change: queued, and ignored.
        QMetaObject::invokeMethod(
            this, [this] { ProcurarHorarios(); }, Qt::QueuedConnection);
    }
    if (!popularAdversarios()) {
        return;
    }
}

bool TFrmMarcarDesafioTenis::popularAdversarios() {
    const int member = session().CodUsuario.toInt();
    Query& own = DM->QueryPosicaoRanking;
    own.close();
    own.setInteger(QStringLiteral("CODASS"), member);
    if (!own.open()) {
        closeAfter(QStringLiteral("Não foi possivel carregar posicao no ranking."));
        return false;
    }
    const int position = own.hasRows() ? own.integer(QStringLiteral("BN_POSICAO")) : 0;

    // The pyramid is read once: a line per position, no line for positions without a row.
    Query& pyramid = DM->QueryPiramideLinha;
    pyramid.close();
    pyramid.setStatement(QueryCatalogue::piramide());
    if (!pyramid.open()) {
        closeAfter(QStringLiteral("Não foi possivel localizar posicao na piramide."));
        return false;
    }
    QHash<int, int> lineOf;
    for (pyramid.first(); !pyramid.eof(); pyramid.next()) {
        lineOf.insert(pyramid.integer(QStringLiteral("BN_POSICAO")),
                      pyramid.integer(QStringLiteral("BN_LINHA")));
    }
    const LadderRules::LadderPlace me{member, position, lineOf.value(position, 0)};

    Query& candidates = DM->QueryAdvDesafio;
    candidates.close();
    // An empty result counts as a failure and closes the screen. If rows exist but the rules
    // reject them all, the method still succeeds: Adversarios stays 0, the slots can be viewed,
    // and freeSlotTapped refuses the booking.
    if (!candidates.open() || !candidates.hasRows()) {
        closeAfter(QStringLiteral("Não foi possivel localizar adversários."));
        return false;
    }
    cbAdversario->clear();
    Adversarios = 0;
    for (candidates.first(); !candidates.eof(); candidates.next()) {
        const int h = candidates.integer(QStringLiteral("BN_POSICAO"));
        const LadderRules::LadderPlace candidate{candidates.integer(QStringLiteral("BN_CODASS")),
                                                 h, lineOf.value(h, 0)};
        if (!LadderRules::mayChallenge(me, candidate)) {
            continue;
        }
        // The member sees position and name, such as "7-ANA", while the item's data holds the
        // member code that freeSlotTapped reads back as the challenged player.
        cbAdversario->addItem(QString::number(h) + QLatin1Char('-') +
                                  candidates.text(QStringLiteral("BC_NOME")),
                              QString::number(candidate.code));
        ++Adversarios;
    }
    if (cbAdversario->count() > 0) {
        cbAdversario->setCurrentIndex(0);
    }
    return true;
}

// Entry point for a change of court and for reloading after a booking or cancellation. It refuses
// to list without a court, since loadSlots turns the court tag into a number for the query.
void TFrmMarcarDesafioTenis::ProcurarHorarios() {
    if (openingFailed_) {
        return;
    }
    if (courtTag().isEmpty()) {
        messages().MessageOk(Atencao, QStringLiteral("Não foi informada quadra desejada."));
        return;
    }
    ListarAgenda();
}

void TFrmMarcarDesafioTenis::ListarAgenda() {
    // Emptied at once, so the slots of the previous date or court cannot be tapped while the new
    // load is waiting.
    Lista->clear();
    listar();
}

void TFrmMarcarDesafioTenis::listar() {
    // Opening asks several times (date, first court, activation); the first ask only arms the
    // list.
    if (cbQuadrasItem == 0) {
        cbQuadrasItem = 1;
        return;
    }
    startDelayedLoad(Lista, [this] { loadSlots(); });
}

// Runs after the delay and reads date and court at that moment, so it lists what is selected now,
// even if that changed since the load was asked for. A failed read leaves the screen open, and
// another choice can try again.
void TFrmMarcarDesafioTenis::loadSlots() {
    Query& q = DM->QueryAgendaHorarioDesafio;
    q.close();
    const QDate day = DataDesafio->date();
    q.setText(QStringLiteral("DATA"), DateTexts::sentDate(day));
    q.setInteger(QStringLiteral("QUADRA"), courtTag().toInt());
    q.setInteger(QStringLiteral("SEMANA"), weekdayNumber(day));
    if (!q.open()) {
        messages().HideWait();
        messages().MessageOk(
            Atencao, QStringLiteral("Não foi possivel localizar desafios. Tente mais tarde."));
        return;
    }
    fillSlots(Lista, q);
    messages().HideWait();
    Lista->setFocus();
}

// Adds one list row per query row in the same order, so that a tapped index is also the query's
// row number; MarcarQuadra and codHorAt depend on this.
void TFrmMarcarDesafioTenis::fillSlots(BoundList* list, Query& q) {
    list->clear();
    list->beginUpdate();
    RoundPhotoCache photos(PhotoSize);
    for (int i = 0; i < q.rowCount(); ++i) {
        q.setCurrentRow(i);
        fillRow(list->addRow(), i, q, photos);
    }
    // The loop ends on the last row; put the query back on the first.
    q.first();
    list->endUpdate();
}

void TFrmMarcarDesafioTenis::fillRow(ListRow* row, int index, const Query& q,
                                     RoundPhotoCache& photos) {
    // The row number goes in with the booking because slots are told apart by their place in the
    // list; MarcarQuadra asks isExtensionRow the same way.
    const auto status =
        LadderRules::challengeSlotStatus(!q.isNull(QStringLiteral("BN_CODDES")), index);
    row->addText(QStringLiteral("Text4"),
                 QStringLiteral("HORARIO:") +
                     session().horaPadrao(q.integer(QStringLiteral("BN_HORARIO"))),
                 QRect(6, 15, 321, 25), Theme::Text, 14);
    row->addText(QStringLiteral("Text5"), status.text, QRect(6, 39, 321, 25),
                 QColor::fromRgba(status.argb));
    row->addImage(QStringLiteral("Image6"), photos.photo(q, QStringLiteral("FOTO1")),
                  QRect(6, 71, 49, 42));
    row->addText(QStringLiteral("Text2"), q.text(QStringLiteral("ASSOCIADO1")),
                 QRect(62, 79, 265, 25));
    row->addImage(QStringLiteral("Image7"), photos.photo(q, QStringLiteral("FOTO2")),
                  QRect(6, 119, 49, 42));
    row->addText(QStringLiteral("Text3"), q.text(QStringLiteral("ASSOCIADO2")),
                 QRect(62, 127, 265, 25));
}

// Handles a tap on a slot. The checks run from general to particular: valid row, server date, past
// date, extension row, and then the branch on whether the slot holds a challenge.
void TFrmMarcarDesafioTenis::MarcarQuadra(int index) {
    const Query& q = DM->QueryAgendaHorarioDesafio;
    if (index < 0 || index >= q.rowCount()) {
        return;
    }
    // Taken again on each tap, since the day may have changed while the screen was open.
    SincronizaHorario();
    const auto today = serverDate(session().DataServidor);
    if (!today) {
        messages().MessageOk(
            Atencao, QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
            [this] { close(); });
        return;
    }
    // Kept in the session for the e-mails, whose subject starts with the court's name; it has to
    // be set before either branch goes on to them.
    session().DescricaoQuadra = cbQuadras->currentText();
    if (DataDesafio->date() < *today) {
        messages().MessageOk(Atencao, QStringLiteral("Data do desafio escolhido já passou."));
        return;
    }
    if (LadderRules::isExtensionRow(index)) {
        messages().MessageOk(Atencao, QStringLiteral("Horario estendido não pode ser selecionado, "
                                                     "escolha Quadra disponivel ou Desafio "
                                                     "marcado."));
        return;
    }
    // A null challenge code marks a free slot. The fields are read from the query's current row,
    // not by index, so the query must already stand on the tapped row.
    if (q.isNull(QStringLiteral("BN_CODDES"))) {
        freeSlotTapped(index, *today);
    } else {
        bookedSlotTapped(*today);
    }
}

void TFrmMarcarDesafioTenis::freeSlotTapped(int index, const QDate& today) {
    Query& q = DM->QueryAgendaHorarioDesafio;
    // The booking needs somebody to challenge.
    if (Adversarios == 0 || cbAdversario->currentIndex() < 0) {
        messages().MessageOk(Atencao,
                             QStringLiteral("Não existe associado disponivel para desafio."));
        return;
    }
    const QDate chosen = DataDesafio->date();
    // The first day that may be booked, quoted in both refusals below. PopularQuadras starts the
    // date field on the same nextMonday.
    const QString earliest = DateTexts::shownDate(LadderRules::nextMonday(today));
    switch (LadderRules::challengeDateWindow(chosen, today)) {
    case LadderRules::DateWindow::BeforeEarliest:
    case LadderRules::DateWindow::Past:
        messages().MessageOk(Atencao, QStringLiteral("Data do desafio não pode ser na mesma "
                                                     "semana do agendamento. Data para "
                                                     "agendamentos apartir de ") +
                                          earliest + QLatin1Char('.'));
        return;
    case LadderRules::DateWindow::AfterLatest:
        messages().MessageOk(Atencao,
                             QStringLiteral("Data do desafio não pode ter mais de 14 dias da data "
                                            "limite de ") +
                                 earliest);
        return;
    case LadderRules::DateWindow::Inside:
        break;
    }
    // Everything the booking needs is copied here, because book runs after the member's answer and
    // takes the request from the lambda's copy, not from the controls or the query.
    ChallengeRequest request;
    request.codQua = courtTag().toInt();
    request.codHor = q.integer(QStringLiteral("BN_CODHOR"));
    request.date = chosen;
    request.challenger = session().CodUsuario.toInt();
    request.challenged = cbAdversario->currentData().toInt();
    const int horario = q.integer(QStringLiteral("BN_HORARIO"));
    // A start slot pairs with the row after it, which must be the court's next slot.
    const bool paired = index + 1 < q.rowCount() && codHorAt(q, index + 1) == request.codHor + 1;
    if (!paired) {
        messages().MessageOk(Atencao, QStringLiteral("Horario estendido não disponivel para "
                                                     "desafio, escolha outro horario."));
        return;
    }

    ChallengeService service(*DM);
    const auto latest = service.latestChallenge(request.challenger);
    if (!latest) {
        messages().MessageOk(Atencao,
                             QStringLiteral("Não foi possivel localizar últimos desafios."),
                             [this] { close(); });
        return;
    }
    if (LadderRules::sameOpponentRefused(Adversarios, *latest, request.challenged, today)) {
        messages().MessageOk(Atencao, QStringLiteral("Desafio consecutivo com o mesmo adversário "
                                                     "não é permitido antes de 30 dias, escolha "
                                                     "outro adversário."));
        return;
    }
    messages().MessageYesNo(Atencao,
                            QStringLiteral("Confirma desafio com o associado selecionado ?"),
                            [this, request, horario] { book(request, horario); });
}

// Runs after the yes. ChallengeService decides the outcome, since the slots may have been taken
// after the list was read, and this method turns it into a message. Unreadable challenges or a
// failed insert close the screen; a refusal or a failed lock leaves it open to try again.
void TFrmMarcarDesafioTenis::book(const ChallengeRequest& request, int horario) {
    // The booking may wait behind others for the schedule lock: the wait indicator is drawn
    // before the call that holds the window.
    messages().ShowWait();
    // repaint draws immediately; update would wait for the event loop, which does not run while
    // book is working.
    window()->repaint();
    ChallengeService service(*DM);
    const ChallengeBookingResult result = service.book(request);
    messages().HideWait();
    switch (result.outcome) {
    case ChallengeOutcome::Booked:
        break;
    case ChallengeOutcome::OpenChallengesUnreadable:
        messages().MessageOk(
            Atencao, QStringLiteral("Não foi possivel localizar últimos desafios abertos."),
            [this] { close(); });
        return;
    case ChallengeOutcome::OpenChallenge:
        messages().MessageOk(Atencao, QStringLiteral("Agendamento de Desafio Negado, Associado já "
                                                     "possui desafio agendado dia ") +
                                          DateTexts::shownDate(result.openChallengeDate) +
                                          QLatin1Char('.'));
        return;
    case ChallengeOutcome::LockFailed:
        messages().MessageOk(Atencao, QStringLiteral("Não foi possivel bloquear horario."));
        return;
    case ChallengeOutcome::PairTaken:
        messages().MessageOk(Atencao,
                             QStringLiteral("Horário não esta mais disponivel para marcação."));
        ProcurarHorarios();
        return;
    case ChallengeOutcome::NoSecondSlot:
        messages().MessageOk(Atencao, QStringLiteral("Horario estendido não disponivel para "
                                                     "desafio, escolha outro horario."));
        return;
    case ChallengeOutcome::FirstInsertFailed:
        messages().MessageOk(
            Atencao, QStringLiteral("Não foi possivel adicionar desafios, primeiro horario."),
            [this] { close(); });
        return;
    // Any outcome not named above ends here and is reported as a failure of the second slot, so a
    // new outcome needs its own case.
    default:
        messages().MessageOk(
            Atencao, QStringLiteral("Não foi possivel adicionar desafios, segundo horario."),
            [this] { close(); });
        return;
    }
    ProcurarHorarios();
    askBookingMail(request.challenged, horario);
}

// The challenge is already stored when this runs, so a failure here affects the e-mail alone and
// the booking stands.
void TFrmMarcarDesafioTenis::askBookingMail(int opponent, int horario) {
    Query& sheet = DM->QueryFichaUsuario;
    sheet.close();
    sheet.setStatement(QueryCatalogue::fichaUsuario());
    sheet.setText(QStringLiteral("CODUSU"), QString::number(opponent));
    if (!sheet.open()) {
        messages().MessageOk(Atencao,
                             QStringLiteral("Não foi possivel localizar email do associado."));
        return;
    }
    // A missing row gives an empty address. The question is still asked, and send then returns
    // false, which leads to the message that the e-mail was not sent.
    const QString email = sheet.hasRows() ? sheet.text(QStringLiteral("BC_EMAIL")) : QString();
    messages().MessageYesNo(
        Informacao, QStringLiteral("Deseja enviar e-mail para o adversário ? "),
        [this, email, horario] {
            const SessionState& s = session();
            // The second hour is the number after the first: with horario 9, the mail names the
            // texts of 9 and 10.
            const bool sent = LadderMails::send(
                LadderMails::booked(email, s.DescricaoQuadra, s.NomeUsuario, s.horaPadrao(horario),
                                    s.horaPadrao(horario + 1)));
            if (!sent) {
                messages().MessageOk(Informacao, QStringLiteral("Desafio registrado mas associado "
                                                                "não foi localizado, Email não "
                                                                "enviado !"));
            }
        });
}

void TFrmMarcarDesafioTenis::bookedSlotTapped(const QDate& today) {
    const Query& q = DM->QueryAgendaHorarioDesafio;
    const int member = session().CodUsuario.toInt();
    if (q.integer(QStringLiteral("BN_CODASS1")) != member) {
        messages().MessageOk(
            Atencao, QStringLiteral("Somente o associado desafiante pode excluir o desafio."));
        return;
    }
    // Compares the server's date with the challenge's date from the row. Too close to the day, the
    // member is told to enter the result as a withdrawal instead.
    if (!LadderRules::mayCancel(today, q.date(QStringLiteral("BD_DATA")))) {
        messages().MessageOk(
            Atencao,
            QStringLiteral("Voce não pode desmarcar o desafio a menos de cinco dias, caso "
                           "não possa comparecer marque o resultado do desafio como sua "
                           "DESISTENCIA e avise seu adversário."));
        return;
    }
    // Read now because cancel runs after the answer, when the query may have been reloaded or
    // moved to another row. HorarioCancelado is set aside for the same reason: the e-mail is
    // offered after the reload has been asked for.
    const int codDes = q.integer(QStringLiteral("BN_CODDES"));
    const QString email2 = q.text(QStringLiteral("EMAIL2"));
    HorarioCancelado = q.integer(QStringLiteral("BN_HORARIO"));
    CodHorarioCancelado = q.integer(QStringLiteral("BN_CODHOR"));
    QuadraCancelada = q.integer(QStringLiteral("BN_CODQUA"));
    messages().MessageYesNo(Atencao, QStringLiteral("Deseja excluir desafio marcado ? "),
                            [this, codDes, email2] { cancel(codDes, email2); });
}

// Gives the service the member's code along with the challenge's. A failed lock or another error
// leaves both the screen and the list as they are.
void TFrmMarcarDesafioTenis::cancel(int codDes, const QString& email2) {
    ChallengeService service(*DM);
    switch (service.cancel(codDes, session().CodUsuario.toInt())) {
    case ChallengeOutcome::Cancelled:
        break;
    case ChallengeOutcome::LockFailed:
        messages().MessageOk(Atencao, QStringLiteral("Não foi possivel bloquear horario."));
        return;
    case ChallengeOutcome::ChallengeGone:
        // Cancelled from elsewhere meanwhile: the list shows it.
        ProcurarHorarios();
        return;
    default:
        messages().MessageOk(Atencao, QStringLiteral("Não foi possivel excluir desafio."));
        return;
    }
    ProcurarHorarios();
    messages().MessageYesNo(
        Informacao, QStringLiteral("Deseja enviar e-mail para o adversário ? "), [this, email2] {
            const SessionState& s = session();
            // Same layout as the booking's mail: the court from the session as MarcarQuadra left
            // it, the tapped slot's hour and the one after it. An empty address makes send return
            // false, and the member is told; the cancellation stands.
            const bool sent = LadderMails::send(LadderMails::cancelled(
                email2, s.DescricaoQuadra, s.NomeUsuario, s.horaPadrao(HorarioCancelado),
                s.horaPadrao(HorarioCancelado + 1)));
            if (!sent) {
                messages().MessageOk(Informacao, QStringLiteral("Desafio excluido mas adversario "
                                                                "não foi localizado, Email não "
                                                                "enviado !"));
            }
        });
}
