// The loopback relay between a client and a server: bytes pass whole and in order both ways, the
// delay puts half a round trip on each direction and keeps the order when it changes, a server
// that closes after its last answer still has it delivered, and cutting the relay drops open
// connections and refuses new ones until it is up again.
#include "LoopbackRelay.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

using namespace std::chrono_literals;

namespace {
// A socket closed with its owner.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

uint16_t portOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

Socket listening() {
    Socket s(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.fd(), 8) != 0) {
        return Socket();
    }
    return s;
}

Socket connectTo(uint16_t port) {
    Socket s(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        return Socket();
    }
    return s;
}

// The relay's connection to the server, once the relay made it.
Socket accepted(const Socket& server, int waitMs = 5000) {
    pollfd p{server.fd(), POLLIN, 0};
    if (::poll(&p, 1, waitMs) != 1) {
        return Socket();
    }
    return Socket(::accept(server.fd(), nullptr, nullptr));
}

bool sendText(const Socket& s, const QByteArray& bytes) {
    return ::send(s.fd(), bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) ==
           bytes.size();
}

// Reads until `count` bytes came, the other side closed, or `waitMs` passed.
QByteArray receive(const Socket& s, qsizetype count, int waitMs = 5000) {
    QByteArray got;
    QDeadlineTimer deadline(waitMs);
    while (got.size() < count && !deadline.hasExpired()) {
        pollfd p{s.fd(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) != 1) {
            break;
        }
        char buffer[65536];
        const ssize_t n = ::recv(s.fd(), buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        got.append(buffer, n);
    }
    return got;
}

// Whether the other side closed (or reset) the connection within `waitMs`.
bool closedByPeer(const Socket& s, int waitMs = 5000) {
    pollfd p{s.fd(), POLLIN, 0};
    if (::poll(&p, 1, waitMs) != 1) {
        return false;
    }
    char byte;
    return ::recv(s.fd(), &byte, 1, 0) <= 0;
}

QByteArray pattern(qsizetype size, char seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    }
    return bytes;
}

// Sends `up` from the client and `down` from the server at the same time, reading both sides as
// it goes (neither side's buffers need to hold it all); returns what each side received.
std::pair<QByteArray, QByteArray> exchange(const Socket& client, const Socket& server,
                                           const QByteArray& up, const QByteArray& down) {
    for (const Socket* s : {&client, &server}) {
        ::fcntl(s->fd(), F_SETFL, ::fcntl(s->fd(), F_GETFL) | O_NONBLOCK);
    }
    QByteArray atServer;
    QByteArray atClient;
    qsizetype upSent = 0;
    qsizetype downSent = 0;
    QDeadlineTimer deadline(20000);
    while ((atServer.size() < up.size() || atClient.size() < down.size()) &&
           !deadline.hasExpired()) {
        pollfd p[2] = {{client.fd(), POLLIN, 0}, {server.fd(), POLLIN, 0}};
        if (upSent < up.size()) {
            p[0].events |= POLLOUT;
        }
        if (downSent < down.size()) {
            p[1].events |= POLLOUT;
        }
        ::poll(p, 2, 100);
        char buffer[65536];
        if ((p[0].revents & POLLOUT) != 0) {
            upSent += std::max<ssize_t>(0, ::send(client.fd(), up.constData() + upSent,
                                                  static_cast<size_t>(up.size() - upSent), 0));
        }
        if ((p[1].revents & POLLOUT) != 0) {
            downSent +=
                std::max<ssize_t>(0, ::send(server.fd(), down.constData() + downSent,
                                            static_cast<size_t>(down.size() - downSent), 0));
        }
        if ((p[0].revents & POLLIN) != 0) {
            atClient.append(buffer,
                            std::max<ssize_t>(0, ::recv(client.fd(), buffer, sizeof buffer, 0)));
        }
        if ((p[1].revents & POLLIN) != 0) {
            atServer.append(buffer,
                            std::max<ssize_t>(0, ::recv(server.fd(), buffer, sizeof buffer, 0)));
        }
    }
    return {atServer, atClient};
}
} // namespace

class tst_LoopbackRelay : public QObject {
    Q_OBJECT

    Socket server_;
    std::unique_ptr<LoopbackRelay> relay_;

private slots:
    void init() {
        server_ = listening();
        QVERIFY(server_.fd() >= 0);
        relay_ = std::make_unique<LoopbackRelay>("127.0.0.1", portOf(server_.fd()));
        QVERIFY(relay_->start());
    }
    void cleanup() { relay_.reset(); }

    void bytesPassWholeAndInOrderBothWays_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("no delay") << 0;
        QTest::newRow("40 ms round trip") << 40;
    }
    void bytesPassWholeAndInOrderBothWays() {
        QFETCH(int, delayMs);
        relay_->setRoundTripDelay(std::chrono::milliseconds(delayMs));
        const Socket client = connectTo(relay_->port());
        const Socket server = accepted(server_);
        QVERIFY(server.fd() >= 0);
        // Larger than the socket buffers, so that both directions are in flight at once.
        const QByteArray up = pattern(3 << 20, 'a');
        const QByteArray down = pattern(5 << 20, 'z');
        const auto [atServer, atClient] = exchange(client, server, up, down);
        QCOMPARE(atServer.size(), up.size());
        QCOMPARE(atClient.size(), down.size());
        QVERIFY(atServer == up);
        QVERIFY(atClient == down);
    }

    void theDelayIsHalfARoundTripEachWayAndKeepsTheOrderWhenItChanges() {
        relay_->setRoundTripDelay(400ms);
        QCOMPARE(relay_->roundTripDelay(), 400ms);
        const Socket client = connectTo(relay_->port());
        const Socket server = accepted(server_);
        QVERIFY(server.fd() >= 0);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(sendText(client, "question"));
        QCOMPARE(receive(server, 8), QByteArray("question"));
        const qint64 oneWay = clock.elapsed();
        QVERIFY(sendText(server, "answer"));
        QCOMPARE(receive(client, 6), QByteArray("answer"));
        const qint64 roundTrip = clock.elapsed();
        QVERIFY2(oneWay >= 200, qPrintable(QString::number(oneWay)));
        QVERIFY2(roundTrip >= 400, qPrintable(QString::number(roundTrip)));

        // Bytes sent after the delay ends do not overtake those still on their way.
        QVERIFY(sendText(client, "slow "));
        relay_->setRoundTripDelay(0ms);
        QVERIFY(sendText(client, "fast"));
        QCOMPARE(receive(server, 9), QByteArray("slow fast"));

        // And once nothing is on its way any more, the delay is gone.
        clock.restart();
        QVERIFY(sendText(client, "again"));
        QCOMPARE(receive(server, 5), QByteArray("again"));
        QVERIFY(sendText(server, "ok"));
        QCOMPARE(receive(client, 2), QByteArray("ok"));
        QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
    }

    void aServerClosingAfterItsLastAnswerStillHasItDelivered() {
        relay_->setRoundTripDelay(200ms);
        const Socket client = connectTo(relay_->port());
        Socket server = accepted(server_);
        QVERIFY(server.fd() >= 0);
        QVERIFY(sendText(server, "bye"));
        server = Socket();
        QCOMPARE(receive(client, 3), QByteArray("bye"));
        QVERIFY(closedByPeer(client));
    }

    void downDropsOpenConnectionsAndRefusesNewOnesUntilUp() {
        const Socket before = connectTo(relay_->port());
        const Socket beforeAtServer = accepted(server_);
        QVERIFY(beforeAtServer.fd() >= 0);

        relay_->setDown(true);
        QVERIFY(relay_->isDown());
        QVERIFY(closedByPeer(before));
        QVERIFY(closedByPeer(beforeAtServer));
        const Socket whileDown = connectTo(relay_->port());
        QVERIFY(closedByPeer(whileDown));
        QVERIFY(accepted(server_, 200).fd() < 0); // the server never heard of it

        relay_->setDown(false);
        const Socket after = connectTo(relay_->port());
        const Socket afterAtServer = accepted(server_);
        QVERIFY(afterAtServer.fd() >= 0);
        QVERIFY(sendText(after, "ping"));
        QCOMPARE(receive(afterAtServer, 4), QByteArray("ping"));
    }
};

QTEST_GUILESS_MAIN(tst_LoopbackRelay)
#include "tst_LoopbackRelay.moc"
