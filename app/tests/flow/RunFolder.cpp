#include "RunFolder.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

// The guard: waits until every copy of the pipe's other end is closed (the runner ended, however
// it ended), then removes the folder. The runner's children get SIGKILL as the runner ends and
// may still be on their way out: a file they created meanwhile makes a try fail, so try again.
[[noreturn]] void guard(int pipeEnd, const QByteArray& folder) {
    ::prctl(PR_SET_NAME, "vorelia-flow-gd");
    // Ctrl-C or a hang-up reaches the whole process group: the guard stays to clean up.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::signal(sig, SIG_IGN);
    }
    // Keep no copy of the runner's output open: whoever reads it (ctest) must see it end with
    // the runner.
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) {
        ::dup2(null, fd);
    }
    char byte;
    while (::read(pipeEnd, &byte, 1) != 0) {
        if (errno != EINTR && errno != EAGAIN) {
            break;
        }
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::nftw(folder.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0 ||
            errno == ENOENT) {
            break;
        }
        ::usleep(100 * 1000);
    }
    ::_exit(0);
}
} // namespace

RunFolder::~RunFolder() {
    if (!path_.isEmpty()) {
        QDir(path_).removeRecursively();
    }
    if (guardPipe_ >= 0) {
        ::close(guardPipe_);
    }
}

bool RunFolder::create() {
    outerTemp_ = QDir::tempPath();
    QByteArray folder =
        QDir(outerTemp_).filePath(QStringLiteral("vorelia-flow-XXXXXX")).toLocal8Bit();
    if (::mkdtemp(folder.data()) == nullptr) {
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::rmdir(folder.constData());
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        ::rmdir(folder.constData());
        return false;
    }
    if (pid == 0) {
        ::close(fds[1]);
        guard(fds[0], folder);
    }
    ::close(fds[0]);
    guardPipe_ = fds[1];
    path_ = QString::fromLocal8Bit(folder);
    qputenv("TMPDIR", folder);
    return true;
}
