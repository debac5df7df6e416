#include "core/StartUninstaller.h"

#include "core/CommandLine.h"
#include "core/Elevation.h"
#include "core/EngineSteps.h"
#include "core/ExitUninstaller.h"
#include "core/ProgramCompanions.h"
#include "core/Text.h"
#include "core/WellKnownFolders.h"
#include "core/WorkingCopy.h"
#include "ui/LanguageSupport.h"
#include "ui/UninstQuestion.h"

namespace ombrix {

namespace {

constexpr char16_t kMutexName[] = u"OMBRIXUNINSTALL";
constexpr char16_t kTranslationDiagnosticFile[] = u"OmbrixSetup-UninstallTranslations.txt";
constexpr int kAclToolResourceId = 10;
constexpr char16_t kAclToolFile[] = u"Ombrix-SetACL.exe";

bool ReadClearType(WindowsSystem& os, const WindowsVersion& version) {
    if (version.major < 5 || (version.major == 5 && version.minor == 0)) {
        return false; // Windows 2000 and older have no ClearType
    }
    auto smoothing = os.system.FontSmoothing();
    return smoothing.ok() && smoothing.value().enabled && smoothing.value().type == 2;
}

// The diagnostic switches write into folders other programs may write to as well (the current
// folder, TempFolder), possibly elevated: a file is only ever created new, never written through
// a name that is already there, a link or a junction above all, and never into a folder that is
// itself a reparse point. An existing file is left as it is.
void WriteNewFile(WindowsSystem& os, const std::u16string& folder, std::u16string_view name,
                  std::span<const std::uint8_t> bytes) {
    if (!folder.empty()) {
        auto attributes = os.files.GetAttributes(folder);
        if (!attributes.ok() || (attributes.value() & kAttrReparsePoint) != 0) {
            return;
        }
    }
    const std::u16string path =
        folder.empty() ? std::u16string(name) : folder + u"\\" + std::u16string(name);
    (void)os.files.CreateNewFile(path, bytes);
}

// "/LANGDIAG": the built-in table, byte for byte, into the current folder.
void WriteTranslationDiagnostic(WindowsSystem& os) {
    auto table = os.processes.ReadDataResource(kTranslationResourceId);
    if (!table.ok()) {
        return;
    }
    auto current = os.system.CurrentDirectory();
    const std::u16string folder =
        current.ok() ? WithoutTrailingBackslash(current.value()) : std::u16string();
    WriteNewFile(os, folder, kTranslationDiagnosticFile, table.value());
}

// "/GETSETACL": the access-control tool into TempFolder. This build carries no such tool, so
// the file written is empty.
[[noreturn]] void ExtractAclTool(WindowsSystem& os, UninstallerState& state) {
    FindWellKnownFolders(os, state.platform, state.folders);
    auto tool = os.processes.ReadDataResource(kAclToolResourceId);
    const std::vector<std::uint8_t> bytes = tool.ok() ? tool.value() : std::vector<std::uint8_t>{};
    WriteNewFile(os, state.folders.temp, kAclToolFile, bytes);
    ExitUninstaller(os, state, 0);
}

// The copy's arguments without the final " /PP": the definition file beside the program when
// none is named, and a named one made full. The launcher reads the file against its own current
// folder, while the copy runs in TempFolder, where a relative path would name whatever file
// somebody put there; nothing when the path cannot be made full. The path's text is kept (only
// anchored), since switches written into it without a blank still count.
std::optional<std::u16string> LauncherArguments(WindowsSystem& os, const UninstallerState& state) {
    const std::u16string old = WithoutElevatedLaunchSwitch(state.arguments);
    std::u16string args = old;
    if (ToUpper(old).find(u"OMBRIXUN") == std::u16string::npos) {
        const std::u16string beside = state.folders.exeFolder + u"\\ombrixun.dat";
        if (FileExists(os.files, beside)) {
            args = beside + u" " + old;
        }
    }
    const std::u16string file = ParseSwitches(args).settingsFile;
    if (file.empty()) {
        return args;
    }
    auto current = os.system.CurrentDirectory();
    std::optional<std::u16string> full =
        current.ok() ? AnchoredPath(file, current.value()) : std::nullopt;
    if (!full) {
        auto system = os.files.FullPathName(file);
        if (!system.ok() || system.value().empty()) {
            return std::nullopt;
        }
        full = system.value();
    }
    return ReplaceSettingsFile(args, *full);
}

bool CopyNeedsElevation(WindowsSystem& os, const UninstallerState& state) {
    if (!state.model.program.adminRequired || state.platform.version.major < 6) {
        return false;
    }
    const bool administrator = os.system.IsAdministratorsMember().valueOr(false);
    auto programFiles = os.system.ShellFolder(kCsidlProgramFiles);
    const std::u16string folder =
        programFiles.ok() ? WithoutTrailingBackslash(programFiles.value()) : std::u16string();
    return !administrator ||
           DetermineElevated(os, state.platform.version, folder) != Elevated::Yes;
}

[[noreturn]] void RunLauncher(WindowsSystem& os, UninstallerState& state, UninstallSteps& steps) {
    FindWellKnownFolders(os, state.platform, state.folders);
    auto running = os.system.ModuleFileName();
    const std::u16string program =
        running.ok() ? running.value() : RunningProgramPath(state.folders);
    auto copy =
        MakeWorkingCopy(os, state.folders, program, WorkingCopyAccess(os, state.platform.version));
    if (!copy) {
        ExitUninstaller(os, state, 0);
    }
    state.workingCopy = *copy;
    // Whatever ends the launcher before the copy runs takes the copy away again.
    bool started = false;
    state.atExit.push_back([&os, &state, &started] {
        if (!started) {
            RemoveWorkingCopy(os, state.workingCopy);
        }
    });
    const bool startedForElevation = ContainsNoCase(state.arguments, kElevatedLaunchSwitch);
    const std::optional<std::u16string> arguments = LauncherArguments(os, state);
    if (!arguments) {
        ExitUninstaller(os, state, 0);
    }

    // The form reads the file the copy will get, so that what is checked here is what runs.
    state.arguments = *arguments;
    LoadQuestionForm(os, state, steps, FormMode::Launcher);

    if (!startedForElevation && CopyNeedsElevation(os, state)) {
        // A copy this process wrote could be replaced by any program of the same user while the
        // elevation prompt waits, and would then run elevated. The program itself is started
        // elevated instead and makes a copy of its own, in a folder only administrators may
        // change; the one made here goes at exit.
        ProcessLaunch elevated;
        elevated.program = program;
        elevated.arguments = *arguments + u" " + std::u16string(kElevatedLaunchSwitch);
        elevated.workingFolder = state.folders.exeFolder;
        elevated.verb = LaunchVerb::RunAs;
        elevated.wait = WaitMode::WaitForExit;
        // Refused or failed: nothing runs, and the program ends as after a refused elevation.
        (void)os.processes.StartProcess(elevated);
        ExitUninstaller(os, state, 0);
    }
    (void)os.files.SetCurrentDirectory(state.folders.temp);
    ProcessLaunch launch;
    launch.program = state.workingCopy;
    launch.arguments = *arguments + u" /PP";
    launch.workingFolder = state.folders.temp;
    launch.verb = LaunchVerb::CreateProcess;
    // Started for elevation, this process stands for the copy: the launcher that asked for it
    // waits for the end of the uninstall, so this one waits too.
    launch.wait = startedForElevation ? WaitMode::WaitForExit : WaitMode::NoWait;
    // Not started: the copy would only stay behind.
    started = os.processes.StartProcess(launch).ok();
    ExitUninstaller(os, state, 0);
}

[[noreturn]] void RunWorkingMode(WindowsSystem& os, UninstallerState& state, UninstallSteps& steps,
                                 const std::u16string& upper) {
    const bool runFromUn = upper.find(u"/RUNFROMUN") != std::u16string::npos;
    if (!runFromUn) {
        // Only marks the running uninstall for others; a second start is not refused.
        auto mutex = os.processes.CreateOwnedMutex(kMutexName);
        if (mutex.ok()) {
            state.mutex = mutex.value();
        }
    }
    os.dialogs.DisableWindowGhosting();
    LoadQuestionForm(os, state, steps, FormMode::Working);

    if (state.switches.autoMode) {
        if (!runFromUn) {
            os.processes.Wait(3000);
        }
        steps.RunUninstall(state, nullptr);
        ExitUninstaller(os, state, 0);
    }
    os.processes.Wait(250);
    if (!IsBlank(state.model.misc.addedAutorunUninstallTo) && !steps.PatchOrderAllows(state)) {
        (void)os.files.SetAttributes(state.switches.settingsFile, kAttrHidden | kAttrReadOnly);
        ExitUninstaller(os, state, 0);
    }
    UninstQuestion question(os, state, steps);
    question.Show();
}

} // namespace

int StartUninstaller(WindowsSystem& os, UninstallSteps& steps) {
    UninstallerState state;
    os.dialogs.InitCommonControls();
    state.platform.version = os.system.Version().valueOr(WindowsVersion{});
    state.platform.is64BitWindows = os.system.IsWow64().valueOr(false);
    FindExeLocation(os, state.folders);
    state.arguments = ReadArguments(os.system.CommandLine(), state.folders.exeName);
    state.platform.clearType = ReadClearType(os, state.platform.version);

    const std::u16string upper = ToUpper(state.arguments);
    const auto has = [&upper](std::u16string_view part) {
        return upper.find(part) != std::u16string::npos;
    };
    if (has(u"/LANGDIAG")) {
        WriteTranslationDiagnostic(os);
    }
    if (has(u"/GETSETACL")) {
        ExtractAclTool(os, state);
    }
    if (has(u"/PROCREG:")) {
        FindWellKnownFolders(os, state.platform, state.folders);
        state.switches = ParseSwitches(state.arguments);
        steps.RunAfterRestartProcessing(state);
        ExitUninstaller(os, state, 0);
    }
    if (ToUpper(state.folders.exeName) == u"OMBRIXEXTRAPROC") {
        ExitUninstaller(os, state, 0);
    }
    if (!has(u" /PP")) {
        RunLauncher(os, state, steps);
    }
    RunWorkingMode(os, state, steps, upper);
}

int StartUninstaller(WindowsSystem& os) {
    ProgramCompanions companions(os);
    EngineSteps steps(os, companions);
    return StartUninstaller(os, steps);
}

} // namespace ombrix
