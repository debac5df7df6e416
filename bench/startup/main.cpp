// Cold start of the club app to the login screen shown (offscreen), against a minimal Qt Widgets
// program that shows a window with a line of text (it pays for the font database, as any real
// screen does) and, as a second figure, one that shows an empty window, in the same run; and the
// app's resident memory after visiting every screen. Starts a private MariaDB of its own.
//
// The timed programs are separate executables beside this one, each linked like what it stands
// for: bench-startup-text and bench-startup-empty against Qt Widgets only, bench-startup-app like
// AppVorelia (the app library only) and started the way its program entry starts. Each reports
// "shown" once its top-level window is exposed and has painted its first frame (ShownProbe.h);
// everything the app does before that is in its time. The connect and the club's query follow
// the login screen's first frame, so at a phone's distance they should cost the start nothing.
//
//   bench-startup [--rtt MS] [RUNS]   prints medians, the ratio to the text window (goal <= 1.5)
//                                     and the memory (goal <= 80 MB)
//
// --rtt puts the app's connection behind a loopback relay that adds MS to each round trip (half
// each way), as a phone on a mobile network; the app's start is then also timed to the club's
// name shown, which does wait for the server.
#include "Figures.h"
#include "FlowDatabase.h"
#include "LoopbackRelay.h"

#include <PrivateServer.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <data/TDM.h>
#include <memory>
#include <screens/common/MenuTile.h>
#include <screens/common/PhoneWindow.h>
#include <screens/common/Screen.h>
#include <screens/login/AppEntry.h>
#include <screens/login/TFrmLogin.h>
#include <session/SessionState.h>
#include <vector>

namespace {
void out(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(2);
    }
    return true;
}

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

// Taps a control of the top screen by name and waits for the screen of `expected` on top.
bool open(const QString& control, const QString& expected) {
    Screen* top = PhoneWindow::existing()->top();
    QWidget* w = top->findChild<QWidget*>(control);
    if (w == nullptr) {
        out(QStringLiteral("no control ") + control + QStringLiteral(" on ") + top->screenClass());
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    const bool reached = waitFor([&] {
        Screen* now = PhoneWindow::existing()->top();
        return now != nullptr && now->screenClass() == expected &&
               now->pendingDelayedSteps() == 0 && !now->messages().isWaiting();
    });
    if (!reached) {
        Screen* now = PhoneWindow::existing()->top();
        out(QStringLiteral("%1 did not open %2; on top: %3 %4")
                .arg(control, expected, now ? now->screenClass() : QString(),
                     now ? now->messages().text() : QString()));
    }
    return reached;
}

bool back(const QString& expected) {
    return open(QStringLiteral("BtnSair"), expected);
}

int childMemory() {
    AppEntry::start(ConnectionSettings::fromDeployment());
    if (!waitFor([] {
            const TFrmLogin* login = FrmLogin.data();
            return login != nullptr && login->firstTickDone();
        })) {
        return 1;
    }
    // Log in, then every screen the menus reach, and back.
    TFrmLogin* login = FrmLogin.data();
    QTest::keyClicks(login->EdtCodigo, QStringLiteral("1001"));
    QTest::keyClicks(login->EdtSenha, QStringLiteral("segredo"));
    login->BtnEntrar->click();
    const QString main = QStringLiteral("TFrmMenuPrincipal");
    if (!waitFor([&] { return PhoneWindow::existing()->top()->screenClass() == main; })) {
        out(QStringLiteral("no main menu"));
        return 1;
    }
    bool ok = open(QStringLiteral("BtnCarteirinha"), QStringLiteral("TFrmCarteirinha")) &&
              back(main) && open(QStringLiteral("BtnCadastro"), QStringLiteral("TFrmCadastro")) &&
              back(main);
    struct Sport {
        const char* tile;
        const char* menu;
        const char* schedule;
        bool tennis;
    };
    const Sport sports[] = {
        {"Tenis", "TFrmMenuTenis", "TFrmAgendaHorarioTenis", true},
        {"BeachTenis", "TFrmMenuBeach", "TFrmAgendaHorarioBeach", false},
        {"Volei", "TFrmMenuVolei", "TFrmAgendaHorarioVolei", false},
        {"FuteVolei", "TFrmMenuFuteVolei", "TFrmAgendaHorarioFuteVolei", false},
        {"Paddle", "TFrmMenuPaddle", "TFrmAgendaHorarioPaddle", false},
    };
    for (const Sport& s : sports) {
        const QString menu = QString::fromLatin1(s.menu);
        ok = ok && open(QString::fromLatin1(s.tile), menu);
        ok = ok && open(QStringLiteral("Marcar"), QString::fromLatin1(s.schedule)) && back(menu);
        ok =
            ok && open(QStringLiteral("Associados"), QStringLiteral("TFrmUsuarios")) && back(menu);
        ok =
            ok && open(QStringLiteral("Denuncias"), QStringLiteral("TFrmDenuncias")) && back(menu);
        const QString ranking =
            s.tennis ? QStringLiteral("BtnRankingMarcacao") : QStringLiteral("RankingMarcacao");
        ok = ok && open(ranking, QStringLiteral("TFrmRankingMarcacao")) && back(menu);
        if (s.tennis) {
            ok = ok && open(QStringLiteral("Desafios"), QStringLiteral("TFrmDesafiosTenis")) &&
                 back(menu);
        }
        ok = ok && back(main);
    }
    ok = ok && back(QStringLiteral("TFrmLogin")) &&
         open(QStringLiteral("BtnConfigura"), QStringLiteral("TFrmClube"));
    if (!ok) {
        out(QStringLiteral("visit failed"));
        return 1;
    }
    out(QStringLiteral("rss %1").arg(residentMb(), 0, 'f', 1));
    AppEntry::tearDown();
    return 0;
}

// Milliseconds from starting the program beside this one to each of `lines` on its output, in
// order; empty when a line did not come.
std::vector<double> timeChild(const QString& program, const QProcessEnvironment& env,
                              const std::vector<QByteArray>& lines = {"shown"}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(env);
    const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    std::vector<double> times;
    QElapsedTimer clock;
    clock.start();
    child.start(path, {});
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line != lines[times.size()]) {
                return {};
            }
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (times.size() == lines.size()) {
                child.waitForFinished(10000);
                return times;
            }
            continue;
        }
        child.waitForReadyRead(20);
    }
    return {};
}

using BenchFigures::median;
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QStringLiteral("--child-memory")) {
    }
    QApplication app(argc, argv);
    if (mode == QStringLiteral("--child-memory")) {
        return childMemory();
    }
    QStringList args = app.arguments().mid(1);
    int rttMs = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rtt"));
        at >= 0 && at + 1 < args.size()) {
        rttMs = args[at + 1].toInt();
        args.remove(at, 2);
    }
    const int runs = std::max(3, !args.isEmpty() && args[0].toInt() > 0 ? args[0].toInt() : 15);

    QString error;
    PrivateServer server;
    if (!server.start()) {
        out(QStringLiteral("no database server: ") + server.errorText());
        return 2;
    }
    const AdminLogin admin = server.admin();
    FlowDatabase database;
    if (!database.open({admin.host, admin.port, admin.user, admin.password, admin.caFile},
                       &error) ||
        !database.reset(&error) ||
        !database.loadFile(QStringLiteral(VORELIA_SOURCE_DIR "/db/fixtures/associados.sql"),
                           &error)) {
        out(QStringLiteral("database set-up: ") + error);
        return 2;
    }
    // Every sport with standard hours and a court, so every menu and schedule opens.
    if (!database.loadFile(QStringLiteral(VORELIA_SOURCE_DIR "/app/tests/flows/quadras.sql"),
                           &error) ||
        !database.exec(QStringLiteral("clube_teste"),
                       QStringLiteral("INSERT INTO tb_horapadrao VALUES (3, 1, '10:00 - 11:00');"
                                      "INSERT INTO tb_quadras (BC_DESCRICAO, BC_CLUBE, "
                                      "BC_BLOQUEADA, BN_CODMOD) VALUES ('Volei', 'S', 'N', 3)"),
                       &error)) {
        out(QStringLiteral("database set-up: ") + error);
        return 2;
    }
    QTemporaryDir work;
    QFile ini(work.filePath(QStringLiteral("Clube.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[BD]\nBANCO=clube_teste\n") < 0) {
        return 2;
    }
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORELIA_CONFIG"), work.filePath(QStringLiteral("none.ini")));
    // The relay runs in this process, on a thread of its own, while the children start.
    std::unique_ptr<LoopbackRelay> relay;
    int port = admin.port;
    if (rttMs > 0) {
        relay = std::make_unique<LoopbackRelay>("127.0.0.1", static_cast<uint16_t>(admin.port));
        if (!relay->start()) {
            out(QStringLiteral("the relay did not start"));
            return 2;
        }
        relay->setRoundTripDelay(std::chrono::milliseconds(rttMs));
        port = relay->port();
    }
    env.insert(QStringLiteral("VORELIA_DB_HOST"), admin.host);
    env.insert(QStringLiteral("VORELIA_DB_PORT"), QString::number(port));
    env.insert(QStringLiteral("VORELIA_DB_USER"), database.appUser());
    env.insert(QStringLiteral("VORELIA_DB_PASSWORD"), database.appPassword());
    // Over TLS, as a club's server is reached.
    env.insert(QStringLiteral("VORELIA_DB_CA"), admin.caFile);
    QDir::setCurrent(work.path());

    std::vector<double> text;
    std::vector<double> empty;
    std::vector<double> appShown;
    std::vector<double> appClub;
    const QString textWindow = QStringLiteral("bench-startup-text");
    const QString emptyWindow = QStringLiteral("bench-startup-empty");
    const QString appStart = QStringLiteral("bench-startup-app");
    const std::vector<QByteArray> appLines{"shown", "club"};
    // Warm the file cache for every program.
    (void)timeChild(textWindow, env);
    (void)timeChild(emptyWindow, env);
    (void)timeChild(appStart, env, appLines);
    for (int i = 0; i < runs; ++i) {
        const std::vector<double> t = timeChild(textWindow, env);
        const std::vector<double> e = timeChild(emptyWindow, env);
        const std::vector<double> a = timeChild(appStart, env, appLines);
        if (t.empty() || e.empty() || a.empty()) {
            out(QStringLiteral("a start failed"));
            return 1;
        }
        text.push_back(t[0]);
        empty.push_back(e[0]);
        appShown.push_back(a[0]);
        appClub.push_back(a[1]);
    }
    const double t = median(text);
    const double e = median(empty);
    const double a = median(appShown);
    out(QStringLiteral("start to window shown, median of %1 runs, %2 ms round trip to the server:")
            .arg(runs)
            .arg(rttMs));
    out(QStringLiteral("  Qt Widgets window with a line of text  %1 ms").arg(t, 0, 'f', 1));
    out(QStringLiteral("  empty Qt Widgets window                %1 ms").arg(e, 0, 'f', 1));
    out(QStringLiteral("  AppVorelia login screen                %1 ms").arg(a, 0, 'f', 1));
    out(QStringLiteral("  ratio to the text window               %1 (goal <= 1.5)")
            .arg(a / t, 0, 'f', 2));
    out(QStringLiteral("  ratio to the empty window              %1").arg(a / e, 0, 'f', 2));
    out(QStringLiteral("  AppVorelia club's name shown           %1 ms")
            .arg(median(appClub), 0, 'f', 1));

    QProcess memory;
    memory.setProcessEnvironment(env);
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child-memory")});
    memory.waitForFinished(120000);
    const QString line = QString::fromUtf8(memory.readAllStandardOutput())
                             .trimmed()
                             .replace(QLatin1Char('\n'), QStringLiteral("; "));
    out(QStringLiteral("resident memory after visiting every screen: %1 MB (goal <= 80 MB)")
            .arg(line.startsWith(QStringLiteral("rss ")) ? line.mid(4) : line));
    return 0;
}
