/*
 * Declares the one class that implements the core's WindowsSystem interface with real Windows
 * calls, grouped into system information, files, processes and dialogs. Its only state is the
 * module instance, fixed at construction, and the handle of the question window. That handle is
 * set while RunQuestionWindow runs and is read by the dialogs and by StartProcess, without a lock,
 * so these calls belong on one thread.
 */
#pragma once

#include "core/WindowsSystem.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// The real Windows behind the core's boundary.
class Win32System final : public WindowsSystem {
public:
    explicit Win32System(HINSTANCE instance) : instance_(instance) {}

    // SystemInfo
    std::u16string CommandLine() override;
    Result<std::u16string> ModuleFileName() override;
    Result<std::u16string> ShellFolder(int csidl) override;
    Result<std::u16string> TempPath() override;
    Result<std::u16string> WindowsDirectory() override;
    Result<std::u16string> SystemDirectory() override;
    Result<std::u16string> SystemWow64Directory() override;
    Result<std::u16string> CurrentDirectory() override;
    Result<WindowsVersion> Version() override;
    Result<bool> IsWow64() override;
    // Tells whether the group is listed in the process token, which is not the same as running
    // with its rights.
    Result<bool> IsAdministratorsMember() override;
    Result<bool> ShellIsUserAnAdmin() override;
    std::uint16_t SystemDefaultLangId() override;
    Result<FontSmoothingSetting> FontSmoothing() override;
    bool FontAvailable(const std::u16string& face) override;
    Result<std::u16string> DecodeAnsi(std::span<const std::uint8_t> bytes) override;
    std::uint32_t TickCount() override;
    Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count) override;

    // FileSystem
    Result<std::uint32_t> GetAttributes(const std::u16string& path) override;
    Status SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    Status CopyFile(const std::u16string& from, const std::u16string& to,
                    Overwrite overwrite) override;
    Status DeleteFile(const std::u16string& path) override;
    Status CreateDirectory(const std::u16string& path) override;
    Status RemoveDirectory(const std::u16string& path) override;
    Result<std::vector<std::uint8_t>> ReadFileBytes(const std::u16string& path) override;
    Status WriteFileBytes(const std::u16string& path,
                          std::span<const std::uint8_t> bytes) override;
    // Changes the folder for the whole process, so relative paths used by other threads are
    // affected too.
    Status SetCurrentDirectory(const std::u16string& path) override;
    Status ScheduleDeleteAtRestart(const std::u16string& path) override;

    // ProcessControl
    Result<MutexHandle> CreateOwnedMutex(const std::u16string& name) override;
    // Takes the handle from CreateOwnedMutex once, as it is closed here; 0 is ignored.
    void ReleaseOwnedMutex(MutexHandle mutex) override;
    // A failure means that the program wasn't started. An exit code is filled in only when the
    // launch asks to wait.
    Result<LaunchOutcome> StartProcess(const ProcessLaunch& launch) override;
    Result<std::vector<std::uint8_t>> ReadDataResource(int id) override;
    void Wait(std::uint32_t milliseconds) override;
    [[noreturn]] void ExitProcess(std::uint32_t code) override;

    // Dialogs
    void InitCommonControls() override;
    void DisableWindowGhosting() override;
    int MessageBox(const std::u16string& text, const std::u16string& title,
                   std::uint32_t flags) override;
    int ShowNotice(const NoticeModel& notice) override;
    void RunQuestionWindow(const QuestionWindowModel& window,
                           QuestionWindowEvents& events) override;

private:
    // Module whose resources ReadDataResource reads, also passed to the windows and message boxes.
    HINSTANCE instance_;
    HWND questionWindow_ = nullptr; // owner of notices while the question window is up
};

} // namespace ombrix::win32
