// The screen framework without a database: opening and closing, the queued destruction, the
// delayed load of a closed screen, the message box queue, the registry, photos, texts, mails.
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <screens/common/DateTexts.h>
#include <screens/common/ListRow.h>
#include <screens/common/MessageDlg.h>
#include <screens/common/PhoneWindow.h>
#include <screens/common/Photos.h>
#include <screens/common/RoundPhotoCache.h>
#include <screens/common/Screen.h>
#include <screens/common/ScreenRegistry.h>
#include <screens/common/SendMail.h>
#include <screens/common/Theme.h>
#include <tuple>
#include <utility>

// Exercises the screen framework as Qt Test slots, each on a fresh phone window: one is shown
// before a test, then destroyed with all queued deletions flushed after it. Tests push or open a
// small screen that counts its show and activate hooks, which tells a first display from a return
// to the top. Activation and destruction may arrive after the call that causes them, so many
// checks wait on the event loop instead of comparing at once. The tests on photos, date texts and
// mail links call those helpers directly and open no screen.
class TFrmTeste : public Screen {
    Q_OBJECT
public:
    using Screen::Screen;
    // Stays at 1 when a screen above closes, while activations rises again; the closing test
    // relies on that difference.
    int shows = 0;
    int activations = 0;

protected:
    void onShow() override { ++shows; }
    void onActivate() override { ++activations; }
};

// The bottom screen of a test, put on the window as the program entry puts the login screen.
TFrmTeste* openBase() {
    // It has no opener and so no parent at first. The push gives it the window as parent, so the
    // tests never delete it themselves.
    auto* base = new TFrmTeste(nullptr);
    PhoneWindow::instance()->push(base);
    return base;
}

class ScreenFrameworkTest : public QObject {
    Q_OBJECT

private slots:
    void init() { PhoneWindow::instance()->show(); }

    void cleanup() {
        // The window is a singleton, so its stack of screens would otherwise carry over into the
        // next test.
        PhoneWindow::destroyInstance();
        // deleteLater only posts an event. Sending those events here, for all receivers, ends
        // every queued destruction before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void a_screen_belongs_to_no_window_until_it_is_pushed() {
        // A window was already shown before this test, so it has to go first for existing() to
        // report none.
        PhoneWindow::destroyInstance();
        auto* screen = new TFrmTeste(nullptr);
        QCOMPARE(PhoneWindow::existing(), nullptr);
        QCOMPARE(screen->parent(), nullptr);
        // instance() makes the window on demand, while existing() only reports the one there is.
        PhoneWindow::instance()->push(screen);
        QCOMPARE(screen->parent(), PhoneWindow::existing());
        QCOMPARE(PhoneWindow::existing()->top(), screen);
    }

    void closing_hides_at_once_destroys_later_and_activates_the_screen_beneath() {
        auto* base = openBase();
        // Lets the first activation arrive before another screen covers the base; the count of 2
        // below could otherwise not be told from a late first one.
        QTRY_COMPARE(base->activations, 1);
        auto* opened = openScreen<TFrmTeste>(base);
        // Becomes null when the screen is destroyed, which the raw pointer cannot show. Reading
        // through the raw pointer is valid only until the event loop next runs.
        QPointer<TFrmTeste> top(opened);
        QTRY_COMPARE(opened->activations, 1);
        QCOMPARE(base->shows, 1);
        QVERIFY(!base->isVisible());

        opened->close();
        QVERIFY(!top.isNull()); // not inside its own handler
        QVERIFY(!opened->isVisible());
        // The stack has already changed although the closed object still exists.
        QCOMPARE(PhoneWindow::instance()->top(), base);
        // The waiting turns the event loop, and that lets the queued destruction run.
        QTRY_VERIFY(top.isNull());
        QTRY_COMPARE(base->activations, 2);
        // Coming back to the top activates a screen but does not count as showing it again.
        QCOMPARE(base->shows, 1);
        QVERIFY(base->isVisible());
    }

    void a_screen_reopened_before_the_queued_destruction_survives_it() {
        auto* base = openBase();
        auto* firstScreen = openScreen<TFrmTeste>(base);
        QPointer<TFrmTeste> first(firstScreen);
        firstScreen->close();
        // The event loop has not turned since the close, so the first screen still awaits
        // destruction while a second of the same class and opener is made. A destruction that
        // looked up its target by class or opener could hit the wrong one.
        auto* secondScreen = openScreen<TFrmTeste>(base);
        QPointer<TFrmTeste> second(secondScreen);
        QTRY_VERIFY(first.isNull());
        QVERIFY(!second.isNull());
        // The late end of the first screen must not take the new one off the stack either.
        QCOMPARE(PhoneWindow::instance()->top(), secondScreen);
    }

    void the_opener_owns_what_it_opened() {
        auto* base = openBase();
        auto* middle = openScreen<TFrmTeste>(base);
        QPointer<TFrmTeste> top = openScreen<TFrmTeste>(middle);
        // Deleted outright, not closed: the screen it opened must go in the same call, and the
        // window must forget both, leaving the base on top without a turn of the event loop.
        delete middle;
        QVERIFY(top.isNull());
        QCOMPARE(PhoneWindow::instance()->top(), base);
    }

    void a_delayed_step_runs_on_a_live_screen_and_never_on_a_closed_one() {
        auto* base = openBase();
        bool ranLive = false;
        base->startExecute([&] { ranLive = true; }, 20);
        QCOMPARE(base->pendingDelayedSteps(), 1);
        QTRY_VERIFY(ranLive);
        // A step that has run no longer counts as pending.
        QCOMPARE(base->pendingDelayedSteps(), 0);

        auto* closingScreen = openScreen<TFrmTeste>(base);
        QPointer<TFrmTeste> closing(closingScreen);
        bool ranClosed = false;
        // Scheduled before the close, so the step is still pending when its screen goes away.
        closingScreen->startExecute([&] { ranClosed = true; }, 20);
        closingScreen->close();
        // A later timer on a surviving object: once it fired, the earlier one had its turn.
        bool later = false;
        // The base is the timer's context object: a single shot is dropped when its context dies,
        // so it has to be a screen that survives. It fires 80 ms on, well past the 20 asked of the
        // closed screen's step.
        QTimer::singleShot(80, base, [&] { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(closing.isNull());
        QVERIFY(!ranClosed);
    }

    void messages_wait_their_turn_and_follow_ups_run_after_the_box_closed() {
        auto* screen = openBase();
        MessageDlg& box = screen->messages();
        QStringList log;
        // Shown at once, whereas the question after it waits. The follow-up records whether a
        // message is up at the moment it runs.
        box.MessageOk(QStringLiteral("Atenção !"), QStringLiteral("primeira"), [&] {
            // Logs "closed" although the question is already queued, so the follow-up runs after
            // the first message is gone and before the next one appears.
            log << QStringLiteral("ok1:%1").arg(box.isShowingMessage() ? "shown" : "closed");
        });
        box.MessageYesNo(
            QStringLiteral("Informação !"), QStringLiteral("segunda"),
            [&] { log << QStringLiteral("sim"); }, [&] { log << QStringLiteral("nao"); });
        log << QStringLiteral("returned"); // never blocking
        QCOMPARE(box.text(), QStringLiteral("primeira"));
        QCOMPARE(box.buttons(), QStringList{QStringLiteral("Ok")});
        // "Sim" belongs to the waiting question, not to the message on display, so the answer is
        // refused and the message stays up.
        QVERIFY(!box.answer(QStringLiteral("Sim")));
        // Closes the first message, runs its follow-up and brings up the question, all before
        // returning: the title is compared next without waiting.
        QVERIFY(box.answer(QStringLiteral("Ok")));
        QCOMPARE(box.title(), QStringLiteral("Informação !"));
        // The negative button is listed first, the reverse of the order in which the two
        // follow-ups are passed.
        QCOMPARE(box.buttons(), (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
        QVERIFY(box.answer(QStringLiteral("Não")));
        QVERIFY(!box.isShowingMessage());
        // "returned" leads because both calls came back before any answer was given; "sim" is
        // missing because only the chosen button's follow-up runs.
        QCOMPARE(log, (QStringList{QStringLiteral("returned"), QStringLiteral("ok1:closed"),
                                   QStringLiteral("nao")}));
    }

    void a_follow_up_that_closes_its_screen_drops_the_messages_behind_it() {
        auto* base = openBase();
        auto* opened = openScreen<TFrmTeste>(base);
        QPointer<TFrmTeste> screen(opened);
        // Closing from inside the box's own callback works because the destruction is queued, so
        // the screen and its box outlive the call to answer().
        opened->messages().MessageOk(QStringLiteral("Atenção !"), QStringLiteral("fecha"),
                                     [opened] { opened->close(); });
        // Waits behind the first message and must vanish with the screen.
        opened->messages().MessageOk(QStringLiteral("Atenção !"), QStringLiteral("depois"));
        QVERIFY(opened->messages().answer(QStringLiteral("Ok")));
        QTRY_VERIFY(screen.isNull());
        // The dropped message must not turn up on the screen beneath.
        QVERIFY(!base->messages().isShowingMessage());
    }

    // Qt Test runs the slot of the same name without "_data" once for each row, with init and
    // cleanup around each run. The column names and types must match those fetched there.
    void a_long_text_scrolls_and_never_hides_the_buttons_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("yesNo");
        QTest::newRow("short") << 1 << false;
        QTest::newRow("a page of announcement") << 80 << false;
        QTest::newRow("a long question") << 80 << true;
    }

    void a_long_text_scrolls_and_never_hides_the_buttons() {
        QFETCH(int, lines);
        QFETCH(bool, yesNo);
        auto* base = openBase();
        QStringList text;
        for (int i = 1; i <= lines; ++i) {
            text << QStringLiteral("Linha %1 do comunicado aos associados do clube.").arg(i);
        }
        if (yesNo) {
            base->messages().MessageYesNo(
                QStringLiteral("Informação !"), text.join(QLatin1Char('\n')), [] {}, [] {});
        } else {
            base->messages().MessageOk(QStringLiteral("Informação !"),
                                       text.join(QLatin1Char('\n')));
        }
        QTRY_VERIFY(base->messages().isVisible());
        const QRect screen = base->rect();
        const QStringList names =
            yesNo ? QStringList{QStringLiteral("BtnNao"), QStringLiteral("BtnSim")}
                  : QStringList{QStringLiteral("BtnOk")};
        for (const QString& name : names) {
            auto* button = base->findChild<QPushButton*>(name);
            QVERIFY(button != nullptr);
            QVERIFY(button->isVisible());
            // A widget's own position is relative to its parent, so the button's corner is mapped
            // into the screen's coordinates first. The check then demands the whole button inside
            // the screen, not just a part of it.
            const QRect place(button->mapTo(base, QPoint(0, 0)), button->size());
            QVERIFY2(screen.contains(place), qPrintable(name));
        }
        auto* scroll = base->findChild<QScrollArea*>(QStringLiteral("RolagemMensagem"));
        QVERIFY(scroll != nullptr);
        // The expectation comes from the row: 1 > 1 is false, so one line must leave no scroll
        // range, and 80 > 1 is true, so eighty must. A row of two or three lines would be expected
        // to scroll even if it fitted.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum() > 0, lines > 1);
        QVERIFY(base->messages().answer(yesNo ? QStringLiteral("Sim") : QStringLiteral("Ok")));
    }

    void screens_open_by_class_name() {
        auto* base = openBase();
        // No other test here registers this name, so it can still be expected to be unknown.
        QVERIFY(!isScreenRegistered(QStringLiteral("TFrmTeste")));
        registerScreenClass<TFrmTeste>(QStringLiteral("TFrmTeste"));
        QVERIFY(isScreenRegistered(QStringLiteral("TFrmTeste")));
        Screen* known = openScreenByName(base, QStringLiteral("TFrmTeste"));
        // The result is typed as the base class; the cast proves that the registered class was
        // really built.
        QVERIFY(qobject_cast<TFrmTeste*>(known) != nullptr);
        QCOMPARE(known->opener(), base);
        QCOMPARE(PhoneWindow::instance()->top(), known);
        QCOMPARE(known->screenClass(), QStringLiteral("TFrmTeste"));
        QVERIFY(registeredScreens().contains(QStringLiteral("TFrmTeste")));
    }

    void photos_fall_back_to_the_default_picture_and_cut_round() {
        QImage fallback(4, 4, QImage::Format_ARGB32);
        fallback.fill(Qt::blue);
        // An empty blob and, next, bytes that are no picture both give the fallback itself, not a
        // null image.
        QCOMPARE(Photos::fromBlob(QByteArray(), fallback), fallback);
        QCOMPARE(Photos::fromBlob(QByteArray("not a picture"), fallback), fallback);
        QImage red(20, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QImage decoded = Photos::fromBlob(Photos::toPng(red), fallback);
        QCOMPARE(decoded.size(), red.size());
        QCOMPARE(QColor(decoded.pixel(3, 3)), QColor(Qt::red));

        // To cover a circle of 40, a 20 by 10 picture has to grow to 80 by 40 and lose its sides.
        // Being plain red, it gives the same centre colour wherever the crop falls.
        const QImage round = Photos::roundCut(red, 40).toImage();
        QCOMPARE(round.size(), QSize(40, 40));
        QCOMPARE(qAlpha(round.pixel(0, 0)), 0);     // corner outside the circle
        QCOMPARE(qAlpha(round.pixel(20, 20)), 255); // centre
        QCOMPARE(QColor(round.pixel(20, 20)), QColor(Qt::red));
        QVERIFY(!Photos::defaultPicture().isNull());
    }

    void a_photo_cut_round_looks_as_painted_through_a_round_clip() {
        // The circle is cut from prepared parts; the member must see what painting the picture
        // through an antialiased round clip and stroking the ring shows (up to a level of
        // rounding; none on the machines it was written on).
        const auto throughClip = [](const QImage& picture, int diameter) {
            QImage round(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
            round.fill(Qt::transparent);
            // Expanding makes the picture cover the whole square: 90 by 41 at diameter 42 becomes
            // 92 by 42.
            const QImage cover = picture.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding,
                                                Qt::SmoothTransformation);
            QPainter p(&round);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath circle;
            // The half pixel of inset keeps the soft edge of the circle inside the image.
            circle.addEllipse(QRectF(0.5, 0.5, diameter - 1.0, diameter - 1.0));
            p.setClipPath(circle);
            // Centres the crop with an offset of zero or less. A width of 92 at diameter 42 gives
            // (42 - 92) / 2 = -25; a width of 72 at 33 gives -39 / 2, which integer division turns
            // into -19. The cut under test has to round the same way.
            p.drawImage(QPoint((diameter - cover.width()) / 2, (diameter - cover.height()) / 2),
                        cover);
            // The ring is 1.5 wide around a line inset by 1, so it reaches out to 0.25 from the
            // border. The clip starts at 0.5 and would shave its outer edge.
            p.setClipping(false);
            p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
            p.drawEllipse(QRectF(1, 1, diameter - 2.0, diameter - 2.0));
            return round;
        };
        QImage wide(90, 41, QImage::Format_RGB32); // not square, odd height: centred crop
        for (int y = 0; y < wide.height(); ++y) {
            for (int x = 0; x < wide.width(); ++x) {
                // Each pixel differs from its neighbours, so a crop shifted by one shows. The
                // channels stay within 255: x * 2 ends at 178, y * 6 at 240, and the product wraps
                // at 256.
                wide.setPixel(x, y, qRgb(x * 2, y * 6, (x * y) % 256));
            }
        }
        for (const auto& [picture, diameter] :
             {std::pair{wide, 42}, std::pair{wide, 33}, std::pair{Photos::defaultPicture(), 42},
              std::pair{Photos::defaultPicture(), 58}}) {
            const QImage expected = throughClip(picture, diameter);
            // Brought to the reference's format before comparing, because premultiplied channels
            // are already scaled by alpha and would not match plain ones at the soft edge.
            const QImage cut = Photos::roundCut(picture, diameter)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(cut.size(), expected.size());
            int worst = 0;
            for (int y = 0; y < diameter; ++y) {
                for (int x = 0; x < diameter; ++x) {
                    const QRgb a = cut.pixel(x, y);
                    const QRgb b = expected.pixel(x, y);
                    // Keeps the largest difference over all pixels and channels, so a single wrong
                    // pixel fails the test instead of vanishing in an average.
                    worst = std::max(
                        {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
            QVERIFY2(
                worst <= 1,
                qPrintable(
                    QStringLiteral("%1 px: a channel %2 levels off").arg(diameter).arg(worst)));
        }
    }

    void photos_cut_together_each_keep_their_own() {
        // Forty photos cut at once on several threads, a repeated one and a missing one among
        // them: each blob still shows its own picture.
        QList<QByteArray> blobs;
        QList<QColor> colours;
        for (int i = 0; i < 40; ++i) {
            QImage picture(30, 30, QImage::Format_RGB32);
            // Hues run from 0 to 39 * 9 = 351, all different and below 360. Going through rgb()
            // matters: QColor equality also compares the colour model, so an HSV colour would
            // never equal one read from a pixel.
            colours << QColor(QColor::fromHsv(i * 9, 200, 220).rgb());
            picture.fill(colours.last());
            blobs << Photos::toPng(picture);
        }
        // The repeat shares its bytes with the first blob, so looking up blobs[0] below covers
        // both.
        blobs << blobs.first() << QByteArray();
        RoundPhotoCache::forgetAll();
        RoundPhotoCache photos(20);
        photos.startDecoding(blobs);
        photos.finishDecoding();
        for (int i = 0; i < 40; ++i) {
            // Pixel (10, 10) is the middle of a circle of 20, away from the ring and the
            // transparent corners, so it holds the plain fill colour.
            QCOMPARE(QColor(photos.photo(blobs[i]).toImage().pixel(10, 10)), colours[i]);
        }
        QCOMPARE(photos.photo(QByteArray()).toImage(),
                 Photos::roundCut(Photos::defaultPicture(), 20).toImage());
    }

    void a_rows_text_shows_the_font_and_colour_it_was_given_last() {
        // Texts in the row's own font and colour inherit them; one changed back to them after
        // another font or colour shows the row's again.
        QWidget list;
        // Declared after the list it is given, so it is destroyed first. A Qt parent that went
        // first would delete this stack object as its child.
        ListRow row(0, 60, &list);
        // Reads what the label really shows, inherited values included, and packs size, weight and
        // colour into one tuple so that they are compared together.
        const auto shown = [&row](const QString& name) {
            const QLabel* label = row.object(name);
            return std::tuple{label->font().pointSize(), label->font().bold(),
                              label->palette().color(label->foregroundRole())};
        };
        const QColor red(0xFF, 0, 0);
        row.addText(QStringLiteral("Plain"), QStringLiteral("a"), QRect(0, 0, 50, 20));
        row.addText(QStringLiteral("Loud"), QStringLiteral("b"), QRect(0, 20, 50, 20), red, 14,
                    true);
        QCOMPARE(shown(QStringLiteral("Plain")), std::tuple(10, false, Theme::Text));
        QCOMPARE(shown(QStringLiteral("Loud")), std::tuple(14, true, red));
        // The two texts swap roles under their old names: this one loses its own style by leaving
        // the arguments out and must fall back to 10, not bold, in the theme's colour.
        row.addText(QStringLiteral("Loud"), QStringLiteral("b"), QRect(0, 20, 50, 20));
        // The size given equals the row's own while weight and colour differ, so a style that
        // matches only in part must still be applied.
        row.addText(QStringLiteral("Plain"), QStringLiteral("a"), QRect(0, 0, 50, 20), red, 10,
                    true);
        QCOMPARE(shown(QStringLiteral("Loud")), std::tuple(10, false, Theme::Text));
        QCOMPARE(shown(QStringLiteral("Plain")), std::tuple(10, true, red));
    }

    void date_texts() {
        const QDate d(2025, 1, 1);
        QCOMPARE(DateTexts::shownDate(d), QStringLiteral("01/01/2025"));
        QCOMPARE(DateTexts::sentDate(d), QStringLiteral("2025/01/01"));
        QCOMPARE(DateTexts::shownTime(QTime(21, 5, 9)), QStringLiteral("21:05:09"));
        // Reads the day first: 29 can only be a day, and 2024 is a leap year.
        QCOMPARE(DateTexts::parseShownDate(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
        // 30 February gives no date at all instead of rolling over into March.
        QVERIFY(!DateTexts::parseShownDate(QStringLiteral("30/02/2024")));
    }

    void a_mail_becomes_the_exact_mailto_url() {
        // Every byte outside the unreserved characters is percent-encoded as UTF-8: blanks as
        // %20, a plus as %2B (a mail program reads '+' literally), line breaks as %0A.
        const QUrl url =
            mailUrl({QStringLiteral("ana@example.com"), QStringLiteral("bia@example.com")},
                    QStringLiteral("Reserva de quadra: 1+1 & mais"),
                    QStringLiteral("Olá, João!\nHorário 07:00 - 08:00 #1 ?x=y%"));
        // Compared in fully encoded form, because other forms of toString may decode escapes and
        // hide a difference. For instance "á" is two bytes in UTF-8 and so appears as %C3%A1.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("mailto:ana@example.com,bia@example.com"
                                "?subject=Reserva%20de%20quadra%3A%201%2B1%20%26%20mais"
                                "&body=Ol%C3%A1%2C%20Jo%C3%A3o%21%0AHor%C3%A1rio%2007%3A00%20-"
                                "%2008%3A00%20%231%20%3Fx%3Dy%25"));
    }

    void a_mailto_url_reads_back_as_the_mail() {
        // As another program writes it: '+' stays a plus, %20 and %0A are a blank and a line
        // break, accents arrive as UTF-8.
        const MailParts parts = parseMailUrl(
            QUrl(QStringLiteral("mailto:ana@example.com,bia@example.com?subject=1+1%20%3D%202"
                                "&body=Hor%C3%A1rio%2007%3A00%0AJo%C3%A3o%20%26%20Z%C3%A9"),
                 QUrl::StrictMode));
        QCOMPARE(parts.to, (QStringList{QStringLiteral("ana@example.com"),
                                        QStringLiteral("bia@example.com")}));
        QCOMPARE(parts.subject, QStringLiteral("1+1 = 2"));
        // The %26 in the body must be decoded only after the fields are split at "&"; decoded
        // earlier, it would end the body after "João".
        QCOMPARE(parts.body, QStringLiteral("Horário 07:00\nJoão & Zé"));
    }
};

// Supplies a main with an application object and runs the private slots in the order of their
// declaration.
QTEST_MAIN(ScreenFrameworkTest)
#include "tst_ScreenFramework.moc"
