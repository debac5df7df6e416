#pragma once

#include <QString>

// An administrator login of a MariaDB server used by the tests: may create databases and users.
struct AdminLogin {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString user;
    QString password;
    // The CA of the server's TLS certificate: the app's connections to this server go over TLS
    // and check the certificate against it.
    QString caFile;

    // From VORELIA_DB_HOST/PORT, VORELIA_ADMIN_USER/PASSWORD and VORELIA_DB_CA (test.sh exports
    // them). Stops the test program with a clear message when any but the CA is missing: a test
    // without its server must fail, never pass quietly.
    static AdminLogin fromEnvironment();
    static bool environmentComplete();
};
