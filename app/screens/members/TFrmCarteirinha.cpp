/*
 * Lays out the card once as a column of coloured bands, then fills it from the database when
 * onShow runs. FormShow makes two queries in turn: the club, for logo and name, then the logged-in
 * member, for the rest. A failure in either ends the filling there, so whatever was set earlier
 * stays on the card. Both queries are shared objects of DM, so each is closed before it gets its
 * statement and parameters. The barcode stays hidden until a member row has been read.
 */
#include "TFrmCarteirinha.h"

#include "MembersRules.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BarCode39.h"
#include "screens/common/Photos.h"
#include "screens/common/Theme.h"
#include "session/SessionState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor green(0x1B, 0x7F, 0x3B);
const QColor red(0xC6, 0x28, 0x28);
// The photo label is fixed at this size and scales its contents, so a picture of other proportions
// is stretched to fill it.
const QSize photoSize(160, 134);
// White beside the symbol, on top of its own 5-point margin (ten narrow bars in all).
const int quietZone = 16;

// Makes one horizontal strip of the card. The style rule is tied to the object name, so the
// background applies to the strip and not to the labels inside it; two strips therefore need
// different names.
QWidget* band(QWidget* parent, const QString& name, const QColor& colour, int height) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(QStringLiteral("#%1{background:%2;}").arg(name, colour.name()));
    // Zero leaves the height to the layout; the photo strip and the white plate behind the barcode
    // use this.
    if (height > 0) {
        w->setFixedHeight(height);
    }
    return w;
}

// Makes a text label without placing it: the caller adds it to a layout and sets its text, and the
// parent widget owns it.
QLabel* label(QWidget* parent, const QString& name, int pointSize, const QColor& colour,
              bool bold = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Names come from the database: shown as they are written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Theme::font(pointSize, bold));
    l->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
    return l;
}
} // namespace

TFrmCarteirinha::TFrmCarteirinha(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Carteirinha"));
    topBar()->setTitle(QStringLiteral("CARTEIRINHA"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Card, 68));

    auto* layout = new QVBoxLayout(content());
    // No margins or spacing, so the bands touch each other and the edges of the content area.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* club = band(content(), QStringLiteral("FaixaClube"), green, 98);
    auto* clubLayout = new QHBoxLayout(club);
    clubLayout->setContentsMargins(10, 6, 10, 6);
    ImgClube = new QLabel(club);
    ImgClube->setObjectName(QStringLiteral("ImgClube"));
    // The band is 98 high with 6 of margin above and below, which leaves 86 for this 84 square.
    ImgClube->setFixedSize(84, 84);
    ImgClube->setAlignment(Qt::AlignCenter);
    clubLayout->addWidget(ImgClube);
    LblClube = label(club, QStringLiteral("LblClube"), 24, Qt::white, true);
    LblClube->setWordWrap(true);
    clubLayout->addWidget(LblClube, 1);
    layout->addWidget(club);

    QWidget* numbers = band(content(), QStringLiteral("FaixaMatricula"), Qt::white, 55);
    auto* grid = new QGridLayout(numbers);
    grid->setContentsMargins(12, 4, 12, 4);
    grid->setVerticalSpacing(0);
    grid->addWidget(label(numbers, QStringLiteral("LblTituloMatricula"), 9, red, true), 0, 0);
    grid->addWidget(label(numbers, QStringLiteral("LblTituloNascimento"), 9, red, true), 0, 1);
    // No member keeps the two captions, so they are found again by object name. The names here
    // must match the ones given just above, as a failed search returns null.
    numbers->findChild<QLabel*>(QStringLiteral("LblTituloMatricula"))
        ->setText(QStringLiteral("MATRÍCULA"));
    numbers->findChild<QLabel*>(QStringLiteral("LblTituloNascimento"))
        ->setText(QStringLiteral("DATA NASCIMENTO"));
    LbCodMatricula = label(numbers, QStringLiteral("LbCodMatricula"), 18, Theme::Text, true);
    LblNascimento = label(numbers, QStringLiteral("LblNascimento"), 18, Theme::Text, true);
    grid->addWidget(LbCodMatricula, 1, 0);
    grid->addWidget(LblNascimento, 1, 1);
    layout->addWidget(numbers);

    QWidget* name = band(content(), QStringLiteral("FaixaNome"), red, 56);
    auto* nameLayout = new QHBoxLayout(name);
    nameLayout->setContentsMargins(12, 0, 12, 0);
    LblNomeSocio = label(name, QStringLiteral("LblNomeSocio"), 20, Qt::white, true);
    // With the Ignored policy the text's width does not count in the layout, so a long name is cut
    // off rather than making the screen wider.
    LblNomeSocio->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameLayout->addWidget(LblNomeSocio);
    layout->addWidget(name);

    QWidget* centre = band(content(), QStringLiteral("FaixaFoto"), Qt::white, 0);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 4, 0, 4);
    ImgFotografia = new QLabel(centre);
    ImgFotografia->setObjectName(QStringLiteral("ImgFotografia"));
    ImgFotografia->setFixedSize(photoSize);
    ImgFotografia->setScaledContents(true);
    ImgFotografia->setPixmap(QPixmap::fromImage(Photos::defaultPicture()));
    centreLayout->addWidget(ImgFotografia, 0, Qt::AlignCenter);
    // The one band with a stretch factor: it takes the height left over by the others, whose fixed
    // heights add up to 98 + 55 + 56 + 135 = 344.
    layout->addWidget(centre, 1);

    QWidget* code = band(content(), QStringLiteral("FaixaCodigo"), green, 135);
    auto* codeLayout = new QHBoxLayout(code);
    codeLayout->setContentsMargins(0, 14, 0, 14);
    // Readers need more white beside the bars than the symbol's own margin: next to the green
    // band the first and last bars cannot be told from the background.
    QWidget* plate = band(code, QStringLiteral("FundoCodigo"), Qt::white, 0);
    auto* plateLayout = new QHBoxLayout(plate);
    plateLayout->setContentsMargins(quietZone, 0, quietZone, 0);
    ISBarCode = new BarCode39(plate);
    ISBarCode->setObjectName(QStringLiteral("ISBarCode"));
    plateLayout->addWidget(ISBarCode);
    codeLayout->addWidget(plate, 0, Qt::AlignCenter);
    // Until FormShow has a number to encode there is no symbol to show.
    ISBarCode->hide();
    layout->addWidget(code);
}

void TFrmCarteirinha::onShow() {
    FormShow();
}

// Fills the card in two steps, club first. The member step is reached only when the club query has
// opened.
void TFrmCarteirinha::FormShow() {
    const QString banco = session().BancoClube;
    // Without a chosen club the card keeps its constructed look, and no message is shown.
    if (banco.isEmpty()) {
        return;
    }
    Query& clubes = DM->QueryClubes;
    clubes.close();
    clubes.setStatement(QueryCatalogue::clubeUm());
    clubes.setText(QStringLiteral("BD"), banco);
    if (!clubes.open()) {
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Sem Conexão com o servidor, verifique conexão com a internet."));
        return;
    }
    clubes.first();
    // A club without a logo gives the label's room to the name. The other branch calls show() to
    // undo a hide left by an earlier filling.
    if (clubes.isNull(QStringLiteral("BM_LOGO"))) {
        ImgClube->hide();
    } else {
        ImgClube->show();
        // This label does not scale its contents as the photo label does, so the picture is fitted
        // to the label's size beforehand.
        ImgClube->setPixmap(Photos::fitted(
            Photos::fromColumn(clubes, QStringLiteral("BM_LOGO"), Photos::defaultPicture()),
            ImgClube->size()));
    }
    LblClube->setText(clubes.text(QStringLiteral("BC_NOME")));

    Query& q = DM->QueryFichaUsuario;
    q.close();
    q.setStatement(QueryCatalogue::fichaUsuario());
    // The card is for the logged-in member. The member's sheet runs the same statement on the same
    // query object with CodUsuarioFicha instead.
    q.setText(QStringLiteral("CODUSU"), session().CodUsuario);
    if (!q.open()) {
        messages().MessageOk(QStringLiteral("Atenção !"),
                             QStringLiteral("Não foi possivel localizar associado."));
        return;
    }
    // No matching row ends quietly: the club's part stays filled and the barcode remains as it
    // was.
    if (!q.hasRows()) {
        return;
    }
    q.first();
    // The code comes from the session, the value the query was asked for, and not from the row.
    LbCodMatricula->setText(session().CodUsuario);
    LblNascimento->setText(q.text(QStringLiteral("BD_NASCIM")));
    ImgFotografia->setPixmap(QPixmap::fromImage(
        Photos::fromColumn(q, QStringLiteral("BM_FOTO"), Photos::defaultPicture())));
    LblNomeSocio->setText(q.text(QStringLiteral("BC_NOME")));
    // A NULL number stays an empty optional, so cardNumberText can tell it from a stored 0.
    std::optional<qint64> number;
    if (!q.isNull(QStringLiteral("BN_BARRAS"))) {
        number = q.int64(QStringLiteral("BN_BARRAS"));
    }
    ISBarCode->setText(MembersRules::cardNumberText(number));
    ISBarCode->show();
}
