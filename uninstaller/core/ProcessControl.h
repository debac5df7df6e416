#pragma once

#include "core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrix {

// How a program is started.
enum class LaunchVerb {
    CreateProcess, // CreateProcessW with "\"program\" arguments"
    RunAs,         // ShellExecuteExW, verb "runas" (elevation prompt)
    Open,          // ShellExecuteExW, verb "open"
};
enum class WaitMode { NoWait, WaitForExit };
enum class WindowMode { Normal, Hidden };

struct ProcessLaunch {
    std::u16string program;
    std::u16string arguments;
    std::u16string workingFolder;
    LaunchVerb verb = LaunchVerb::CreateProcess;
    WaitMode wait = WaitMode::NoWait;
    WindowMode window = WindowMode::Normal;

    bool operator==(const ProcessLaunch&) const = default;
};

struct LaunchOutcome {
    std::optional<std::uint32_t> exitCode; // set when the start waited for the end
};

using MutexHandle = std::uintptr_t;

enum class PrivilegeChange { Enable, Disable };

// One running process as a process list shows it.
struct RunningProcess {
    std::uint32_t id = 0;
    std::u16string path; // the full program path where it can be read, else the file name
    std::optional<std::uint32_t> sessionId; // ProcessIdToSessionId
};

// What SHGetFileInfoW(SHGFI_EXETYPE) says of a program file.
enum class ExecutableKind { NotExecutable, Windows, Console, Dos };

// Processes, the program's own resources and the end of the process. One area of WindowsSystem.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;

    // CreateMutexA(NULL, TRUE, name). The handle stays open until ReleaseOwnedMutex.
    virtual Result<MutexHandle> CreateOwnedMutex(const std::u16string& name) = 0;
    virtual void ReleaseOwnedMutex(MutexHandle mutex) = 0; // ReleaseMutex + CloseHandle

    // Waiting polls while the window keeps responding (messages are pumped).
    virtual Result<LaunchOutcome> StartProcess(const ProcessLaunch& launch) = 0;

    // Loads the library and calls its entry point ("DllRegisterServer", "DllUnregisterServer")
    // on a thread of its own, waiting at most timeoutMs with the windows kept responsive. Fails
    // when the library or the entry cannot be found, with the entry's failing HRESULT, or with
    // kErrorTimeout when it does not return in time (its thread is then left to itself).
    virtual Status CallLibraryEntry(const std::u16string& library, const char* entry,
                                    std::uint32_t timeoutMs) = 0;

    // Every running process (a snapshot of the system's process table).
    virtual Result<std::vector<RunningProcess>> ListProcesses() = 0;
    // OpenProcess(PROCESS_TERMINATE) and TerminateProcess with this exit code.
    virtual Status TerminateProcessById(std::uint32_t id, std::uint32_t exitCode) = 0;

    virtual ExecutableKind ExecutableType(const std::u16string& path) = 0;

    // One of the program's own data resources (type 10, RCDATA) by id, as bytes.
    virtual Result<std::vector<std::uint8_t>> ReadDataResource(int id) = 0;

    // Waits for the given time while keeping windows responsive.
    virtual void Wait(std::uint32_t milliseconds) = 0;

    // FindExecutableW: the program that opens the document; fails with its result (2, 3, 5, 8,
    // 31 ...) when there is none.
    virtual Result<std::u16string> AssociatedProgram(const std::u16string& document) = 0;

    // Enables or disables a privilege ("SeShutdownPrivilege" ...) in the process token
    // (AdjustTokenPrivileges); fails with 1300 when the account does not hold it.
    virtual Status AdjustPrivilege(const std::u16string& name, PrivilegeChange change) = 0;
    // ExitWindowsEx(EWX_REBOOT, 0): restarts the computer once every program has ended.
    virtual Status RestartSystem() = 0;

    // ExitProcess. Only ExitUninstaller calls it.
    [[noreturn]] virtual void ExitProcess(std::uint32_t code) = 0;
};

} // namespace ombrix
