/*
 * Lays out the menu the sports share and runs its booking entry; the setup decides title, tiles
 * and schedule screen, so a sport's own class supplies only data. Booking syncs the clock, works
 * out the date, checks complaints for tennis, and only then stores the date in the session and
 * opens the schedule. The other tiles open a screen by name without any check.
 */
#include "SportMenu.h"

#include "MenuTile.h"
#include "ScreenRegistry.h"

#include <QGridLayout>
#include <QToolButton>
#include <data/TDM.h>
#include <screens/booking/rules/BookingService.h>
#include <session/ServerClock.h>
#include <session/SessionState.h>

namespace {
const QString atencao = QStringLiteral("Atenção !");
const int tilePicture = 92;
} // namespace

SportMenu::SportMenu(Screen* opener, SportMenuSetup setup) : Screen(opener), setup_(setup) {
    setWindowTitle(QStringLiteral("Menu"));
    topBar()->setTitle(setup_.title);
    topBar()->setIcon(Pictures::pixmap(setup_.icon, 68));

    auto* grid = new QGridLayout(content());
    grid->setContentsMargins(18, 22, 18, 40);
    grid->setSpacing(16);
    // Used only while the constructor runs: it makes a tile, ties its click to a member function
    // and puts it in the given grid cell.
    auto tile = [this, grid](const QString& name, const QString& caption, Pictures::Kind kind,
                             int row, int column, void (SportMenu::*handler)()) {
        auto* t = new MenuTile(name, caption, Pictures::pixmap(kind, tilePicture), content());
        connect(t, &MenuTile::clicked, this, handler);
        grid->addWidget(t, row, column);
    };
    tile(QStringLiteral("Marcar"), QStringLiteral("Marcar"), Pictures::Kind::Bookings, 0, 0,
         &SportMenu::MarcarClick);
    tile(QStringLiteral("Associados"), QStringLiteral("Associados"), Pictures::Kind::Members, 0, 1,
         &SportMenu::AssociadosClick);
    // Both branches offer the booking ranking. Tennis moves it to the top bar because the
    // challenges tile takes cell (1, 0).
    if (setup_.tennis) {
        tile(QStringLiteral("Desafios"), QStringLiteral("Desafios"), Pictures::Kind::Challenges, 1,
             0, &SportMenu::DesafiosClick);
        QToolButton* ranking = topBar()->addRightButton(
            QStringLiteral("BtnRankingMarcacao"), Pictures::pixmap(Pictures::Kind::Ranking, 60),
            QStringLiteral("Ranking Marcação"));
        // setStyleSheet replaces the whole sheet, so the white disc is appended to the button's
        // present style.
        ranking->setStyleSheet(
            ranking->styleSheet() +
            QStringLiteral("QToolButton{background:white;border-radius:21px;}"));
        connect(ranking, &QToolButton::clicked, this, &SportMenu::RankingMarcacaoClick);
    } else {
        tile(QStringLiteral("RankingMarcacao"), QStringLiteral("Ranking Marcação"),
             Pictures::Kind::Ranking, 1, 0, &SportMenu::RankingMarcacaoClick);
    }
    tile(QStringLiteral("Denuncias"), QStringLiteral("Denuncias"), Pictures::Kind::Complaints, 1,
         1, &SportMenu::DenunciasClick);
}

void SportMenu::MarcarClick() {
    // Must come before the session's clock text is read below, or the booking date would rest on
    // an older reading.
    SincronizaHorario();
    const QString clock = session().DataServidor;
    const std::optional<QDate> date = bookingDate(clock);
    // An empty clock and one that yields no date are treated alike, with the sport's own failure
    // text.
    if (clock.isEmpty() || !date) {
        messages().MessageOk(atencao, setup_.clockFailureText);
        return;
    }
    if (setup_.tennis) {
        BookingService service(*DM);
        const auto complaints = service.complaints(session().CodUsuario.toInt());
        // A lookup without a result stops the booking; it must not pass for a member without
        // complaints.
        if (!complaints) {
            messages().MessageOk(atencao, QStringLiteral("Não foi possivel localizar denuncias."));
            return;
        }
        // The limit itself lives in BookingRules, while the message spells it out in words, so a
        // change to one needs a change to the other.
        if (BookingRules::complaintsBlockBooking(*complaints)) {
            messages().MessageOk(
                atencao, QStringLiteral("Associado possui duas ou mais denuncias, reserva de "
                                        "quadra permitida somente após entrar em contato com o "
                                        "clube para liberação."));
            return;
        }
    }
    // Written only after the checks have passed, so a refused booking leaves the earlier date in
    // place, and before the schedule opens, so that screen can already read it.
    session().DataReserva = *date;
    openScreenByName(this, setup_.scheduleScreen);
}

void SportMenu::AssociadosClick() {
    openScreenByName(this, QStringLiteral("TFrmUsuarios"));
}

void SportMenu::DenunciasClick() {
    openScreenByName(this, QStringLiteral("TFrmDenuncias"));
}

void SportMenu::RankingMarcacaoClick() {
    openScreenByName(this, QStringLiteral("TFrmRankingMarcacao"));
}

// Reached only from the tile that is built when setup_.tennis is set.
void SportMenu::DesafiosClick() {
    openScreenByName(this, QStringLiteral("TFrmDesafiosTenis"));
}
