// The connection to a club server over TLS: the session is encrypted, and a server whose
// certificate the configured CA did not sign, or that was made out to another host, is refused
// before the login leaves the device, as a lost connection: the login screen says "Sem Conexão".
#include "PrivateServer.h"
#include "TestDatabase.h"
#include "data/Connection.h"
#include "screens/common/PhoneWindow.h"
#include "screens/common/Screen.h"
#include "screens/login/AppEntry.h"
#include "session/SessionState.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

namespace {

// Relays 127.0.0.2:port to the server on 127.0.0.1, on a thread of its own (connecting blocks
// the test's thread): the server reached under an address its certificate does not name.
class OtherAddress {
public:
    // Returns once the relay listens or has failed to; port() is 0 in the second case. relay_ has
    // no parent because Qt does not move an object with a parent to another thread.
    explicit OtherAddress(quint16 serverPort) {
        relay_ = new QObject;
        relay_->moveToThread(&thread_);
        // The thread's end deletes relay_, and with it the listening server and its sockets, which
        // are its descendants.
        QObject::connect(&thread_, &QThread::finished, relay_, &QObject::deleteLater);
        thread_.start();
        // The sockets must be created on the relay's thread, whose event loop serves them. The
        // blocking call waits for the lambda, so port_ is set before the constructor returns. It
        // would deadlock if called from thread_ itself, or wait forever if that thread were not
        // running.
        QMetaObject::invokeMethod(
            relay_,
            [this, serverPort] {
                auto* server = new QTcpServer(relay_);
                QObject::connect(server, &QTcpServer::newConnection, relay_, [server, serverPort] {
                    // One signal may stand for several waiting connections, so the queue is
                    // emptied each time.
                    while (QTcpSocket* in = server->nextPendingConnection()) {
                        // As a child of the incoming socket, the outgoing one goes away with it.
                        auto* out = new QTcpSocket(in);
                        QObject::connect(in, &QTcpSocket::readyRead, out,
                                         [in, out] { out->write(in->readAll()); });
                        QObject::connect(out, &QTcpSocket::readyRead, in,
                                         [in, out] { in->write(out->readAll()); });
                        // When the server closes its side, the client's side is closed too, after
                        // the bytes still waiting for it are written. The next connection then
                        // frees the pair.
                        QObject::connect(out, &QTcpSocket::disconnected, in,
                                         &QTcpSocket::disconnectFromHost);
                        QObject::connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
                        out->connectToHost(QHostAddress::LocalHost, serverPort);
                    }
                });
                // Port 0 lets the system pick a free port.
                if (server->listen(QHostAddress(QStringLiteral("127.0.0.2")), 0)) {
                    port_ = server->serverPort();
                }
            },
            Qt::BlockingQueuedConnection);
    }
    // Waits for the event loop to end, since destroying a QThread that is still running aborts the
    // program.
    ~OtherAddress() {
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }

private:
    QThread thread_;
    QObject* relay_ = nullptr;
    quint16 port_ = 0;
};

} // namespace

// server_ is declared first and so destroyed last, after the database and the relay that use it.
class tst_TlsConnection : public QObject {
    Q_OBJECT

private:
    PrivateServer server_;
    std::unique_ptr<TestDatabase> db_;
    QTemporaryDir foreign_;
    std::unique_ptr<OtherAddress> otherAddress_;

    // Valid only after initTestCase has created db_. Each call returns a copy, which a case can
    // alter without touching the others.
    ConnectionSettings settings() const { return db_->appSettings(); }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorText()));
        db_ = std::make_unique<TestDatabase>(server_.admin(), QStringLiteral("vt_tls"),
                                             QStringLiteral("vt_tls"));
        QVERIFY2(db_->setUp(), qPrintable(db_->lastError()));
        // Another CA, made the same way: it never signed the server's certificate.
        QProcess make;
        // Merges the error output into the normal one, so the failure message below shows both.
        make.setProcessChannelMode(QProcess::MergedChannels);
        // With bash -c the arguments after the command become $0 and $1: the script to source and
        // the folder for the new certificates. Sourcing it makes its function callable here.
        make.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral(". \"$0\" && private_db_certificates \"$1\""),
             TestDatabase::sourcePath(QStringLiteral("db/private-server.sh")), foreign_.path()});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAll().constData());
        // Has to follow the server's start, as the relay needs its port.
        otherAddress_ = std::make_unique<OtherAddress>(static_cast<quint16>(server_.port()));
        QVERIFY(otherAddress_->port() != 0);
    }

    void cleanupTestCase() {
        otherAddress_.reset();
        // db_ is still null when the server could not start.
        if (db_) {
            db_->tearDown();
        }
    }

    void theSessionIsEncrypted() {
        // The app's login of this server takes no connection without TLS at all.
        QVERIFY(settings().usesTls());
        Connection connection(settings());
        QVERIFY2(connection.connect(), qPrintable(connection.lastError().text));
        QSqlQuery q(connection.database());
        // The server reports an empty Ssl_version for a session without TLS, so the prefix check
        // fails on a plain connection and accepts any TLS 1.x version.
        QVERIFY(q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'")) && q.next());
        QVERIFY2(q.value(1).toString().startsWith(QStringLiteral("TLSv1.")),
                 qPrintable(q.value(1).toString()));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM tb_parametros")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Each row spoils one thing only: the first keeps the address and changes the CA, the second
    // keeps the CA and reaches the same server through the relay. A refusal can then be put down
    // to that one cause.
    void aServerTheCaDoesNotVouchForIsRefused_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("otherAddress");
        QTest::addColumn<bool>("foreignCa");
        QTest::newRow("certificate signed by another CA") << "127.0.0.1" << false << true;
        QTest::newRow("certificate made out to another host") << "127.0.0.2" << true << false;
    }

    void aServerTheCaDoesNotVouchForIsRefused() {
        QFETCH(QString, host);
        QFETCH(bool, otherAddress);
        QFETCH(bool, foreignCa);
        ConnectionSettings s = settings();
        s.host = host;
        if (otherAddress) {
            s.port = otherAddress_->port();
        }
        if (foreignCa) {
            s.caFile = foreign_.filePath(QStringLiteral("ca.pem"));
        }
        Connection connection(s);
        QVERIFY(!connection.connect());
        // A connection failure, as for an unreachable server, and the reason for the record.
        QVERIFY2(isServerGone(connection.lastError().nativeCode),
                 qPrintable(connection.lastError().text));
        // An unreachable server would pass the check above as well. The text proves that the
        // certificate was the reason.
        QVERIFY2(connection.lastError().text.contains(QStringLiteral("certificate refused")),
                 qPrintable(connection.lastError().text));
    }

    void theLoginScreenReportsTheRefusal() {
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        // Clube.ini is looked up in the working directory, so the case runs in a folder of its
        // own.
        QDir::setCurrent(work.path());
        {
            // Closing the block closes the file, which puts its content on disk before the app
            // starts and reads it.
            QFile ini(QStringLiteral("Clube.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[BD]\nBANCO=vt_tls\n");
        }
        ConnectionSettings s = settings();
        s.caFile = foreign_.filePath(QStringLiteral("ca.pem"));
        // Replaces the app's way of ending itself, so a request to terminate does not end the test
        // run.
        AppEntry::setTerminateHandler([] {});
        AppEntry::start(s);
        // Polled while the app starts, so a missing window, screen or message gives an empty text
        // and the wait goes on. Title and text are joined by a bar to be compared in one go.
        auto message = [] {
            PhoneWindow* window = PhoneWindow::existing();
            Screen* top = window != nullptr ? window->top() : nullptr;
            return top != nullptr && top->messages().isShowingMessage()
                       ? top->messages().title() + u'|' + top->messages().text()
                       : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(
            message(),
            QStringLiteral(
                "Atenção !|Sem Conexão com o servidor, verifique conexão com a internet."),
            15000);
        // The screens go first, then the session values they use, and the working directory is
        // restored before the temporary folder is deleted.
        AppEntry::tearDown();
        session().reset();
        QDir::setCurrent(before);
    }
};

// This test shows real screens and therefore needs a GUI application object.
QTEST_MAIN(tst_TlsConnection)
#include "tst_TlsConnection.moc"
