#pragma once

#include <functional>
#include <memory>

// Threads of their own that decode and cut photos for the lists, so that this work never
// waits behind what Qt hands to its global pool (painting and scaling do) and never holds it
// up. The threads are made once and sleep between jobs; handing out a job wakes the threads it
// needs with one call, however many they are.
class DecodingThreads {
public:
    // The threads of the program: one fewer than the cores, at least one.
    static DecodingThreads& shared();

    int count() const { return count_; }
    // Runs `task` once on each of `threads` threads (at most count()), and returns at once.
    void run(std::function<void()> task, int threads);

    DecodingThreads(const DecodingThreads&) = delete;
    DecodingThreads& operator=(const DecodingThreads&) = delete;

private:
    explicit DecodingThreads(int count);
    ~DecodingThreads() = default;
    struct State;

    int count_;
    std::shared_ptr<State> state_;
};
