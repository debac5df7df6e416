/*
 * Fulfils the core's ProcessControl interface with Windows calls, using the module instance to
 * find resources and the owner window for launches through the shell. Some calls depend on each
 * other: a mutex is created and released on the same thread, and a restart needs its privilege
 * enabled beforehand.
 */
#pragma once

#include "core/ProcessControl.h"
#include "win32/OwnerWindow.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// Processes, the program's own resources and the end of the process, on the real Windows.
class Win32ProcessControl final : public ProcessControl {
public:
    Win32ProcessControl(HINSTANCE instance, const OwnerWindow& owner)
        : instance_(instance), owner_(owner) {}

    Result<MutexHandle> CreateOwnedMutex(const std::u16string& name) override;
    void ReleaseOwnedMutex(MutexHandle mutex) override;
    Result<LaunchOutcome> StartProcess(const ProcessLaunch& launch) override;
    Result<std::vector<RunningProcess>> ListProcesses() override;
    // After ERROR_TIMEOUT the entry may still be running inside this process.
    Status CallLibraryEntry(const std::u16string& library, const char* entry,
                            std::uint32_t timeoutMs) override;
    ExecutableKind ExecutableType(const std::u16string& path) override;
    Status TerminateProcessById(std::uint32_t id, std::uint32_t exitCode) override;
    // The bytes are a copy and stay valid on their own.
    Result<std::vector<std::uint8_t>> ReadDataResource(int id) override;
    void Wait(std::uint32_t milliseconds) override;
    Result<std::u16string> AssociatedProgram(const std::u16string& document) override;
    Status AdjustPrivilege(const std::u16string& name, PrivilegeChange change) override;
    Status RestartSystem() override;
    [[noreturn]] void ExitProcess(std::uint32_t code) override;

private:
    HINSTANCE instance_;
    // Read at each shell launch, so it must outlive this object.
    const OwnerWindow& owner_;
};

} // namespace ombrix::win32
