/*
 * Relays TCP connections from a loopback port to one target, with a single worker thread polling
 * the listener, a wake pipe and both ends of each open connection. start() prepares the sockets
 * and then launches run(), which alone accepts, connects, copies and closes connections. Other
 * threads reach it only through atomic flags and a byte in the wake pipe, so the flag has to be
 * set before wake(). The destructor stops and joins the worker before closing the descriptors it
 * polls.
 */
#include "TcpProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// One relayed connection; -1 marks an end that is not open, which closeFd() relies on.
struct Pair {
    int client = -1;
    int server = -1;
};

// Resetting the caller's variable makes a second call harmless and never closes a number the
// system has since reused.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Copies what is readable from one side to the other; false when the side closed.
bool relay(int from, int to) {
    char buffer[16384];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return false;
    }
    ssize_t sent = 0;
    while (sent < n) {
        // send() may take fewer bytes than asked, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns writing to a closed peer into an error return instead of a SIGPIPE that would end
        // the process.
        const ssize_t m = ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (m < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        sent += m;
    }
    return true;
}

// Takes a dotted IPv4 address, since no name lookup is done; returns a connected socket owned by
// the caller, or -1.
int connectTo(const std::string& host, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}
} // namespace

TcpProxy::TcpProxy(const char* targetHost, uint16_t targetPort)
    : host_(targetHost), targetPort_(targetPort) {}

TcpProxy::~TcpProxy() {
    stop_ = true;
    wake();
    // Not joinable when start() was not called or failed before launching the thread.
    if (thread_.joinable()) {
        thread_.join();
    }
    closeFd(listenFd_);
    closeFd(wakePipe_[0]);
    closeFd(wakePipe_[1]);
}

bool TcpProxy::start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) {
        return false;
    }
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() then reads the chosen one for port().
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(wakePipe_) != 0) {
        return false;
    }
    // Launched last, because run() uses the listener and the pipe at once.
    thread_ = std::thread([this] { run(); });
    return true;
}

void TcpProxy::setDown(bool down) {
    // Set before dropAll_, so a worker that sees the drop request also refuses connections it
    // accepts afterwards. Going up again needs no wake: the flag is read at each accept.
    down_ = down;
    if (down) {
        dropAll_ = true;
        wake();
    }
}

void TcpProxy::wake() {
    if (wakePipe_[1] >= 0) {
        const char c = 1;
        (void)!::write(wakePipe_[1], &c, 1);
    }
}

void TcpProxy::run() {
    std::vector<Pair> pairs;
    while (!stop_) {
        // Reading and clearing in one step keeps a request that arrives during the closing for the
        // next round.
        if (dropAll_.exchange(false)) {
            for (Pair& p : pairs) {
                closeFd(p.client);
                closeFd(p.server);
            }
            pairs.clear();
        }
        std::vector<pollfd> fds;
        fds.push_back({wakePipe_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 500) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            char drain[64];
            (void)!::read(wakePipe_[0], drain, sizeof drain);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            int client = ::accept(listenFd_, nullptr, nullptr);
            if (client >= 0) {
                int server = down_ ? -1 : connectTo(host_, targetPort_);
                if (server < 0) {
                    // Unreachable: the client sees its connection closed at once.
                    ::close(client);
                } else {
                    int one = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    pairs.push_back({client, server});
                }
            }
        }
        std::vector<Pair> alive;
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair p = pairs[i];
            const pollfd& c = fds[2 + 2 * i];
            const pollfd& s = fds[3 + 2 * i];
            bool ok = true;
            // Hang-ups and errors are reported without being asked for; relay() finds them through
            // recv() and ends the pair.
            if ((c.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                ok = relay(p.client, p.server);
            }
            if (ok && (s.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                ok = relay(p.server, p.client);
            }
            if (!ok) {
                closeFd(p.client);
                closeFd(p.server);
                continue;
            }
            alive.push_back(p);
        }
        pairs.swap(alive);
    }
    for (Pair& p : pairs) {
        closeFd(p.client);
        closeFd(p.server);
    }
}
