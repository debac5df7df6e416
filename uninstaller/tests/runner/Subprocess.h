#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A child process of the runner with its standard output captured (standard error goes to a
// file or to /dev/null). Only processes started here are ever signalled, by their own PID.
class Subprocess {
public:
    using Environment = std::map<std::string, std::string>;

    Subprocess() = default;
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    Subprocess(Subprocess&& other) noexcept;
    Subprocess& operator=(Subprocess&& other) noexcept;
    ~Subprocess();

    // Starts argv[0] (searched in PATH) with exactly this environment, in the folder given by
    // the environment's HOME (so nothing started here works in the runner's own folder).
    [[nodiscard]] bool Start(const std::vector<std::string>& argv, const Environment& env,
                             const std::string& stderrFile = "/dev/null");

    // Reads output that is already there without blocking.
    void Drain();
    // Waits up to the timeout for the process to end; nullopt when it is still running.
    [[nodiscard]] std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Waits until a whole output line arrives (or the process ends, or time is up).
    [[nodiscard]] std::optional<std::string> WaitForLine(std::chrono::milliseconds timeout);
    void Kill();
    bool Running() const { return pid_ > 0 && !exitCode_.has_value(); }
    pid_t Pid() const { return pid_; }

    const std::string& Output() const { return output_; }

private:
    void CloseOutput();

    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string output_;
    std::size_t lineCursor_ = 0;
    std::optional<int> exitCode_;
};

struct RunResult {
    bool finished = false; // false: the time was up and the process was ended
    int exitCode = -1;
    std::string output;
};

// Runs a program to its end (or kills it when the time is up).
[[nodiscard]] RunResult RunProgram(const std::vector<std::string>& argv,
                                   const Subprocess::Environment& env,
                                   std::chrono::milliseconds timeout);
