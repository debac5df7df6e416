#include "ChildProcess.h"

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void endWithStarter(QProcess& process) {
    const pid_t starter = ::getpid();
    process.setChildProcessModifier([starter] {
        // Runs in the child between fork and exec: system calls only.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The starter may have died before the line above took effect.
        if (::getppid() != starter) {
            ::_exit(127);
        }
    });
}
