/*
 * Lets a player enter or correct the result of the open challenge. The constructor builds two
 * equal blocks of widgets, one per player, and connects the boxes and the button. Each showing
 * runs MostraDesafio, which loads the challenge into the widgets and keeps its keys in loaded_.
 * ConfirmaResultado later copies loaded_, adds what the widgets hold, checks the score unless a
 * flag is ticked, and passes the entry to ChallengeService::storeResult. The combo arrays run from
 * set 1 to set 3 throughout, so one index means the same set in the widgets, the columns and the
 * entry.
 */
#include "TFrmResultadoTenis.h"

#include "data/TDM.h"
#include "resources/Pictures.h"
#include "rules/LadderRules.h"
#include "screens/common/Theme.h"
#include "session/SessionState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Atencao = QStringLiteral("Atenção !");
const QString Informacao = QStringLiteral("Informação !");

// Makes a label owned by its parent. An empty name leaves the object name unset, as for the set
// captions. The colour goes into a copy of the palette, which must be set back on the label to
// take effect.
QLabel* label(const QString& name, const QString& text, QWidget* parent, int pointSize, bool bold,
              const QColor& color) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) {
        l->setObjectName(name);
    }
    l->setFont(Theme::font(pointSize, bold));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// Returns the combo without items; MostraDesafio fills it on each showing.
QComboBox* gamesCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The pop-up selector's title and subtitle.
    combo->setAccessibleName(QStringLiteral("GAMES NO SET"));
    combo->setToolTip(QStringLiteral("Selecione o resultado"));
    combo->setMinimumHeight(30);
    return combo;
}

QCheckBox* flagBox(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setFont(Theme::font(11));
    return box;
}

// Only "S", once surrounding blanks are trimmed, counts as ticked; "N" or other text reads as
// unticked. ChallengeService writes its flags with the same two letters.
bool isYes(const Query& q, const QString& column) {
    return q.text(column).trimmed() == QStringLiteral("S");
}

} // namespace

TFrmResultadoTenis::TFrmResultadoTenis(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Resultados"));
    topBar()->setTitle(QStringLiteral("RESULTADO"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Scoreboard, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(14, 8, 14, 12);
    layout->setSpacing(4);
    // One player's block: title, name, flags, and the games of the three sets.
    const auto block = [this, layout](const QString& titleName, const QString& title,
                                      const QString& nameLabel, QLabel*& titleOut,
                                      QLabel*& nameOut, QCheckBox*& wo, const QString& woName,
                                      QCheckBox*& desist, const QString& desistName,
                                      const std::array<QString, 3>& comboNames,
                                      std::array<QComboBox**, 3> combos) {
        // The widget pointers come in by reference, so these assignments set the screen's own
        // members. The combos come as pointers to the members because an array cannot hold
        // references.
        titleOut = label(titleName, title, content(), 12, true, Theme::OrangeDark);
        layout->addWidget(titleOut);
        nameOut = label(nameLabel, QString(), content(), 12, false, Theme::Text);
        layout->addWidget(nameOut);
        auto* flagsRow = new QHBoxLayout();
        wo = flagBox(woName, QStringLiteral("WxO"), content());
        desist = flagBox(desistName, QStringLiteral("Desistencia"), content());
        flagsRow->addWidget(wo);
        flagsRow->addWidget(desist);
        flagsRow->addStretch(1);
        layout->addLayout(flagsRow);
        auto* sets = new QGridLayout();
        sets->setHorizontalSpacing(10);
        sets->setVerticalSpacing(2);
        // One column per set, with the caption in row 0 and the combo in row 1: i = 0 gives "1
        // SET" above the first combo.
        for (int i = 0; i < 3; ++i) {
            sets->addWidget(label(QString(), QStringLiteral("%1 SET").arg(i + 1), content(), 10,
                                  true, Theme::TextSoft),
                            0, i);
            *combos[static_cast<size_t>(i)] =
                gamesCombo(comboNames[static_cast<size_t>(i)], content());
            sets->addWidget(*combos[static_cast<size_t>(i)], 1, i);
        }
        layout->addLayout(sets);
    };
    block(
        QStringLiteral("ISLabelDesafiante"), QStringLiteral("DESAFIANTE"),
        QStringLiteral("ISLabelTenista1"), ISLabelDesafiante, ISLabelTenista1, CheckBoxWxO1,
        QStringLiteral("CheckBoxWxO1"), CheckBoxDesistencia1,
        QStringLiteral("CheckBoxDesistencia1"),
        {QStringLiteral("cb1SETTen1"), QStringLiteral("cb2SetTen1"), QStringLiteral("cb3SetTen1")},
        {&cb1SETTen1, &cb2SetTen1, &cb3SetTen1});
    layout->addSpacing(10);
    block(
        QStringLiteral("ISLabelDesafiado"), QStringLiteral("DESAFIADO"),
        QStringLiteral("ISLabelTenista2"), ISLabelDesafiado, ISLabelTenista2, CheckBoxWxO2,
        QStringLiteral("CheckBoxWxO2"), CheckBoxDesistencia2,
        QStringLiteral("CheckBoxDesistencia2"),
        {QStringLiteral("cb1SetTen2"), QStringLiteral("cb2SetTen2"), QStringLiteral("cb3SetTen2")},
        {&cb1SetTen2, &cb2SetTen2, &cb3SetTen2});
    // Takes up the spare height, which keeps the blocks at the top and the button at the bottom.
    layout->addStretch(1);
    ISTextButtonConfirma = Theme::confirmButton(QStringLiteral("ISTextButtonConfirma"),
                                                QStringLiteral("CONFIRMA"), content());
    layout->addWidget(ISTextButtonConfirma);

    // toggled also fires when the code changes a box, unlike clicked, and MostraDesafio relies on
    // that for stored flags. The connections must come after both block calls, since those create
    // the boxes.
    connect(CheckBoxWxO1, &QCheckBox::toggled, this, &TFrmResultadoTenis::CheckBoxWxO1Change);
    connect(CheckBoxDesistencia1, &QCheckBox::toggled, this,
            &TFrmResultadoTenis::CheckBoxDesistencia1Change);
    connect(CheckBoxWxO2, &QCheckBox::toggled, this, &TFrmResultadoTenis::CheckBoxWxO2Change);
    connect(CheckBoxDesistencia2, &QCheckBox::toggled, this,
            &TFrmResultadoTenis::CheckBoxDesistencia2Change);
    connect(ISTextButtonConfirma, &QPushButton::clicked, this,
            &TFrmResultadoTenis::ConfirmaResultado);
}

// Built from the members at each call, in set order. storeResult writes index 0 to the first set's
// parameter, so reordering these would store games under the wrong set.
std::array<QComboBox*, 3> TFrmResultadoTenis::challengerCombos() const {
    return {cb1SETTen1, cb2SetTen1, cb3SetTen1};
}

std::array<QComboBox*, 3> TFrmResultadoTenis::challengedCombos() const {
    return {cb1SetTen2, cb2SetTen2, cb3SetTen2};
}

// The order does not matter here, but a box left out would stay enabled while another is ticked.
std::array<QCheckBox*, 4> TFrmResultadoTenis::flags() const {
    return {CheckBoxWxO1, CheckBoxDesistencia1, CheckBoxWxO2, CheckBoxDesistencia2};
}

void TFrmResultadoTenis::MostraDesafio() {
    Query& q = DM->QueryDesafio;
    // Closed first so that the query runs again with the current member on each showing.
    q.close();
    q.setInteger(QStringLiteral("USUARIO"), session().CodUsuario.toLongLong());
    // The earliest open challenge when the club's data holds several for the member.
    if (!q.open() || !q.hasRows()) {
        messages().MessageOk(Atencao, QStringLiteral("Não foi possivel localizar desafio."),
                             [this] { close(); });
        return;
    }
    q.first();
    static const char* const challengerColumns[] = {"BC_1SETCODTEN1", "BC_2SETCODTEN1",
                                                    "BC_3SETCODTEN1"};
    static const char* const challengedColumns[] = {"BC_1SETCODTEN2", "BC_2SETCODTEN2",
                                                    "BC_3SETCODTEN2"};
    const auto fill = [&q](QComboBox* combo, const char* column) {
        // Emptied first, as a second showing would otherwise add the same items again.
        combo->clear();
        // Zero is included, so the item's index equals the number of games: index 0 is 0 games and
        // the last is MaxGames.
        for (int games = 0; games <= LadderRules::MaxGames; ++games) {
            combo->addItem(LadderRules::gamesText(games));
        }
        // Adding the first item to an empty combo selects it. Without this reset, a set with no
        // stored games would look like one with 0 games and be saved that way.
        combo->setCurrentIndex(-1);
        const auto stored = LadderRules::gamesIndex(q.text(QString::fromLatin1(column)));
        if (stored) {
            combo->setCurrentIndex(*stored);
        }
    };
    for (size_t i = 0; i < 3; ++i) {
        fill(challengerCombos()[i], challengerColumns[i]);
        fill(challengedCombos()[i], challengedColumns[i]);
    }
    ISLabelTenista1->setText(q.text(QStringLiteral("ASSOCIADO1")).trimmed());
    ISLabelTenista2->setText(q.text(QStringLiteral("ASSOCIADO2")).trimmed());

    // Starts from a blank entry so nothing of an earlier challenge remains. Games and flags are
    // not filled here, as ConfirmaResultado takes them from the widgets.
    loaded_ = {};
    loaded_.codDes = q.integer(QStringLiteral("BN_CODDES"));
    // The date and both players are kept besides codDes because storeResult uses them to find the
    // slots and to update the withdrawal, while the games are updated by codDes.
    loaded_.date = q.date(QStringLiteral("BD_DATA"));
    loaded_.challenger = q.integer(QStringLiteral("BN_CODASS1"));
    loaded_.challenged = q.integer(QStringLiteral("BN_CODASS2"));
    // Remembers whether either player had withdrawn when the challenge was loaded. If this is true
    // and both withdrawal boxes are unticked at confirmation, storeResult first looks for court
    // bookings on the slots, then clears the stored withdrawal.
    loaded_.withdrawalStored =
        isYes(q, QStringLiteral("BC_DESISCODTEN1")) || isYes(q, QStringLiteral("BC_DESISCODTEN2"));
    loadedOk_ = true;
    // Ticking runs each box's change handler, as a tick by the member would.
    const bool wo1 = isYes(q, QStringLiteral("BC_STATUSCODTEN1"));
    const bool wo2 = isYes(q, QStringLiteral("BC_STATUSCODTEN2"));
    const bool desist1 = isYes(q, QStringLiteral("BC_DESISCODTEN1"));
    const bool desist2 = isYes(q, QStringLiteral("BC_DESISCODTEN2"));
    // setChecked signals only a change. On a fresh screen, a row without flags triggers no
    // handler, while a stored flag shows its warning again and disables the other three boxes.
    CheckBoxWxO1->setChecked(wo1);
    CheckBoxWxO2->setChecked(wo2);
    CheckBoxDesistencia1->setChecked(desist1);
    CheckBoxDesistencia2->setChecked(desist2);
}

void TFrmResultadoTenis::CheckBoxWxO1Change(bool ticked) {
    flagChanged(
        CheckBoxWxO1, ticked,
        QStringLiteral("Marcando essa opção desafiante é rebaixado 5 posições no ranking."));
}

void TFrmResultadoTenis::CheckBoxDesistencia1Change(bool ticked) {
    flagChanged(
        CheckBoxDesistencia1, ticked,
        QStringLiteral("Marcando essa opção desafiante é rebaixado 1 posição no ranking."));
}

void TFrmResultadoTenis::CheckBoxWxO2Change(bool ticked) {
    flagChanged(
        CheckBoxWxO2, ticked,
        QStringLiteral("Marcando essa opção desafiado é rebaixado 5 posições no ranking."));
}

void TFrmResultadoTenis::CheckBoxDesistencia2Change(bool ticked) {
    flagChanged(CheckBoxDesistencia2, ticked,
                QStringLiteral("Marcando essa opção desafiado é rebaixado 1 posição no ranking."));
}

// The ticked box itself stays enabled, so it can be unticked, which enables the other three again.
// The warning appears on ticking only.
void TFrmResultadoTenis::flagChanged(QCheckBox* box, bool ticked, const QString& warning) {
    for (QCheckBox* other : flags()) {
        if (other != box) {
            other->setEnabled(!ticked);
        }
    }
    if (ticked) {
        messages().MessageOk(Atencao, warning);
    }
}

void TFrmResultadoTenis::ConfirmaResultado() {
    // Until a challenge has been loaded there are no keys to store a result under.
    if (!loadedOk_) {
        return;
    }
    // Works on a copy, so a rejected score or a refused save leaves loaded_ as it was for the next
    // try.
    ChallengeResultEntry entry = loaded_;
    for (size_t i = 0; i < 3; ++i) {
        // A combo with nothing selected gives an empty text, so an unplayed set goes into the
        // entry as empty rather than as 0 games.
        entry.challengerGames[i] = challengerCombos()[i]->currentText();
        entry.challengedGames[i] = challengedCombos()[i]->currentText();
    }
    entry.walkover1 = CheckBoxWxO1->isChecked();
    entry.walkover2 = CheckBoxWxO2->isChecked();
    entry.withdrew1 = CheckBoxDesistencia1->isChecked();
    entry.withdrew2 = CheckBoxDesistencia2->isChecked();
    // A flag decides the challenge: the games are stored as they are, unchecked.
    if (!entry.walkover1 && !entry.walkover2 && !entry.withdrew1 && !entry.withdrew2) {
        const LadderRules::ScoreCheck check =
            LadderRules::checkScore(entry.challengerGames, entry.challengedGames);
        if (check != LadderRules::ScoreCheck::Ok) {
            messages().MessageOk(Atencao, LadderRules::scoreMessage(check));
            // The screen stays open with the selections kept, so the score can be corrected and
            // confirmed again.
            return;
        }
    }
    ChallengeService service(*DM);
    switch (service.storeResult(entry)) {
    case ChallengeOutcome::ResultStored:
        messages().MessageOk(Informacao,
                             QStringLiteral("Resultado do desafio registrado com sucesso."),
                             [this] { close(); });
        return;
    // storeResult returns this before it writes anything. The screen stays open, and ticking a
    // withdrawal again lets the next confirmation pass, because the booking check runs only when a
    // stored withdrawal is being taken back.
    case ChallengeOutcome::SlotsBookedSinceWithdrawal:
        messages().MessageOk(Atencao, QStringLiteral("Horário do desafio já foi reservado, "
                                                     "desistencia não pode ser retirada."));
        return;
    // From storeResult this is ResultUpdateFailed, which covers a transaction that could not
    // start, a failed check or update, and a failed commit. Unlike the two refusals above, it
    // closes the screen after the message.
    default:
        messages().MessageOk(Atencao,
                             QStringLiteral("Não foi possivel atualizar desafio, Verifique."),
                             [this] { close(); });
        return;
    }
}
