/*
 * Lets a member search for another member, choose a motive, an observation and a day, and file a
 * complaint. A search fills Lista from QueryUsuarios, and a click on a row stores the chosen
 * member in denunciado_ and in the label. Confirming checks the form, fixes both dates and looks
 * for an earlier complaint: one found leads to a question about removing it, none leads to
 * registradenuncia, which requires a booking on that day before it inserts. Messages take
 * callbacks, so later steps run from the member's answer.
 */
#include "TFrmDenuncias.h"

#include "ConductRules.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/DateTexts.h"
#include "screens/common/LimitedText.h"
#include "screens/common/ListRow.h"
#include "screens/common/MemberList.h"
#include "screens/common/PhotoList.h"
#include "screens/common/SearchEdit.h"
#include "screens/common/Theme.h"
#include "screens/members/MembersRules.h"
#include "session/DeviceClock.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QString atencao = QStringLiteral("Atenção !");
const QString informacao = QStringLiteral("Informação !");
const int photoSize = 46;
// Room left under the form while the on-screen keyboard covers the bottom of the screen.
const int keyboardMargin = 250;

// Room under the form of the scroll box, so its last fields can be scrolled above a keyboard.
void setFormBottomMargin(QScrollArea* scroll, int margin) {
    // A scroll area without a widget or a form without a layout is left as it is.
    QLayout* layout = scroll->widget() != nullptr ? scroll->widget()->layout() : nullptr;
    if (layout != nullptr) {
        QMargins m = layout->contentsMargins();
        m.setBottom(margin);
        layout->setContentsMargins(m);
    }
}

QLabel* caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(11, true));
    label->setStyleSheet(QStringLiteral("color:#D9620A;"));
    return label;
}
} // namespace

TFrmDenuncias::TFrmDenuncias(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Denuncias"));
    topBar()->setTitle(QStringLiteral("DENUNCIAR"));
    topBar()->titleLabel()->setObjectName(QStringLiteral("LblDenuncias"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Complaints, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(6);
    EdtPesquisa = new SearchEdit(QStringLiteral("EdtPesquisa"), QStringLiteral("Nome"), content());
    layout->addWidget(EdtPesquisa);

    VScroll = new QScrollArea(content());
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the scroll area, which matters because horizontal scrolling is
    // switched off.
    VScroll->setWidgetResizable(true);
    VScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(VScroll);
    form->setObjectName(QStringLiteral("VScrollConteudo"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(4, 0, 4, 0);
    formLayout->setSpacing(6);
    lblUsuarios = caption(QStringLiteral("lblUsuarios"), QStringLiteral("ASSOCIADOS"), form);
    formLayout->addWidget(lblUsuarios);
    Lista = new BoundList(form, 54);
    Lista->setObjectName(QStringLiteral("Lista"));
    // The list is tied to the same query that MostraDenunciado reads, so a row's data comes from
    // the query's current record.
    Lista->bind(&DM->QueryUsuarios);
    // The fixed height keeps a long result from pushing the other fields far down the form.
    Lista->setFixedHeight(170);
    formLayout->addWidget(Lista);
    lblDenunciado = new QLabel(form);
    lblDenunciado->setObjectName(QStringLiteral("lblDenunciado"));
    // The label shows a member's name from the database, which must not be read as markup.
    lblDenunciado->setTextFormat(Qt::PlainText);
    lblDenunciado->setWordWrap(true);
    lblDenunciado->setFont(Theme::font(12, true));
    formLayout->addWidget(lblDenunciado);
    lblMotivo = caption(QStringLiteral("lblMotivo"), QStringLiteral("MOTIVO"), form);
    formLayout->addWidget(lblMotivo);
    cbMotivo = new QComboBox(form);
    cbMotivo->setObjectName(QStringLiteral("cbMotivo"));
    // The pop-up selector's title and subtitle.
    cbMotivo->setAccessibleName(QStringLiteral("MOTIVOS"));
    cbMotivo->setToolTip(QStringLiteral("Escolha o motivo para denuncia"));
    cbMotivo->setMinimumHeight(36);
    formLayout->addWidget(cbMotivo);
    MemoObservacao = new QPlainTextEdit(form);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    MemoObservacao->setPlaceholderText(QStringLiteral("OBSERVAÇÕES"));
    MemoObservacao->setFixedHeight(96);
    // Applies the 1000 visible characters and 16000 code points set in ConductRules.
    LimitedText::apply(MemoObservacao, ConductRules::observacaoLimit);
    formLayout->addWidget(MemoObservacao);
    lblDia = caption(QStringLiteral("lblDia"), QStringLiteral("NO DIA"), form);
    formLayout->addWidget(lblDia);
    DateEdit1 = new QDateEdit(form);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setMinimumHeight(36);
    DateEdit1->setDate(DeviceClock::now().date());
    formLayout->addWidget(DateEdit1);
    // Spare height collects below the last field instead of spreading the fields apart.
    formLayout->addStretch(1);
    VScroll->setWidget(form);
    layout->addWidget(VScroll, 1);

    ISTextButtonConfirma = Theme::confirmButton(QStringLiteral("ISTextButtonConfirma"),
                                                QStringLiteral("Confirmar"), content());
    // The button goes into the outer layout, not the scrolled form, so it stays in view while the
    // form scrolls.
    layout->addWidget(ISTextButtonConfirma);

    ImgPadrao = PhotoList::defaultPictureLabel(content());

    connect(EdtPesquisa, &SearchEdit::searchRequested, this, [this] { BtnPesquisaClick(); });
    connect(Lista, &BoundList::rowClicked, this,
            [this](int, const QString&) { MostraDenunciado(); });
    connect(ISTextButtonConfirma, &QPushButton::clicked, this, [this] { ConfirmaDenuncia(); });
    // With an on-screen keyboard, the observation is scrolled above it while it is typed.
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
            &TFrmDenuncias::keyboardVisibilityChanged);
}

void TFrmDenuncias::onShow() {
    DialogoShow();
}

void TFrmDenuncias::DialogoShow() {
    // Emptying the combo first keeps the motives from appearing twice when the screen is shown
    // again.
    cbMotivo->clear();
    for (const ConductRules::Motivo& m : ConductRules::motivos()) {
        cbMotivo->addItem(m.text, m.code);
    }
    // The first motive, "OUTROS MOTIVOS", is preselected, and it is the one that needs an
    // observation.
    cbMotivo->setCurrentIndex(0);
    Lista->clear();
    EdtPesquisa->clear();
}

void TFrmDenuncias::BtnPesquisaClick() {
    // An empty search stops here, so it does not run a query on an empty name.
    if (EdtPesquisa->text().isEmpty()) {
        messages().MessageOk(atencao, QStringLiteral("Não foi selecionado denunciado."));
        return;
    }
    listar();
}

void TFrmDenuncias::listar() {
    // Old rows go before the query is closed and reopened, so a failed search leaves no stale
    // results to click.
    Lista->clear();
    const QString text = EdtPesquisa->text();
    Query& q = DM->QueryUsuarios;
    q.close();
    q.setStatement(QueryCatalogue::usuariosPorNomeSemAsterisco());
    // The statement takes the search twice: NOME receives the pattern built by namePattern,
    // NOMEAUX the text as typed.
    q.setText(QStringLiteral("NOME"), MembersRules::namePattern(text));
    q.setText(QStringLiteral("NOMEAUX"), text);
    if (!q.open()) {
        messages().MessageOk(
            atencao, QStringLiteral("Não foi possivel localizar associados, tente mais tarde."),
            [this] { close(); });
        return;
    }
    // Finding nobody is not treated as an error: the query opened, and no message is shown from
    // here.
    MemberList::fill(Lista, q, QSize(photoSize, photoSize));
}

void TFrmDenuncias::MostraDenunciado() {
    const Query& q = DM->QueryUsuarios;
    // The code and the label are set together: ConfirmaDenuncia tests the label, while the queries
    // use the code.
    denunciado_ = q.int64(QStringLiteral("BN_CODASS"));
    lblDenunciado->setText(ConductRules::denunciadoText(q.text(QStringLiteral("BC_NOME"))));
}

void TFrmDenuncias::ConfirmaDenuncia() {
    // denunciadoText puts "Denunciado:" before the name, so the label is filled after any choice,
    // even when the name is empty. An empty label therefore means that no row was chosen.
    if (lblDenunciado->text().isEmpty()) {
        messages().MessageOk(atencao, QStringLiteral("Não foi informado denunciado."));
        return;
    }
    const int motive = cbMotivo->currentIndex();
    // Only the first motive is stopped here by an empty observation; the other two may be sent
    // without one.
    if (ConductRules::observationMissing(motive, MemoObservacao->toPlainText())) {
        messages().MessageOk(atencao, QStringLiteral("Não foi informado observação da denuncia."));
        return;
    }
    // Both dates are kept in members because registradenuncia reads them: DataMarcacao is the day
    // complained about, DataAtual the device's current day.
    DataMarcacao = DateTexts::sentDate(DateEdit1->date());
    DataAtual = DateTexts::sentDate(DeviceClock::now().date());

    Query& lancada = DM->QueryDenunciaLancada;
    lancada.close();
    lancada.setStatement(QueryCatalogue::denunciaLancada());
    // An earlier complaint is looked up by the session's member, the reported member, the motive
    // and the day together.
    lancada.setText(QStringLiteral("CODUSU"), session().CodUsuario);
    lancada.setInteger(QStringLiteral("DENUNCIADO"), denunciado_);
    lancada.setText(QStringLiteral("MOTIVO"), ConductRules::motivo(motive).code);
    lancada.setText(QStringLiteral("DATA"), DataMarcacao);
    // A query that fails to open is kept apart from one without rows; treating failure as "none
    // found" could file a complaint twice.
    if (!lancada.open()) {
        messages().MessageOk(
            informacao, QStringLiteral("Não foi possivel localizar denuncia, tente mais tarde."));
        return;
    }
    // Without an earlier complaint the new one goes ahead at once, with no question asked.
    if (!lancada.hasRows()) {
        registradenuncia();
        return;
    }
    lancada.first();
    // The code is copied now because the answer comes later, when the shared query may hold other
    // data.
    const qint64 earlier = lancada.int64(QStringLiteral("BN_CODDEN"));
    // Neither answer files the new complaint: yes removes the old one, no keeps it, and the form
    // stays open. After a removal, confirming again finds no earlier row and goes on to register.
    messages().MessageYesNo(
        atencao, QStringLiteral("Deseja excluir denuncia anterior"),
        [this, earlier] { removeDenuncia(earlier); },
        [this] {
            messages().MessageOk(informacao, QStringLiteral("Denuncia anterior foi mantida."));
        });
}

void TFrmDenuncias::removeDenuncia(qint64 codDenuncia) {
    Query& remove = DM->QueryRemoveDenuncia;
    remove.close();
    remove.setStatement(QueryCatalogue::removeDenuncia());
    remove.setInteger(QStringLiteral("CODDENUNCIA"), codDenuncia);
    // On failure the screen stays open with its fields unchanged, so the member can try again.
    if (!remove.execute()) {
        messages().MessageOk(
            atencao, QStringLiteral("Não foi possivel excluir denuncia, tente mais tarde."));
        return;
    }
    messages().MessageOk(
        informacao, QStringLiteral("Denuncia registrada anteriormente foi removida com sucesso."));
}

// Call it only after ConfirmaDenuncia has set the dates and the member has been chosen, because it
// uses denunciado_, DataMarcacao and DataAtual without checking them.
void TFrmDenuncias::registradenuncia() {
    Query& reserva = DM->QueryExisteReserva;
    reserva.close();
    // Only parameters are set here, unlike the other queries of this screen, so QueryExisteReserva
    // must already carry its statement.
    reserva.setInteger(QStringLiteral("DENUNCIADO"), denunciado_);
    reserva.setText(QStringLiteral("DATA"), DataMarcacao);
    if (!reserva.open()) {
        // This title is written "Atencão !" on this one message.
        messages().MessageOk(
            QStringLiteral("Atencão !"),
            QStringLiteral("Não foi possivel localizar reserva, tente mais tarde."));
        return;
    }
    // A complaint needs a booking of the reported member on that day; without one nothing is
    // inserted.
    if (!reserva.hasRows()) {
        messages().MessageOk(atencao,
                             QStringLiteral("Denuncia não pode ser efetuada, Denunciado não tem "
                                            "horario registrado na data informada."));
        return;
    }
    Query& add = DM->QueryAddDenuncia;
    add.close();
    add.setStatement(QueryCatalogue::addDenuncia());
    // T1 is the member who complains and T2 the one reported; swapping them would turn the
    // complaint round.
    add.setText(QStringLiteral("T1"), session().CodUsuario);
    add.setInteger(QStringLiteral("T2"), denunciado_);
    // The code stored is the motive's own, not the combo index: index 0 is stored as "1".
    add.setText(QStringLiteral("MOTIVO"), ConductRules::motivo(cbMotivo->currentIndex()).code);
    add.setText(QStringLiteral("OBSERVACAO"), MemoObservacao->toPlainText());
    // DIA receives the day of the booking and DATA the day of filing, which differ when the
    // complaint is made later.
    add.setText(QStringLiteral("DIA"), DataMarcacao);
    add.setText(QStringLiteral("DATA"), DataAtual);
    if (!add.execute()) {
        messages().MessageOk(
            atencao, QStringLiteral("Não foi possivel registrar denuncia, tente mais tarde."));
        return;
    }
    // The screen closes from the callback, once the success message has been dealt with.
    messages().MessageOk(informacao, QStringLiteral("Denuncia enviada com sucesso."),
                         [this] { close(); });
}

void TFrmDenuncias::MemoLine(QWidget* sender) {
    foco = sender;
    // The extra room below the form lets even its last fields be scrolled up above the keyboard.
    setFormBottomMargin(VScroll, keyboardMargin);
    if (foco != nullptr && VScroll->widget() != nullptr) {
        // The position is taken relative to the whole form, not to the visible part, so it can
        // serve as a scroll value.
        const QPoint top = foco->mapTo(VScroll->widget(), QPoint(0, 0));
        // Leaves 90 pixels of the form visible above the field: a field at 400 scrolls to 310, and
        // one at 50 stays at 0.
        VScroll->verticalScrollBar()->setValue(qMax(0, top.y() - 90));
    }
}

void TFrmDenuncias::FormVirtualKeyboardHidden() {
    setFormBottomMargin(VScroll, 0);
}

void TFrmDenuncias::keyboardVisibilityChanged() {
    // One signal reports both showing and hiding, so the current state is asked for here.
    if (!QGuiApplication::inputMethod()->isVisible()) {
        FormVirtualKeyboardHidden();
        return;
    }
    // Only the observation is scrolled; a keyboard opened for the search box leaves the form where
    // it is.
    if (MemoObservacao->hasFocus()) {
        MemoLine(MemoObservacao);
    }
}
