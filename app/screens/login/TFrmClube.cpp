/*
 * Lists the clubs with logo and name, and makes the tapped one the session's club. Activation runs
 * the query and rebuilds the rows; a tap then reads the database name from the query's current
 * row, stores it in the session, passes it to the connection and closes the screen.
 */
#include "TFrmClube.h"

#include "session/SessionState.h"

#include <QLabel>
#include <QVBoxLayout>
#include <data/QueryCatalogue.h>
#include <data/TDM.h>
#include <resources/Pictures.h>
#include <screens/common/BoundList.h>
#include <screens/common/ListRow.h>
#include <screens/common/Photos.h>

TFrmClube::TFrmClube(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Clubes"));
    topBar()->setTitle(QStringLiteral("Clubes"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Clubs, 68));
    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    ListaClubes = new BoundList(content(), 54);
    ListaClubes->setObjectName(QStringLiteral("ListaClubes"));
    ListaClubes->bind(&DM->QueryClubes);
    layout->addWidget(ListaClubes);
    ImageClube = new QLabel(content());
    ImageClube->setObjectName(QStringLiteral("ImageClube"));
    ImageClube->setPixmap(QPixmap::fromImage(Photos::defaultPicture()));
    ImageClube->hide();
    connect(ListaClubes, &BoundList::rowClicked, this,
            [this](int index, const QString&) { ListaClubesItemClickEx(index); });
}

void TFrmClube::ConexaoClube() {
    Query& clubes = DM->QueryClubes;
    // The login screen uses this same query with a single-club statement, so the full-list
    // statement has to be set again on each activation.
    clubes.close();
    clubes.setStatement(QueryCatalogue::clubesTodos());
    // Without the list there is nothing to choose, so the screen closes and the session's club
    // stays as it was.
    if (!clubes.open()) {
        close();
        return;
    }
    clubes.first();
    const QImage defaultLogo = ImageClube->pixmap().toImage();
    ListaClubes->clear();
    ListaClubes->beginUpdate();
    while (!clubes.eof()) {
        ListRow* row = ListaClubes->addRow();
        const QImage logo = Photos::fromColumn(clubes, QStringLiteral("BM_LOGO"), defaultLogo);
        row->setImage(QPixmap::fromImage(logo), QSize(58, 50));
        row->setText(clubes.text(QStringLiteral("BC_NOME")));
        clubes.next();
    }
    ListaClubes->endUpdate();
}

void TFrmClube::ListaClubesItemClickEx(int /*index*/) {
    // The list made the tapped row the query's current row.
    Query& clubes = DM->QueryClubes;
    // The filling loop leaves the query at its end, so this read depends on the row the list
    // selected, not on the index.
    session().BancoClube = clubes.text(QStringLiteral("BC_BD"));
    // Later club queries run against the chosen database (the connection follows at once).
    DM->ConexaoServidor.setDatabaseName(session().BancoClube);
    close();
}
