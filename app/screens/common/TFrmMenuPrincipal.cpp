/*
 * Builds the main menu and carries a choice of sport from its tile to that sport's own menu.
 * Choosing a sport writes its code to the session, loads the standard times through a query shared
 * by way of DM, copies them into the session and then opens the menu. The order matters, because a
 * failed or empty load has to end before a menu opens. The card and profile screens are opened by
 * name instead.
 */
#include "TFrmMenuPrincipal.h"

#include "MenuTile.h"
#include "ScreenRegistry.h"
#include "TFrmMenuBeach.h"
#include "TFrmMenuFuteVolei.h"
#include "TFrmMenuPaddle.h"
#include "TFrmMenuTenis.h"
#include "TFrmMenuVolei.h"
#include "Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <data/TDM.h>
#include <optional>
#include <resources/Pictures.h>
#include <session/SessionState.h>

namespace {
const QString atencao = QStringLiteral("Atenção !");
} // namespace

TFrmMenuPrincipal::TFrmMenuPrincipal(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Menu"));
    // The calls that add to the right side follow the order in which the bar shows the items, so
    // moving one moves its place on screen.
    QToolButton* card = topBar()->addRightButton(QStringLiteral("BtnMostraCarteirinha"),
                                                 Pictures::pixmap(Pictures::Kind::Card, 60),
                                                 QStringLiteral("Mostra Carteirinha"));
    connect(card, &QToolButton::clicked, this, &TFrmMenuPrincipal::MostraCarteirinha);
    // The bar reads: back, card icon, member's name, edit icon.
    topBar()->titleLabel()->hide();
    LblUsuario = new QLabel(topBar());
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    // The member's name comes from the database: shown as written, never as markup.
    LblUsuario->setTextFormat(Qt::PlainText);
    LblUsuario->setFont(Theme::font(11, true));
    LblUsuario->setStyleSheet(QStringLiteral("color:white;"));
    // With its width ignored the label takes the space left over and may shrink below its text, so
    // a long name is cut off rather than pushing the edit icon out of the bar.
    LblUsuario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    topBar()->addRightWidget(LblUsuario);
    QToolButton* edit = topBar()->addRightButton(QStringLiteral("BtnCadastro"),
                                                 Pictures::pixmap(Pictures::Kind::Profile, 60),
                                                 QStringLiteral("Cadastro associado"));
    // Appended to the present sheet, because setStyleSheet would otherwise drop the style the
    // button already has.
    edit->setStyleSheet(edit->styleSheet() +
                        QStringLiteral("QToolButton{background:white;border-radius:21px;}"));
    card->setStyleSheet(card->styleSheet() +
                        QStringLiteral("QToolButton{background:white;border-radius:21px;}"));
    connect(edit, &QToolButton::clicked, this, &TFrmMenuPrincipal::AlteraDadosUsuario);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    // One row of the tile table: the name identifies the tile, the caption is what the member
    // reads.
    struct Tile {
        const char* name;
        const char* caption;
        Pictures::Kind kind;
        std::optional<Sport> sport; // none: the kiosk
    };
    // The order here is the order on screen, filled from left to right and top to bottom.
    const Tile tiles[] = {
        {"Tenis", "Tenis", Pictures::Kind::Tenis, Sport::Tenis},
        {"BeachTenis", "Beach Tenis", Pictures::Kind::Beach, Sport::BeachTenis},
        {"Volei", "Volei", Pictures::Kind::Volei, Sport::Volei},
        {"FuteVolei", "FuteVolei", Pictures::Kind::FuteVolei, Sport::FuteVolei},
        {"Paddle", "Paddle", Pictures::Kind::Paddle, Sport::Paddle},
        {"Quiosque", "Quiosque", Pictures::Kind::Kiosk, std::nullopt},
    };
    int index = 0;
    for (const Tile& t : tiles) {
        // The caption is read as UTF-8 and may carry accents; the name is read as Latin-1 and
        // should stay plain ASCII.
        auto* tile = new MenuTile(QString::fromLatin1(t.name), QString::fromUtf8(t.caption),
                                  Pictures::pixmap(t.kind, 76), content());
        tile->setMinimumSize(120, 104);
        // Copied so that the closure holds its own value: it runs long after the loop and the
        // local table are gone, and a reference to t would dangle.
        const std::optional<Sport> sport = t.sport;
        connect(tile, &MenuTile::clicked, this, [this, sport] {
            if (!sport) {
                QuiosqueClick();
                return;
            }
            EscolheModalidade(*sport);
        });
        // Two columns: index 3 (FuteVolei) lands in row 1, column 1, and index 5 (Quiosque) in row
        // 2, column 1.
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    // The stretch of 1 gives the grid the spare height, which keeps the button below it at the
    // bottom.
    layout->addLayout(grid, 1);
    auto* button = new QPushButton(QStringLiteral("Carteirinha"), content());
    button->setObjectName(QStringLiteral("BtnCarteirinha"));
    button->setMinimumHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(12, true));
    // The radius of 23 is half the minimum height of 46, so the ends stay round only while the two
    // match.
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:#F27A1A;color:white;border:1px solid #D9620A;border-radius:23px;}"
        "QPushButton:pressed{background:#D9620A;}"));
    connect(button, &QPushButton::clicked, this, &TFrmMenuPrincipal::MostraCarteirinha);
    layout->addWidget(button);
}

// The constructor leaves the label empty, so this has to run once the session holds the name, and
// again whenever the name changes.
void TFrmMenuPrincipal::MostraUsuario() {
    LblUsuario->setText(session().NomeUsuario);
}

void TFrmMenuPrincipal::MostraCarteirinha() {
    openScreenByName(this, QStringLiteral("TFrmCarteirinha"));
}

void TFrmMenuPrincipal::AlteraDadosUsuario() {
    openScreenByName(this, QStringLiteral("TFrmCadastro"));
}

// Ends in the message alone: neither the session's sport nor the query is touched.
void TFrmMenuPrincipal::QuiosqueClick() {
    messages().MessageOk(atencao, QStringLiteral("Quiosque não foi implementado, Aguarde."));
}

void TFrmMenuPrincipal::EscolheModalidade(Sport sport) {
    // Set before the load, so the session names the tapped sport even when one of the returns
    // below is taken.
    session().Modalidade = sportCode(sport);
    Query& horas = DM->QueryHoraPadrao;
    // The query object is shared and may still be open from an earlier choice; it is closed before
    // the parameter changes so that open() runs it for this sport.
    horas.close();
    horas.setInteger(QStringLiteral("MODALIDADE"), sportCode(sport));
    if (!horas.open()) {
        return; // the member can tap again
    }
    horas.first();
    // Reached only after a successful open, so the message means that the sport has no times
    // defined, not that the query failed.
    if (!horas.hasRows()) {
        messages().MessageOk(atencao,
                             QStringLiteral("Horário padrão não foi definido, Favor verificar."));
        return;
    }
    // Fifteen positions; rows past the fifteenth have no place and are left out.
    auto& positions = session().HorasPadrao;
    // Row k goes to position k, so the row order of the query is the order of the times. The loop
    // ends at whichever runs out first: with 20 rows it stops at k = 15 and leaves five unread.
    for (int k = 0; !horas.eof() && k < static_cast<int>(positions.size()); ++k) {
        positions[static_cast<size_t>(k)] = horas.text(QStringLiteral("BC_HORARIO"));
        horas.next();
    }
    // These menus are created by type and need no entry in the screen registry. There is no
    // default case, so a new sport needs its own case here as well as a tile; without the case a
    // tap would load the times and open nothing.
    switch (sport) {
    case Sport::Tenis:
        openScreen<TFrmMenuTenis>(this);
        break;
    case Sport::BeachTenis:
        openScreen<TFrmMenuBeach>(this);
        break;
    case Sport::Volei:
        openScreen<TFrmMenuVolei>(this);
        break;
    case Sport::FuteVolei:
        openScreen<TFrmMenuFuteVolei>(this);
        break;
    case Sport::Paddle:
        openScreen<TFrmMenuPaddle>(this);
        break;
    }
}
