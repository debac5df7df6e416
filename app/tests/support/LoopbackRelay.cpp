#include "LoopbackRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// Bytes read from one side, due at the other side at `due`. An empty chunk stands for the end of
// the sending side: when it is due, the link closes (after everything sent before it).
struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One relayed connection. Side 0 is the client, side 1 the server; pending[i] holds what side i
// sent that has not reached the other side yet.
struct Link {
    int fd[2] = {-1, -1};
    std::deque<Chunk> pending[2];
    bool ended[2] = {false, false}; // side i closed its sending half
    bool broken = false;
    bool severed = false; // the server's side is gone; the client is reset when it speaks
};

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void closeLink(Link& link) {
    closeFd(link.fd[0]);
    closeFd(link.fd[1]);
}

bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

void setNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int connectTo(const std::string& host, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    setNoDelay(fd);
    return fd;
}

// Hands over every chunk of `link` that is due; marks the link broken when a side is gone.
void deliverDue(Link& link, Clock::time_point now) {
    for (int side = 0; side < 2 && !link.broken; ++side) {
        std::deque<Chunk>& queue = link.pending[side];
        while (!queue.empty() && queue.front().due <= now) {
            if (queue.front().bytes.empty() || !sendAll(link.fd[1 - side], queue.front().bytes)) {
                link.broken = true;
                break;
            }
            queue.pop_front();
        }
    }
}

// Closes the client's side of a severed link with a reset, as a network answers a packet of a
// session it no longer knows.
void resetClient(Link& link) {
    linger hard{1, 0};
    ::setsockopt(link.fd[0], SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    closeFd(link.fd[0]);
    link.broken = true;
}

// Reads what side `side` of `link` sent and queues it for the other side `oneWay` from now,
// after what is queued already (a shorter delay never overtakes bytes sent before it).
void receive(Link& link, int side, std::chrono::microseconds oneWay) {
    char buffer[16384];
    const ssize_t n = ::recv(link.fd[side], buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    std::deque<Chunk>& queue = link.pending[side];
    const Clock::time_point now = Clock::now();
    Clock::time_point due = now + oneWay;
    if (!queue.empty()) {
        due = std::max(due, queue.back().due);
    }
    std::string bytes = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    if (n <= 0) {
        link.ended[side] = true;
    }
    queue.push_back({due, std::move(bytes)});
    deliverDue(link, now);
}
} // namespace

LoopbackRelay::LoopbackRelay(std::string targetHost, uint16_t targetPort)
    : host_(std::move(targetHost)), targetPort_(targetPort) {}

LoopbackRelay::~LoopbackRelay() {
    stop_ = true;
    wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    closeFd(listenFd_);
    closeFd(wakePipe_[0]);
    closeFd(wakePipe_[1]);
}

bool LoopbackRelay::start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        return false;
    }
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void LoopbackRelay::setDown(bool down) {
    down_ = down;
    if (down) {
        await(dropAll_);
    }
}

void LoopbackRelay::severSessions() {
    await(severAll_);
}

void LoopbackRelay::await(std::atomic<bool>& request) {
    request = true;
    wake();
    // The relay's thread clears the request once it has carried it out.
    while (thread_.joinable() && request.load()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void LoopbackRelay::setRoundTripDelay(std::chrono::milliseconds delay) {
    const auto oneWay = std::chrono::duration_cast<std::chrono::microseconds>(delay) / 2;
    oneWayMicroseconds_ = std::max<std::int64_t>(0, oneWay.count());
}

std::chrono::milliseconds LoopbackRelay::roundTripDelay() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(2 * oneWayMicroseconds_.load()));
}

void LoopbackRelay::wake() {
    if (wakePipe_[1] >= 0) {
        const char c = 1;
        (void)!::write(wakePipe_[1], &c, 1);
    }
}

void LoopbackRelay::run() {
    std::vector<Link> links;
    std::vector<pollfd> fds;
    std::vector<std::pair<size_t, int>> polled; // fds[2 + k] is side polled[k].second of a link
    while (!stop_) {
        if (dropAll_.load()) {
            for (Link& link : links) {
                closeLink(link);
            }
            links.clear();
            dropAll_ = false;
        }
        if (severAll_.load()) {
            for (Link& link : links) {
                closeFd(link.fd[1]);
                link.pending[0].clear();
                link.pending[1].clear();
                link.ended[1] = true;
                link.severed = true;
            }
            severAll_ = false;
        }
        const Clock::time_point now = Clock::now();
        auto timeout = std::chrono::milliseconds(500);
        for (Link& link : links) {
            deliverDue(link, now);
            for (const std::deque<Chunk>& queue : link.pending) {
                if (!queue.empty()) {
                    timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(
                                                    queue.front().due - now));
                }
            }
        }
        std::erase_if(links, [](Link& link) {
            if (link.broken) {
                closeLink(link);
            }
            return link.broken;
        });

        fds.clear();
        polled.clear();
        fds.push_back({wakePipe_[0], POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (size_t i = 0; i < links.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                if (!links[i].ended[side]) {
                    fds.push_back({links[i].fd[side], POLLIN, 0});
                    polled.emplace_back(i, side);
                }
            }
        }
        const int waitMs = static_cast<int>(std::max<std::int64_t>(0, timeout.count()));
        if (::poll(fds.data(), fds.size(), waitMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            char drain[64];
            (void)!::read(wakePipe_[0], drain, sizeof drain);
        }
        const std::chrono::microseconds oneWay(oneWayMicroseconds_.load());
        for (size_t k = 0; k < polled.size(); ++k) {
            if ((fds[2 + k].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                Link& link = links[polled[k].first];
                if (link.severed) {
                    resetClient(link);
                } else if (!link.broken) {
                    receive(link, polled[k].second, oneWay);
                }
            }
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = down_ ? -1 : connectTo(host_, targetPort_);
                if (server < 0) {
                    // Unreachable: the client sees its connection closed at once.
                    ::close(client);
                } else {
                    setNoDelay(client);
                    Link link;
                    link.fd[0] = client;
                    link.fd[1] = server;
                    links.push_back(std::move(link));
                }
            }
        }
    }
    for (Link& link : links) {
        closeLink(link);
    }
}
