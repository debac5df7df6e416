// The tennis booking screen while its booking queues for the schedule lock another device holds:
// the wait indicator is on the screen before the booking starts waiting and stays until the
// booking's outcome, although the window itself is held by the wait.
#include "BookingTestDb.h"
#include "data/TDM.h"
#include "screens/booking/TFrmMarcaHorarioTenis.h"
#include "screens/common/BoundList.h"
#include "screens/common/SearchEdit.h"
#include "screens/common/WaitOverlay.h"
#include "session/SessionState.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

const QDate Wednesday(2024, 3, 13);

// Slot 10 has BN_SEMANA 4, which is Wednesday when Sunday counts as 1, so it falls on the date
// above; Qt's dayOfWeek() gives 3 for the same day. Ana, code 1, is logged in and Bruno is the
// opponent she picks.
const char* Fixture = R"(
INSERT INTO tb_modalidades (BN_CODMOD) VALUES (1);
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD)
  VALUES (1,'Quadra 1','S','N',1);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO)
  VALUES (10,1,3,4,2);
INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA) VALUES (1,'Ana','1'),(2,'Bruno','1');
)";

using Clock = std::chrono::steady_clock;

// When the wait indicator was drawn first and hidden, on the GUI thread's clock.
class OverlayWatch : public QObject {
public:
    std::optional<Clock::time_point> painted;
    std::optional<Clock::time_point> hidden;

protected:
    // Runs before the overlay handles the event. Only the first paint is stamped, so later
    // repaints don't move it, and a hide counts only once a paint has been seen.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = Clock::now();
        } else if (event->type() == QEvent::Hide && painted && !hidden) {
            hidden = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class tst_BookingWait : public QObject {
    Q_OBJECT
private slots:
    // Four stamps must come in the order painted, waitSeen, released, hidden. Two are taken on the
    // GUI thread and two on the other; one steady clock makes them comparable.
    void theWaitIndicatorShowsWhileTheBookingWaitsForTheLock() {
        BookingTestDb db(QStringLiteral("booking_wait"));
        QVERIFY2(db.ok(), qPrintable(db.why()));
        QVERIFY2(db.exec(QString::fromUtf8(Fixture)), qPrintable(db.why()));
        // Freezes NOW() and CURDATE() at 08:00 on the booked day for the session that runs it,
        // whatever day the test is run.
        const QStringList clock{
            QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-13 08:00:00')")};
        auto dm = std::make_unique<TDM>(db.settings(clock));
        DM = dm.get();
        SessionState& s = session();
        s.CodUsuario = QStringLiteral("1");
        s.NomeUsuario = QStringLiteral("Ana");
        s.Modalidade = static_cast<int>(Sport::Tenis);
        s.DataReserva = Wednesday;
        s.DescricaoQuadra = QStringLiteral("Quadra 1");
        s.fillDiasSemana();
        for (size_t k = 0; k < s.HorasPadrao.size(); ++k) {
            // k = 0 gives "07:00 - 08:00" and k = 2 gives "09:00 - 10:00".
            s.HorasPadrao[k] = QStringLiteral("%1:00 - %2:00")
                                   .arg(7 + k, 2, 10, QLatin1Char('0'))
                                   .arg(8 + k, 2, 10, QLatin1Char('0'));
        }
        Query& agenda = DM->QueryAgendaHorario;
        agenda.setDate(QStringLiteral("DATA"), Wednesday);
        agenda.setInteger(QStringLiteral("QUADRA"), 1);
        QVERIFY2(agenda.open(), qPrintable(agenda.lastError().text));
        QCOMPARE(agenda.rowCount(), 1);

        Screen opener(nullptr);
        auto* screen = new TFrmMarcaHorarioTenis(&opener);
        screen->resize(360, 640);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        auto* search = screen->findChild<SearchEdit*>(QStringLiteral("EdtPesquisa"));
        auto* members = screen->findChild<BoundList*>(QStringLiteral("Lista"));
        QVERIFY(search != nullptr && members != nullptr);
        search->setText(QStringLiteral("Bruno"));
        search->triggerSearch();
        QTRY_COMPARE(members->rowCount(), 1);
        auto* overlay = screen->findChild<WaitOverlay*>();
        QVERIFY(overlay != nullptr);
        QVERIFY(!overlay->isVisible());
        OverlayWatch watch;
        overlay->installEventFilter(&watch);

        // Another device holds the lock until it has seen this booking wait for a second.
        std::atomic<bool> held{false};
        // Plain optionals are enough for both stamps: the GUI thread reads them only after join(),
        // which orders the writes before the reads. held is atomic because it is polled while the
        // thread runs.
        std::optional<Clock::time_point> waitSeen;
        std::optional<Clock::time_point> released;
        std::thread other([&] {
            ConnectionSettings settings = db.settings();
            settings.idleTransactionSeconds = 60;
            // A Qt SQL connection may be used only in the thread that made it, so the holder gets
            // its own TDM here.
            TDM holder(settings);
            if (!holder.ConexaoServidor.startTransaction() || !holder.QueryBloqueio.open()) {
                // Set on failure too, or the GUI thread would poll forever; waitSeen then stays
                // empty and fails the test after join().
                held = true;
                return;
            }
            held = true;
            QElapsedTimer waited;
            waited.start();
            // If the booking never queues, the loop gives up after 20 s with waitSeen empty, and
            // the check after join() reports it.
            while (waited.elapsed() < 20'000) {
                // This query's own text contains FOR UPDATE, so without the CONNECTION_ID()
                // condition it would count itself and report a wait at once.
                QSqlQuery q(holder.ConexaoServidor.database());
                // The booking's lock statement (the same login sees it without further rights).
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                          "WHERE ID <> CONNECTION_ID() AND DB = DATABASE() "
                                          "AND INFO LIKE "
                                          "'%FOR UPDATE%'")) &&
                    q.next() && q.value(0).toInt() > 0) {
                    waitSeen = Clock::now();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // Stamped before the rollback: the booking can go on the moment the lock is free, so a
            // stamp taken afterwards could be later than a correct hide.
            released = Clock::now();
            holder.ConexaoServidor.rollback();
        });
        while (!held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The whole booking runs inside this call on the GUI thread. Nothing after it turns the
        // event loop, so the hide and the question must have happened by the time it returns.
        members->tapRow(0);
        other.join();
        QVERIFY2(waitSeen.has_value(), "the booking never waited for the lock");
        QVERIFY(released.has_value());
        QVERIFY2(watch.painted && *watch.painted < *waitSeen,
                 "the indicator was not drawn before the wait");
        QVERIFY2(watch.hidden && *watch.hidden > *released,
                 "the indicator went before the lock was free");
        QCOMPARE(screen->messages().text(),
                 QStringLiteral("Deseja enviar e-mail para o adversário ? "));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas")).toInt(), 1);
        DM = nullptr;
    }
};

QTEST_MAIN(tst_BookingWait)
#include "tst_BookingWait.moc"
