#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A loopback TCP relay between the app and the database server, run on a thread of its own (the
// app's database calls block the GUI thread, so the relay cannot live there). Cutting it makes the
// server unreachable for the app: open connections are dropped and new ones are closed at once.
class TcpProxy {
public:
    TcpProxy(const char* targetHost, uint16_t targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    [[nodiscard]] bool start();
    uint16_t port() const { return port_; }
    void setDown(bool down);
    bool isDown() const { return down_; }

private:
    void run();
    void wake();

    std::string host_;
    uint16_t targetPort_;
    uint16_t port_ = 0;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> down_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropAll_{false};
    std::thread thread_;
};
