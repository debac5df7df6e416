/*
 * Runs one parsed flow script against the app inside the test process. play() first calls
 * prepare() for a clean state, then hands each step to runStep(), which finds the verb in a table,
 * checks the argument count and calls the step's handler; the first failure ends the run. Handlers
 * find widgets on the top screen and mostly poll through waitFor(), which keeps the Qt event loop
 * turning so that the app can go on working. The relay, mail catcher, database and screenshot
 * folders live in the environment passed in and outlast a single script, so prepare() and the
 * destructor both put the relay back to normal.
 */
#include "FlowPlayer.h"

#include "FlowDatabase.h"
#include "Typing.h"

#include <LoopbackRelay.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <data/TDM.h>
#include <screens/common/BoundList.h>
#include <screens/common/ListRow.h>
#include <screens/common/MenuTile.h>
#include <screens/common/PhoneWindow.h>
#include <screens/common/Screen.h>
#include <screens/common/SearchEdit.h>
#include <screens/common/SendMail.h>
#include <screens/common/TopBar.h>
#include <screens/login/AppEntry.h>
#include <screens/login/TFrmLogin.h>
#include <session/ClubeIni.h>
#include <session/CredentialStore.h>
#include <session/DeviceClock.h>
#include <session/SessionState.h>

namespace {
// Keeps a failure text on one line: a real line break inside the value is shown as the two
// characters \n.
QString quote(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Line breaks of a shown text compared as the two characters \n.
QString flat(const QString& text) {
    // CRLF is folded before the second replacement; the other way round, a carriage return would
    // stay in front of each \n and no comparison would match. "a", CR, LF, "b" ends as the four
    // characters a\nb.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t;
}

// Accepts whole numbers from 0 up: "0" gives 0, while "-1", "", "2x" and a number too big for int
// all give nullopt.
std::optional<int> toIndex(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0) {
        return std::nullopt;
    }
    return value;
}

// isVisible() is false as well when a parent is hidden, so a control on a hidden panel does not
// count as usable.
bool isUsable(const QWidget* w) {
    return w != nullptr && w->isVisible();
}
} // namespace

// Mails are only appended here; `checked` stays behind as the count that the mail steps have
// already looked at, and the difference is what is new.
void MailCatcher::handleUrl(const QUrl& url) {
    const MailParts parts = parseMailUrl(url);
    mails.push_back(Mail{parts.to, parts.subject, parts.body});
}

// The environment is kept by reference and is still used in the destructor, so it must outlive the
// player; the script is moved in.
FlowPlayer::FlowPlayer(FlowEnvironment& env, FlowScript script)
    : env_(env), script_(std::move(script)) {}

// The app goes first and settle() carries out its queued deletions before the session and clocks
// are reset under it. The working folder is left here because workDir_ is destroyed only after
// this body, and some platforms refuse to remove the current folder. previousDir_ is empty when
// prepare() never got as far as changing folder.
FlowPlayer::~FlowPlayer() {
    AppEntry::tearDown();
    settle();
    DeviceClock::reset();
    session().reset();
    env_.relay->setDown(false);
    env_.relay->setRoundTripDelay(std::chrono::milliseconds(0));
    if (!previousDir_.isEmpty()) {
        QDir::setCurrent(previousDir_);
    }
}

// Returns an empty string on success, otherwise the text that play() passes on as its result
// without running a step.
QString FlowPlayer::prepare() {
    // Clean state: schemas, working folder without Clube.ini, empty credential store, session
    // state and clocks reset, no screen, no mail, server reachable without delay.
    AppEntry::tearDown();
    settle();
    session().reset();
    DeviceClock::reset();
    env_.relay->setDown(false);
    env_.relay->setRoundTripDelay(std::chrono::milliseconds(0));
    env_.mail->mails.clear();
    // Has to go back to 0 together with the list: with 3 left here and an empty list,
    // stepExpectMail() would not notice a mail before the fourth one.
    env_.mail->checked = 0;
    // Process id plus a counter raised on each call give every script its own name in the secret
    // store, so it neither sees passwords of an earlier script nor those of a runner working in
    // parallel.
    CredentialStore::setService(QStringLiteral("AppVorelia-flow-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(++env_.fileIndex));
    workDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/vorelia-flow-work-XXXXXX"));
    if (!workDir_->isValid()) {
        return QStringLiteral("cannot create a working folder");
    }
    // Remembered only once the new folder is known to exist, just before leaving the old one; the
    // destructor takes a non-empty value as the sign that it has to go back. The change of folder
    // matters because the ini steps open Clube.ini by its bare name.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(workDir_->path());
    QString error;
    if (!env_.database->reset(&error)) {
        return QStringLiteral("clean databases: ") + error;
    }
    return QString();
}

// An empty result means that all steps passed. Later steps are not tried after a failure, since
// they build on the state the failed one should have left.
QString FlowPlayer::play() {
    const QString problem = prepare();
    if (!problem.isEmpty()) {
        return problem;
    }
    for (const FlowStep& step : script_.steps) {
        const Outcome failure = runStep(step);
        if (!failure) {
            continue;
        }
        // Taken after runStep() has settled the app, while the failure text was written before
        // that, so the picture can be slightly newer than the words.
        const QString shot = failureShot(step);
        // The numbers go in one at a time, the free texts together in one arg() call. That call
        // replaces all its placeholders at once, so a "%1" inside an expected or found text is
        // left as it is.
        return QStringLiteral("step %1 (line %2): %3; %4%5")
            .arg(step.number)
            .arg(step.line)
            .arg(failure->expected, failure->found,
                 shot.isEmpty() ? QString() : QStringLiteral(" (screenshot: %1)").arg(shot));
    }
    return QString();
}

// Gives nullopt when the step passed, otherwise what was expected and what was found. The table is
// built on each call because its lambdas capture this step by reference.
FlowPlayer::Outcome FlowPlayer::runStep(const FlowStep& s) {
    const QString& v = s.verb;
    // Both bounds are inclusive. `sql` with three arguments gives "`sql` with 1-2 argument(s)" and
    // "3 given"; when min equals max just the one number is shown.
    const auto need = [&](int min, int max) -> Outcome {
        if (s.args.size() < min || s.args.size() > max) {
            return Failure{QStringLiteral("`%1` with %2 argument(s)")
                               .arg(v, min == max ? QString::number(min)
                                                  : QStringLiteral("%1-%2").arg(min).arg(max)),
                           QStringLiteral("%1 given").arg(s.args.size())};
        }
        return std::nullopt;
    };
    struct Entry {
        const char* verb;
        int min;
        int max;
        std::function<Outcome()> run;
    };
    const Entry table[] = {
        {"fixture", 1, 1,
         [&] {
             return stepFixture(s);
         }},
        {"sql", 1, 2,
         [&] {
             return stepSql(s);
         }},
        {"ini", 2, 2,
         [&] {
             return stepIni(s);
         }},
        {"credential", 2, 2,
         [&] {
             return stepCredential(s);
         }},
        {"clock", 2, 2,
         [&] {
             return stepClock(s);
         }},
        {"db", 1, 2,
         [&] {
             return stepDb(s);
         }},
        {"start", 0, 0,
         [&] {
             return stepStart();
         }},
        {"tap", 1, 1,
         [&] {
             return stepTap(s);
         }},
        {"tap-row", 2, 2,
         [&] {
             return stepTapRow(s);
         }},
        {"type", 2, 2,
         [&] {
             return stepType(s);
         }},
        {"choose", 2, 2,
         [&] {
             return stepChoose(s);
         }},
        {"set-date", 2, 2,
         [&] {
             return stepSetDate(s);
         }},
        {"check", 2, 2,
         [&] {
             return stepCheck(s);
         }},
        {"search", 2, 2,
         [&] {
             return stepSearch(s);
         }},
        {"answer", 1, 1,
         [&] {
             return stepAnswer(s);
         }},
        {"back", 0, 0,
         [&] {
             // Works on a copy, because the script's step is const and has no arguments. `quoted`
             // runs parallel to `args`, so it gets an entry too.
             FlowStep tap = s;
             tap.args = {QStringLiteral("BtnSair")};
             tap.quoted = {QString()};
             return stepTap(tap);
         }},
        {"close-app", 0, 0,
         [&] {
             return stepCloseApp();
         }},
        {"wait-idle", 0, 0,
         [&] {
             return stepWaitIdle();
         }},
        {"expect-screen", 1, 1,
         [&] {
             return stepExpectScreen(s);
         }},
        {"expect-message", 2, 2,
         [&] {
             return stepExpectMessage(s);
         }},
        {"expect-no-message", 0, 0,
         [&] {
             return stepExpectNoMessage();
         }},
        {"expect-text", 2, 2,
         [&] {
             return stepExpectText(s);
         }},
        {"expect-rows", 2, 2,
         [&] {
             return stepExpectRows(s);
         }},
        {"expect-row-text", 3, 3,
         [&] {
             return stepExpectRowText(s);
         }},
        {"expect-visible", 1, 1,
         [&] {
             return stepExpectState(s);
         }},
        {"expect-hidden", 1, 1,
         [&] {
             return stepExpectState(s);
         }},
        {"expect-enabled", 1, 1,
         [&] {
             return stepExpectState(s);
         }},
        {"expect-disabled", 1, 1,
         [&] {
             return stepExpectState(s);
         }},
        {"expect-checked", 2, 2,
         [&] {
             return stepExpectChecked(s);
         }},
        {"expect-color", 2, 2,
         [&] {
             return stepExpectColor(s);
         }},
        {"expect-mail", 3, 3,
         [&] {
             return stepExpectMail(s);
         }},
        {"expect-no-mail", 0, 0,
         [&] {
             return stepExpectNoMail();
         }},
        {"expect-sql", 2, 3,
         [&] {
             return stepExpectSql(s);
         }},
        {"sql-expect", 2, 3,
         [&] {
             // A second spelling of expect-sql with the same handler and the same bounds.
             return stepExpectSql(s);
         }},
        {"expect-ini", 2, 2,
         [&] {
             return stepExpectIni(s);
         }},
        {"expect-ended", 0, 0,
         [&] {
             return stepExpectEnded();
         }},
        {"expect-credential", 2, 2,
         [&] {
             return stepExpectCredential(s, true);
         }},
        {"expect-no-credential", 1, 1,
         [&] {
             // This verb has one argument, so the handler must not touch args[1] when its flag is
             // false.
             return stepExpectCredential(s, false);
         }},
        {"shot", 1, 1,
         [&] {
             return stepShot(s);
         }},
    };
    for (const Entry& e : table) {
        if (v != QLatin1String(e.verb)) {
            continue;
        }
        // Runs before the handler, which is why the handlers can index s.args up to their minimum
        // without checking the size themselves. A new verb needs bounds that match what its
        // handler reads.
        if (Outcome bad = need(e.min, e.max)) {
            return bad;
        }
        Outcome result = e.run();
        // Done after failed steps too, so that whatever a tap or a typed text has queued is
        // carried out before the next step or the failure screenshot.
        settle();
        return result;
    }
    // Reached only when no table entry matched, for example after a typing error in the verb.
    return Failure{QStringLiteral("a known step"), QStringLiteral("`%1`").arg(v)};
}

// ---------------------------------------------------------------- waiting and finding

bool FlowPlayer::waitFor(const std::function<bool()>& condition, int ms) {
    // Polls on the calling thread until the condition holds or `ms` have passed. The condition can
    // run many times, so it should have no effect that adds up, and it should look widgets up
    // again, since events handled between rounds can destroy them.
    QDeadlineTimer deadline(ms);
    while (true) {
        // Deferred deletions are sent explicitly because processEvents() alone can leave them
        // pending; otherwise a closed screen could still be there when the condition looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Tested before the deadline, so the condition gets at least one try even with 0 ms, and a
        // last-moment success still counts.
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // qWait() goes on handling events during the pause, so the app's timers and network
        // replies are not held up as they would be by a plain sleep.
        QTest::qWait(5);
    }
}

void FlowPlayer::settle() {
    // Queued actions (activation, destruction of closed screens) run before the next step.
    for (int i = 0; i < 3; ++i) {
        // One pass runs queued events and then the deletions they asked for; what those queue in
        // turn gets its chance in the next pass. The number of passes is fixed and nothing is
        // waited for, so a timer that is not yet due stays pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Null both before the window exists and when it has no screen on top, so callers need just one
// check.
Screen* FlowPlayer::topScreen() const {
    PhoneWindow* window = PhoneWindow::existing();
    return window != nullptr ? window->top() : nullptr;
}

// Resolves a reference on the top screen only, in a fixed order: a path with slashes, then an
// object name, then, if byTextToo is set, a visible text. Returns null when nothing fits. The
// result can be hidden when it was found by name, so callers that need a visible control must
// check.
QWidget* FlowPlayer::findControl(const QString& ref, bool byTextToo) const {
    Screen* top = topScreen();
    if (top == nullptr) {
        return nullptr;
    }
    // The root itself counts as a match. Among several widgets of one name the first visible one
    // wins; failing that, the first hidden one is returned, which is what lets expect-hidden find
    // its control and stepTap() report that it is hidden.
    auto named = [](QWidget* root, const QString& name) -> QWidget* {
        if (root->objectName() == name) {
            return root;
        }
        const QList<QWidget*> all = root->findChildren<QWidget*>(name);
        QWidget* fallback = nullptr;
        for (QWidget* w : all) {
            if (w->isVisible()) {
                return w;
            }
            if (fallback == nullptr) {
                fallback = w;
            }
        }
        return fallback;
    };
    // Each part is looked up at any depth below the widget found for the part before it: "A/B"
    // takes the B under A even if another B comes earlier on the screen. There is no going back to
    // try a second A. A caption that contains a slash cannot be used as a reference, because it
    // ends up here.
    if (ref.contains(QLatin1Char('/'))) {
        QWidget* current = top;
        for (const QString& part : ref.split(QLatin1Char('/'))) {
            current = named(current, part);
            if (current == nullptr) {
                return nullptr;
            }
        }
        return current;
    }
    // A name match wins over any text match, even when the named widget is hidden and a visible
    // one carries the text.
    if (QWidget* w = named(top, ref)) {
        return w;
    }
    if (!byTextToo) {
        return nullptr;
    }
    // From here on only visible widgets count and the whole text must be equal, case included.
    // Kinds are tried one after the other: a tile's caption beats a button's text, that beats a
    // label, and a tooltip comes last, for buttons that show just an icon.
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (auto* tile = qobject_cast<MenuTile*>(w);
            tile != nullptr && tile->isVisible() && tile->caption() == ref) {
            return tile;
        }
    }
    for (QWidget* w : all) {
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b != nullptr && b->isVisible() && b->text() == ref) {
            return b;
        }
    }
    for (QWidget* w : all) {
        if (auto* l = qobject_cast<QLabel*>(w);
            l != nullptr && l->isVisible() && l->text() == ref) {
            return l;
        }
    }
    for (QWidget* w : all) {
        if (w->isVisible() && !w->toolTip().isEmpty() && w->toolTip() == ref) {
            return w;
        }
    }
    return nullptr;
}

// Sets `failure` only when the time runs out without a match. Callers cast the result with
// qobject_cast, which gives null for a missing control as well as for one of another type, so they
// must test `failure` first to tell the two apart. A hidden control is accepted.
QWidget* FlowPlayer::waitControl(const QString& ref, Outcome& failure, bool byTextToo) {
    QWidget* found = nullptr;
    waitFor([&] {
        found = findControl(ref, byTextToo);
        return found != nullptr;
    });
    if (found == nullptr) {
        failure = Failure{QStringLiteral("a control %1 on the top screen").arg(quote(ref)),
                          QStringLiteral("none (%1)").arg(describeTop())};
    }
    return found;
}

// Returns the reason why a user could not reach the control, or an empty string when nothing is in
// the way. This has to be asked explicitly, because QTest sends its mouse events straight to the
// given widget, whatever lies on top of it.
QString FlowPlayer::coveredBy(QWidget* control) const {
    Screen* top = topScreen();
    if (top == nullptr) {
        return QString();
    }
    MessageDlg& box = top->messages();
    // The box's own buttons are its descendants and stay reachable while it is shown; everything
    // else is blocked.
    if (box.isShowingMessage() && !box.isAncestorOf(control)) {
        return QStringLiteral("the message box %1 %2 covers the screen")
            .arg(quote(box.title()), quote(box.text()));
    }
    // Waiting blocks only what lies inside the screen's content widget; a control outside of it
    // can still be tapped.
    if (box.isWaiting() && top->content()->isAncestorOf(control)) {
        return QStringLiteral("the wait indicator covers the screen");
    }
    return QString();
}

// Checkable buttons get click() because a check box reacts only on its indicator and label; in a
// wide one the centre can lie beside them and a mouse click there would change nothing.
void FlowPlayer::tapWidget(QWidget* control) {
    if (auto* b = qobject_cast<QAbstractButton*>(control); b != nullptr && b->isCheckable()) {
        b->click();
        return;
    }
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Builds the "found" half of many failure texts: the top screen's class, then an open message box,
// the wait state and query errors, as far as there are any.
QString FlowPlayer::describeTop() const {
    Screen* top = topScreen();
    if (top == nullptr) {
        return AppEntry::ended() ? QStringLiteral("the program has ended")
                                 : QStringLiteral("no screen is open");
    }
    QString text = QStringLiteral("top screen %1").arg(top->screenClass());
    if (top->messages().isShowingMessage()) {
        text += QStringLiteral(", message %1 %2")
                    .arg(quote(top->messages().title()), quote(top->messages().text()));
    }
    if (top->messages().isWaiting()) {
        text += QStringLiteral(", waiting");
    }
    // For whoever reads a failure: the app itself never shows database details.
    if (DM != nullptr) {
        // Lists every query whose lastError is set, not just one tied to the failed step, so
        // several can appear.
        for (Query* q : DM->allQueries()) {
            if (!q->lastError().text.isEmpty()) {
                text += QStringLiteral(", %1 failed: %2").arg(q->name(), q->lastError().text);
            }
        }
    }
    return text;
}

// The first matching type decides, and QDateTimeEdit also covers the QDateEdit derived from it. A
// widget of another kind is asked for its "text" property; without one the result is an empty
// string, not an error.
QString FlowPlayer::shownText(QWidget* w) const {
    if (auto* tile = qobject_cast<MenuTile*>(w)) {
        return tile->caption();
    }
    if (auto* row = qobject_cast<ListRow*>(w)) {
        return row->text();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return b->text();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return c->currentText();
    }
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        return d->text();
    }
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        return t->toPlainText();
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        return t->toPlainText();
    }
    return w->property("text").toString();
}

// Returns the path written, or an empty string when there is no window, no folder is set or the
// image could not be saved. A second shot of the same name replaces the first.
QString FlowPlayer::saveShot(const QString& name, const QString& dir) {
    PhoneWindow* window = PhoneWindow::existing();
    if (window == nullptr || dir.isEmpty()) {
        return QString();
    }
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path, "PNG")) {
        return QString();
    }
    return path;
}

QString FlowPlayer::failureShot(const FlowStep& step) {
    if (PhoneWindow::existing() == nullptr) {
        return QString();
    }
    // The folder is made at the first failure that needs it, and its path is stored in the shared
    // environment, so failures of later scripts land in the same place.
    if (env_.failShotsDir.isEmpty()) {
        QTemporaryDir dir(
            QDir(env_.outerTempDir).filePath(QStringLiteral("vorelia-flow-shots-XXXXXX")));
        if (!dir.isValid()) {
            return QString();
        }
        // Without this the local QTemporaryDir would delete the folder at the end of this block,
        // before the picture is written.
        dir.setAutoRemove(false);
        env_.failShotsDir = dir.path();
    }
    return saveShot(QStringLiteral("FAIL-%1-step%2").arg(script_.name).arg(step.number),
                    env_.failShotsDir);
}

// Passwords are stored per club, so the credential steps ask here for the club to use. While the
// app runs the session decides; before the first start and after the end it is the club that
// ClubeIni reads.
QString FlowPlayer::clubInUse() const {
    if (started_ && !AppEntry::ended()) {
        return session().BancoClube;
    }
    return ClubeIni::read().banco;
}

// Makes the store's callback-style read look like a plain call: waitFor() keeps the event loop
// going until the callback has set `done`.
std::optional<QString> FlowPlayer::readCredential(const QString& code) {
    bool done = false;
    std::optional<QString> value;
    CredentialStore::read(clubInUse(), code, [&](std::optional<QString> password) {
        value = std::move(password);
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return value;
}

// ---------------------------------------------------------------- set-up

FlowPlayer::Outcome FlowPlayer::stepFixture(const FlowStep& s) {
    const QString& name = s.args[0];
    QString path;
    // "./" in front or ".sql" at the end means a file beside the script, anything else a shared
    // fixture: `extra.sql` is looked for in the script's folder, `extra` becomes
    // db/fixtures/extra.sql in the source tree. The script's path has to be absolute, because
    // prepare() has changed the current folder.
    if (name.startsWith(QStringLiteral("./")) || name.endsWith(QStringLiteral(".sql"))) {
        path = QFileInfo(script_.path).dir().filePath(name);
    } else {
        path = QStringLiteral(VORELIA_SOURCE_DIR "/db/fixtures/%1.sql").arg(name);
    }
    QString error;
    if (!env_.database->loadFile(path, &error)) {
        return Failure{QStringLiteral("fixture %1 loaded").arg(name), error};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepSql(const FlowStep& s) {
    // The optional database comes first and the statement is always last, so back() fits both
    // forms.
    const QString database = s.args.size() == 2 ? s.args[0] : QStringLiteral("clube_teste");
    const QString statement = s.args.back();
    QString error;
    if (!env_.database->exec(database, statement, &error)) {
        return Failure{QStringLiteral("statement %1 runs").arg(quote(statement)), error};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepIni(const FlowStep& s) {
    QSettings ini(QStringLiteral("Clube.ini"), QSettings::IniFormat);
    // The "BD/" prefix puts the key into the [BD] section: `ini K V` leaves K=V there, and
    // stepExpectIni() reads it back under the same prefix.
    ini.setValue(QStringLiteral("BD/") + s.args[0], s.args[1]);
    // Puts the value on disk at once, for readers that open the file on their own.
    ini.sync();
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepCredential(const FlowStep& s) {
    bool done = false;
    bool ok = false;
    // The entry is filed under clubInUse(), so in a script the club has to be settled before this
    // step; a later change of club would make the app look under another name.
    CredentialStore::remember(clubInUse(), s.args[0], s.args[1], [&](bool written) {
        ok = written;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    // `ok` starts as false and only a confirmed write sets it, so an answer that does not come
    // within 10 seconds fails as well.
    if (!ok) {
        return Failure{QStringLiteral("the credential stored"),
                       QStringLiteral("the secret store refused it")};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepClock(const FlowStep& s) {
    // Parsed for both clocks, although only the device clock uses the result: a text such as
    // 2024-02-30 10:00:00 is refused here and does not get as far as the SQL below.
    const QDateTime moment =
        QDateTime::fromString(s.args[1], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) {
        return Failure{QStringLiteral("a time YYYY-MM-DD HH:MM:SS"), quote(s.args[1])};
    }
    if (s.args[0] == QStringLiteral("device")) {
        DeviceClock::setFixed(moment);
        return std::nullopt;
    }
    if (s.args[0] != QStringLiteral("server")) {
        return Failure{QStringLiteral("clock server or clock device"), s.args[0]};
    }
    // SET timestamp fixes NOW() for one database session, not for the server, so it has to be
    // repeated on each new connection. The list is replaced and not extended, so the latest clock
    // step wins. The flow's own SQL steps run through env_.database, which is not given this
    // setting.
    sessionInit_ = {QStringLiteral("SET timestamp = UNIX_TIMESTAMP('%1')").arg(s.args[1])};
    // Before the first start there is no DM yet; the statement then just waits in sessionInit_
    // until stepStart() passes it on. With the relay down a failed call is expected and is not
    // reported.
    if (DM != nullptr) {
        // Survives reconnects; applied now when connected.
        if (!DM->ConexaoServidor.setSessionInit(sessionInit_) && !env_.relay->isDown()) {
            return Failure{QStringLiteral("the server clock set"),
                           DM->ConexaoServidor.lastError().text};
        }
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepDb(const FlowStep& s) {
    const QString& what = s.args[0];
    if (s.args.size() == 1 && what == QStringLiteral("down")) {
        env_.relay->setDown(true);
        return std::nullopt;
    }
    if (s.args.size() == 1 && what == QStringLiteral("up")) {
        env_.relay->setDown(false);
        return std::nullopt;
    }
    // The delay stays until another delay step or the end of the script; `db delay 0` takes it
    // away again.
    if (s.args.size() == 2 && what == QStringLiteral("delay")) {
        const std::optional<int> ms = toIndex(s.args[1]);
        if (!ms) {
            return Failure{QStringLiteral("db delay with milliseconds (0 or more)"),
                           quote(s.args[1])};
        }
        env_.relay->setRoundTripDelay(std::chrono::milliseconds(*ms));
        return std::nullopt;
    }
    // Each form above checks its argument count as well, so `db down 5` or a bare `db delay` ends
    // here.
    return Failure{QStringLiteral("db down, db up or db delay MS"), s.args.join(QLatin1Char(' '))};
}

// ---------------------------------------------------------------- acting

FlowPlayer::Outcome FlowPlayer::stepStart() {
    // A second start is allowed only after the program has ended; closing it is a step of its own.
    if (started_ && !AppEntry::ended()) {
        return Failure{QStringLiteral("the app ended before it starts again"), describeTop()};
    }
    if (started_) {
        // A new run of the program: nothing survives but Clube.ini, the secret store and the
        // database.
        AppEntry::tearDown();
        settle();
        // In a real restart the new process would begin with an empty session; here both runs
        // share one process, so it has to be emptied by hand.
        session().reset();
    }
    started_ = true;
    ConnectionSettings settings;
    // The app is pointed at the relay on this machine and not at the server itself; this is what
    // makes `db down` and `db delay` take effect on it. The certificate file still belongs to the
    // real server.
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = env_.relay->port();
    settings.user = env_.database->appUser();
    settings.password = env_.database->appPassword();
    settings.sessionInit = sessionInit_;
    settings.caFile = env_.database->server().caFile;
    // Set before the start, with an empty handler, so that the end of the app does not take the
    // test process along; the steps learn of it through AppEntry::ended().
    AppEntry::setTerminateHandler([] {});
    AppEntry::start(settings);
    // A program that ends during start-up counts as ready too, so a script can go on with
    // expect-ended. Otherwise the login's first timer tick must have run and the credential store
    // must be idle, or the next step could type into fields that are still being filled.
    const bool ready = waitFor(
        [] {
            const TFrmLogin* login = FrmLogin.data();
            return AppEntry::ended() || (login != nullptr && login->firstTickDone() &&
                                         CredentialStore::pendingJobs() == 0);
        },
        10000);
    if (!ready) {
        return Failure{QStringLiteral("the login screen shown and its first timer tick run"),
                       describeTop()};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepTap(const FlowStep& s) {
    Outcome failure;
    QWidget* control = nullptr;
    QString covered;
    // The control is looked up again in each round, since the screen can change while waiting.
    // Hidden or covered is not final: the step goes on trying until the control can be reached or
    // the time is up.
    const bool reachable = waitFor([&] {
        control = findControl(s.args[0], true);
        if (!isUsable(control)) {
            return false;
        }
        covered = coveredBy(control);
        return covered.isEmpty();
    });
    // The causes are told apart from the outside in: no control at all, then a hidden one, and
    // only then what covered it in the last round.
    if (!reachable) {
        if (control == nullptr) {
            return Failure{QStringLiteral("a control %1 on the top screen").arg(quote(s.args[0])),
                           QStringLiteral("none (%1)").arg(describeTop())};
        }
        if (!control->isVisible()) {
            return Failure{QStringLiteral("%1 visible to tap").arg(quote(s.args[0])),
                           QStringLiteral("it is hidden (%1)").arg(describeTop())};
        }
        return Failure{QStringLiteral("%1 reachable to tap").arg(quote(s.args[0])), covered};
    }
    tapWidget(control);
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepTapRow(const FlowStep& s) {
    Outcome failure;
    auto* list = qobject_cast<BoundList*>(waitControl(s.args[0], failure, false));
    if (failure) {
        return failure;
    }
    if (list == nullptr) {
        return Failure{QStringLiteral("%1 to be a list").arg(s.args[0]), QStringLiteral("other")};
    }
    // Quotes decide the meaning: `tap-row L 2` takes the third row, since indexes start at 0,
    // while `tap-row L "2"` takes the first row with a text containing 2. An unquoted word that is
    // not a number is searched as text as well.
    const std::optional<int> index = s.isQuoted(1) ? std::nullopt : toIndex(s.args[1]);
    int target = -1;
    const bool found = waitFor([&] {
        if (index) {
            target = *index < list->rowCount() ? *index : -1;
        } else {
            // Started afresh in each round because the list may have been refilled; an index kept
            // from before could point to another row.
            target = -1;
            for (int i = 0; i < list->rowCount() && target < 0; ++i) {
                for (const QString& text : list->row(i)->texts()) {
                    if (text.contains(s.args[1])) {
                        target = i;
                        break;
                    }
                }
            }
        }
        return target >= 0 && coveredBy(list).isEmpty();
    });
    if (!found) {
        // A row was found, so it must have been the cover that stopped the tap; otherwise the row
        // itself is missing and the row count helps to see why.
        if (target >= 0) {
            return Failure{QStringLiteral("the list reachable to tap"), coveredBy(list)};
        }
        return Failure{QStringLiteral("row %1 in %2").arg(quote(s.args[1]), s.args[0]),
                       QStringLiteral("%1 rows").arg(list->rowCount())};
    }
    ListRow* row = list->row(target);
    // Scrolls the row into view first, as a user would have to do. The click then goes near the
    // top edge, not to the middle: a row 300 wide gets it at (150, 4).
    list->ensureWidgetVisible(row);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() / 2, 4));
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepType(const FlowStep& s) {
    Outcome failure;
    QWidget* w = waitControl(s.args[0], failure, false);
    if (failure) {
        return failure;
    }
    // Asked once and not waited for, unlike in stepTap(): a box that is still open at this moment
    // fails the step.
    if (QString covered = coveredBy(w); !covered.isEmpty()) {
        return Failure{QStringLiteral("%1 reachable to type into").arg(s.args[0]), covered};
    }
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Typing replaces the content. Clearing a filled field sends its own change signal, so the
        // app sees it empty before the new text arrives.
        e->clear();
        typeText(e, s.args[1]);
        return std::nullopt;
    }
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->clear();
        typeText(t, s.args[1]);
        return std::nullopt;
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->clear();
        typeText(t, s.args[1]);
        return std::nullopt;
    }
    return Failure{QStringLiteral("%1 to be an edit").arg(s.args[0]),
                   QString::fromLatin1(w->metaObject()->className())};
}

FlowPlayer::Outcome FlowPlayer::stepChoose(const FlowStep& s) {
    Outcome failure;
    auto* combo = qobject_cast<QComboBox*>(waitControl(s.args[0], failure, false));
    if (failure) {
        return failure;
    }
    if (combo == nullptr) {
        return Failure{QStringLiteral("%1 to be a combo box").arg(s.args[0]),
                       QStringLiteral("other")};
    }
    // findText() compares the whole item text, case included, and returns the first match or -1; a
    // failure lists all items so that a near miss is easy to spot.
    const int index = combo->findText(s.args[1]);
    if (index < 0) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << quote(combo->itemText(i));
        }
        return Failure{QStringLiteral("item %1").arg(quote(s.args[1])),
                       QStringLiteral("items %1").arg(items.join(QStringLiteral(", ")))};
    }
    // This sends currentIndexChanged only when the index really changes, and it does not send
    // `activated`, which Qt reserves for a choice made by the user. Handlers tied to that signal
    // would not run, so it is raised by hand, also when the item was already the current one.
    combo->setCurrentIndex(index);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepSetDate(const FlowStep& s) {
    Outcome failure;
    auto* edit = qobject_cast<QDateTimeEdit*>(waitControl(s.args[0], failure, false));
    if (failure) {
        return failure;
    }
    const QDate date = QDate::fromString(s.args[1], QStringLiteral("yyyy-MM-dd"));
    // One failure text serves both the wrong kind of control and a bad date such as 2024-13-01, so
    // it shows both arguments.
    if (edit == nullptr || !date.isValid()) {
        return Failure{QStringLiteral("a date picker and a date YYYY-MM-DD"),
                       quote(s.args[0]) + QLatin1Char(' ') + quote(s.args[1])};
    }
    edit->setDate(date);
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepCheck(const FlowStep& s) {
    Outcome failure;
    auto* box = qobject_cast<QAbstractButton*>(waitControl(s.args[0], failure, false));
    if (failure) {
        return failure;
    }
    const bool on = s.args[1] == QStringLiteral("on");
    // Only "on" and "off" are accepted; any other word fails instead of being taken for off.
    if (box == nullptr || !box->isCheckable() || (!on && s.args[1] != QStringLiteral("off"))) {
        return Failure{QStringLiteral("a check box and on/off"), quote(s.args[0])};
    }
    // Clicks only when the state differs, so the step can be repeated without undoing itself.
    // click() is used and not setChecked(), so that the `clicked` handlers run as well.
    if (box->isChecked() != on) {
        box->click();
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepSearch(const FlowStep& s) {
    Outcome failure;
    QWidget* w = waitControl(s.args[0], failure, false);
    if (failure) {
        return failure;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (edit == nullptr) {
        return Failure{QStringLiteral("%1 to be a search edit").arg(s.args[0]),
                       QString::fromLatin1(w->metaObject()->className())};
    }
    if (QString covered = coveredBy(edit); !covered.isEmpty()) {
        return Failure{QStringLiteral("%1 reachable").arg(s.args[0]), covered};
    }
    edit->setFocus();
    edit->clear();
    typeText(edit, s.args[1]);
    // A SearchEdit has its own call to start the search at once; a plain line edit gets the Return
    // key instead.
    if (auto* search = qobject_cast<SearchEdit*>(edit)) {
        search->triggerSearch();
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepAnswer(const FlowStep& s) {
    const QString& button = s.args[0];
    Screen* top = nullptr;
    // Waits for the button and not just for a box, so an earlier box without that button does not
    // end the wait.
    const bool shown = waitFor([&] {
        top = topScreen();
        return top != nullptr && top->messages().buttons().contains(button);
    });
    if (!shown) {
        return Failure{QStringLiteral("a message box with button %1").arg(quote(button)),
                       describeTop()};
    }
    if (!top->messages().answer(button)) {
        return Failure{QStringLiteral("button %1 pressed").arg(quote(button)),
                       QStringLiteral("it could not be pressed")};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepCloseApp() {
    TFrmLogin* login = FrmLogin.data();
    if (login == nullptr) {
        return Failure{QStringLiteral("a login screen to close"), describeTop()};
    }
    // The login is closed whatever screen is on top. close() returning is not enough: the step
    // passes only when AppEntry reports the end.
    login->close();
    if (!waitFor([] { return AppEntry::ended(); })) {
        return Failure{QStringLiteral("the program ended"), describeTop()};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepWaitIdle() {
    const bool idle = waitFor(
        [this] {
            Screen* top = topScreen();
            // No screen at all counts as idle, as after the program has ended. Only the top
            // screen's delayed steps are looked at, plus the credential jobs, which belong to no
            // screen.
            return (top == nullptr || top->pendingDelayedSteps() == 0) &&
                   CredentialStore::pendingJobs() == 0;
        },
        10000);
    if (!idle) {
        return Failure{QStringLiteral("no pending work"), describeTop()};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- checking

FlowPlayer::Outcome FlowPlayer::stepExpectScreen(const FlowStep& s) {
    if (waitFor([&] {
            Screen* top = topScreen();
            return top != nullptr && top->screenClass() == s.args[0];
        })) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("top screen %1").arg(s.args[0]), describeTop()};
}

FlowPlayer::Outcome FlowPlayer::stepExpectMessage(const FlowStep& s) {
    QString title;
    QString text;
    const bool ok = waitFor([&] {
        Screen* top = topScreen();
        if (top == nullptr || !top->messages().isShowingMessage()) {
            return false;
        }
        title = top->messages().title();
        // Only the text is flattened, so a script writes its line breaks as \n; the title is
        // compared as it stands. Both are kept outside the lambda so that a failure can show the
        // last box seen, even if it has closed since.
        text = flat(top->messages().text());
        return title == s.args[0] && text == s.args[1];
    });
    if (ok) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("message %1 %2").arg(quote(s.args[0]), quote(s.args[1])),
                   title.isEmpty() && text.isEmpty()
                       ? describeTop()
                       : QStringLiteral("message %1 %2").arg(quote(title), quote(text))};
}

FlowPlayer::Outcome FlowPlayer::stepExpectNoMessage() {
    // Looks once after settling and does not poll: polling would let a box pass that closes a
    // moment later. A box that comes up only after this step goes unnoticed, so slow work needs a
    // wait-idle before it.
    settle();
    Screen* top = topScreen();
    if (top != nullptr && top->messages().isShowingMessage()) {
        return Failure{QStringLiteral("no message box"), describeTop()};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepExpectText(const FlowStep& s) {
    QString shown;
    bool exists = false;
    const bool ok = waitFor([&] {
        QWidget* w = findControl(s.args[0], false);
        exists = w != nullptr;
        if (!exists) {
            return false;
        }
        // Read from hidden controls as well; whether the text can be seen is for expect-visible to
        // check.
        shown = flat(shownText(w));
        return shown == s.args[1];
    });
    if (ok) {
        return std::nullopt;
    }
    if (!exists) {
        return Failure{QStringLiteral("a control %1").arg(quote(s.args[0])), describeTop()};
    }
    return Failure{QStringLiteral("%1 shows %2").arg(s.args[0], quote(s.args[1])),
                   QStringLiteral("it shows %1").arg(quote(shown))};
}

FlowPlayer::Outcome FlowPlayer::stepExpectRows(const FlowStep& s) {
    const std::optional<int> n = toIndex(s.args[1]);
    if (!n) {
        return Failure{QStringLiteral("a row count"), quote(s.args[1])};
    }
    // -1 stands for "no such list". The wanted count is 0 or more, so it cannot match by accident:
    // expecting 0 rows still needs a list that exists.
    int count = -1;
    const bool ok = waitFor([&] {
        QWidget* w = findControl(s.args[0], false);
        if (auto* list = qobject_cast<BoundList*>(w)) {
            count = list->rowCount();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A combo's items count as its rows: what its selector offers.
            count = combo->count();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            // Counts the rows at the top level only; children in a tree are left out.
            count = view->model()->rowCount();
        } else {
            count = -1;
        }
        return count == *n;
    });
    if (ok) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("%1 rows in %2").arg(*n).arg(s.args[0]),
                   count < 0 ? QStringLiteral("no such list (%1)").arg(describeTop())
                             : QStringLiteral("%1 rows").arg(count)};
}

FlowPlayer::Outcome FlowPlayer::stepExpectRowText(const FlowStep& s) {
    const std::optional<int> index = toIndex(s.args[1]);
    if (!index) {
        return Failure{QStringLiteral("a row index"), quote(s.args[1])};
    }
    QStringList texts;
    bool hasRow = false;
    const bool ok = waitFor([&] {
        QWidget* w = findControl(s.args[0], false);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            hasRow = *index < combo->count();
            texts = hasRow ? QStringList{combo->itemText(*index)} : QStringList();
        } else {
            auto* list = qobject_cast<BoundList*>(w);
            ListRow* row = list != nullptr ? list->row(*index) : nullptr;
            hasRow = row != nullptr;
            texts = hasRow ? row->texts() : QStringList();
        }
        for (QString& t : texts) {
            t = flat(t);
        }
        // One of the row's texts must match in full, unlike tap-row, where a part is enough: with
        // the texts "Ana Lima" and "12", `Ana` fails here but is found there.
        return texts.contains(s.args[2]);
    });
    if (ok) {
        return std::nullopt;
    }
    QStringList shown;
    for (const QString& t : texts) {
        shown << quote(t);
    }
    return Failure{
        QStringLiteral("row %1 of %2 shows %3").arg(*index).arg(s.args[0], quote(s.args[2])),
        hasRow ? QStringLiteral("it shows %1").arg(shown.join(QStringLiteral(", ")))
               : QStringLiteral("no such row")};
}

FlowPlayer::Outcome FlowPlayer::stepExpectState(const FlowStep& s) {
    const QString& v = s.verb;
    // Serves four verbs, told apart by s.verb; what is left at the end is expect-disabled. Qt
    // counts a control as disabled when one of its parents is.
    auto holds = [&](QWidget* w) {
        if (v == QStringLiteral("expect-visible")) {
            return w->isVisible();
        }
        if (v == QStringLiteral("expect-hidden")) {
            return !w->isVisible();
        }
        if (v == QStringLiteral("expect-enabled")) {
            return w->isEnabled();
        }
        return !w->isEnabled();
    };
    bool exists = false;
    const bool ok = waitFor([&] {
        QWidget* w = findControl(s.args[0], false);
        exists = w != nullptr;
        // A missing control fails all four verbs, so expect-hidden does not pass just because a
        // name was misspelt.
        return exists && holds(w);
    });
    if (ok) {
        return std::nullopt;
    }
    // Cuts off the seven characters of "expect-": "expect-visible" leaves "visible" for the
    // failure text.
    const QString state = v.mid(7);
    if (!exists) {
        return Failure{QStringLiteral("a control %1 (%2)").arg(quote(s.args[0]), state),
                       describeTop()};
    }
    return Failure{QStringLiteral("%1 %2").arg(s.args[0], state),
                   QStringLiteral("it is not %1").arg(state)};
}

FlowPlayer::Outcome FlowPlayer::stepExpectChecked(const FlowStep& s) {
    const bool on = s.args[1] == QStringLiteral("on");
    bool checked = false;
    const bool ok = waitFor([&] {
        auto* b = qobject_cast<QAbstractButton*>(findControl(s.args[0], false));
        checked = b != nullptr && b->isChecked();
        // Without a button the step fails for "off" as well, although `checked` is then false too.
        return b != nullptr && checked == on;
    });
    if (ok) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("%1 checked %2").arg(s.args[0], s.args[1]),
                   checked ? QStringLiteral("on") : QStringLiteral("off or no check box")};
}

FlowPlayer::Outcome FlowPlayer::stepExpectColor(const FlowStep& s) {
    // Both sides are brought to capitals without the hash. The found colour always has eight
    // digits with alpha first, so opaque red must be written as FFFF0000; six digits would never
    // match.
    const QString want = s.args[1].toUpper().remove(QLatin1Char('#'));
    QString found;
    const bool ok = waitFor([&] {
        QWidget* w = findControl(s.args[0], false);
        if (w == nullptr) {
            return false;
        }
        found = w->palette().color(w->foregroundRole()).name(QColor::HexArgb).toUpper().mid(1);
        return found == want;
    });
    if (ok) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("%1 in colour %2").arg(s.args[0], want),
                   found.isEmpty() ? QStringLiteral("no such control") : found};
}

FlowPlayer::Outcome FlowPlayer::stepExpectMail(const FlowStep& s) {
    MailCatcher& mail = *env_.mail;
    const bool arrived = waitFor([&] { return mail.mails.size() > mail.checked; });
    if (!arrived) {
        return Failure{QStringLiteral("a mail to %1").arg(s.args[0]),
                       QStringLiteral("no new mail")};
    }
    // Only the newest mail is compared, yet all of them count as checked afterwards, whether it
    // matches or not: with 1 checked and 3 caught, the third is compared and `checked` becomes 3.
    const MailCatcher::Mail& last = mail.mails.back();
    mail.checked = static_cast<int>(mail.mails.size());
    const QString to = last.to.join(QLatin1Char(','));
    if (to != s.args[0] || last.subject != s.args[1] || flat(last.body) != s.args[2]) {
        return Failure{
            QStringLiteral("mail %1 %2 %3").arg(s.args[0], quote(s.args[1]), quote(s.args[2])),
            QStringLiteral("mail %1 %2 %3").arg(to, quote(last.subject), quote(flat(last.body)))};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepExpectNoMail() {
    settle();
    MailCatcher& mail = *env_.mail;
    // With 3 mails caught and 2 checked, 1 is fresh and the step fails. The mark moves on in that
    // case too, so each mail is reported once at most.
    const int fresh = static_cast<int>(mail.mails.size()) - mail.checked;
    mail.checked = static_cast<int>(mail.mails.size());
    if (fresh > 0) {
        const MailCatcher::Mail& last = mail.mails.back();
        return Failure{QStringLiteral("no mail"),
                       QStringLiteral("%1 mail(s), the last to %2 %3")
                           .arg(fresh)
                           .arg(last.to.join(QLatin1Char(',')), quote(last.subject))};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepExpectSql(const FlowStep& s) {
    const QString database = s.args.size() == 3 ? s.args[0] : QStringLiteral("clube_teste");
    // The statement is always last but one: index 0 of two arguments, index 1 of three, where the
    // database comes first.
    const QString statement = s.args[s.args.size() - 2];
    const QString want = s.args.back();
    QString found;
    QString error;
    // The statement is sent again in each round until the value fits, so it should only read. An
    // error does not end the wait; the last one is shown if no round succeeds.
    const bool ok = waitFor([&] {
        const std::optional<QString> value = env_.database->scalar(database, statement, &error);
        found = value ? *value : QStringLiteral("error: ") + error;
        return value && *value == want;
    });
    if (ok) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("%1 gives %2").arg(quote(statement), quote(want)), quote(found)};
}

FlowPlayer::Outcome FlowPlayer::stepExpectIni(const FlowStep& s) {
    // Checked once and without waiting, so the app must have written the file by now. The
    // existence test comes first to give a clearer failure than a missing key.
    if (!QFileInfo::exists(QStringLiteral("Clube.ini"))) {
        return Failure{QStringLiteral("Clube.ini with %1=%2").arg(s.args[0], s.args[1]),
                       QStringLiteral("no Clube.ini")};
    }
    QSettings ini(QStringLiteral("Clube.ini"), QSettings::IniFormat);
    const QString key = QStringLiteral("BD/") + s.args[0];
    if (!ini.contains(key) || ini.value(key).toString() != s.args[1]) {
        return Failure{QStringLiteral("%1=%2 in [BD]").arg(s.args[0], s.args[1]),
                       ini.contains(key)
                           ? QStringLiteral("%1=%2").arg(s.args[0], ini.value(key).toString())
                           : QStringLiteral("no key %1").arg(s.args[0])};
    }
    return std::nullopt;
}

FlowPlayer::Outcome FlowPlayer::stepExpectEnded() {
    if (waitFor([] { return AppEntry::ended(); })) {
        return std::nullopt;
    }
    return Failure{QStringLiteral("the program ended"), describeTop()};
}

FlowPlayer::Outcome FlowPlayer::stepExpectCredential(const FlowStep& s, bool present) {
    // Writes of the app go first.
    waitFor([] { return CredentialStore::pendingJobs() == 0; }, 10000);
    // Read after the app's pending jobs are done, under the club that clubInUse() gives at this
    // moment.
    const std::optional<QString> value = readCredential(s.args[0]);
    if (present) {
        if (value && *value == s.args[1]) {
            return std::nullopt;
        }
        // Says only that another password is stored, and does not print either of them.
        return Failure{
            QStringLiteral("a remembered password for %1 of %2").arg(s.args[0], clubInUse()),
            value ? QStringLiteral("another password") : QStringLiteral("none")};
    }
    if (!value) {
        return std::nullopt;
    }
    return Failure{
        QStringLiteral("no remembered password for %1 of %2").arg(s.args[0], clubInUse()),
        QStringLiteral("one is remembered")};
}

FlowPlayer::Outcome FlowPlayer::stepShot(const FlowStep& s) {
    // Without a screenshot folder the step passes and does nothing, so the same script runs with
    // and without pictures.
    if (env_.shotsDir.isEmpty()) {
        return std::nullopt;
    }
    settle();
    if (saveShot(s.args[0], env_.shotsDir).isEmpty()) {
        return Failure{QStringLiteral("a screenshot %1").arg(s.args[0]),
                       QStringLiteral("no window to grab")};
    }
    return std::nullopt;
}
