#pragma once

#include <QString>
#include <QStringList>

// Where the club server is. Defaults: port 8443, user "clube-gerente", database "clube"; the host
// and the password come from the deployment (settings file and/or environment), never from the
// code.
struct ConnectionSettings {
    QString host;
    int port = 8443;
    QString user = QStringLiteral("clube-gerente");
    QString password;
    QString database = QStringLiteral("clube");
    // The CA certificates (PEM) the server's certificate must be signed by. Any host but the
    // device itself is reached over TLS only, with the certificate checked against this file (the
    // system's trusted authorities when empty) and for the host's name; with a file, the device
    // itself too.
    QString caFile;
    int connectTimeoutSeconds = 4;
    // Above the lock wait: the client waits for the server's answer to a lock it queues for.
    int readTimeoutSeconds = 4;
    int writeTimeoutSeconds = 4;
    // A booking queues for the schedule lock in rounds: the server gives up one lock statement
    // after the lock wait (below the read timeout, so a hung server is still told within it),
    // and the booking queues again, up to the rounds, before it is refused. At 21:00, when the
    // next day opens, a busy club's members tap within the same seconds; each booking holds the
    // lock for three round trips (about 105 ms at 40 ms round trip, 50 ms at 20 ms), so the
    // last of 64 waits about 7 s at 40 ms: three rounds of 3 s cover that queue.
    int lockWaitSeconds = 3;
    int lockWaitRounds = 3;
    // How long the server keeps a session that went silent inside a transaction (and the
    // schedule lock it holds) before it closes it.
    int idleTransactionSeconds = 5;
    // Statements run on the connection right after every connect (also after a reconnect), e.g.
    // the session's lock wait; tests add "SET timestamp = ..." here to stand the server clock
    // still.
    QStringList sessionInit;

    // Whether the connection goes over TLS: always but to the device itself (localhost, 127.x,
    // ::1), and there too when a CA file is given.
    bool usesTls() const;
    static bool isLoopback(const QString& host);

    // Reads the settings file (path in VORELIA_CONFIG, else the user's config folder
    // "vorelia/connection.ini", section [server]: host, port, user, password, ca_file) and then
    // the environment (VORELIA_DB_HOST, VORELIA_DB_PORT, VORELIA_DB_USER, VORELIA_DB_PASSWORD,
    // VORELIA_DB_CA), which wins.
    static ConnectionSettings fromDeployment();
};
