#pragma once

#include <QString>
#include <memory>

class QThread;

// The encrypted leg of the connection to a club server. Qt's MySQL driver of this Qt version can
// ask for TLS and check the server's certificate against a CA file, but it has no way to check
// that the certificate was made out to the server's host name: any certificate the CA ever signed
// would do. So the app speaks TLS itself. The driver connects to this tunnel on the loopback
// interface, in the clear; the tunnel connects to the server, asks for TLS in the protocol's own
// way (the server must offer it), verifies the certificate with Qt's TLS (signed by the CA file's
// certificates, or the system's when no file is given, and naming the host), and only then passes
// the driver's login on. Anything wrong ends both connections before the login leaves the device,
// and the driver reports a lost connection.
//
// One tunnel carries one connection; it runs on a thread of its own, since the driver blocks the
// GUI thread while it connects and waits.
class TlsTunnel {
public:
    struct Target {
        QString host;
        int port = 0;
        QString caFile;         // PEM certificates; empty: the system's trusted ones
        int timeoutSeconds = 4; // reaching the server and the TLS handshake
    };

    explicit TlsTunnel(Target target);
    ~TlsTunnel();
    TlsTunnel(const TlsTunnel&) = delete;
    TlsTunnel& operator=(const TlsTunnel&) = delete;

    // Starts listening on 127.0.0.1 for the driver's one connection; the port, or 0 when the
    // tunnel cannot work (no TLS support, no usable CA file, no port).
    quint16 start();
    // Why the server side failed (unreachable, no TLS offered, the certificate), for the
    // connection's error text; empty while nothing failed.
    QString failure() const;

private:
    class Worker;

    Target target_;
    std::unique_ptr<QThread> thread_;
    Worker* worker_ = nullptr; // lives on thread_, deleted when it finishes
};
