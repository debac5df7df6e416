/*
 * Runs child processes through posix_spawnp and collects their standard output from a pipe into
 * one growing string. There is no reader thread: the pipe is emptied only inside the owner's
 * calls, so Wait and WaitForLine drain it while they wait, as a child facing a full pipe would
 * block and not end. exitCode_ is set once the child has been reaped; from then on Running is
 * false and Kill does not touch the PID, which the system may have given to another process.
 * RunProgram joins these steps for a single result.
 */
#include "Subprocess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

Subprocess::Subprocess(Subprocess&& other) noexcept {
    *this = std::move(other);
}

Subprocess& Subprocess::operator=(Subprocess&& other) noexcept {
    if (this != &other) {
        // The child and pipe held so far go first; overwriting pid_ would leave a running child
        // that nobody ends or reaps.
        Kill();
        CloseOutput();
        // The source gives up PID and descriptor, so its destructor neither kills the child nor
        // closes the pipe.
        pid_ = std::exchange(other.pid_, -1);
        outFd_ = std::exchange(other.outFd_, -1);
        output_ = std::move(other.output_);
        lineCursor_ = other.lineCursor_;
        exitCode_ = other.exitCode_;
    }
    return *this;
}

Subprocess::~Subprocess() {
    Kill();
    CloseOutput();
}

bool Subprocess::Start(const std::vector<std::string>& argv, const Environment& env,
                       const std::string& stderrFile) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order added, so a relative stderrFile is opened before the change to
    // HOME.
    const auto home = env.find("HOME");
    if (home != env.end())
        posix_spawn_file_actions_addchdir_np(&actions, home->second.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Own process group, so that a terminal's Ctrl+C reaches the runner first.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // All strings are stored before envp takes pointers to them, since a growing envText may move
    // them.
    std::vector<std::string> envText;
    for (const auto& [key, value] : env)
        envText.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const int status =
        posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // With the runner's copy of the write end left open, read would never report the end of the
    // output.
    close(pipeFds[1]);
    if (status != 0) {
        close(pipeFds[0]);
        pid_ = -1;
        return false;
    }
    outFd_ = pipeFds[0];
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
    return true;
}

void Subprocess::Drain() {
    if (outFd_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(outFd_, buffer, sizeof(buffer));
        if (count > 0) {
            output_.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        // Zero means that no write end is open any more. A negative count, as on an empty pipe,
        // just ends this round.
        if (count == 0)
            CloseOutput();
        return;
    }
}

std::optional<int> Subprocess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitCode_.has_value() && pid_ > 0) {
        Drain();
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A child ended by a signal gets the shell's style of code, for example 128 + 15 = 143
            // for SIGTERM.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // New output ends the pause early. With the pipe closed, the count of 0 makes poll a plain
        // 10 ms sleep.
        pollfd waitFor{outFd_, POLLIN, 0};
        poll(&waitFor, outFd_ >= 0 ? 1 : 0, 10);
    }
    // What the child wrote between the last Drain and its end is still in the pipe.
    Drain();
    return exitCode_;
}

std::optional<std::string> Subprocess::WaitForLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Drain();
        // lineCursor_ stands behind the last line handed out. With "7\n8" the first call returns
        // "7", and "8" stays back until its line break arrives.
        const std::size_t end = output_.find('\n', lineCursor_);
        if (end != std::string::npos) {
            std::string line = output_.substr(lineCursor_, end - lineCursor_);
            lineCursor_ = end + 1;
            return line;
        }
        if (!Running() || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        if (Wait(std::chrono::milliseconds(10)).has_value() && outFd_ < 0)
            continue;
    }
}

void Subprocess::Kill() {
    if (!Running())
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exitCode_ = 128 + SIGKILL;
}

void Subprocess::CloseOutput() {
    if (outFd_ >= 0)
        close(outFd_);
    outFd_ = -1;
}

RunResult RunProgram(const std::vector<std::string>& argv, const Subprocess::Environment& env,
                     std::chrono::milliseconds timeout) {
    RunResult result;
    Subprocess process;
    // A program that cannot be started also comes back as not finished, with exitCode -1 and no
    // output.
    if (!process.Start(argv, env))
        return result;
    const std::optional<int> code = process.Wait(timeout);
    if (!code.has_value()) {
        process.Kill();
        result.output = process.Output();
        return result;
    }
    result.finished = true;
    result.exitCode = *code;
    result.output = process.Output();
    return result;
}
