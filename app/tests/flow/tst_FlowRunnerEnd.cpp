// The flow runner killed in the middle of a flow (as a failed assertion or a crash kills it, and
// by SIGKILL, when nothing of it runs any more): the private MariaDB, D-Bus and secret store it
// started end with it, and so does its folder of the run.
#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {
struct Process {
    qint64 pid = 0;
    QByteArray name;
    QByteArray startTime; // tells the process from a later one that got the same pid
};

// Fields of /proc/PID/stat: the name is in parentheses and may hold blanks.
std::optional<QList<QByteArray>> statFields(qint64 pid, QByteArray* name = nullptr) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    if (name != nullptr) {
        *name = text.mid(open + 1, close - open - 1);
    }
    // [0] state, [1] parent pid, ... [19] start time
    return text.mid(close + 2).trimmed().split(' ');
}

QList<Process> descendantsOf(qint64 root) {
    QMultiHash<qint64, Process> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QByteArray name;
        const auto fields = isPid ? statFields(pid, &name) : std::nullopt;
        if (fields && fields->size() > 19) {
            children.insert(fields->at(1).toLongLong(), Process{pid, name, fields->at(19)});
        }
    }
    QList<Process> found;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 parent = pending.takeFirst();
        for (const Process& child : children.values(parent)) {
            found << child;
            pending << child.pid;
        }
    }
    return found;
}

// Gone, or a zombie nobody reaped yet (it holds nothing any more).
bool hasEnded(const Process& p) {
    const auto fields = statFields(p.pid);
    return !fields || fields->size() <= 19 || fields->at(19) != p.startTime ||
           fields->at(0) == "Z" || fields->at(0) == "X";
}

QStringList running(const QList<Process>& processes) {
    QStringList names;
    for (const Process& p : processes) {
        if (!hasEnded(p)) {
            names << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(p.name)).arg(p.pid);
        }
    }
    return names;
}

// Whatever is still running when the test ends (it failed) goes, so that no failure leaves
// servers behind.
struct EndLeftovers {
    const QList<Process>& processes;
    ~EndLeftovers() {
        for (const Process& p : processes) {
            if (!hasEnded(p)) {
                ::kill(static_cast<pid_t>(p.pid), SIGKILL);
            }
        }
    }
};

void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class tst_FlowRunnerEnd : public QObject {
    Q_OBJECT

private slots:
    void whatTheRunnerStartedEndsWithIt_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("abort, as a failed assertion") << SIGABRT;
        QTest::newRow("segmentation fault") << SIGSEGV;
        QTest::newRow("SIGKILL") << SIGKILL;
    }

    void whatTheRunnerStartedEndsWithIt() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        // The first file passing tells that the runner is ready; the second one never ends.
        write(dir.filePath(QStringLiteral("ready.flow")), "start\n");
        write(dir.filePath(QStringLiteral("endless.flow")), "start\nsql \"SELECT SLEEP(600)\"\n");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing to reuse: the runner starts its own server, D-Bus session and secret store.
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "VORELIA_DB_HOST", "VORELIA_DB_PORT",
                                 "VORELIA_ADMIN_USER", "VORELIA_ADMIN_PASSWORD"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("TMPDIR"), tmp);
        QProcess runner;
        runner.setProcessEnvironment(env);
        runner.setProcessChannelMode(QProcess::MergedChannels);
        runner.start(QStringLiteral(VORELIA_FLOW_RUNNER),
                     {dir.filePath(QStringLiteral("ready.flow")),
                      dir.filePath(QStringLiteral("endless.flow"))});
        QVERIFY2(runner.waitForStarted(), qPrintable(runner.errorString()));
        QByteArray output;
        // On two busy cores the runner's server and daemons take up to two minutes to start.
        // A failing QTRY waits twice as long again before it reports: both stay inside the
        // function's time (QTEST_FUNCTION_TIMEOUT), so a runner that never gets ready shows its
        // output.
        QTRY_VERIFY2_WITH_TIMEOUT((output += runner.readAll()).contains("PASS ready"),
                                  output.constData(), 200000);

        const QList<Process> started = descendantsOf(runner.processId());
        const EndLeftovers leftovers{started};
        QStringList names;
        for (const Process& p : started) {
            names << QString::fromUtf8(p.name);
        }
        for (const char* daemon : {"mariadbd", "dbus-daemon", "gnome-keyring-d"}) {
            QVERIFY2(names.contains(QString::fromLatin1(daemon)),
                     qPrintable(names.join(QLatin1Char(' '))));
        }
        QVERIFY(!QDir(tmp).isEmpty());

        QCOMPARE(::kill(static_cast<pid_t>(runner.processId()), signal), 0);
        QVERIFY(runner.waitForFinished(30000));
        QTRY_VERIFY2_WITH_TIMEOUT(running(started).isEmpty(),
                                  qPrintable(running(started).join(QLatin1Char(' '))), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            QDir(tmp).isEmpty(),
            qPrintable(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')),
            10000);
    }
};

QTEST_GUILESS_MAIN(tst_FlowRunnerEnd)
#include "tst_FlowRunnerEnd.moc"
