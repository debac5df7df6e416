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
// at once. Severing it is a network that lost its sessions unseen (a phone that changed network,
// a router that forgot the mapping): the server's side ends, while the client's stays open and
// silent until the client next sends, which is answered with a reset. Delaying it puts the server
// at a phone's distance: with a round-trip delay D, every byte takes D/2 more in each direction,
// so a question and its answer take D more than on loopback. Bytes keep their order when the delay
// changes; bytes already on their way keep the delay they were sent with.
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

    // Down takes effect before it returns: every open connection is closed by then.
    void setDown(bool down);
    // Ends the server's side of every open connection; each client side is reset when it next
    // sends. Takes effect before it returns.
    void severSessions();
    bool isDown() const { return down_; }

    // From now on every round trip takes `delay` more (half each way); zero ends the delay.
    void setRoundTripDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds roundTripDelay() const;

private:
    void run();
    void wake();
    // Asks the relay's thread for `request` and waits until it has been carried out.
    void await(std::atomic<bool>& request);

    std::string host_;
    uint16_t targetPort_;
    uint16_t port_ = 0;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> down_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropAll_{false};
    std::atomic<bool> severAll_{false};
    std::atomic<std::int64_t> oneWayMicroseconds_{0};
    std::thread thread_;
};
