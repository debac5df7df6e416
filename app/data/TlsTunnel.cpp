#include "TlsTunnel.h"

#include "MysqlHandshake.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace H = MysqlHandshake;

// Everything of one tunnel that lives on its thread: the listening socket, the driver's
// connection and the server's. The protocol is followed only as far as the login: the greeting
// (TLS offer hidden from the driver), the driver's handshake response (preceded by the TLS
// request, then sent over TLS), and the login's further packets, whose sequence numbers differ
// by one on the two legs because of the extra request. After the login the bytes pass as they
// are.
class TlsTunnel::Worker : public QObject {
public:
    explicit Worker(Target target) : target_(std::move(target)) {}

    quint16 listen() {
        if (!QSslSocket::supportsSsl()) {
            setFailure(QStringLiteral("no TLS support on this device"));
            return 0;
        }
        if (!target_.caFile.isEmpty()) {
            caCertificates_ = QSslCertificate::fromPath(target_.caFile, QSsl::Pem);
            if (caCertificates_.isEmpty()) {
                setFailure(QStringLiteral("no certificate in the CA file %1").arg(target_.caFile));
                return 0;
            }
        }
        server_ = new QTcpServer(this);
        server_->setMaxPendingConnections(1);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!server_->listen(QHostAddress::LocalHost, 0)) {
            setFailure(server_->errorString());
            return 0;
        }
        return server_->serverPort();
    }

    QString failure() const {
        QMutexLocker lock(&mutex_);
        return failure_;
    }

private:
    enum class Phase { Greeting, Response, Handshake, Login, Relay, Done };

    void setFailure(const QString& why) {
        QMutexLocker lock(&mutex_);
        if (failure_.isEmpty()) {
            failure_ = why;
        }
    }

    void accept() {
        client_ = server_->nextPendingConnection();
        // One connection a tunnel: nobody else gets through this port.
        server_->close();
        if (client_ == nullptr) {
            return;
        }
        client_->setParent(this);
        // Answers are relayed in pieces as they arrive: with Nagle's rule a short last piece
        // would wait for the acknowledgement the driver delays (40 ms) before it is sent.
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(client_, &QTcpSocket::readyRead, this, [this] { fromClient(); });
        QObject::connect(client_, &QTcpSocket::disconnected, this, [this] { clientGone(); });

        upstream_ = new QSslSocket(this);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!caCertificates_.isEmpty()) {
            // Only the CA of the club's server, not every authority the system trusts.
            tls.setCaCertificates(caCertificates_);
        }
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        upstream_->setSslConfiguration(tls);
        upstream_->setPeerVerifyName(target_.host);
        QObject::connect(upstream_, &QSslSocket::connected, this, [this] {
            // The same for the questions going out (a socket takes options once it is open).
            upstream_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        });
        QObject::connect(upstream_, &QSslSocket::readyRead, this, [this] { fromServer(); });
        QObject::connect(upstream_, &QSslSocket::encrypted, this, [this] { encrypted(); });
        QObject::connect(upstream_, &QSslSocket::sslErrors, this,
                         [this](const QList<QSslError>& errors) {
                             QStringList texts;
                             for (const QSslError& e : errors) {
                                 texts << e.errorString();
                             }
                             // Not ignored: the handshake stops and nothing is sent.
                             setFailure(QStringLiteral("server certificate refused: ") +
                                        texts.join(QStringLiteral("; ")));
                         });
        QObject::connect(upstream_, &QSslSocket::errorOccurred, this,
                         [this](QAbstractSocket::SocketError) {
                             if (phase_ == Phase::Relay) {
                                 serverGone();
                             } else {
                                 fail(upstream_->errorString());
                             }
                         });
        QObject::connect(upstream_, &QSslSocket::disconnected, this, [this] { serverGone(); });

        deadline_ = new QTimer(this);
        deadline_->setSingleShot(true);
        QObject::connect(deadline_, &QTimer::timeout, this, [this] {
            fail(QStringLiteral("no TLS session with %1 within %2 s")
                     .arg(target_.host)
                     .arg(target_.timeoutSeconds));
        });
        deadline_->start(target_.timeoutSeconds * 1000);
        upstream_->connectToHost(target_.host, static_cast<quint16>(target_.port));
    }

    void fromServer() {
        serverBuffer_ += upstream_->readAll();
        switch (phase_) {
        case Phase::Greeting: {
            const std::optional<H::Packet> greeting = H::takePacket(serverBuffer_);
            if (!greeting) {
                return;
            }
            const std::optional<bool> offersTls = H::greetingOffersTls(greeting->payload);
            if (!offersTls) {
                fail(QStringLiteral("%1 did not greet as a database server").arg(target_.host));
                return;
            }
            if (!*offersTls) {
                fail(QStringLiteral("%1 offers no TLS").arg(target_.host));
                return;
            }
            phase_ = Phase::Response;
            client_->write(H::frame(greeting->sequence, H::greetingWithoutTls(greeting->payload)));
            fromClient(); // a response that came early
            return;
        }
        case Phase::Login:
            while (std::optional<H::Packet> packet = H::takePacket(serverBuffer_)) {
                client_->write(
                    H::frame(static_cast<quint8>(packet->sequence - 1), packet->payload));
                if (H::endsLogin(packet->payload)) {
                    phase_ = Phase::Relay;
                    relay();
                    return;
                }
            }
            return;
        case Phase::Relay:
            relay();
            return;
        case Phase::Response:
        case Phase::Handshake:
        case Phase::Done:
            // The server does not speak before the driver's response; nothing is owed to
            // anybody once the tunnel gave up.
            return;
        }
    }

    void fromClient() {
        clientBuffer_ += client_->readAll();
        switch (phase_) {
        case Phase::Response: {
            const std::optional<H::Packet> response = H::takePacket(clientBuffer_);
            if (!response) {
                return;
            }
            const std::optional<QByteArray> request = H::tlsRequest(response->payload);
            const std::optional<QByteArray> overTls = H::responseOverTls(response->payload);
            if (!request || !overTls) {
                fail(QStringLiteral("the driver's handshake response is not one"));
                return;
            }
            phase_ = Phase::Handshake;
            responseOverTls_ = H::frame(static_cast<quint8>(response->sequence + 1), *overTls);
            upstream_->write(H::frame(response->sequence, *request));
            upstream_->startClientEncryption();
            return;
        }
        case Phase::Login:
            while (std::optional<H::Packet> packet = H::takePacket(clientBuffer_)) {
                upstream_->write(
                    H::frame(static_cast<quint8>(packet->sequence + 1), packet->payload));
            }
            return;
        case Phase::Relay:
            relay();
            return;
        case Phase::Greeting:
        case Phase::Handshake:
        case Phase::Done:
            // Kept until its phase comes (the driver waits for the server's answer).
            return;
        }
    }

    void encrypted() {
        // The certificate is signed by the CA and names the host: the login may go.
        deadline_->stop();
        phase_ = Phase::Login;
        upstream_->write(responseOverTls_);
        responseOverTls_.clear();
        fromClient();
        fromServer();
    }

    void relay() {
        if (!serverBuffer_.isEmpty()) {
            client_->write(serverBuffer_);
            serverBuffer_.clear();
        }
        if (!clientBuffer_.isEmpty()) {
            upstream_->write(clientBuffer_);
            clientBuffer_.clear();
        }
    }

    void fail(const QString& why) {
        if (phase_ == Phase::Done) {
            return;
        }
        setFailure(why);
        phase_ = Phase::Done;
        if (deadline_ != nullptr) {
            deadline_->stop();
        }
        if (upstream_ != nullptr) {
            upstream_->abort();
        }
        if (client_ != nullptr) {
            client_->abort();
        }
    }

    void serverGone() {
        if (phase_ != Phase::Relay) {
            fail(QStringLiteral("%1 closed the connection").arg(target_.host));
            return;
        }
        phase_ = Phase::Done;
        relay();
        client_->disconnectFromHost(); // after what is still to be written
    }

    void clientGone() {
        const bool relaying = phase_ == Phase::Relay;
        phase_ = Phase::Done;
        if (deadline_ != nullptr) {
            deadline_->stop();
        }
        if (upstream_ != nullptr) {
            if (relaying) {
                relay();
                upstream_->disconnectFromHost();
            } else {
                upstream_->abort();
            }
        }
    }

    Target target_;
    QList<QSslCertificate> caCertificates_;
    QTcpServer* server_ = nullptr;
    QTcpSocket* client_ = nullptr;
    QSslSocket* upstream_ = nullptr;
    QTimer* deadline_ = nullptr;
    Phase phase_ = Phase::Greeting;
    QByteArray clientBuffer_;
    QByteArray serverBuffer_;
    QByteArray responseOverTls_;
    mutable QMutex mutex_;
    QString failure_;
};

TlsTunnel::TlsTunnel(Target target) : target_(std::move(target)) {}

TlsTunnel::~TlsTunnel() {
    if (thread_) {
        // The worker and its sockets go with the thread (deleteLater at its end).
        thread_->quit();
        thread_->wait();
    }
}

quint16 TlsTunnel::start() {
    if (thread_) {
        return 0;
    }
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("TlsTunnel"));
    worker_ = new Worker(target_);
    worker_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        worker_, [this, &port] { port = worker_->listen(); }, Qt::BlockingQueuedConnection);
    return port;
}

QString TlsTunnel::failure() const {
    return worker_ != nullptr ? worker_->failure() : QString();
}
