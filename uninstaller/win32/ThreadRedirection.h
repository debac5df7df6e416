#pragma once

#include "core/FileSystem.h"

namespace ombrix::win32 {

// File-system redirection of the thread that calls Set (Wow64DisableWow64FsRedirection and
// Wow64RevertWow64FsRedirection): each thread of the process has its own. Used from one thread.
class ThreadRedirection {
public:
    // Off disables redirection for this thread; On puts back what the last Off found.
    Status Set(Redirection redirection);

private:
    void* cookie_ = nullptr; // what Wow64DisableWow64FsRedirection handed back
};

} // namespace ombrix::win32
