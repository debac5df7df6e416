#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// A loopback TCP relay between a client (the app, a benchmark) and a server, run on a thread of
// its own: the app's database calls block the GUI thread, so the relay cannot live there.
//
// Cutting it makes the server unreachable: open connections are dropped and new ones are closed
// at once. Delaying it puts the server at a phone's distance: with a round-trip delay D, every
// byte takes D/2 more in each direction, so a question and its answer take D more than on
// loopback. Bytes keep their order when the delay changes; bytes already on their way keep the
// delay they were sent with.
//
//   LoopbackRelay relay("127.0.0.1", serverPort);
//   if (!relay.start()) { ... }
//   relay.setRoundTripDelay(std::chrono::milliseconds(40));
//   // connect the client to 127.0.0.1:relay.port()
class LoopbackRelay {
public:
    LoopbackRelay(std::string targetHost, uint16_t targetPort);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    // Listens on a free port of 127.0.0.1 and starts relaying.
    [[nodiscard]] bool start();
    uint16_t port() const { return port_; }

    void setDown(bool down);
    bool isDown() const { return down_; }

    // From now on every round trip takes `delay` more (half each way); zero ends the delay.
    void setRoundTripDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds roundTripDelay() const;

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
    std::atomic<std::int64_t> oneWayMicroseconds_{0};
    std::thread thread_;
};
