/*
 * Cuts a byte stream into packets and rewrites the login packets so that a relay between client
 * and server can add TLS. It works on byte arrays alone and keeps no state between calls. The
 * rewriting comes down to one capability bit, cleared in the server's greeting and set in the
 * client's response. Reading and clearing the server's bit share one helper, which checks the
 * greeting's length before either touches it.
 */
#include "MysqlHandshake.h"

namespace MysqlHandshake {

namespace {

constexpr int headerSize = 4;
constexpr char protocolVersion = 10;

// Checks no bounds: the caller makes sure that four bytes stand at `at`. The unsigned cast keeps a
// byte of 0x80 or more from spreading its sign over the higher bits.
quint32 readLe32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    }
    return value;
}

void writeLe32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Where the lower two bytes of the server's capabilities stand in its greeting: after the
// protocol version, the NUL-ended server version, the connection id, the first 8 bytes of the
// scramble and a filler byte.
std::optional<qsizetype> greetingCapabilityOffset(const QByteArray& greeting) {
    if (greeting.isEmpty() || greeting[0] != protocolVersion) {
        return std::nullopt;
    }
    const qsizetype versionEnd = greeting.indexOf('\0', 1);
    if (versionEnd < 0) {
        return std::nullopt;
    }
    // With a three-character version the NUL is at 4, so the offset is 4 + 1 + 4 + 8 + 1 = 18 and
    // the greeting needs at least 20 bytes.
    const qsizetype at = versionEnd + 1 + 4 + 8 + 1;
    if (greeting.size() < at + 2) {
        return std::nullopt;
    }
    return at;
}

} // namespace

std::optional<Packet> takePacket(QByteArray& buffer) {
    if (buffer.size() < headerSize) {
        return std::nullopt;
    }
    // Low byte first, header not counted: 2C 01 00 gives 44 + 256 = 300, so 304 bytes must have
    // arrived.
    const qsizetype length = static_cast<quint8>(buffer[0]) |
                             (static_cast<quint8>(buffer[1]) << 8) |
                             (static_cast<quint8>(buffer[2]) << 16);
    if (buffer.size() < headerSize + length) {
        return std::nullopt;
    }
    Packet packet;
    packet.sequence = static_cast<quint8>(buffer[3]);
    packet.payload = buffer.mid(headerSize, length);
    // Bytes of a following packet stay in the buffer for the next call.
    buffer.remove(0, headerSize + length);
    return packet;
}

QByteArray frame(quint8 sequence, const QByteArray& payload) {
    QByteArray bytes;
    bytes.reserve(headerSize + payload.size());
    const auto length = static_cast<quint32>(payload.size());
    bytes.append(static_cast<char>(length & 0xFF));
    bytes.append(static_cast<char>((length >> 8) & 0xFF));
    bytes.append(static_cast<char>((length >> 16) & 0xFF));
    bytes.append(static_cast<char>(sequence));
    bytes.append(payload);
    return bytes;
}

std::optional<bool> greetingOffersTls(const QByteArray& greeting) {
    const std::optional<qsizetype> at = greetingCapabilityOffset(greeting);
    if (!at) {
        return std::nullopt;
    }
    // The low byte comes first, so bit 0x800 is found as 0x08 in the second byte.
    return (static_cast<quint8>(greeting[*at + 1]) & (TlsCapability >> 8)) != 0;
}

QByteArray greetingWithoutTls(QByteArray greeting) {
    if (const std::optional<qsizetype> at = greetingCapabilityOffset(greeting)) {
        greeting[*at + 1] =
            static_cast<char>(static_cast<quint8>(greeting[*at + 1]) & ~(TlsCapability >> 8));
    }
    return greeting;
}

std::optional<QByteArray> tlsRequest(const QByteArray& handshakeResponse) {
    std::optional<QByteArray> response = responseOverTls(handshakeResponse);
    if (!response) {
        return std::nullopt;
    }
    // Cut from the marked response, so the request and the full response announce the same
    // capabilities.
    return response->left(TlsRequestSize);
}

std::optional<QByteArray> responseOverTls(QByteArray handshakeResponse) {
    if (handshakeResponse.size() < TlsRequestSize) {
        return std::nullopt;
    }
    writeLe32(handshakeResponse, 0, readLe32(handshakeResponse, 0) | TlsCapability);
    return handshakeResponse;
}

// An empty payload has no first byte to judge by and does not end the login.
bool endsLogin(const QByteArray& serverPayload) {
    return !serverPayload.isEmpty() && (static_cast<quint8>(serverPayload[0]) == 0x00 ||
                                        static_cast<quint8>(serverPayload[0]) == 0xFF);
}

} // namespace MysqlHandshake
