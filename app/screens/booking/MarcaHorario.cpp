/*
 * Builds the common part of a booking screen and provides the steps its subclasses combine. The
 * constructor copies the slot out of the schedule query, then wires the search field to the member
 * search and a tap on a result to the subclass's MarcarHorario. A booking step is expected to show
 * the wait indicator, refresh the server clock, call the service and pass the outcome to
 * showMessage. Search results live in the shared QueryUsuarios, which the list is bound to.
 */
#include "MarcaHorario.h"

#include "data/TDM.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/MemberList.h"
#include "screens/common/PhotoList.h"
#include "screens/common/SearchEdit.h"
#include "screens/common/Theme.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QLabel>
#include <QVBoxLayout>

MarcaHorario::MarcaHorario(Screen* opener, BookingVariant variant)
    : Screen(opener), variant_(variant) {
    // The slot is the schedule's current row when the screen opens.
    const Query& agenda = DM->QueryAgendaHorario;
    // A null BN_CODRES leaves codRes without a value, which keeps a slot with no booking apart
    // from one whose code is 0.
    if (!agenda.isNull(QStringLiteral("BN_CODRES"))) {
        slot_.codRes = agenda.integer(QStringLiteral("BN_CODRES"));
    }
    slot_.codQua = agenda.integer(QStringLiteral("BN_CODQUA"));
    slot_.codHor = agenda.integer(QStringLiteral("BN_CODHOR"));
    slot_.horario = agenda.integer(QStringLiteral("BN_HORARIO"));

    layout_ = new QVBoxLayout(content());
    layout_->setContentsMargins(6, 6, 6, 0);
    header_ = new QLabel(content());
    header_->setTextFormat(Qt::PlainText);
    header_->setFont(Theme::font(14, true));
    layout_->addWidget(header_);
    EdtPesquisa = new SearchEdit(QStringLiteral("EdtPesquisa"),
                                 QStringLiteral("Nome ou matrícula"), content());
    layout_->addWidget(EdtPesquisa);
    Lista = new BoundList(content(), 54);
    Lista->setObjectName(QStringLiteral("Lista"));
    // Binding to the query is what lets a subclass read the tapped member from its current row.
    Lista->bind(&DM->QueryUsuarios);
    layout_->addWidget(Lista, 1);
    ImgPadrao = PhotoList::defaultPictureLabel(content());

    connect(EdtPesquisa, &SearchEdit::searchRequested, this, [this] { BtnPesquisaClick(); });
    connect(Lista, &BoundList::rowClicked, this, [this](int, const QString&) { MarcarHorario(); });
}

void MarcaHorario::clearSearch() {
    Lista->clear();
    EdtPesquisa->clear();
    EdtPesquisa->setFocus();
}

// Success is judged by DataServidor holding text after the refresh. On failure the wait indicator
// is hidden here, so a caller that showed it can simply return.
bool MarcaHorario::synchronise() {
    SincronizaHorario();
    if (!session().DataServidor.isEmpty()) {
        return true;
    }
    messages().HideWait();
    messages().MessageOk(QStringLiteral("Atenção !"),
                         QStringLiteral("Não foi possivel sincronizar horario, tente mais tarde."),
                         [this] { close(); });
    return false;
}

void MarcaHorario::showWaitNow() {
    messages().ShowWait();
    // repaint draws immediately, while update would wait for the event loop, which the blocking
    // calls that follow do not let run.
    window()->repaint();
}

// Closing is tied to the confirmation, so the text can be read before the screen goes away.
void MarcaHorario::showMessage(const BookingMessage& message) {
    if (message.after == BookingMessage::After::CloseScreen) {
        messages().MessageOk(message.title, message.text, [this] { close(); });
        return;
    }
    messages().MessageOk(message.title, message.text);
}

void MarcaHorario::BtnPesquisaClick() {
    if (EdtPesquisa->text().isEmpty()) {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             variant_ == BookingVariant::Tennis
                                 ? QStringLiteral("Não foi selecionado adversario.")
                                 : QStringLiteral("Não foi selecionado associado."));
        return;
    }
    // The old results go first, so a failed search does not leave members on the list that no
    // longer match the text.
    Lista->clear();
    listar();
}

void MarcaHorario::listar() {
    BookingService service(*DM);
    // The search text is passed as typed; the empty case was already refused by BtnPesquisaClick,
    // but a direct call to listar skips that check.
    if (!service.searchMembers(EdtPesquisa->text())) {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             variant_ == BookingVariant::Tennis
                                 ? QStringLiteral("Não foi possivel localizar adversário, tente "
                                                  "mais tarde.")
                                 : QStringLiteral("Não foi possivel localizar associado, tente "
                                                  "mais tarde."),
                             [this] { close(); });
        return;
    }
    Query& q = DM->QueryUsuarios;
    MemberList::fill(Lista, q, QSize(42, 42));
}
