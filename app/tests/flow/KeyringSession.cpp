/*
 * Runs a D-Bus daemon and, on top of it, a keyring daemon, both living in one temporary folder.
 * start goes strictly in order: folder, bus, the bus address read from the daemon's output, then
 * the keyring, which needs that address in its environment. A failed start returns at once and
 * leaves what already runs to stop, which the destructor calls as well.
 */
#include "KeyringSession.h"

#include <ChildProcess.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

KeyringSession::~KeyringSession() {
    stop();
}

bool KeyringSession::start(QString* error) {
    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorelia-bus-XXXXXX"));
    if (!dir_->isValid()) {
        *error = QStringLiteral("cannot create a folder for the private D-Bus session");
        return false;
    }
    const QString socket = dir_->filePath(QStringLiteral("bus"));
    // Set before either process starts, so that both are covered from their first moment.
    endWithStarter(bus_);
    endWithStarter(keyring_);
    // --nofork keeps the daemon as our direct child, so that stop can signal it through bus_.
    // --print-address=1 writes the address to standard output, where the loop below picks it up.
    bus_.setProgram(QStringLiteral("dbus-daemon"));
    bus_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:path=") + socket});
    bus_.start();
    if (!bus_.waitForStarted(5000)) {
        *error = QStringLiteral("dbus-daemon does not start: ") + bus_.errorString();
        return false;
    }
    QString address;
    QDeadlineTimer deadline(5000);
    // Waits for a complete line, since one read may bring only part of the address.
    while (!deadline.hasExpired() && !bus_.canReadLine()) {
        bus_.waitForReadyRead(100);
    }
    address = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address.isEmpty()) {
        *error = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    // Changes the runner's own environment, so D-Bus clients that connect from this process
    // afterwards reach the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    const QString home = dir_->filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    // Only the keyring gets the throwaway folders; the runner keeps its own HOME. The inherited
    // runtime folder is taken out so that the daemon does not use the one of the surrounding
    // session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    keyring_.setProcessEnvironment(env);
    keyring_.setProgram(QStringLiteral("gnome-keyring-daemon"));
    keyring_.setArguments({QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                           QStringLiteral("--components=secrets")});
    keyring_.start();
    if (!keyring_.waitForStarted(5000)) {
        *error = QStringLiteral("gnome-keyring-daemon does not start: ") + keyring_.errorString();
        return false;
    }
    // The keyring's password comes on standard input; a fresh HOME makes a fresh keyring.
    keyring_.write("vorelia-flow");
    // The daemon reads the password up to the end of input, so it would keep waiting if the
    // channel stayed open. A newline written here would become part of the password.
    keyring_.closeWriteChannel();
    // Ready once it printed its control socket and owns the secrets name on the bus.
    QDeadlineTimer ready(8000);
    QByteArray out;
    // Output is gathered across reads because the marker may arrive in two pieces, such as
    // GNOME_KEYRING_ and then CONTROL.
    while (!ready.hasExpired() && !out.contains("GNOME_KEYRING_CONTROL")) {
        keyring_.waitForReadyRead(100);
        out += keyring_.readAllStandardOutput();
        if (keyring_.state() != QProcess::Running) {
            *error = QStringLiteral("gnome-keyring-daemon ended: ") +
                     QString::fromUtf8(keyring_.readAllStandardError());
            return false;
        }
    }
    if (!out.contains("GNOME_KEYRING_CONTROL")) {
        *error = QStringLiteral("gnome-keyring-daemon did not get ready");
        return false;
    }
    return true;
}

void KeyringSession::stop() {
    // The keyring goes first, as it is a client of the bus. Each daemon gets 3 seconds to end by
    // itself before it is killed. A second call finds nothing running and does no harm.
    for (QProcess* p : {&keyring_, &bus_}) {
        if (p->state() == QProcess::NotRunning) {
            continue;
        }
        p->terminate(); // SIGTERM to our own child, by its PID
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
    // Last, because the bus socket and the keyring's HOME lie in this folder.
    dir_.reset();
}
