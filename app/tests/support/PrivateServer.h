#pragma once

#include "AdminLogin.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A MariaDB server of our own, as db/private-server.sh starts one: data dir, socket and pid file
// under a folder of its own, loopback only, utf8mb4, a free port, and an administrator login with
// a random password (without FILE). The all-rights logins answer only over the socket, to the
// system user who started the server; SQL reads and writes files only in filesFolder(). Its TLS
// certificate, for localhost and 127.0.0.1, is signed by a CA made at start (caFile()). It can be
// made to hang (SIGSTOP), be resumed, stopped and started again on the same port, so the app's
// behaviour with a lost or silent server can be tested for real. The server ends with the program
// that started it, however that program ends.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Creates the data dir (under `folder`, or a fresh temporary folder when empty), starts the
    // server and waits until it answers a query.
    [[nodiscard]] bool start(const QString& folder = {});
    // The server stops answering but keeps its connections open, as a hung server does.
    [[nodiscard]] bool pause();
    [[nodiscard]] bool resume();
    // Ends the server (resuming it first when paused) and waits for its end.
    bool stop();
    // Starts the server again on the same data dir and port.
    [[nodiscard]] bool restart();

    bool isRunning() const;
    bool isPaused() const { return paused_; }
    qint64 pid() const;
    int port() const { return port_; }
    const QString& socket() const { return socket_; }
    const QString& folder() const { return folder_; }
    QString filesFolder() const;
    QString caFile() const;
    AdminLogin admin() const;
    const QString& errorText() const { return error_; }

private:
    [[nodiscard]] bool launch();
    [[nodiscard]] bool waitUntilAnswering();
    [[nodiscard]] bool createAdmin();
    [[nodiscard]] bool makeCertificates();

    std::unique_ptr<QTemporaryDir> tempDir_;
    QString folder_;
    QString socket_;
    int port_ = 0;
    std::unique_ptr<QProcess> server_;
    bool paused_ = false;
    QString adminPassword_;
    QString error_;
};
