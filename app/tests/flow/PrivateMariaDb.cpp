/*
 * Sets up and runs a throwaway MariaDB server. start creates the data folder with
 * mariadb-install-db, launches mariadbd on a free loopback port, then keeps sending the SQL that
 * creates the admin account until the server accepts it; that success is also the sign that the
 * server is ready. The set-up goes through the Unix socket as root, while host, port and the admin
 * account describe the way in over TCP. stop ends the server and then removes its folder.
 */
#include "PrivateMariaDb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The port in addr is 0, which asks the kernel to pick a free one, and getsockname tells which it
// picked. The socket is closed again so that the server can bind that port. Returns 0 when no port
// could be had.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        // The kernel gives the port in network byte order.
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

// Letters and digits only, so the text can stand between single quotes in SQL without escaping.
// Look-alikes such as l, I, O, 0 and 1 are left out.
QString randomText(int length) {
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString text;
    for (int i = 0; i < length; ++i) {
        // sizeof counts the closing NUL, hence the minus 1: with 57 characters, bounded gives 0 to
        // 56.
        text += QLatin1Char(
            alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof alphabet - 1))]);
    }
    return text;
}

// Runs the statements as root, without a password, over the server's socket. The SQL goes in
// through standard input, so the admin password in it does not show up in the client's argument
// list.
bool runClient(const QString& socket, const QString& sql, QString* error) {
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                  QStringLiteral("-uroot")});
    if (!client.waitForStarted(5000)) {
        *error = QStringLiteral("mariadb client does not start");
        return false;
    }
    client.write(sql.toUtf8());
    // End of input is what makes the client finish.
    client.closeWriteChannel();
    client.waitForFinished(20000);
    if (client.exitCode() != 0) {
        *error = QString::fromUtf8(client.readAllStandardError());
        return false;
    }
    return true;
}
} // namespace

PrivateMariaDb::~PrivateMariaDb() {
    stop();
}

bool PrivateMariaDb::start(QString* error) {
    dir_ =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorelia-db-XXXXXX"));
    if (!dir_->isValid()) {
        *error = QStringLiteral("cannot create a folder for the private database");
        return false;
    }
    const QString data = dir_->filePath(QStringLiteral("data"));
    const QString socket = dir_->filePath(QStringLiteral("mysqld.sock"));
    const QString user = qEnvironmentVariable("USER", QStringLiteral("root"));
    QProcess install;
    // The "normal" root method lets runClient log in as root with no password, whichever system
    // user runs this. --no-defaults has to be the first option; it keeps the machine's own
    // configuration files out.
    install.start(QStringLiteral("mariadb-install-db"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                   QStringLiteral("--user=") + user,
                   QStringLiteral("--auth-root-authentication-method=normal"),
                   QStringLiteral("--skip-test-db")});
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        *error = QStringLiteral("mariadb-install-db failed: ") +
                 QString::fromUtf8(install.readAllStandardError()).left(400);
        return false;
    }
    port_ = freePort();
    server_.setProgram(QStringLiteral("mariadbd"));
    // The data folder and user must match those given to mariadb-install-db above. The server's
    // messages go to the file err in the temporary folder, so its output streams can be dropped.
    server_.setArguments(
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
         QStringLiteral("--socket=") + socket,
         QStringLiteral("--pid-file=") + dir_->filePath(QStringLiteral("pid")),
         QStringLiteral("--port=%1").arg(port_), QStringLiteral("--bind-address=127.0.0.1"),
         QStringLiteral("--user=") + user, QStringLiteral("--character-set-server=utf8mb4"),
         QStringLiteral("--collation-server=utf8mb4_unicode_ci"), QStringLiteral("--skip-log-bin"),
         QStringLiteral("--log-error=") + dir_->filePath(QStringLiteral("err"))});
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    if (!server_.waitForStarted(5000)) {
        *error = QStringLiteral("mariadbd does not start");
        return false;
    }
    adminUser_ = QStringLiteral("vorelia_flow_admin");
    adminPassword_ = randomText(20);
    const QString sql =
        QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2';"
                       "CREATE USER '%1'@'localhost' IDENTIFIED BY '%2';"
                       "GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1' WITH GRANT OPTION;"
                       "GRANT ALL PRIVILEGES ON *.* TO '%1'@'localhost' WITH GRANT OPTION;")
            .arg(adminUser_, adminPassword_);
    // A client that cannot connect yet has run none of the statements, so the same batch can be
    // sent again after 100 ms. lastError keeps the latest refusal for the message after 30
    // seconds.
    QDeadlineTimer deadline(30000);
    QString lastError;
    while (!deadline.hasExpired()) {
        if (server_.state() != QProcess::Running) {
            *error = QStringLiteral("mariadbd ended at start");
            return false;
        }
        // A real statement, not a ping: a ping answers even when access is denied.
        if (runClient(socket, sql, &lastError)) {
            return true;
        }
        QThread::msleep(100);
    }
    *error = QStringLiteral("mariadbd not ready: ") + lastError;
    return false;
}

void PrivateMariaDb::stop() {
    if (server_.state() != QProcess::NotRunning) {
        // SIGTERM asks mariadbd for an orderly shutdown, which may take a while, hence the 20
        // seconds before the kill.
        server_.terminate();
        if (!server_.waitForFinished(20000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    // Only after the server has been stopped, since its data files, socket and log are in there.
    dir_.reset();
}
