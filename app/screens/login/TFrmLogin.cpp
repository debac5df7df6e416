/*
 * Logs a member in to the selected club, either with a typed code and password or with the
 * password remembered from an earlier login. InicializaBanco restores club and member from the ini
 * values, and the first timer tick while visible checks the club's version and then asks the
 * credential store. Both logins run AbreLogin, refuse the inactive category and end in
 * ComunicadoEMenu, but only the typed one saves the member and records the access time. The club,
 * member and server date travel through session(), and the query results through DM's shared
 * queries.
 */
#include "TFrmLogin.h"

#include "TFrmClube.h"
#include "screens/common/LimitedText.h"
#include "screens/common/PhoneWindow.h"
#include "screens/members/MembersRules.h"
#include "session/ClubeIni.h"
#include "session/CredentialStore.h"
#include "session/ServerClock.h"
#include "session/SessionState.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <data/QueryCatalogue.h>
#include <data/TDM.h>
#include <optional>
#include <resources/Pictures.h>
#include <screens/common/Photos.h>
#include <screens/common/TFrmMenuPrincipal.h>
#include <screens/common/Theme.h>

namespace {

// The member's announcement of the current QueryLogin row; none when the column is null.
std::optional<QString> comunicadoDe(const Query& login) {
    // A null column and an empty text differ: null leads straight to the menu, while an empty text
    // still counts as an announcement and is shown first.
    if (login.isNull(QStringLiteral("COMUNICADO"))) {
        return std::nullopt;
    }
    return login.text(QStringLiteral("COMUNICADO"));
}

const QString atencao = QStringLiteral("Atenção !");
const QString clubeNaoSelecionado =
    QStringLiteral("Clube não foi selecionado, utilize o menu superior direito para seleção.");
const QString semConexao =
    QStringLiteral("Sem Conexão com o servidor, verifique conexão com a internet.");
const QString associadoInativo = QStringLiteral("Associado inativo, acesso não permitido.");
// Compared as text with the CATEGORIA column in both the typed and the remembered login, so a
// change here affects both.
const QString categoriaInativo = QStringLiteral("4");

QLineEdit* makeEdit(const QString& name, const QString& prompt, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setMinimumHeight(46);
    edit->setFont(Theme::font(12));
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{border:1px solid #DDDDDD;border-radius:23px;padding:0 18px;"
                       "background:#FAFAFA;color:#333333;}"
                       "QLineEdit:focus{border:1px solid #F27A1A;background:white;}"));
    return edit;
}
} // namespace

TFrmLogin::TFrmLogin(std::function<void()> onEnd) : Screen(nullptr), onEnd_(std::move(onEnd)) {
    // The app posts no notifications, so there is nothing to cancel when it becomes active
    // again; and the data module does not exist yet, so nothing here touches it.
    setWindowTitle(QStringLiteral("Login"));
    topBar()->setTitle(QStringLiteral("Vorelia"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::AppLogo, 68));
    topBar()->useExitCross();
    BtnConfigura = topBar()->addRightButton(QStringLiteral("BtnConfigura"),
                                            Pictures::pixmap(Pictures::Kind::Menu, 60),
                                            QStringLiteral("Clubes"));
    connect(BtnConfigura, &QToolButton::clicked, this, &TFrmLogin::BtnConfiguraClick);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(30, 22, 30, 14);
    layout->setSpacing(12);
    ImageClube = new QLabel(content());
    ImageClube->setObjectName(QStringLiteral("ImageClube"));
    ImageClube->setAlignment(Qt::AlignCenter);
    ImageClube->setFixedHeight(110);
    ImageClube->hide();
    layout->addWidget(ImageClube);
    LblClube = new QLabel(content());
    LblClube->setObjectName(QStringLiteral("LblClube"));
    // The club's name comes from the database: shown as written, never as markup.
    LblClube->setTextFormat(Qt::PlainText);
    LblClube->setAlignment(Qt::AlignCenter);
    LblClube->setFont(Theme::font(15, true));
    LblClube->setStyleSheet(QStringLiteral("color:#3A3A3A;"));
    LblClube->setWordWrap(true);
    layout->addWidget(LblClube);
    layout->addSpacing(8);

    EdtCodigo = makeEdit(QStringLiteral("EdtCodigo"), QStringLiteral("MATRICULA"), content());
    EdtCodigo->setMaxLength(7);
    // The pattern also matches an empty text, so clear() leaves a valid field. Leading zeros stay
    // in the typed text.
    EdtCodigo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EdtCodigo));
    EdtCodigo->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(EdtCodigo);
    EdtSenha = makeEdit(QStringLiteral("EdtSenha"), QStringLiteral("SENHA"), content());
    // The same ten characters the profile lets a member choose, and BC_SENHA holds.
    LimitedText::apply(EdtSenha, MembersRules::senhaLimit);
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtSenha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    QAction* showPassword = EdtSenha->addAction(QIcon(Pictures::pixmap(Pictures::Kind::Eye, 40)),
                                                QLineEdit::TrailingPosition);
    showPassword->setObjectName(QStringLiteral("MostraSenha"));
    showPassword->setToolTip(QStringLiteral("Mostrar senha"));
    connect(showPassword, &QAction::triggered, this, [this] {
        EdtSenha->setEchoMode(EdtSenha->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                          : QLineEdit::Password);
    });
    layout->addWidget(EdtSenha);
    layout->addSpacing(6);

    BtnEntrar = new QPushButton(QStringLiteral("ENTRAR"), content());
    BtnEntrar->setObjectName(QStringLiteral("BtnEntrar"));
    BtnEntrar->setMinimumHeight(48);
    BtnEntrar->setCursor(Qt::PointingHandCursor);
    BtnEntrar->setFont(Theme::font(13, true));
    BtnEntrar->setStyleSheet(QStringLiteral(
        "QPushButton{background:#F27A1A;color:white;border:1px solid #D9620A;border-radius:24px;}"
        "QPushButton:pressed{background:#D9620A;}"));
    connect(BtnEntrar, &QPushButton::clicked, this, &TFrmLogin::BtnEntrarClick);
    // Enter goes through the button's click, so both ways of confirming run the same handler.
    connect(EdtSenha, &QLineEdit::returnPressed, BtnEntrar, &QPushButton::click);
    layout->addWidget(BtnEntrar);
    layout->addStretch(1);

    ImageMorvane = new QLabel(content());
    ImageMorvane->setObjectName(QStringLiteral("ImageMorvane"));
    ImageMorvane->setAlignment(Qt::AlignCenter);
    ImageMorvane->setPixmap(Pictures::pixmap(Pictures::Kind::MakerLogo, 40));
    layout->addWidget(ImageMorvane);

    Timer1 = new QTimer(this);
    // The tick is a short poll: it repeats every 100 ms until the screen is visible, then
    // Timer1Timer stops it.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFrmLogin::Timer1Timer);
    Timer1->start();
}

// Needs DM, which is created after this screen, so it cannot run from the constructor. Without an
// ini file the session keeps the club and member it already has.
void TFrmLogin::InicializaBanco() {
    session().fillDiasSemana();
    EdtCodigo->setFocus();
    const ClubeIni::Values ini = ClubeIni::read();
    if (ini.exists) {
        session().BancoClube = ini.banco;
        session().CodUsuario = ini.associado;
    }
    // The entry this start may log in with; a password login replaces it.
    lembrado_ = {session().BancoClube, session().CodUsuario};
    DM->ConexaoServidor.setDatabaseName(session().BancoClube);
    // Connected right after the screen's first frame (before its activation, which follows
    // it): the member sees the login screen without waiting for the server. A failure here
    // shows nothing: activation and the first timer tick report it.
    PhoneWindow::instance()->afterFirstFrame([] { (void)DM->ConexaoServidor.connect(); });
}

// Empties both fields each time it runs, then reloads the club's name and logo, since the club may
// have changed on the selection screen. With no club chosen it only shows the hint and leaves the
// database alone.
void TFrmLogin::LoginAtivo() {
    EdtCodigo->setFocus();
    EdtCodigo->clear();
    EdtSenha->clear();
    if (session().BancoClube.isEmpty()) {
        messages().MessageOk(atencao, clubeNaoSelecionado);
        return;
    }
    if (!AbreClube()) {
        SemConexao();
        return;
    }
    const Query& clubes = DM->QueryClubes;
    // A query that opens but finds no club leaves the name and logo as they were; only a failed
    // open counts as a lost connection.
    if (!clubes.hasRows()) {
        return;
    }
    if (clubes.isNull(QStringLiteral("BM_LOGO"))) {
        ImageClube->hide();
    } else {
        const QImage logo = Photos::fromBlob(clubes.blob(QStringLiteral("BM_LOGO")), QImage());
        ImageClube->setPixmap(Photos::fitted(logo, QSize(160, 110)));
        ImageClube->show();
    }
    LblClube->setText(clubes.text(QStringLiteral("BC_NOME")));
}

void TFrmLogin::SemConexao() {
    // The screen closes from the message's callback, so the member can read the reason before the
    // app ends.
    messages().MessageOk(atencao, semConexao, [this] { close(); });
}

void TFrmLogin::Timer1Timer() {
    // Returns with the timer still running, so the start checks are postponed until the screen can
    // be seen, not lost.
    if (!isVisible()) {
        return;
    }
    // Stopped before the checks, so a later tick cannot repeat the version message or start a
    // second remembered login.
    Timer1->stop();
    firstTickDone_ = true;
    VersaoAplicativo = VersaoEsperada;
    if (!session().BancoClube.isEmpty()) {
        if (!AbreClube()) {
            SemConexao();
            return;
        }
        const Query& clubes = DM->QueryClubes;
        // Any difference in the text blocks the login, whether the server's version is higher or
        // lower. If the club has no row, this check is passed over.
        if (clubes.hasRows() && clubes.text(QStringLiteral("BC_VERSAO")) != VersaoAplicativo) {
            messages().MessageOk(
                atencao,
                QStringLiteral(
                    "Aplicativo não esta atualizado, procure na sua loja virtual nova versão."),
                [this] { close(); });
            return;
        }
    }
    // Only the password remembered for this club's member: the same code names another member
    // in another club.
    const QString club = session().BancoClube;
    const QString code = session().CodUsuario;
    if (club.isEmpty() || code.isEmpty()) {
        return;
    }
    // The store answers through a callback that may run after this screen is destroyed; the
    // QPointer is then null and the answer is dropped. Club and code are captured by value, so the
    // password stays tied to the pair it was read for, even if the session changes meanwhile.
    QPointer<TFrmLogin> self(this);
    CredentialStore::read(club, code, [self, club, code](std::optional<QString> password) {
        TFrmLogin* login = self.data();
        if (login == nullptr || !password) {
            return;
        }
        login->LoginLembradoSeAberto(club, code, *password);
    });
}

void TFrmLogin::LoginLembradoSeAberto(const QString& club, const QString& code,
                                      const QString& password) {
    // The member may have opened another screen (which hides this one), chosen another club or
    // closed the app while the store answered.
    if (isClosing() || isHidden() || session().BancoClube != club) {
        return;
    }
    LoginLembrado(club, code, password);
}

void TFrmLogin::LoginLembrado(const QString& club, const QString& code, const QString& password) {
    // A query error ends the attempt without a message and keeps the stored password; only a query
    // that ran and found no row makes the store forget it.
    if (!AbreLogin(code, password)) {
        return;
    }
    const Query& login = DM->QueryLogin;
    if (!login.hasRows()) {
        // The stored password changed or the member is gone: wait for a password login.
        CredentialStore::forget(club, code);
        return;
    }
    if (login.text(QStringLiteral("CATEGORIA")) == categoriaInativo) {
        messages().MessageOk(atencao, associadoInativo);
        return;
    }
    // The member code is not written again, because it came from the session. This path also
    // leaves ULTACESSO unchanged.
    session().NomeUsuario = login.text(QStringLiteral("USUARIO"));
    ComunicadoEMenu(comunicadoDe(login));
}

void TFrmLogin::BtnEntrarClick() {
    if (session().BancoClube.isEmpty()) {
        messages().MessageOk(atencao, clubeNaoSelecionado);
        return;
    }
    const QString typedCode = EdtCodigo->text();
    const QString typedPassword = EdtSenha->text();
    if (!AbreLogin(typedCode, typedPassword)) {
        return;
    }
    const Query& login = DM->QueryLogin;
    if (!login.hasRows()) {
        messages().MessageOk(atencao,
                             QStringLiteral("Login incorreto, Favor verificar informações."));
        EdtSenha->clear();
        EdtCodigo->clear();
        return;
    }
    if (login.text(QStringLiteral("CATEGORIA")) == categoriaInativo) {
        messages().MessageOk(atencao, associadoInativo);
        return;
    }
    session().NomeUsuario = login.text(QStringLiteral("USUARIO"));
    // Takes the code from the database row, not from the field, so typing "0012" for member 12
    // stores "12". The ini file and the credential store then use one form of the code.
    session().CodUsuario = QString::number(login.int64(QStringLiteral("CODUSU")));
    ClubeIni::writeAssociado(session().CodUsuario);
    // Must follow the assignment of CodUsuario, because LembraSenha builds its key from the
    // session.
    LembraSenha(typedPassword);
    // Copied out before the clock and update steps, so the announcement no longer depends on the
    // QueryLogin row.
    const std::optional<QString> announcement = comunicadoDe(login);

    SincronizaHorario();
    // Without the server clock there is no login time to record; the login goes on.
    if (!session().DataServidor.isEmpty()) {
        Query& atualiza = DM->QueryAtualizaLogin;
        atualiza.close();
        atualiza.setText(QStringLiteral("ULTACESSO"), lastLoginText(session().DataServidor));
        atualiza.setText(QStringLiteral("ASSOCIADO"), typedCode);
        // A failed update keeps the menu closed, although the member and password are already
        // stored by then.
        if (!atualiza.execute()) {
            messages().MessageOk(atencao, QStringLiteral("Não foi possivel atualizar login."));
            return;
        }
    }
    ComunicadoEMenu(announcement);
}

// If member 12 was remembered and member 34 of the same club logs in, the entry for 12 is
// forgotten, the unscoped entries of both codes go, and 34 is stored. If the same member logs in
// again, the first step is skipped.
void TFrmLogin::LembraSenha(const QString& password) {
    const Lembrado atual{session().BancoClube, session().CodUsuario};
    // One remembered member at a time: the one a later start would have logged in (maybe of
    // another club) is forgotten, and so is what earlier versions kept under the code alone.
    if (lembrado_.clube != atual.clube || lembrado_.codigo != atual.codigo) {
        CredentialStore::forget(lembrado_.clube, lembrado_.codigo);
    }
    CredentialStore::forgetUnscoped(lembrado_.codigo);
    CredentialStore::forgetUnscoped(atual.codigo);
    CredentialStore::remember(atual.clube, atual.codigo, password);
    // Keeps the record current within one run, so the next password login forgets this entry and
    // not the one from program start.
    lembrado_ = atual;
}

// The statement is set on each call because the club list puts its own into the same query. True
// means the query opened, not that the club exists, so callers test hasRows() as well.
bool TFrmLogin::AbreClube() {
    Query& clubes = DM->QueryClubes;
    clubes.close();
    clubes.setStatement(QueryCatalogue::clubeUm());
    clubes.setText(QStringLiteral("BD"), session().BancoClube);
    return clubes.open();
}

// False means the query failed; wrong credentials give true with no rows. Callers rely on that
// difference to choose between stopping and reporting an incorrect login.
bool TFrmLogin::AbreLogin(const QString& code, const QString& password) {
    Query& login = DM->QueryLogin;
    login.close();
    login.setText(QStringLiteral("CODIGO"), code);
    login.setText(QStringLiteral("SENHA"), password);
    return login.open();
}

void TFrmLogin::ComunicadoEMenu(const std::optional<QString>& comunicado) {
    if (!comunicado) {
        AbreMenuPrincipal();
        return;
    }
    // The menu opens from the message's callback, so the announcement is shown before the member
    // goes on.
    messages().MessageOk(atencao, *comunicado, [this] { AbreMenuPrincipal(); });
}

void TFrmLogin::AbreMenuPrincipal() {
    openScreen<TFrmMenuPrincipal>(this);
}

void TFrmLogin::BtnConfiguraClick() {
    openScreen<TFrmClube>(this);
}

// The timer stops first so that no tick queries a closed connection. The null check covers an end
// before DM is created. Writing the club lets the next start's InicializaBanco restore it, and
// onEnd_ comes last because it asks the whole program to end.
void TFrmLogin::EncerraSistema() {
    Timer1->stop();
    if (DM != nullptr) {
        DM->ConexaoServidor.disconnect();
    }
    ClubeIni::writeBanco(session().BancoClube);
    if (onEnd_) {
        onEnd_();
    }
}
