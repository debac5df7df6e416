#pragma once

#include <QByteArray>
#include <optional>

// The few pieces of the MySQL/MariaDB client-server protocol that TlsTunnel needs to switch a
// connection to TLS itself: packet framing, the server's offer of TLS in its greeting, and the
// client's request for it.
namespace MysqlHandshake {

// Capability bit "the peer speaks TLS" (CLIENT_SSL).
inline constexpr quint32 TlsCapability = 0x800;
// The client's TLS request holds the first 32 bytes of its handshake response: capabilities,
// largest packet, character set and the reserved bytes.
inline constexpr int TlsRequestSize = 32;

struct Packet {
    quint8 sequence = 0;
    QByteArray payload;
};

// The first whole packet of `buffer`, taken out of it; nothing while it is incomplete.
std::optional<Packet> takePacket(QByteArray& buffer);
// A packet on the wire (the payload is below 16 MiB in every use here).
QByteArray frame(quint8 sequence, const QByteArray& payload);

// Whether the server's greeting offers TLS; nothing for a greeting that is not one (too short,
// another protocol version).
std::optional<bool> greetingOffersTls(const QByteArray& greeting);
// The greeting with the TLS offer taken away, so that the client speaks without TLS to the
// tunnel, which holds the TLS leg itself.
QByteArray greetingWithoutTls(QByteArray greeting);

// The TLS request built from the client's handshake response, and the response marked as sent
// over TLS; nothing for a response too short to be one.
std::optional<QByteArray> tlsRequest(const QByteArray& handshakeResponse);
std::optional<QByteArray> responseOverTls(QByteArray handshakeResponse);

// Whether a server packet of the login phase ends it (OK or error); more data (0x01) and a
// switch of authentication method (0xFE) do not.
bool endsLogin(const QByteArray& serverPayload);

} // namespace MysqlHandshake
