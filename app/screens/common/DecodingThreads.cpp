#include "DecodingThreads.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <deque>
#include <thread>

// The tasks handed out and not taken yet, one entry per thread asked for; a thread woken takes
// the oldest. The threads share the state with the object, so they never outlive what they use.
struct DecodingThreads::State {
    QMutex guard;
    std::deque<std::shared_ptr<const std::function<void()>>> tasks;
    QSemaphore wake;

    void serve() {
        for (;;) {
            wake.acquire();
            std::shared_ptr<const std::function<void()>> task;
            {
                const QMutexLocker lock(&guard);
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            (*task)();
        }
    }
};

DecodingThreads& DecodingThreads::shared() {
    // Never destroyed: its threads sleep until the program ends.
    static DecodingThreads* threads =
        new DecodingThreads(std::max(1, QThread::idealThreadCount() - 1));
    return *threads;
}

DecodingThreads::DecodingThreads(int count) : count_(count), state_(std::make_shared<State>()) {
    for (int i = 0; i < count_; ++i) {
        std::thread([state = state_] { state->serve(); }).detach();
    }
}

void DecodingThreads::run(std::function<void()> task, int threads) {
    threads = std::clamp(threads, 0, count_);
    if (threads == 0) {
        return;
    }
    auto shared = std::make_shared<const std::function<void()>>(std::move(task));
    {
        const QMutexLocker lock(&state_->guard);
        state_->tasks.insert(state_->tasks.end(), static_cast<size_t>(threads), shared);
    }
    state_->wake.release(threads);
}
