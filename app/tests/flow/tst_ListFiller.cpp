// Long lists filled a batch at a time: the first screenful at once, the rest on later turns of
// the event loop, nothing from an earlier filling once the list is filled anew, nothing after
// the screen closed.
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>
#include <screens/common/BoundList.h>
#include <screens/common/ListFiller.h>
#include <screens/common/ListRow.h>
#include <screens/common/Screen.h>
#include <utility>

namespace {

// Rows "<tag> <index>".
ListFiller::FillRow rowsTagged(const QString& tag) {
    // The tag is captured by value because the filler calls this function again on later turns of
    // the event loop, when the caller's temporary string is gone.
    return [tag](ListRow* row, int index) {
        row->addText(QStringLiteral("Text1"), tag + QLatin1Char(' ') + QString::number(index),
                     QRect(0, 0, 200, 20));
    };
}

// Finds the label by the object name that rowsTagged gives it, so the two must keep the same name.
QString textOf(BoundList* list, int index) {
    return list->row(index)->object(QStringLiteral("Text1"))->text();
}

// Calls `seen` whenever the watched widget is painted.
class PaintWatch : public QObject {
public:
    // Does not install itself: the test must put it on a widget with installEventFilter, and
    // whatever `seen` captures must outlive the watch.
    explicit PaintWatch(std::function<void()> seen) : seen_(std::move(seen)) {}

protected:
    // Runs before the widget handles its paint event, and passes the event on, so the painting
    // itself is not disturbed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            seen_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> seen_;
};

} // namespace

class ListFillerTest : public QObject {
    Q_OBJECT

private slots:
    void firstScreenfulAtOnceTheRestLater() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 100);
        list->setGeometry(0, 0, 360, 450);
        screen.resize(360, 543);
        screen.show();
        ListFiller filler(&screen, list);
        // 450 pixels of list at 100 a row show 4.5 rows, and the half row counts as a whole one.
        QCOMPARE(filler.firstBatch(), 5); // 4.5 rows shown
        bool done = false;
        filler.start(50, rowsTagged(QStringLiteral("a")), [&done] { done = true; });
        // No event loop has run since start, so these are the rows made inside the call itself.
        QCOMPARE(list->rowCount(), 5);
        QVERIFY(filler.pending());
        QVERIFY(!done);
        QTRY_VERIFY(!filler.pending());
        QVERIFY(done);
        QCOMPARE(list->rowCount(), 50);
        QCOMPARE(textOf(list, 49), QStringLiteral("a 49"));
    }

    void theFirstScreenfulIsPaintedBeforeAnyLaterRowIsMade() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 100);
        list->setGeometry(0, 0, 360, 450);
        screen.resize(360, 543);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        ListFiller filler(&screen, list);
        // -1 stands for "not painted yet"; later paints leave the recorded count alone.
        int rowsAtFirstPaint = -1;
        PaintWatch watch([&] {
            if (rowsAtFirstPaint < 0) {
                rowsAtFirstPaint = list->rowCount();
            }
        });
        filler.start(50, rowsTagged(QStringLiteral("a")));
        // Row 0 exists only after start has made the first batch, so the filter cannot be
        // installed earlier.
        list->row(0)->installEventFilter(&watch);
        QTRY_VERIFY(!filler.pending());
        QCOMPARE(rowsAtFirstPaint, 5);
    }

    void eachBatchIsPreparedJustBeforeItsRowsAreMadeAndFinishedJustAfter() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 100);
        list->setGeometry(0, 0, 360, 450);
        ListFiller filler(&screen, list);
        QStringList seen;
        // Makes a callback that logs its range and the row count at that moment, which shows
        // whether it ran before or after the batch's rows were added.
        const auto step = [&seen, list](const QString& what) {
            return [&seen, list, what](int from, int to) {
                seen << QStringLiteral("%1 [%2,%3) at %4 rows")
                            .arg(what)
                            .arg(from)
                            .arg(to)
                            .arg(list->rowCount());
            };
        };
        filler.start(
            40, [&seen](ListRow*, int index) { seen << QString::number(index); }, nullptr,
            step(QStringLiteral("prepare")), step(QStringLiteral("made")));
        QTRY_VERIFY(!filler.pending());
        QStringList expected;
        // The first batch is the screenful of 5, the next ones take 16 rows each (5 to 21, 21 to
        // 37), and the last takes the 3 that remain of 40.
        for (const auto& [from, to] :
             {std::pair{0, 5}, std::pair{5, 21}, std::pair{21, 37}, std::pair{37, 40}}) {
            // QString::arg replaces both %1 marks, so the batch from 5 to 21 reads "prepare [5,21)
            // at 5 rows".
            expected << QStringLiteral("prepare [%1,%2) at %1 rows").arg(from).arg(to);
            for (int i = from; i < to; ++i) {
                expected << QString::number(i);
            }
            expected << QStringLiteral("made [%1,%2) at %2 rows").arg(from).arg(to);
        }
        QCOMPARE(seen, expected);
    }

    void fillingAnewDropsTheEarlierRows() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 100);
        list->setGeometry(0, 0, 360, 450);
        ListFiller filler(&screen, list);
        filler.start(60, rowsTagged(QStringLiteral("old")));
        filler.stop();
        // Gives a batch still queued after stop the time to run, so that the unchanged count of 5
        // means something.
        QTest::qWait(20);
        QCOMPARE(list->rowCount(), 5);
        filler.start(30, rowsTagged(QStringLiteral("new")));
        // Waits on the screen's own count of steps instead of the filler's state, so a step left
        // over from the earlier filling would be noticed too.
        QTRY_COMPARE(screen.pendingDelayedSteps(), 0);
        QCOMPARE(list->rowCount(), 30);
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(textOf(list, i), QStringLiteral("new %1").arg(i));
        }
    }

    void emptyAndShortListsFinishAtOnce() {
        Screen screen(nullptr);
        auto* list = new BoundList(&screen, 100);
        list->setGeometry(0, 0, 360, 450);
        ListFiller filler(&screen, list);
        int done = 0;
        // Nothing waits between start and the check, so the callback must run inside start, even
        // with no row to make.
        filler.start(0, rowsTagged(QStringLiteral("x")), [&done] { ++done; });
        QCOMPARE(done, 1);
        // 3 rows are fewer than the first batch of 5, so no later batch is needed.
        filler.start(3, rowsTagged(QStringLiteral("x")), [&done] { ++done; });
        QCOMPARE(done, 2);
        QCOMPARE(list->rowCount(), 3);
        QVERIFY(!filler.pending());
    }

    void aClosedScreenGetsNoMoreRows() {
        // The pointer turns null if the screen is destroyed on closing, which keeps the delete at
        // the end harmless in either case.
        QPointer<Screen> screen = new Screen(nullptr);
        auto* list = new BoundList(screen, 100);
        list->setGeometry(0, 0, 360, 450);
        ListFiller filler(screen, list);
        // Counted outside the list, so the check after closing does not have to touch the list.
        int made = 0;
        filler.start(60, [&made](ListRow*, int) { ++made; });
        QCOMPARE(made, 5);
        screen->close();
        QTest::qWait(30);
        QCOMPARE(made, 5);
        // Without a window nobody else destroys it.
        delete screen.data();
    }
};

QTEST_MAIN(ListFillerTest)
#include "tst_ListFiller.moc"
