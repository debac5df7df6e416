#pragma once

#include <QString>

// One folder for everything a run of the flow runner writes: TMPDIR points into it, so the private
// server's data, the D-Bus session, the runtime and working folders all land there. It goes when
// the runner ends, also when the runner dies (a failed assertion, a signal, SIGKILL): a small
// guard process, forked before the runner starts anything, waits for the runner's end and removes
// it. The runner's children end with it on their own (see ChildProcess.h); the guard only cleans
// up.
class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Call first thing in main, while the process has one thread: makes the folder, forks the
    // guard and points TMPDIR into the folder. Returns false (and changes nothing) on failure.
    [[nodiscard]] bool create();
    const QString& path() const { return path_; }
    // The temporary folder from before the run, for what must outlive it (failure screenshots).
    const QString& outerTempPath() const { return outerTemp_; }

private:
    QString path_;
    QString outerTemp_;
    int guardPipe_ = -1; // our end; the guard sees end-of-file when we are gone
};
