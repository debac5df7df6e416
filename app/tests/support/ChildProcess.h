#pragma once

class QProcess;

// Makes `process`, once started, end when the thread that starts it ends: a test program or the
// flow runner that dies (a failed assertion, a signal, even SIGKILL) takes its servers and
// daemons with it instead of leaving them running. The kernel sends the child SIGKILL, so this
// also holds for a server stopped with SIGSTOP. Start the process from a thread that lives as long
// as the process should (the main thread in every program here).
void endWithStarter(QProcess& process);
