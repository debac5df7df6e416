/*
 * Shows one member's record in read-only fields. The member is not passed in: the opener puts the
 * code in session().CodUsuarioFicha before opening this screen, and DadosUsuario reads it when
 * onShow runs. The record comes through DM's shared QueryFichaUsuario, which the club card uses
 * too, so the statement and parameter are set afresh on each load.
 */
#include "TFrmFichaUsuario.h"

#include "MembersRules.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/FormField.h"
#include "screens/common/Photos.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"
#include "session/SessionState.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Used for both the label's fixed size and the round cut, so the picture fills the label exactly.
const int photoDiameter = 150;
} // namespace

TFrmFichaUsuario::TFrmFichaUsuario(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Prontuario"));
    topBar()->setTitle(QStringLiteral("ASSOCIADO"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Members, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(18, 10, 18, 12);
    layout->setSpacing(6);
    LblNomeUsuario = new QLabel(content());
    LblNomeUsuario->setObjectName(QStringLiteral("LblNomeUsuario"));
    LblNomeUsuario->setTextFormat(Qt::PlainText);
    LblNomeUsuario->setAlignment(Qt::AlignCenter);
    LblNomeUsuario->setWordWrap(true);
    LblNomeUsuario->setFont(Theme::font(18, true));
    LblNomeUsuario->setStyleSheet(QStringLiteral("color:#333333;"));
    layout->addWidget(LblNomeUsuario);
    Circle1 = new QLabel(content());
    Circle1->setObjectName(QStringLiteral("Circle1"));
    Circle1->setFixedSize(photoDiameter, photoDiameter);
    layout->addWidget(Circle1, 0, Qt::AlignHCenter);
    layout->addSpacing(4);

    // Adds a prompt and its edit to the column in call order, so the four calls below set the
    // order on screen. Nothing here writes back to the database, hence read-only.
    const auto field = [this, layout](const QString& name, const QString& prompt) {
        QLineEdit* edit = FormField::add(layout, content(), name, prompt);
        edit->setReadOnly(true);
        return edit;
    };
    EdtApelido = field(QStringLiteral("EdtApelido"), QStringLiteral("Apelido"));
    EdtTelefone = field(QStringLiteral("EdtTelefone"), QStringLiteral("Telefone"));
    EdtEmail = field(QStringLiteral("EdtEmail"), QStringLiteral("Email"));
    EdtIdade = field(QStringLiteral("EdtIdade"), QStringLiteral("Idade"));
    // Takes up the spare height at the bottom, keeping the fields together at the top.
    layout->addStretch(1);
}

void TFrmFichaUsuario::onShow() {
    DadosUsuario();
}

// Loads the record and copies it into the widgets; they are touched only once a row is known to
// exist.
void TFrmFichaUsuario::DadosUsuario() {
    Query& q = DM->QueryFichaUsuario;
    q.close();
    q.setStatement(QueryCatalogue::fichaUsuario());
    q.setText(QStringLiteral("CODUSU"), session().CodUsuarioFicha);
    if (!q.open()) {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             QStringLiteral("Não foi possivel localizar usuario."));
        return;
    }
    // An unknown code leaves the fields as they were, without a message; only a query that fails
    // to open is reported.
    if (!q.hasRows()) {
        return;
    }
    q.first();
    LblNomeUsuario->setText(q.text(QStringLiteral("BC_NOME")));
    Circle1->setPixmap(Photos::roundCut(
        Photos::fromColumn(q, QStringLiteral("BM_FOTO"), Photos::defaultPicture()),
        photoDiameter));
    EdtApelido->setText(q.text(QStringLiteral("BC_APELIDO")));
    EdtTelefone->setText(q.text(QStringLiteral("BC_TELEFONE")));
    EdtEmail->setText(q.text(QStringLiteral("BC_EMAIL")));
    // A NULL birth date stays an empty optional instead of becoming some default date, and ageText
    // decides what to show for it.
    std::optional<QDate> birth;
    if (!q.isNull(QStringLiteral("BD_NASCIM"))) {
        birth = q.date(QStringLiteral("BD_NASCIM"));
    }
    // The age is counted up to the device's date, not the server's, so a clock set with
    // DeviceClock::setFixed changes it.
    EdtIdade->setText(MembersRules::ageText(birth, DeviceClock::now().date()));
}
