// Every tile and button of every menu opens a registered screen. The walk starts at the main
// menu, taps everything a member can tap on a menu (its tiles, the top bar's buttons but the back
// button, its plain buttons), goes into every menu it reaches (the sport menus, the ladder's home)
// and closes each screen again. Against a real club database: most tiles read the club's data
// before they open anything.
#include "AdminLogin.h"
#include "TestDatabase.h"
#include "data/TDM.h"
#include "screens/common/MenuTile.h"
#include "screens/common/PhoneWindow.h"
#include "screens/common/Screen.h"
#include "screens/common/ScreenRegistry.h"
#include "screens/common/TFrmMenuPrincipal.h"
#include "screens/login/AllScreens.h"

#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <session/SessionState.h>

namespace {

// What a member can tap on a screen, in the order he sees it, with a name for the failures.
struct Tappable {
    QString name;
    QWidget* widget = nullptr;
};

QVector<Tappable> tappables(Screen* screen) {
    QVector<Tappable> all;
    for (auto* tile : screen->content()->findChildren<MenuTile*>()) {
        all.append({tile->objectName(), tile});
    }
    for (auto* button : screen->topBar()->findChildren<QToolButton*>()) {
        if (button != screen->topBar()->backButton() && button->isVisibleTo(screen)) {
            all.append({button->objectName(), button});
        }
    }
    for (auto* button : screen->content()->findChildren<QPushButton*>()) {
        if (button->isVisibleTo(screen)) {
            all.append({button->objectName(), button});
        }
    }
    return all;
}

bool isMenu(Screen* screen) {
    return !screen->content()->findChildren<MenuTile*>().isEmpty();
}

void tap(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
}

} // namespace

class tst_ScreenLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTileOfEveryMenuOpensARegisteredScreen();

private:
    // Taps everything on `menu` (the top screen) and walks into the menus it opens.
    void walk(Screen* menu);

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TDM> dm_;
    QSet<QString> walked_;
    QSet<QString> reached_;
    QStringList messages_;
};

void tst_ScreenLinks::initTestCase() {
    if (!AdminLogin::environmentComplete()) {
        QFAIL("VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD are not set: start the "
              "private server (db/private-server.sh) first");
    }
    db_ = std::make_unique<TestDatabase>(AdminLogin::fromEnvironment(), QStringLiteral("vt_links"),
                                         QStringLiteral("vt_links"));
    QVERIFY2(db_->setUp(), qPrintable(db_->lastError()));
    QVERIFY2(db_->loadFixture(QStringLiteral("ladder-club")), qPrintable(db_->lastError()));
    // Standard hours for every sport, so that every sport menu opens.
    QVERIFY2(db_->run(QStringLiteral("INSERT INTO tb_horapadrao (BN_CODMOD, BN_HORARIO, "
                                     "BC_HORARIO) VALUES (2,1,'07:00 - 08:00'),"
                                     "(3,1,'07:00 - 08:00'),(4,1,'07:00 - 08:00'),"
                                     "(5,1,'07:00 - 08:00')")),
             qPrintable(db_->lastError()));
    dm_ = std::make_unique<TDM>(db_->appSettings());
    DM = dm_.get();
    registerAllScreens();
    session().reset();
    session().BancoClube = db_->clubDatabase();
    session().CodUsuario = QStringLiteral("3009");
    session().NomeUsuario = QStringLiteral("Iris Cunha");
}

void tst_ScreenLinks::cleanupTestCase() {
    PhoneWindow::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DM = nullptr;
    dm_.reset();
    if (db_) {
        db_->tearDown();
    }
}

void tst_ScreenLinks::walk(Screen* menu) {
    const QString from = menu->screenClass();
    walked_.insert(from);
    for (const Tappable& t : tappables(menu)) {
        const QString where = from + QLatin1Char('/') + t.name;
        tap(t.widget);
        QTRY_VERIFY2_WITH_TIMEOUT(PhoneWindow::instance()->top() != menu ||
                                      menu->messages().isShowingMessage(),
                                  qPrintable(where + QStringLiteral(" opened nothing")), 3000);
        if (PhoneWindow::instance()->top() == menu) {
            messages_ << where + QStringLiteral(": ") + menu->messages().text();
            QVERIFY(menu->messages().answer(QStringLiteral("Ok")));
            continue;
        }
        Screen* opened = PhoneWindow::instance()->top();
        const QString reached = opened->screenClass();
        QVERIFY2(isScreenRegistered(reached),
                 qPrintable(where + QStringLiteral(" opened ") + reached));
        reached_.insert(reached);
        if (isMenu(opened) && !walked_.contains(reached)) {
            walk(opened);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        opened->close();
        QTRY_COMPARE(PhoneWindow::instance()->top(), menu);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void tst_ScreenLinks::everyTileOfEveryMenuOpensARegisteredScreen() {
    auto* login = new Screen(nullptr);
    PhoneWindow::instance()->push(login);
    PhoneWindow::instance()->show();
    Screen* menu = openScreen<TFrmMenuPrincipal>(login);
    QTRY_COMPARE(PhoneWindow::instance()->top(), menu);
    walk(menu);
    if (QTest::currentTestFailed()) {
        return;
    }

    QStringList reached(reached_.begin(), reached_.end());
    reached.sort();
    const QStringList expected{
        QStringLiteral("TFrmAgendaDesafiosTenis"),
        QStringLiteral("TFrmAgendaHorarioBeach"),
        QStringLiteral("TFrmAgendaHorarioFuteVolei"),
        QStringLiteral("TFrmAgendaHorarioPaddle"),
        QStringLiteral("TFrmAgendaHorarioTenis"),
        QStringLiteral("TFrmAgendaHorarioVolei"),
        QStringLiteral("TFrmCadastro"),
        QStringLiteral("TFrmCarteirinha"),
        QStringLiteral("TFrmDenuncias"),
        QStringLiteral("TFrmDesafiosTenis"),
        QStringLiteral("TFrmMarcarDesafioTenis"),
        QStringLiteral("TFrmMenuBeach"),
        QStringLiteral("TFrmMenuFuteVolei"),
        QStringLiteral("TFrmMenuPaddle"),
        QStringLiteral("TFrmMenuTenis"),
        QStringLiteral("TFrmMenuVolei"),
        QStringLiteral("TFrmRankingMarcacao"),
        QStringLiteral("TFrmRankingTenis"),
        QStringLiteral("TFrmResultadoTenis"),
        QStringLiteral("TFrmUsuarios"),
    };
    QCOMPARE(reached, expected);
    // The kiosk is the one tile that answers with a message instead of a screen.
    QCOMPARE(messages_,
             QStringList{QStringLiteral(
                 "TFrmMenuPrincipal/Quiosque: Quiosque não foi implementado, Aguarde.")});
}

QTEST_MAIN(tst_ScreenLinks)
#include "tst_ScreenLinks.moc"
