// The protocol pieces the TLS tunnel relies on: packet framing, the TLS offer in the server's
// greeting, and the client's request for TLS.
#include "data/MysqlHandshake.h"

#include <QtTest>

namespace H = MysqlHandshake;

namespace {

// A server greeting as MariaDB sends it, offering TLS or not.
QByteArray greeting(bool offersTls) {
    QByteArray g;
    g.append(char(10));
    g.append("10.11.6-MariaDB");
    g.append('\0');
    g.append("\x07\x00\x00\x00", 4);         // connection id
    g.append("abcdefgh");                    // scramble, first part
    g.append('\0');                          // filler
    g.append(char(0xFF));                    // capabilities, lowest byte
    g.append(char(offersTls ? 0xFF : 0xF7)); // capabilities, second byte: TLS is 0x08
    g.append(char(45));                      // character set
    g.append("\x02\x00", 2);                 // status
    g.append("\xff\x81", 2);                 // upper capabilities
    g.append(char(21));
    g.append(QByteArray(10, '\0'));
    g.append("ijklmnopqrst");
    g.append('\0');
    g.append("mysql_native_password");
    g.append('\0');
    return g;
}

// A client handshake response: capabilities, largest packet, character set, 23 reserved bytes,
// then the user name.
QByteArray response(quint32 capabilities) {
    QByteArray r;
    for (int i = 0; i < 4; ++i) {
        r.append(char((capabilities >> (8 * i)) & 0xFF));
    }
    r.append("\x00\x00\x00\x01", 4);
    r.append(char(45));
    r.append(QByteArray(23, '\0'));
    r.append("clube-gerente");
    r.append('\0');
    return r;
}

} // namespace

class tst_MysqlHandshake : public QObject {
    Q_OBJECT

private slots:
    void packetsAreTakenWholeAndInOrder() {
        QByteArray buffer = H::frame(0, "hello") + H::frame(7, QByteArray(300, 'x'));
        QByteArray partial = buffer.left(3);
        QVERIFY(!H::takePacket(partial)); // not even a header
        partial = buffer.left(8);
        QVERIFY(!H::takePacket(partial)); // header, part of the payload
        QCOMPARE(partial.size(), 8);

        const std::optional<H::Packet> first = H::takePacket(buffer);
        QVERIFY(first);
        QCOMPARE(first->sequence, quint8(0));
        QCOMPARE(first->payload, QByteArray("hello"));
        const std::optional<H::Packet> second = H::takePacket(buffer);
        QVERIFY(second);
        QCOMPARE(second->sequence, quint8(7));
        QCOMPARE(second->payload.size(), 300); // a length above one byte
        QVERIFY(buffer.isEmpty());
        QVERIFY(!H::takePacket(buffer));
    }

    void greetingsOfferTlsOrNot() {
        QCOMPARE(H::greetingOffersTls(greeting(false)), std::optional<bool>(false));
        const QByteArray withTls = greeting(true);
        QCOMPARE(H::greetingOffersTls(withTls), std::optional<bool>(true));

        // The offer is taken away and nothing else changes.
        const QByteArray hidden = H::greetingWithoutTls(withTls);
        QCOMPARE(H::greetingOffersTls(hidden), std::optional<bool>(false));
        QCOMPARE(hidden.size(), withTls.size());
        int changed = 0;
        for (qsizetype i = 0; i < hidden.size(); ++i) {
            changed += hidden[i] != withTls[i] ? 1 : 0;
        }
        QCOMPARE(changed, 1);

        QByteArray otherProtocol = withTls;
        otherProtocol[0] = 9;
        QCOMPARE(H::greetingOffersTls(otherProtocol), std::nullopt);
        QCOMPARE(H::greetingOffersTls(withTls.left(20)), std::nullopt); // cut before the bits
        QCOMPARE(H::greetingOffersTls(QByteArray("\x0a"
                                                 "5.5",
                                                 4)),
                 std::nullopt);
        QCOMPARE(H::greetingOffersTls(QByteArray()), std::nullopt);
    }

    void theTlsRequestIsTheResponsesFirst32BytesAskingForTls() {
        const QByteArray plain = response(0x000FA28D); // no TLS bit
        const std::optional<QByteArray> request = H::tlsRequest(plain);
        QVERIFY(request);
        QCOMPARE(request->size(), H::TlsRequestSize);
        QCOMPARE(static_cast<quint8>((*request)[1]), quint8(0xAA)); // 0xA2 | 0x08
        QCOMPARE(request->mid(2, 30), plain.mid(2, 30));

        const std::optional<QByteArray> overTls = H::responseOverTls(plain);
        QVERIFY(overTls);
        QCOMPARE(overTls->left(H::TlsRequestSize), *request);
        QCOMPARE(overTls->mid(H::TlsRequestSize), plain.mid(H::TlsRequestSize));

        QVERIFY(!H::tlsRequest(plain.left(31)));
        QVERIFY(!H::responseOverTls(QByteArray()));
    }

    void onlyOkAndErrorEndTheLogin() {
        QVERIFY(H::endsLogin(QByteArray("\x00\x00\x00\x02\x00", 5)));
        QVERIFY(H::endsLogin(QByteArray("\xff\x15\x04", 3)));
        QVERIFY(!H::endsLogin(QByteArray("\x01\x03", 2))); // more data
        QVERIFY(!H::endsLogin(QByteArray("\xfe"
                                         "client_ed25519",
                                         15))); // another method
        QVERIFY(!H::endsLogin(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(tst_MysqlHandshake)
#include "tst_MysqlHandshake.moc"
