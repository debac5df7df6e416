#pragma once

#include "FakeRegistry.h"
#include "FakeRestartManager.h"
#include "FakeTaskScheduler.h"
#include "FakeUserContext.h"
#include "core/WindowsSystem.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ombrix::test {

// Thrown by the fake's ExitProcess, so a test sees the exit code instead of losing its process.
struct FakeExit {
    std::uint32_t code;
};

// An in-memory Windows for the unit tests: case-insensitive paths with drive letters, files
// with attributes, processes started, mutexes, resources, and scripted answers for message
// boxes, notices and the question window. Any call can be told to fail with an error code.
class FakeWindows : public SystemInfo,
                    public FileSystem,
                    public ProcessControl,
                    public Dialogs,
                    public Fonts {
public:
    // The calls a test can make fail (Fail).
    enum class Call {
        ModuleFileName,
        ShellFolder,
        TempPath,
        SecureRandomBytes,
        GetAttributes,
        SetAttributes,
        CopyFile,
        DeleteFile,
        CreateDirectory,
        CreatePrivateDirectory,
        RemoveDirectory,
        ReadFileBytes,
        WriteFileBytes,
        CreateNewFile,
        FullPathName,
        SetCurrentDirectory,
        ScheduleDeleteAtRestart,
        ScheduleReplaceAtRestart,
        ListFolder,
        SetRedirection,
        CallLibraryEntry,
        CreateOwnedMutex,
        StartProcess,
        ListProcesses,
        TerminateProcessById,
        ReadDataResource,
    };

    struct Node {
        std::u16string path; // as first written
        bool folder = false;
        std::uint32_t attributes = kAttrArchive;
        std::vector<std::uint8_t> bytes;
        std::optional<FolderAccess> access; // set by CreatePrivateDirectory
        std::u16string target;              // a junction: the key of the folder it points at
    };
    struct Box {
        std::u16string text;
        std::u16string title;
        std::uint32_t flags = 0;
    };
    enum class QuestionAction { Yes, No, CloseBox, OtherClose };
    enum class RemainingFilesAction { Yes, No, CloseBox };
    enum class CompletionAction { Ok, Restart, CloseBox, OtherClose };

    FakeWindows();
    FakeWindows(const FakeWindows&) = delete;
    FakeWindows& operator=(const FakeWindows&) = delete;

    // What the core is handed: every area of Windows is this fake.
    WindowsSystem& Os() { return os_; }

    // --- set-up
    void AddFolder(const std::u16string& path);
    void AddFile(const std::u16string& path, std::vector<std::uint8_t> bytes,
                 std::uint32_t attributes = kAttrArchive);
    void AddTextFile(const std::u16string& path, const std::u16string& text); // UTF-16LE + mark
    // A junction at path pointing at the folder target: paths through it reach the target, the
    // junction itself is a folder with the reparse-point attribute that RemoveDirectory unlinks.
    void AddJunction(const std::u16string& path, const std::u16string& target);
    // The next `times` calls of that method fail with the code.
    void Fail(Call call, std::uint32_t code, int times = 1000);
    // Every call of that method on that path (a file or folder path, or a registry key path)
    // fails with the code: a file another program holds open, a key without rights.
    void FailPath(Call call, const std::u16string& path, std::uint32_t code);

    // --- inspection
    bool Exists(const std::u16string& path) const;
    const Node* Find(const std::u16string& path) const;
    std::vector<const Node*> Below(const std::u16string& folder) const;
    // Everything the fake holds, for failure messages.
    std::string Dump() const;
    // Every file and folder path the fake holds (as first written).
    std::vector<std::u16string> AllPaths() const;

    // --- state a test sets or reads
    std::u16string commandLine;
    std::u16string moduleFileName = u"C:\\Program Files\\App\\OmbrixUn.exe";
    std::u16string tempPath = u"C:\\Users\\Ann\\AppData\\Local\\Temp\\";
    std::map<int, std::u16string> shellFolders;
    // What the shell tells a thread that impersonates the logged-on user (else shellFolders).
    std::map<int, std::u16string> impersonatedShellFolders;
    std::u16string currentDirectory = u"C:\\Program Files\\App";
    WindowsVersion version{6, 1, 2};
    bool wow64 = false;
    bool administratorsMember = true;
    std::optional<bool> shellIsUserAnAdmin = true; // nothing: the test cannot be called
    std::uint16_t systemLangId = 0x0409;
    FontSmoothingSetting fontSmoothing{true, 2};
    std::set<std::u16string> missingFonts; // upper case
    std::uint32_t tickCount = 12345;
    std::uint32_t ticksPerListing = 0; // a slow disk: each folder listed moves the clock on
    LocalDateTime localTime{2025, 1, 31, 8, 5, 0};
    DateOrder dateOrder = DateOrder::DayMonthYear;
    std::vector<RunningProcess> processes;
    std::vector<std::uint32_t> terminatedIds;
    std::map<int, std::vector<std::uint8_t>> resources;

    std::vector<ProcessLaunch> launches;
    std::optional<std::uint32_t> launchExitCode = 0;
    std::vector<std::u16string> pendingDeletes;
    std::vector<std::pair<std::u16string, std::u16string>> pendingReplaces; // from, to
    // Both kinds in the order they were queued: "delete PATH", "replace FROM -> TO".
    std::vector<std::u16string> pendingOperations;
    std::map<std::u16string, std::u16string> fontDescriptions; // upper-case path
    std::vector<std::u16string> fontsAdded;
    std::map<std::u16string, std::u16string> shortNames; // upper-case long path -> short one
    // Another program holds the file open: deleting or replacing it fails with 32.
    void LockFile(const std::u16string& path) { lockedFiles_.insert(Key(path)); }
    bool redirectionOff = false;
    struct LibraryCall {
        std::u16string library;
        std::string entry;
        bool redirectionOff = false; // at the time of the call
    };
    std::vector<LibraryCall> libraryCalls;
    std::set<std::u16string> hangingLibraries; // upper case: their entry never returns
    std::vector<Redirection> redirectionChanges;
    std::map<std::u16string, ExecutableKind> executableKinds; // upper-case path
    std::set<std::u16string> loadedFonts;                     // upper-case paths
    std::vector<std::u16string> removedFonts;
    int busyCursorShown = 0;
    int associationsNotified = 0;
    std::map<MutexHandle, std::u16string> openMutexes;
    std::vector<std::u16string> mutexesCreated;
    std::vector<std::uint32_t> waits;
    std::function<void(std::uint32_t)> onWait; // what happens in the world meanwhile
    std::vector<Box> boxes;
    std::deque<int> boxAnswers; // default: IDOK
    std::vector<NoticeModel> notices;
    std::deque<int> noticeAnswers; // default: the first button's result
    std::vector<QuestionWindowModel> questions;
    std::deque<QuestionAction> questionActions;
    std::vector<std::u16string> questionWorkingLabels;
    std::vector<ProgressCounts> progressReports;    // what the question window was told
    std::vector<std::uint32_t> progressReportTicks; // and when
    std::vector<SystemFilesWindowModel> systemFileWindows;
    std::deque<bool> restoreAnswers; // default: no restore
    std::vector<RemainingFilesWindowModel> remainingFileWindows;
    std::deque<RemainingFilesAction> remainingFilesActions; // default: No
    std::vector<bool> remainingFilesAnswers;                // RemoveFiles as each window ended
    std::vector<CompletionWindowModel> completionWindows;
    std::deque<CompletionAction> completionActions;
    bool questionHidden = false; // the completion window has replaced it
    int randomCounter = 0;

    InternetState internetState{true, 0x02};
    std::optional<std::uint32_t> networkAlive = 0x1; // nothing: no network is alive
    // The program that opens documents of an extension (upper case, ".HTML").
    std::map<std::u16string, std::u16string> executables;
    std::vector<std::u16string> executableQueries;
    std::set<std::u16string> heldPrivileges{u"SeShutdownPrivilege", u"SeDebugPrivilege"};
    std::vector<std::pair<std::u16string, PrivilegeChange>> privilegeChanges;
    int restarts = 0;

    // --- the areas of WindowsSystem
    std::u16string CommandLine() override { return commandLine; }
    Result<std::u16string> ModuleFileName() override;
    Result<std::u16string> ShellFolder(int csidl) override;
    Result<std::u16string> TempPath() override;
    Result<std::u16string> WindowsDirectory() override;
    Result<std::u16string> SystemDirectory() override;
    Result<std::u16string> SystemWow64Directory() override;
    Result<std::u16string> CurrentDirectory() override;
    Result<WindowsVersion> Version() override;
    Result<bool> IsWow64() override;
    Result<bool> IsAdministratorsMember() override;
    Result<bool> ShellIsUserAnAdmin() override;
    std::uint16_t SystemDefaultLangId() override { return systemLangId; }
    Result<FontSmoothingSetting> FontSmoothing() override;
    bool FontAvailable(const std::u16string& face) override;
    Result<std::u16string> DecodeAnsi(std::span<const std::uint8_t> bytes) override;
    Result<std::vector<std::uint8_t>> EncodeAnsi(std::u16string_view text) override;
    std::uint32_t TickCount() override { return tickCount; }
    LocalDateTime LocalTime() override { return localTime; }
    DateOrder ShortDateOrder() override { return dateOrder; }
    Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count) override;
    InternetState InternetConnectedState() override { return internetState; }
    Result<std::uint32_t> NetworkAliveFlags() override;

    Result<std::uint32_t> GetAttributes(const std::u16string& path) override;
    Status SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    Status CopyFile(const std::u16string& from, const std::u16string& to,
                    Overwrite overwrite) override;
    Status DeleteFile(const std::u16string& path) override;
    Status CreateDirectory(const std::u16string& path) override;
    Status CreatePrivateDirectory(const std::u16string& path, FolderAccess access) override;
    Status RemoveDirectory(const std::u16string& path) override;
    Result<std::vector<std::uint8_t>> ReadFileBytes(const std::u16string& path,
                                                    std::size_t maxBytes) override;
    Status WriteFileBytes(const std::u16string& path,
                          std::span<const std::uint8_t> bytes) override;
    Status CreateNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    Result<std::u16string> FullPathName(const std::u16string& path) override;
    Status SetCurrentDirectory(const std::u16string& path) override;
    Status ScheduleDeleteAtRestart(const std::u16string& path) override;
    Status ScheduleReplaceAtRestart(const std::u16string& from, const std::u16string& to) override;
    Result<std::u16string> ShortPathName(const std::u16string& path) override;
    Result<std::vector<FolderEntry>> ListFolder(const std::u16string& folder) override;
    Status SetRedirection(Redirection redirection) override;

    Result<MutexHandle> CreateOwnedMutex(const std::u16string& name) override;
    void ReleaseOwnedMutex(MutexHandle mutex) override;
    Result<LaunchOutcome> StartProcess(const ProcessLaunch& launch) override;
    Result<std::vector<RunningProcess>> ListProcesses() override;
    Status CallLibraryEntry(const std::u16string& library, const char* entry,
                            std::uint32_t timeoutMs) override;
    ExecutableKind ExecutableType(const std::u16string& path) override;
    Status TerminateProcessById(std::uint32_t id, std::uint32_t exitCode) override;
    Result<std::vector<std::uint8_t>> ReadDataResource(int id) override;
    void Wait(std::uint32_t milliseconds) override {
        waits.push_back(milliseconds);
        if (onWait) {
            onWait(milliseconds);
        }
    }
    Result<std::u16string> AssociatedProgram(const std::u16string& document) override;
    Status AdjustPrivilege(const std::u16string& name, PrivilegeChange change) override;
    Status RestartSystem() override;
    [[noreturn]] void ExitProcess(std::uint32_t code) override;

    void InitCommonControls() override {}
    void DisableWindowGhosting() override {}
    void ShowBusyCursor(bool busy) override { busyCursorShown += busy ? 1 : 0; }
    void NotifyAssociationsChanged() override { ++associationsNotified; }
    int MessageBox(const std::u16string& text, const std::u16string& title,
                   std::uint32_t flags) override;
    int ShowNotice(const NoticeModel& notice) override;
    void RunQuestionWindow(const QuestionWindowModel& window,
                           QuestionWindowEvents& events) override;
    bool ShowSysBackupFiles(const SystemFilesWindowModel& window) override;
    bool ShowRemainingFiles(const RemainingFilesWindowModel& window,
                            RemainingFilesWindowEvents& events) override;
    void RunCompletionWindow(const CompletionWindowModel& window,
                             CompletionWindowEvents& events) override;

    bool FontResourceLoaded(const std::u16string& path) override;
    Status RemoveFontResource(const std::u16string& path) override;
    Result<std::u16string> FontResourceDescription(const std::u16string& path) override;
    Status AddFontResource(const std::u16string& path) override;

private:
    // The path made full against currentDirectory, "." and ".." resolved.
    std::u16string Full(const std::u16string& path) const;

    std::u16string Key(const std::u16string& path) const;
    // The key with every junction on the way replaced by its target (the last part stays).
    std::u16string Resolved(const std::u16string& path) const;
    std::optional<std::uint32_t> Failing(Call call);
    std::optional<std::uint32_t> Failing(Call call, const std::u16string& path);
    bool ParentExists(const std::u16string& key) const;
    bool HasChildren(const std::u16string& key) const;

    std::map<std::u16string, Node> nodes_; // key: full upper-case path
    std::map<Call, std::pair<std::uint32_t, int>> failures_;
    std::map<std::pair<Call, std::u16string>, std::uint32_t> pathFailures_;
    int junctions_ = 0;
    MutexHandle nextMutex_ = 100;

public:
    // The Task Scheduler and the accounts, each a fake of its own.
    FakeTaskScheduler taskScheduler;
    FakeUserContext users;
    FakeRegistry registry;
    FakeRestartManager restartManager{processes};

private:
    bool Locked(const std::u16string& path) const;
    std::set<std::u16string> lockedFiles_;

    WindowsSystem os_{*this, *this,    *this, *this,         taskScheduler,
                      users, registry, *this, restartManager};
};

} // namespace ombrix::test
