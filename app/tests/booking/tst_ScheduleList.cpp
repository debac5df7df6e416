// The court-day schedule's list as a member sees it at the phone window's width: the slots of a
// group court with four players each, every text of a row shown whole, and the rows added a
// screenful at a time while taps keep finding their slot.
#include "BookingTestDb.h"
#include "data/TDM.h"
#include "screens/booking/AgendaHorario.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListFiller.h"
#include "screens/common/ListRow.h"
#include "screens/common/Photos.h"
#include "screens/common/Screen.h"
#include "session/SessionState.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace {

const QDate Wednesday(2024, 3, 13);

// Eight slots of a beach court on Wednesdays, each with four players who joined at times with
// seconds; the players' names are as long as the club's longest.
QString fixture() {
    QString sql = QStringLiteral(
        "INSERT INTO tb_modalidades (BN_CODMOD) VALUES (2);"
        "INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD)"
        " VALUES (2,'Areia 1','S','N',2);"
        "INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA) VALUES"
        " (1,'Maria Eduarda Lima','1'),(2,'Joao Pedro Alves','1'),(3,'Ana Carolina Reis','1'),"
        " (4,'Luiz Fernando Dias','1');");
    for (int slot = 1; slot <= 8; ++slot) {
        sql += QStringLiteral("INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, "
                              "BN_SEMANA, BN_TIPO) VALUES (%1,2,%1,4,2);"
                              "INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, "
                              "BN_CODASS1, BC_HORARIOASS1, BN_CODASS2, BC_HORARIOASS2, "
                              "BN_CODASS3, BC_HORARIOASS3, BN_CODASS4, BC_HORARIOASS4) VALUES "
                              "(2,'2024-03-13',%1,1,'07:01:00',2,'08:44:38',3,'20:00:59',4,"
                              "'23:58:08');")
                   .arg(slot);
    }
    return sql;
}

// Sees every photo place of `list`'s rows as it is painted and notes the ones painted empty;
// notes too how many rows the list held at its window's first paint.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* window, BoundList* list) : window_(window), list_(list) {
        qApp->installEventFilter(this);
    }
    void reset() {
        missing.clear();
        rowsAtFirstPaint = -1;
    }

    QStringList missing;
    int rowsAtFirstPaint = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::UpdateRequest && rowsAtFirstPaint < 0) {
            rowsAtFirstPaint = list_->rowCount();
        }
        if (event->type() != QEvent::Paint) {
            return false;
        }
        const auto* image = qobject_cast<QLabel*>(watched);
        const auto* row = image != nullptr ? qobject_cast<ListRow*>(image->parent()) : nullptr;
        if (row != nullptr && row->parentWidget() == list_->rowHolder() &&
            image->objectName().startsWith(QStringLiteral("Image")) && image->pixmap().isNull()) {
            missing << QStringLiteral("slot %1, %2").arg(row->index()).arg(image->objectName());
        }
        return false;
    }

private:
    QWidget* window_;
    BoundList* list_;
};

} // namespace

class tst_ScheduleList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        db_ = std::make_unique<BookingTestDb>(QStringLiteral("schedule_list"));
        QVERIFY2(db_->ok(), qPrintable(db_->why()));
        QVERIFY2(db_->exec(fixture()), qPrintable(db_->why()));
        dm_ = std::make_unique<TDM>(db_->settings());
        session().fillDiasSemana();
        for (size_t k = 0; k < session().HorasPadrao.size(); ++k) {
            session().HorasPadrao[k] = QStringLiteral("%1:00 - %2:00")
                                           .arg(7 + k, 2, 10, QLatin1Char('0'))
                                           .arg(8 + k, 2, 10, QLatin1Char('0'));
        }
    }

    void everyTextOfAGroupRowShowsWhole() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 250);
        screen.resize(360, 543);
        list->setGeometry(0, 57, 360, 486);
        screen.show();
        ListFiller filler(&screen, list);
        Query& q = openSchedule();
        AgendaHorario::fill(filler, q, BookingVariant::Group);
        QTRY_VERIFY(!filler.pending());
        QCOMPARE(list->rowCount(), 8);
        QCoreApplication::sendPostedEvents();
        const ListRow* row = list->row(7);
        QCOMPARE(row->object(QStringLiteral("Text7"))->text(), QStringLiteral("07:01:00"));
        const int width = list->viewport()->width();
        int texts = 0;
        for (const QLabel* label : row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (label->text().isEmpty()) {
                continue;
            }
            ++texts;
            const QString what =
                label->objectName() + QStringLiteral(" \"") + label->text() + QStringLiteral("\"");
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(what));
            QVERIFY2(label->geometry().right() < width, qPrintable(what));
        }
        QCOMPARE(texts, 2 + 2 * 4); // hour, status, and four names with their times
    }

    void everyRowEndsWithItsPlayersPhotos() {
        // Each player in all eight slots, the last one without a photo; the later slots come
        // after the first paint, and the second opening finds the photos kept from the first.
        const QColor colours[3] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(20, 40, 210)};
        const auto setPhoto = [this](int member, const QColor& colour) {
            QImage picture(60, 60, QImage::Format_RGB32);
            picture.fill(colour);
            QVERIFY2(db_->exec(QStringLiteral("UPDATE tb_associados SET BM_FOTO=X'%1' WHERE "
                                              "BN_CODASS=%2")
                                   .arg(QString::fromLatin1(Photos::toPng(picture).toHex()))
                                   .arg(member)),
                     qPrintable(db_->why()));
        };
        for (int member = 1; member <= 3; ++member) {
            setPhoto(member, colours[member - 1]);
        }
        const QImage noPhoto = Photos::roundCut(Photos::defaultPicture(), 42).toImage();
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 250);
        screen.resize(360, 543);
        list->setGeometry(0, 57, 360, 486);
        screen.show();
        // The list is filled in a window already on the glass, as the app's lists are: its rows
        // are painted on the window's next update, not by its first exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        ListFiller filler(&screen, list);
        // No photo's place is ever painted empty, at the first paint above all: a row's photos
        // are set before it is painted, also those still being decoded when it was made.
        PaintWatch paints(&screen, list);
        const auto open = [&](const QColor& first) {
            paints.reset();
            AgendaHorario::fill(filler, openSchedule(), BookingVariant::Group);
            QTRY_VERIFY(!filler.pending());
            QVERIFY(paints.rowsAtFirstPaint > 0);
            QVERIFY2(paints.missing.isEmpty(),
                     qPrintable(paints.missing.join(QStringLiteral("; "))));
            QCOMPARE(list->rowCount(), 8);
            for (int slot = 0; slot < 8; ++slot) {
                const ListRow* row = list->row(slot);
                for (int player = 1; player <= 4; ++player) {
                    const QImage shown =
                        row->object(QStringLiteral("Image%1").arg(4 + player))->pixmap().toImage();
                    const QString where =
                        QStringLiteral("slot %1, player %2").arg(slot).arg(player);
                    if (player == 4) {
                        QVERIFY2(shown == noPhoto, qPrintable(where));
                    } else {
                        const QColor expected = player == 1 ? first : colours[player - 1];
                        QVERIFY2(QColor(shown.pixel(21, 21)) == expected, qPrintable(where));
                    }
                }
            }
        };
        open(colours[0]);
        open(colours[0]);
        // A new photo is new bytes: the next opening shows it, not the one kept.
        const QColor changed(240, 200, 0);
        setPhoto(1, changed);
        open(changed);
    }

    void aTapWhileRowsAreStillComingFindsItsSlot() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 250);
        screen.resize(360, 543);
        list->setGeometry(0, 57, 360, 486);
        screen.show();
        ListFiller filler(&screen, list);
        Query& q = openSchedule();
        list->bind(&q);
        int tapped = -1;
        connect(list, &BoundList::rowClicked, this, [&](int index, const QString&) {
            tapped = q.integer(QStringLiteral("BN_CODHOR"));
            QCOMPARE(index, 1);
        });
        AgendaHorario::fill(filler, q, BookingVariant::Group);
        QVERIFY(filler.pending());
        list->tapRow(1);
        QCOMPARE(tapped, 2);
        // The later rows are read from their own rows of the query, whatever row a tap chose.
        QTRY_VERIFY(!filler.pending());
        QCOMPARE(list->row(5)->object(QStringLiteral("Text4"))->text(),
                 QStringLiteral("HORARIO:") + session().horaPadrao(6));
        QCOMPARE(q.currentRow(), 1);
    }

private:
    Query& openSchedule() {
        Query& q = dm_->QueryAgendaHorario;
        q.close();
        q.setDate(QStringLiteral("DATA"), Wednesday);
        q.setInteger(QStringLiteral("QUADRA"), 2);
        [&] {
            QVERIFY2(q.open(), qPrintable(q.lastError().text));
        }();
        return q;
    }

    std::unique_ptr<BookingTestDb> db_;
    std::unique_ptr<TDM> dm_;
};

QTEST_MAIN(tst_ScheduleList)
#include "tst_ScheduleList.moc"
