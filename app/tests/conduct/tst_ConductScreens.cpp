// The booking ranking against a real club database, through a relay that can cut it: each row
// shows its own member's photo, read a page at a time for the rows in view, and a photo read that
// fails tells the member and closes the screen.
#include "AdminLogin.h"
#include "LoopbackRelay.h"
#include "TestDatabase.h"
#include "data/TDM.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhoneWindow.h"
#include "screens/conduct/TFrmRankingMarcacao.h"
#include "session/SessionState.h"

#include <QBuffer>
#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

namespace {

// Members 2001 .. 2040; row r of the ranking is member 2040-r, who plays 40-r times: the ranking
// runs against the order of the keys a page of photos comes back in.
constexpr int Members = 40;

// What a screen waits for (the counts, a page of photos) goes through the server; on two cores
// shared with the sanitizer run and the booking races that can take longer than Qt Test's 5 s.
// The waits end as soon as the row or the photo is there.
constexpr int LoadedMachineMs = 30000;

QRgb colourOf(int row) {
    return QColor::fromHsv(row * 9, 255, 255).rgb();
}

QByteArray photoOf(int row) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(colourOf(row)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

} // namespace

class tst_ConductScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void eachRowShowsItsMembersPhotoOnceInView();
    void aFailedPhotoReadIsToldAndClosesTheScreen();
    void aSportWithMoreCourtsThanOneReadCountsThemAll();

private:
    TFrmRankingMarcacao* openRanking();
    QRgb shownColour(TFrmRankingMarcacao* screen, int row);

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<LoopbackRelay> relay_;
    std::unique_ptr<TDM> dm_;
};

void tst_ConductScreens::initTestCase() {
    if (!AdminLogin::environmentComplete()) {
        QFAIL("VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD are not set: start the "
              "private server (db/private-server.sh) first");
    }
    db_ = std::make_unique<TestDatabase>(
        AdminLogin::fromEnvironment(), QStringLiteral("vt_conduta"), QStringLiteral("vt_conduta"));
    QVERIFY2(db_->setUp(), qPrintable(db_->lastError()));
    QStringList sql{QStringLiteral(
        "INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO) VALUES (1, 'Tenis');"
        "INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) "
        "VALUES (1, 'Quadra 1', 'S', 'N', 1)")};
    for (int row = 0; row < Members; ++row) {
        const int code = 2040 - row;
        sql << QStringLiteral("INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA, "
                              "BM_FOTO) VALUES (%1, 'Socio %1', '1', 0x%2)")
                   .arg(code)
                   .arg(QString::fromLatin1(photoOf(row).toHex()));
        QStringList bookings;
        for (int n = 0; n < Members - row; ++n) {
            bookings << QStringLiteral("(1, DATE_SUB(CURDATE(), INTERVAL %1 DAY), 1, %2)")
                            .arg(n % 50)
                            .arg(code);
        }
        sql << QStringLiteral("INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, "
                              "BN_CODASS1) VALUES ") +
                   bookings.join(u',');
    }
    QVERIFY2(db_->run(sql), qPrintable(db_->lastError()));
    ConnectionSettings settings = db_->appSettings();
    relay_ = std::make_unique<LoopbackRelay>(settings.host.toStdString(),
                                             static_cast<uint16_t>(settings.port));
    QVERIFY(relay_->start());
    settings.port = relay_->port();
    dm_ = std::make_unique<TDM>(settings);
    DM = dm_.get();
}

void tst_ConductScreens::cleanupTestCase() {
    DM = nullptr;
    dm_.reset();
    relay_.reset();
    if (db_) {
        db_->tearDown();
    }
}

void tst_ConductScreens::init() {
    relay_->setDown(false);
    session().reset();
    session().BancoClube = db_->clubDatabase();
    session().CodUsuario = QStringLiteral("2001");
    session().Modalidade = 1;
    PhoneWindow::instance()->show();
}

void tst_ConductScreens::cleanup() {
    PhoneWindow::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TFrmRankingMarcacao* tst_ConductScreens::openRanking() {
    auto* screen = new TFrmRankingMarcacao(nullptr);
    PhoneWindow::instance()->push(screen);
    return screen;
}

QRgb tst_ConductScreens::shownColour(TFrmRankingMarcacao* screen, int row) {
    ListRow* item = screen->Lista->row(row);
    QLabel* image = item != nullptr ? item->object(QStringLiteral("Image2")) : nullptr;
    if (image == nullptr) {
        return 0;
    }
    const QImage shown = image->pixmap().toImage();
    return shown.pixel(shown.width() / 2, shown.height() / 2);
}

void tst_ConductScreens::eachRowShowsItsMembersPhotoOnceInView() {
    TFrmRankingMarcacao* screen = openRanking();
    QTRY_COMPARE_WITH_TIMEOUT(screen->Lista->rowCount(), Members, LoadedMachineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->messages().isWaiting(), LoadedMachineMs);
    QCOMPARE(screen->Lista->row(0)->texts(),
             QStringList({QStringLiteral("Socio 2040"), QStringLiteral("Jogou 40 vezes"),
                          QStringLiteral("1")}));
    // The first page is read with the counts; the rows below the view keep the default picture
    // until they come into view.
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(shownColour(screen, row), colourOf(row));
    }
    QVERIFY(shownColour(screen, 20) != colourOf(20));
    QVERIFY(shownColour(screen, Members - 1) != colourOf(Members - 1));

    // The last page is a short one (rows 32 to 39).
    QScrollBar* bar = screen->Lista->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(shownColour(screen, Members - 1), colourOf(Members - 1),
                              LoadedMachineMs);
    QCOMPARE(shownColour(screen, 32), colourOf(32));
    QCOMPARE(screen->Lista->row(Members - 1)->texts().last(), QString::number(Members));
    QVERIFY(!screen->messages().isShowingMessage());
}

void tst_ConductScreens::aFailedPhotoReadIsToldAndClosesTheScreen() {
    TFrmRankingMarcacao* screen = openRanking();
    QTRY_COMPARE_WITH_TIMEOUT(screen->Lista->rowCount(), Members, LoadedMachineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->messages().isWaiting(), LoadedMachineMs);
    relay_->setDown(true);
    QScrollBar* bar = screen->Lista->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(screen->messages().isShowingMessage(), LoadedMachineMs);
    QCOMPARE(screen->messages().title(), QStringLiteral("Atenção !"));
    QCOMPARE(screen->messages().text(),
             QStringLiteral("Não foi possivel atualizar ranking. Tente mais tarde."));
    // Scrolling on under the message reads nothing more and tells nothing twice.
    bar->setValue(0);
    bar->setValue(bar->maximum() / 2);
    QTest::qWait(50);
    QCOMPARE(screen->messages().queuedMessages(), 0);
    QVERIFY(screen->messages().answer(QStringLiteral("Ok")));
    QTRY_VERIFY_WITH_TIMEOUT(PhoneWindow::instance()->top() != screen, LoadedMachineMs);
}

void tst_ConductScreens::aSportWithMoreCourtsThanOneReadCountsThemAll() {
    // Beach tennis with 18 courts: the counting reads 16 of them by range and the others in a
    // second pass. 2001 plays on the first and the last court (once as both players of one
    // booking), 2002 on the 17th only; a booking 60 days back is out of the window.
    QStringList sql{QStringLiteral("INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO) VALUES "
                                   "(2, 'Beach Tenis')")};
    for (int court = 101; court <= 118; ++court) {
        sql << QStringLiteral("INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, "
                              "BC_BLOQUEADA, BN_CODMOD) VALUES (%1, 'Areia %1', 'S', 'N', 2)")
                   .arg(court);
    }
    sql << QStringLiteral(
        "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
        "BN_CODASS3) VALUES (101, CURDATE(), 1, 2001, 2003, NULL),"
        "(118, DATE_SUB(CURDATE(), INTERVAL 3 DAY), 1, 2001, 2001, 2003),"
        "(118, DATE_ADD(CURDATE(), INTERVAL 7 DAY), 1, 2003, 2001, NULL),"
        "(117, DATE_SUB(CURDATE(), INTERVAL 59 DAY), 1, 2002, NULL, NULL),"
        "(117, DATE_SUB(CURDATE(), INTERVAL 60 DAY), 1, 2002, NULL, NULL)");
    QVERIFY2(db_->run(sql), qPrintable(db_->lastError()));

    Query& q = dm_->QueryRankingMarcacao;
    q.close();
    q.setInteger(QStringLiteral("MODALIDADE"), 2);
    QVERIFY2(q.open(), qPrintable(q.lastError().text));
    QHash<int, qint64> totals;
    for (q.first(); !q.eof(); q.next()) {
        totals.insert(q.integer(QStringLiteral("BN_CODASS")), q.int64(QStringLiteral("TOTAL")));
    }
    QCOMPARE(totals, (QHash<int, qint64>{{2001, 3}, {2003, 3}, {2002, 1}}));
    q.first();
    QCOMPARE(q.int64(QStringLiteral("TOTAL")), qint64(3));
    q.close();
}

QTEST_MAIN(tst_ConductScreens)
#include "tst_ConductScreens.moc"
