// vorelia-flow: plays flow files (app/tests/flows/*.flow) against the real app, offscreen, with a
// real MariaDB and a real secret store. See the flow format's description in the repository.
//
//   vorelia-flow [--db-host H --db-port P --db-user U --db-password W [--db-ca FILE]]
//                [--shots DIR] FILE.flow...
//
// A folder argument plays every .flow file in it. Without --db-* options the server named by
// VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD is used when those are set, otherwise a
// private server is started. With the server's CA (--db-ca, VORELIA_DB_CA, or the private
// server's own) the app connects over TLS. Without a session bus a private one with an unlocked
// secret store is started. What it starts ends with it, also when it dies of a signal or a failed
// assertion. Prints PASS/FAIL per file and "N passed, M failed"; exits 0 only when all passed. The
// screenshot of a failure goes to --shots DIR, or else to a folder made for the run, named in the
// FAIL line.
#include "FlowDatabase.h"
#include "FlowPlayer.h"
#include "FlowScript.h"
#include "KeyringSession.h"
#include "RunFolder.h"

#include <LoopbackRelay.h>
#include <PrivateServer.h>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {
void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int usage() {
    std::fputs("usage: vorelia-flow [--db-host H --db-port P --db-user U --db-password W "
               "[--db-ca FILE]] [--shots DIR] FILE.flow|FOLDER...\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char* argv[]) {
    // Before anything else: the guard process is forked while this process has one thread.
    RunFolder runFolder;
    if (!runFolder.create()) {
        say(QStringLiteral("vorelia-flow: cannot create a folder for the run"));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/vorelia-flow-run-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorelia-flow"));

    FlowDatabase::Server server;
    QString shots;
    QStringList files;
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            return i + 1 < args.size() ? args[++i] : QString();
        };
        if (a == QStringLiteral("--db-host")) {
            server.host = value();
        } else if (a == QStringLiteral("--db-port")) {
            server.port = value().toInt();
        } else if (a == QStringLiteral("--db-user")) {
            server.adminUser = value();
        } else if (a == QStringLiteral("--db-password")) {
            server.adminPassword = value();
        } else if (a == QStringLiteral("--db-ca")) {
            server.caFile = QFileInfo(value()).absoluteFilePath();
        } else if (a == QStringLiteral("--shots")) {
            shots = QFileInfo(value()).absoluteFilePath();
        } else if (a.startsWith(QStringLiteral("--"))) {
            return usage();
        } else if (QFileInfo(a).isDir()) {
            const QDir dir(a);
            for (const QString& f :
                 dir.entryList({QStringLiteral("*.flow")}, QDir::Files, QDir::Name)) {
                files << dir.absoluteFilePath(f);
            }
        } else {
            files << QFileInfo(a).absoluteFilePath();
        }
    }
    if (files.isEmpty()) {
        return usage();
    }
    if (server.host.isEmpty() && !qEnvironmentVariableIsEmpty("VORELIA_DB_HOST") &&
        !qEnvironmentVariableIsEmpty("VORELIA_ADMIN_USER")) {
        server.host = qEnvironmentVariable("VORELIA_DB_HOST");
        server.port = qEnvironmentVariableIntValue("VORELIA_DB_PORT");
        server.adminUser = qEnvironmentVariable("VORELIA_ADMIN_USER");
        server.adminPassword = qEnvironmentVariable("VORELIA_ADMIN_PASSWORD");
        server.caFile = qEnvironmentVariable("VORELIA_DB_CA");
    }

    QString error;
    std::unique_ptr<KeyringSession> keyring;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        keyring = std::make_unique<KeyringSession>();
        if (!keyring->start(&error)) {
            say(QStringLiteral("vorelia-flow: no secret store: ") + error);
            return 2;
        }
    }
    std::unique_ptr<PrivateServer> privateDb;
    if (server.host.isEmpty()) {
        privateDb = std::make_unique<PrivateServer>();
        if (!privateDb->start()) {
            say(QStringLiteral("vorelia-flow: no database server: ") + privateDb->errorText());
            return 2;
        }
        const AdminLogin admin = privateDb->admin();
        server = {admin.host, admin.port, admin.user, admin.password, admin.caFile};
    }
    int failed = 0;
    int passed = 0;
    {
        FlowDatabase database;
        if (!database.open(server, &error)) {
            say(QStringLiteral("vorelia-flow: ") + error);
            return 2;
        }
        LoopbackRelay relay(server.host == QStringLiteral("localhost") ? std::string("127.0.0.1")
                                                                       : server.host.toStdString(),
                            static_cast<uint16_t>(server.port));
        if (!relay.start()) {
            say(QStringLiteral("vorelia-flow: cannot start the relay to the database"));
            return 2;
        }
        MailCatcher mail;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "handleUrl");
        FlowEnvironment env;
        env.database = &database;
        env.relay = &relay;
        env.mail = &mail;
        env.shotsDir = shots;
        env.failShotsDir = shots;
        env.outerTempDir = runFolder.outerTempPath();

        for (const QString& file : files) {
            std::optional<FlowScript> script = readFlowScript(file, &error);
            const QString name = QFileInfo(file).completeBaseName();
            if (!script) {
                say(QStringLiteral("FAIL %1: %2").arg(name, error));
                ++failed;
                continue;
            }
            QString failure;
            {
                FlowPlayer player(env, *script);
                failure = player.play();
            }
            if (failure.isEmpty()) {
                say(QStringLiteral("PASS ") + name);
                ++passed;
            } else {
                say(QStringLiteral("FAIL %1: %2").arg(name, failure));
                ++failed;
            }
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }
    say(QStringLiteral("%1 passed, %2 failed").arg(passed).arg(failed));
    privateDb.reset();
    keyring.reset();
    return failed == 0 ? 0 : 1;
}
