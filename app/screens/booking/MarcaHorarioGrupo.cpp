/*
 * Lets a member join or leave a group slot and shows who is in it. On showing, the stored players
 * are loaded; a tapped search result goes through the clock refresh to the service, and a tap on a
 * selected player leads to the leave dialogue. codRes_ holds the booking's current code, and
 * players_ mirrors the rows of ListaSelecao; both are renewed from service results. A successful
 * join closes the screen, while leaving keeps it open and offers the freed slot to members with an
 * alert.
 */
#include "MarcaHorarioGrupo.h"

#include "BookingMails.h"
#include "BookingMessages.h"
#include "data/TDM.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/Photos.h"
#include "screens/common/SearchEdit.h"
#include "screens/common/Theme.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace BookingMessages;

MarcaHorarioGrupo::MarcaHorarioGrupo(Screen* opener)
    : MarcaHorario(opener, BookingVariant::Group) {
    // A separate copy is kept because slot() is read-only and the booking code can change while
    // the screen is open, for instance when a result brings another one.
    codRes_ = slot().codRes;
    LblAssociados = header_;
    LblAssociados->setObjectName(QStringLiteral("LblAssociados"));
    LblAssociados->setText(QStringLiteral("ASSOCIADOS"));
    auto* selected = new QLabel(QStringLiteral("SELECIONADOS"), content());
    selected->setObjectName(QStringLiteral("LblSelecionados"));
    selected->setFont(Theme::font(12, true));
    layout_->addWidget(selected);
    ListaSelecao = new BoundList(content(), 54);
    ListaSelecao->setObjectName(QStringLiteral("ListaSelecao"));
    // Room for four rows of 54 plus 4 spare, 220 in all, which matches the four-player maximum
    // named in the group message.
    ListaSelecao->setFixedHeight(4 * 54 + 4);
    layout_->addWidget(ListaSelecao);
    connect(ListaSelecao, &BoundList::rowClicked, this,
            [this](int index, const QString&) { ExcluirSelecao(index); });
}

void MarcaHorarioGrupo::DialogoShow() {
    (void)PopularSelecao();
}

// players_ and the rows are filled in the same order, so a clicked row's index is also the index
// into players_. Changing one without the other would make ExcluirSelecao check the wrong player.
void MarcaHorarioGrupo::showPlayers(const BookingRules::GroupPlayers& players) {
    players_ = players;
    ListaSelecao->clear();
    ListaSelecao->beginUpdate();
    for (const BookingRules::GroupPlayer& player : players_) {
        ListRow* row = ListaSelecao->addRow();
        row->setImage(
            Photos::roundCut(Photos::fromBlob(player.photo, Photos::defaultPicture()), 42),
            QSize(42, 42));
        row->setText(player.name);
    }
    ListaSelecao->endUpdate();
}

bool MarcaHorarioGrupo::PopularSelecao() {
    Lista->clear();
    // Without a booking code nobody is stored for the slot yet, so there is nothing to read and
    // the selection is left as it is.
    if (codRes_) {
        BookingService service(*DM);
        const auto players = service.playersOf(*codRes_);
        if (!players) {
            messages().MessageOk(
                Atencao,
                QStringLiteral("Não foi possivel localizar agendamento, tente mais tarde."),
                [this] { close(); });
            return false;
        }
        showPlayers(*players);
        ListaSelecao->setFocus();
    }
    EdtPesquisa->clear();
    EdtPesquisa->setFocus();
    return true;
}

void MarcaHorarioGrupo::MarcarHorario() {
    const Query& members = DM->QueryUsuarios;
    BookingRules::GroupPlayer player;
    // The tapped member is the current row of QueryUsuarios, so the fields are copied before any
    // later step can work on the queries.
    player.code = members.integer(QStringLiteral("BN_CODASS"));
    player.name = members.text(QStringLiteral("BC_NOME"));
    player.photo = members.blob(QStringLiteral("BM_FOTO"));

    showWaitNow();
    // synchronise has already hidden the wait indicator and shown its message when it fails.
    if (!synchronise()) {
        return;
    }
    const SessionState& s = session();
    GroupAddRequest request;
    request.slot = slot();
    // The slot's own code dates from the opening of the screen; codRes_ replaces it so that the
    // request names the booking as last known.
    request.slot.codRes = codRes_;
    request.dataReserva = s.DataReserva;
    request.modalidade = s.sport();
    request.player = player;
    request.dataServidor = s.DataServidor;

    BookingService service(*DM);
    const GroupResult result = service.addGroupPlayer(request);
    messages().HideWait();
    if (result.outcome == BookingOutcome::PlayerAdded) {
        close();
        return;
    }
    // From the players' reload on, the screen shows the players as stored now.
    const bool reloaded = result.outcome == BookingOutcome::Full ||
                          result.outcome == BookingOutcome::InsertFailed ||
                          result.outcome == BookingOutcome::UpdateFailed;
    // Other refusals, such as a weekly limit, keep the search results, so another member can be
    // tapped at once.
    if (reloaded) {
        codRes_ = result.codRes;
        if (codRes_) {
            // A failed reload is passed over here: the outcome's own message follows below, and
            // the old players stay on the list.
            if (const auto players = service.playersOf(*codRes_)) {
                showPlayers(*players);
            }
        }
        Lista->clear();
        EdtPesquisa->clear();
    }
    showMessage(BookingMessages::group(result.outcome));
}

void MarcaHorarioGrupo::ExcluirSelecao(int index) {
    // The index comes from the list widget, so it is checked against players_ before being used
    // there.
    if (index < 0 || index >= players_.size()) {
        return;
    }
    const SessionState& s = session();
    // The comparison is between texts: code 42 matches only a CodUsuario of exactly "42", not
    // "042" or one with spaces.
    if (QString::number(players_[index].code) != s.CodUsuario) {
        messages().MessageOk(Atencao, QStringLiteral("Somente o associado pode excluir "
                                                     "participação."));
        return;
    }
    const auto serverDay = serverDate(s.DataServidor);
    const auto serverTime = serverTimeOfDay(s.DataServidor);
    const auto start = BookingRules::slotStart(s.horaPadrao(slot().horario));
    // These are set before the time check and the question, so they do not prove that the member
    // left; Avisos reads them only after a Left outcome.
    HorarioCancelado = slot().horario;
    CodHorarioCancelado = slot().codHor;
    QuadraCancelada = slot().codQua;
    // A day, time or start that cannot be read counts as too late. The null checks come first
    // because the call dereferences all three.
    if (!serverDay || !serverTime || !start ||
        !BookingRules::mayGiveUpBooking(*serverDay, *serverTime, s.DataReserva, *start)) {
        messages().MessageOk(Atencao, QStringLiteral("Participação só pode ser removida uma hora "
                                                     "antes do jogo."));
        return;
    }
    messages().MessageYesNo(
        Atencao, QStringLiteral("Deseja excluir sua participação no horário selecionado ?"),
        [this] {
            BookingService service(*DM);
            // The slot is copied so that the current booking code can be put in; slot() itself
            // stays as it was at opening.
            BookingSlot current = slot();
            current.codRes = codRes_;
            const GroupResult result =
                service.leaveGroup(current, session().DataReserva, session().CodUsuario.toInt());
            // The players are reloaded before the outcome is examined, so the list is also brought
            // up to date after a failure that still reports a booking code.
            if (result.codRes) {
                codRes_ = result.codRes;
                if (const auto players = service.playersOf(*codRes_)) {
                    showPlayers(*players);
                }
            }
            switch (result.outcome) {
            case BookingOutcome::Left:
                Avisos();
                return;
            // The member is no longer in the slot in either case, so no error is shown, and no
            // mail is offered because this call freed nothing.
            case BookingOutcome::AlreadyLeft:
            case BookingOutcome::BookingGone:
                return;
            case BookingOutcome::LockFailed:
                messages().MessageOk(Atencao, QStringLiteral("Não foi possivel bloquear agenda. "
                                                             "Tente mais tarde."));
                return;
            default:
                messages().MessageOk(Atencao, QStringLiteral("Não foi possivel atualizar "
                                                             "horario. Tente novamente."));
                return;
            }
        });
}

// The braces fill FreedSlot by position: court, slot code, hour position. All three are int, so a
// swapped order would still compile and look up another slot's alerts. The null callback means
// nothing follows the answer, and the screen stays open.
void MarcaHorarioGrupo::Avisos() {
    (void)BookingMails::offerFreedSlot(
        *this, {QuadraCancelada, CodHorarioCancelado, HorarioCancelado}, nullptr);
}
