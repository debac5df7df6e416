#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A MariaDB server of the runner's own, when no server is given: data folder, socket and pid file
// in a temporary folder, loopback only, utf8mb4. Stopped by its PID.
class PrivateMariaDb {
public:
    ~PrivateMariaDb();

    [[nodiscard]] bool start(QString* error);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString adminUser() const { return adminUser_; }
    QString adminPassword() const { return adminPassword_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess server_;
    int port_ = 0;
    QString adminUser_;
    QString adminPassword_;
};
