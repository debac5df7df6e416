/*
 * Sets up and runs a throwaway MariaDB server in one folder that holds its data, socket,
 * certificates and logs. start() prepares the folder, has the data directory made, launches the
 * server process and creates the administrator account, whose login admin() then gives out.
 * Internal SQL goes over the server's socket as the system user, so it works before any account
 * with a password exists. pause() and resume() freeze and continue the process with signals, and
 * restart() launches it again on the same folder, port and accounts.
 */
#include "PrivateServer.h"

#include "ChildProcess.h"
#include "RandomPassword.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Gives each internal connection a name of its own, since Qt keeps connections in a program-wide
// table by name and would replace one that is already there.
std::atomic<int> counter{0};

const QString adminUser = QStringLiteral("vorelia_admin");

// Uses the effective user, because socket authentication compares the account name with the system
// user at the other end of the socket. The server process and the socket login both take their
// user from here, so they agree.
QString currentUser() {
    const passwd* pw = getpwuid(geteuid());
    return pw != nullptr ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

// Listening on port 0 lets the system pick an unused port. The probe closes when it goes out of
// scope, which leaves the port for the server to bind. Returns 0 when listening fails, and start()
// gives up on that.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

// Gives the last 2000 bytes of a log for an error message, or an empty string when the file cannot
// be opened.
QString tail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray all = file.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// Runs `work` on the all-rights connection: over the server's socket, as the system user who
// started the server (unix_socket authentication; nothing of it is reachable over TCP).
template <typename Work> bool withRoot(const QString& socket, QString& error, Work work) {
    const QString name = QStringLiteral("PrivateServer-root-%1").arg(counter.fetch_add(1) + 1);
    bool ok = false;
    {
        // The inner block ends the life of `db` before removeDatabase() below; Qt warns about a
        // connection still in use when a handle to it exists at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(currentUser());
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1;MYSQL_OPT_CONNECT_TIMEOUT=2;"
                                            "MYSQL_OPT_READ_TIMEOUT=10")
                                 .arg(socket));
        // `error` is filled here only when the connection cannot be opened. A `work` that fails
        // after that has to record its own reason, as createAdmin() does.
        if (db.open()) {
            ok = work(db);
        } else {
            error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Whether every thread of the process is in the stopped state ("T" in /proc/PID/task/*/stat).
bool allThreadsStopped(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // No entries means the process is gone or its folder cannot be read, which must not count as
    // stopped.
    if (ids.isEmpty()) {
        return false;
    }
    for (const QString& id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue; // the thread ended meanwhile
        }
        const QByteArray text = stat.readAll();
        // "pid (name) S ...": the state follows the closing parenthesis of the name.
        const qsizetype close = text.lastIndexOf(')');
        // The last parenthesis is searched because a thread's name may itself contain one. In "7
        // (a) T 1" it is at index 4, so the state is at index 6; a text too short to hold that
        // index counts as not stopped.
        if (close < 0 || close + 2 >= text.size()) {
            return false;
        }
        const char state = text[close + 2];
        // Linux shows "T" for a thread stopped by a signal and "t" for one stopped by a tracer.
        // One thread in another state is enough to answer no.
        if (state != 'T' && state != 't') {
            return false;
        }
    }
    return true;
}

} // namespace

PrivateServer::PrivateServer() = default;

// The members are destroyed after this body, so the server has been stopped before a temporary
// folder is removed.
PrivateServer::~PrivateServer() {
    stop();
}

// An empty `folder` means a temporary one that lives as long as this object; a given folder is
// created if needed and left in place afterwards. On false, error_ holds the reason.
bool PrivateServer::start(const QString& folder) {
    if (folder.isEmpty()) {
        tempDir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/vorelia-db-XXXXXX"));
        if (!tempDir_->isValid()) {
            error_ = QStringLiteral("cannot create a temporary folder");
            return false;
        }
        folder_ = tempDir_->path();
    } else {
        folder_ = folder;
        QDir().mkpath(folder_);
    }
    // A Unix socket path can hold only about 107 bytes on Linux, so a deeply nested folder keeps
    // the server from opening its socket.
    socket_ = folder_ + QStringLiteral("/mysqld.sock");
    // Chosen once and kept: restart() does not pick another port, so a login handed out before a
    // restart still fits the server after it.
    port_ = freePort();
    if (port_ == 0) {
        error_ = QStringLiteral("no free port");
        return false;
    }
    // Each server keeps its temporary tables in its own folder: servers bootstrapped at the same
    // time in the shared /tmp clash over the same temporary table names.
    QDir().mkpath(folder_ + QStringLiteral("/tmp"));
    // The only folder the server reads or writes for SQL statements (LOAD DATA, INTO OUTFILE).
    QDir().mkpath(filesFolder());
    // Has to come before launch(), which passes these certificate files to the server on its
    // command line.
    if (!makeCertificates()) {
        return false;
    }
    QProcess install;
    endWithStarter(install);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("mariadb-install-db"),
                  {QStringLiteral("--no-defaults"),
                   QStringLiteral("--datadir=") + folder_ + QStringLiteral("/data"),
                   QStringLiteral("--user=") + currentUser(),
                   QStringLiteral("--auth-root-authentication-method=socket"),
                   QStringLiteral("--skip-test-db"),
                   QStringLiteral("--tmpdir=") + folder_ + QStringLiteral("/tmp")});
    // Both output channels are merged, so the text read for the error includes what the tool wrote
    // to stderr.
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit ||
        install.exitCode() != 0) {
        error_ = QStringLiteral("mariadb-install-db failed: ") +
                 QString::fromLocal8Bit(install.readAll().right(2000));
        return false;
    }
    return launch() && createAdmin();
}

// Starts the server on the folder and port that start() prepared and returns once it answers SQL.
// Creates no accounts: they live in the data directory and survive a restart.
bool PrivateServer::launch() {
    server_ = std::make_unique<QProcess>();
    endWithStarter(*server_);
    server_->setStandardOutputFile(folder_ + QStringLiteral("/mysqld.out"), QIODevice::Append);
    server_->setStandardErrorFile(folder_ + QStringLiteral("/mysqld.out"), QIODevice::Append);
    server_->start(QStringLiteral("mariadbd"),
                   {QStringLiteral("--no-defaults"),
                    QStringLiteral("--datadir=") + folder_ + QStringLiteral("/data"),
                    QStringLiteral("--socket=") + socket_,
                    QStringLiteral("--pid-file=") + folder_ + QStringLiteral("/mysqld.pid"),
                    QStringLiteral("--port=%1").arg(port_),
                    QStringLiteral("--bind-address=127.0.0.1"),
                    QStringLiteral("--tmpdir=") + folder_ + QStringLiteral("/tmp"),
                    QStringLiteral("--secure-file-priv=") + filesFolder(),
                    QStringLiteral("--ssl-ca=") + caFile(),
                    QStringLiteral("--ssl-cert=") + folder_ + QStringLiteral("/tls/server.pem"),
                    QStringLiteral("--ssl-key=") + folder_ + QStringLiteral("/tls/server.key"),
                    QStringLiteral("--user=") + currentUser(),
                    QStringLiteral("--character-set-server=utf8mb4"),
                    QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                    QStringLiteral("--innodb-buffer-pool-size=128M"),
                    QStringLiteral("--max-connections=200"), QStringLiteral("--skip-log-bin"),
                    QStringLiteral("--log-error=") + folder_ + QStringLiteral("/mysqld.err")});
    if (!server_->waitForStarted(10000)) {
        error_ = QStringLiteral("mariadbd did not start: ") + server_->errorString();
        return false;
    }
    paused_ = false;
    return waitUntilAnswering();
}

// A started process does not accept connections at once, so this repeats a trivial query every 50
// ms until one succeeds. The 30 s limit is checked between attempts, so an attempt already under
// way may run past it.
bool PrivateServer::waitUntilAnswering() {
    QDeadlineTimer deadline(30000);
    QString lastError;
    while (!deadline.hasExpired()) {
        if (server_->state() != QProcess::Running) {
            error_ =
                QStringLiteral("mariadbd ended: ") + tail(folder_ + QStringLiteral("/mysqld.err"));
            return false;
        }
        const bool answered = withRoot(socket_, lastError, [](QSqlDatabase& db) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("SELECT 1")) && q.next();
        });
        if (answered) {
            return true;
        }
        QThread::msleep(50);
    }
    error_ = QStringLiteral("mariadbd did not answer within 30 s: ") + lastError;
    return false;
}

bool PrivateServer::createAdmin() {
    // A new password for each start(); restart() does not come through here, so the password stays
    // the same across restarts.
    adminPassword_ = randomPassword();
    return withRoot(socket_, error_, [this](QSqlDatabase& db) {
        QSqlQuery q(db);
        // MariaDB treats the two hosts as separate accounts, and a local TCP client may be matched
        // to either, depending on whether the server resolves its address to a name.
        for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            const QString account = QStringLiteral("'%1'@'%2'").arg(adminUser, host);
            // In a folder used before, the account may already exist with an earlier password.
            // CREATE then leaves it alone and ALTER sets the new one, so both cases end the same.
            if (!q.exec(QStringLiteral("CREATE USER IF NOT EXISTS %1").arg(account)) ||
                !q.exec(QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'")
                            .arg(account, adminPassword_)) ||
                !q.exec(QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO %1 WITH GRANT OPTION")
                            .arg(account)) ||
                // Databases and logins are its work; the server's files are not.
                !q.exec(QStringLiteral("REVOKE FILE ON *.* FROM %1").arg(account))) {
                error_ = q.lastError().text();
                return false;
            }
        }
        return true;
    });
}

bool PrivateServer::makeCertificates() {
    // The same CA and certificate as db/private-server.sh makes, by the same script function.
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // With bash -c, the first argument after the command text becomes $0 and the next $1: here the
    // script to load and the folder for the certificates. Passed this way, paths with spaces need
    // no quoting of their own.
    openssl.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral(". \"$0\" && private_db_certificates \"$1\""),
                   QStringLiteral(VORELIA_SOURCE_DIR "/db/private-server.sh"),
                   folder_ + QStringLiteral("/tls")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        error_ = QStringLiteral("no TLS certificate: ") +
                 QString::fromLocal8Bit(openssl.readAll().right(2000));
        return false;
    }
    return true;
}

QString PrivateServer::caFile() const {
    return folder_ + QStringLiteral("/tls/ca.pem");
}

QString PrivateServer::filesFolder() const {
    return folder_ + QStringLiteral("/files");
}

bool PrivateServer::isRunning() const {
    return server_ != nullptr && server_->state() == QProcess::Running;
}

// 0 stands for no running server.
qint64 PrivateServer::pid() const {
    return isRunning() ? server_->processId() : 0;
}

bool PrivateServer::pause() {
    if (!isRunning() || ::kill(static_cast<pid_t>(server_->processId()), SIGSTOP) != 0) {
        error_ = QStringLiteral("cannot pause the server");
        return false;
    }
    // Set before the wait below, so that stop() still continues the process first when the wait
    // runs out and this returns false.
    paused_ = true;
    // The signal is delivered to each thread on its way back to user space: a busy server may
    // answer one more query after kill() returned. Wait until every thread has stopped.
    QDeadlineTimer deadline(10000);
    while (!allThreadsStopped(server_->processId())) {
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("the server did not stop within 10 s");
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

bool PrivateServer::resume() {
    if (!isRunning() || ::kill(static_cast<pid_t>(server_->processId()), SIGCONT) != 0) {
        error_ = QStringLiteral("cannot resume the server");
        return false;
    }
    paused_ = false;
    return true;
}

// Succeeds at once when nothing runs, so repeated calls and the destructor's call are harmless.
bool PrivateServer::stop() {
    if (!isRunning()) {
        server_.reset();
        return true;
    }
    // A stopped process does not act on SIGTERM until it continues, so without this the wait below
    // would run its full 30 s and end in a kill.
    if (paused_) {
        (void)resume();
    }
    server_->terminate();
    // terminate() lets the server shut down in order and flush its data. SIGKILL follows only
    // after 30 s, leaving the next launch on this folder to recover from the InnoDB log.
    if (!server_->waitForFinished(30000)) {
        server_->kill();
        server_->waitForFinished(5000);
    }
    server_.reset();
    return true;
}

bool PrivateServer::restart() {
    stop();
    return launch();
}

// Meaningful only after start() has succeeded, since the port, the password and the folder of the
// CA are set there.
AdminLogin PrivateServer::admin() const {
    AdminLogin login;
    login.host = QStringLiteral("127.0.0.1");
    login.port = port_;
    login.user = adminUser;
    login.password = adminPassword_;
    login.caFile = caFile();
    return login;
}
