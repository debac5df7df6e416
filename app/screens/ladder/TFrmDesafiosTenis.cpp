/*
 * Builds a two by two grid of tiles, each wired to a handler that opens one ladder screen. Three
 * handlers open theirs directly. The booking tile first reads the member's last challenge from the
 * database and asks LadderRules whether a new one may be booked; a refusal or a failed read ends
 * in a message and the member stays here.
 */
#include "TFrmDesafiosTenis.h"

#include "TFrmAgendaDesafiosTenis.h"
#include "TFrmMarcarDesafioTenis.h"
#include "TFrmRankingTenis.h"
#include "TFrmResultadoTenis.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "rules/LadderRules.h"
#include "screens/common/MenuTile.h"
#include "session/SessionState.h"

#include <QGridLayout>
#include <QLabel>

TFrmDesafiosTenis::TFrmDesafiosTenis(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Desafios"));
    topBar()->setTitle(QStringLiteral("DESAFIOS"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Challenges, 68));
    LblDesafios = topBar()->titleLabel();
    LblDesafios->setObjectName(QStringLiteral("LblDesafios"));

    auto* grid = new QGridLayout(content());
    grid->setContentsMargins(18, 22, 18, 40);
    grid->setSpacing(16);
    // Creates a tile, connects its click to the given member function and places it in the grid.
    // The tile's parent is content(), which owns it, and the returned pointer is kept in the
    // public field.
    const auto tile = [this, grid](const QString& name, const QString& caption,
                                   Pictures::Kind kind, int row, int column,
                                   void (TFrmDesafiosTenis::*handler)()) {
        auto* t = new MenuTile(name, caption, Pictures::pixmap(kind, 92), content());
        connect(t, &MenuTile::clicked, this, handler);
        grid->addWidget(t, row, column);
        return t;
    };
    imgMarcar = tile(QStringLiteral("imgMarcar"), QStringLiteral("Marcar"),
                     Pictures::Kind::Bookings, 0, 0, &TFrmDesafiosTenis::ImgMarcarClick);
    ImageResultado = tile(QStringLiteral("ImageResultado"), QStringLiteral("Resultado"),
                          Pictures::Kind::Scoreboard, 0, 1, &TFrmDesafiosTenis::ImgResultadoClick);
    ImageRanking = tile(QStringLiteral("ImageRanking"), QStringLiteral("Ranking"),
                        Pictures::Kind::Ranking, 1, 0, &TFrmDesafiosTenis::ImgRankingClick);
    imgAgenda = tile(QStringLiteral("imgAgenda"), QStringLiteral("Agenda"),
                     Pictures::Kind::Calendar, 1, 1, &TFrmDesafiosTenis::imgAgendaClick);
}

void TFrmDesafiosTenis::ImgMarcarClick() {
    const QString atencao = QStringLiteral("Atenção !");
    Query& q = DM->QueryUltimoDesafioTenis;
    q.close();
    // Set before TENISTA1, because the parameter belongs to the statement that is about to run.
    q.setStatement(QueryCatalogue::ultimoDesafioTenis());
    q.setInteger(QStringLiteral("TENISTA1"), session().CodUsuario.toLongLong());
    if (!q.open()) {
        messages().MessageOk(atencao,
                             QStringLiteral("Não foi possivel localizar ultimo desafio."));
        return;
    }
    // A member with no row has no earlier challenge to wait for and goes straight to the booking.
    if (q.hasRows()) {
        const QDate last = q.date(QStringLiteral("BD_DATA"));
        // Today is read from the query's row, not from the device's clock, so a wrong date on the
        // device does not shift the waiting period.
        const QDate today = q.date(QStringLiteral("DATAATUAL"));
        if (!LadderRules::mayBookAfterLastResult(last, today)) {
            messages().MessageOk(atencao, QStringLiteral("Novo desafio só pode ser marcado após 5 "
                                                         "dias de seu ultimo desafio."));
            return;
        }
    }
    openScreen<TFrmMarcarDesafioTenis>(this);
}

void TFrmDesafiosTenis::ImgResultadoClick() {
    openScreen<TFrmResultadoTenis>(this);
}

void TFrmDesafiosTenis::ImgRankingClick() {
    openScreen<TFrmRankingTenis>(this);
}

void TFrmDesafiosTenis::imgAgendaClick() {
    openScreen<TFrmAgendaDesafiosTenis>(this);
}
