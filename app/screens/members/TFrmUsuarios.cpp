/*
 * Searches the members by name and opens the sheet of the one tapped. A search request goes
 * through BtnPesquisaClick, which checks the text, to listar, which runs DM's shared QueryUsuarios
 * and fills the list from it. The query stays open afterwards, because MostrarUsuario takes the
 * member's code from its current row. That code travels to the sheet through the session.
 */
#include "TFrmUsuarios.h"

#include "MembersRules.h"
#include "TFrmFichaUsuario.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/MemberList.h"
#include "screens/common/PhotoList.h"
#include "screens/common/SearchEdit.h"
#include "session/SessionState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const int photoWidth = 50;
const int photoHeight = 57;
} // namespace

TFrmUsuarios::TFrmUsuarios(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Usuarios"));
    topBar()->setTitle(QStringLiteral("ASSOCIADOS"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Members, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 6, 6, 0);
    EdtPesquisa = new SearchEdit(QStringLiteral("EdtPesquisa"), QStringLiteral("Nome"), content());
    // The directory's search field is the orange one, with white text.
    EdtPesquisa->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #D9620A;border-radius:21px;padding:0 14px;"
                       "background:#F27A1A;color:white;}"));
    layout->addWidget(EdtPesquisa);
    Lista = new BoundList(content(), 64);
    Lista->setObjectName(QStringLiteral("Lista"));
    // Ties the list to the query whose rows it shows; the tap handler below relies on that same
    // query.
    Lista->bind(&DM->QueryUsuarios);
    layout->addWidget(Lista, 1);
    ImgPadrao = PhotoList::defaultPictureLabel(content());

    connect(EdtPesquisa, &SearchEdit::searchRequested, this, [this] { BtnPesquisaClick(); });
    // The row number and text of the click are dropped, since MostrarUsuario reads the query
    // instead.
    connect(Lista, &BoundList::rowClicked, this,
            [this](int, const QString&) { MostrarUsuario(); });
}

void TFrmUsuarios::onShow() {
    DialogoShow();
}

// Starts with an empty list and search field, ready for typing; no search runs until one is
// requested.
void TFrmUsuarios::DialogoShow() {
    Lista->clear();
    EdtPesquisa->clear();
    EdtPesquisa->setFocus();
}

void TFrmUsuarios::BtnPesquisaClick() {
    // Only a wholly empty text is refused; one made of spaces still goes to the query.
    if (EdtPesquisa->text().isEmpty()) {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             QStringLiteral("Não foi selecionado associado."));
        return;
    }
    // Emptied before the query is closed and reopened, so a failed search leaves no rows of the
    // previous one on screen.
    Lista->clear();
    listar();
}

void TFrmUsuarios::listar() {
    const QString text = EdtPesquisa->text();
    Query& q = DM->QueryUsuarios;
    q.close();
    q.setStatement(QueryCatalogue::usuariosDiretorio());
    // The same text goes in twice: as a pattern in NOME and as typed in NOMEAUX.
    q.setText(QStringLiteral("NOME"), MembersRules::namePattern(text));
    q.setText(QStringLiteral("NOMEAUX"), text);
    if (!q.open()) {
        // The screen closes from the message's callback, not straight after the call.
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Não foi possivel localizar associado, tente mais tarde."),
            [this] { close(); });
        return;
    }
    MemberList::fill(Lista, q, QSize(photoWidth, photoHeight));
}

void TFrmUsuarios::MostrarUsuario() {
    // Must be set before the sheet opens, as the sheet looks up its member by this value.
    session().CodUsuarioFicha =
        QString::number(DM->QueryUsuarios.int64(QStringLiteral("BN_CODASS")));
    openScreen<TFrmFichaUsuario>(this);
}
