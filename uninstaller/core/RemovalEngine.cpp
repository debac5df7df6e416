/*
 * Runs a whole uninstall, from finding the program folder to ending the process. RunUninstall
 * builds the progress, the checked removal and the context that the steps share, then runs the
 * steps in a fixed order, each guarded so that an exception in one does not stop the next. Steps
 * pass results on through the shared state: reboot state, shell refresh and created folders are
 * set early and read late. If the setup before the steps fails, EngineFailure ends the process
 * with 2; a run that gets through ends with 0.
 */
#include "core/RemovalEngine.h"

#include "core/EngineContext.h"
#include "core/ExitUninstaller.h"
#include "core/FileEntries.h"
#include "core/FileRedirection.h"
#include "core/PatchOrder.h"
#include "core/PathRules.h"
#include "core/PlatformCleanup.h"
#include "core/RegistryInstructions.h"
#include "core/RemainingFiles.h"
#include "core/RunPrograms.h"
#include "core/Text.h"
#include "core/UserMessages.h"
#include "core/WellKnownFolders.h"
#include "core/WorkingCopy.h"

#include <exception>
#include <functional>
#include <optional>

namespace ombrix {

namespace {

constexpr std::u16string_view kCurrentVersionKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// A missing value and a blank one both give no result, so callers have a single case to fall back
// from.
std::optional<std::u16string> ProgramFilesDirValue(WindowsSystem& os, RegistryAccessView view) {
    auto value = os.registry.QueryValue(
        {RegistryRoot::LocalMachine, std::u16string(kCurrentVersionKey), view},
        u"ProgramFilesDir");
    if (!value.ok()) {
        return std::nullopt;
    }
    const std::u16string text = RegistryValueText(value.value());
    if (IsBlank(text)) {
        return std::nullopt;
    }
    return WithoutTrailingBackslash(Trim(text));
}

// ProgramFilesFolder: the shell's; a 64-bit installation wants the 64-bit one, which a 32-bit
// process is not told by the shell.
std::u16string FindProgramFilesFolder(WindowsSystem& os, const UninstallerState& state) {
    auto shell = os.system.ShellFolder(kCsidlProgramFiles);
    std::u16string folder = shell.ok() ? WithoutTrailingBackslash(shell.value()) : u"";
    const std::int16_t bitMode = state.model.program.bitMode;
    // "86" in the shell's answer marks the 32-bit folder. The registry's 64-bit view is tried
    // first, then the name cut before "(x86)": "C:\Program Files (x86)" is cut at 17 and trimmed
    // to "C:\Program Files". Either is taken only if it exists; otherwise the shell's folder
    // stays.
    if ((bitMode == 1 || bitMode == 2) && folder.find(u"86") != std::u16string::npos) {
        if (auto value = ProgramFilesDirValue(os, RegistryAccessView::View64);
            value && FolderExists(os.files, *value)) {
            return *value;
        }
        const std::size_t x86 = ToUpper(folder).find(u"(X86)");
        if (x86 != std::u16string::npos) {
            const std::u16string cut = WithoutTrailingBackslash(Trim(folder.substr(0, x86)));
            if (FolderExists(os.files, cut)) {
                return cut;
            }
        }
        return folder;
    }
    // Also reached in a 64-bit installation when the shell gave nothing, as an empty text holds no
    // "86". The result may still be empty.
    if (folder.empty()) {
        return ProgramFilesDirValue(os, RegistryAccessView::View32).value_or(u"");
    }
    return folder;
}

// The per-user virtual-store copy of a program folder under Program Files (Windows 6 and later).
void FindMirror(EngineContext& ctx) {
    const UninstallerState& state = ctx.state;
    RemovalState& removal = ctx.state.removal;
    if (state.platform.version.major < 6 || state.model.misc.noVirtualStoreProcess ||
        state.folders.localAppData.empty() || ctx.actualCurDir.empty()) {
        return;
    }
    // Only a folder under Program Files has such a copy; another folder of the same name in the
    // store belongs to some other program.
    const std::u16string x86 = ctx.programFiles + u" (x86)";
    if (ctx.programFiles.empty() || (!IsInsideFolder(ctx.actualCurDir, ctx.programFiles) &&
                                     !IsInsideFolder(ctx.actualCurDir, x86))) {
        return;
    }
    const std::u16string name(LeafOf(ctx.actualCurDir));
    // The first base that holds the folder wins. ctx.mirror stays empty if none does, and the
    // other steps read an empty mirror as no copy.
    for (auto base : {u"\\VirtualStore\\Program Files", u"\\VirtualStore\\Program Files (x86)"}) {
        const std::u16string candidate = state.folders.localAppData + base;
        if (FolderExists(ctx.os.files, JoinPath(candidate, name))) {
            removal.mirrorName = name;
            removal.mirrorBase = candidate;
            ctx.mirror = NormalisedPath(JoinPath(candidate, name)).value_or(u"");
            return;
        }
    }
}

// An empty result stands for a folder that is unknown or cannot be normalised, so callers test for
// empty before using it.
std::u16string Normalised(const std::u16string& folder) {
    return folder.empty() ? std::u16string() : NormalisedPath(folder).value_or(u"");
}

// One step: its failure is its own, the uninstall goes on.
void Guarded(const std::function<void()>& step) {
    // Catches what derives from std::exception; other types pass through. What the step did before
    // it threw is not undone.
    try {
        step();
    } catch (const std::exception&) {
    }
}

void EndSteps(EngineContext& ctx) {
    UninstallerState& state = ctx.state;
    // The virtual-store copy is tried only if an earlier step marked it as touched.
    if (state.removal.mirrorTouched && !ctx.mirror.empty()) {
        (void)ctx.removal.RemoveFolderChecked(ctx.mirror);
    }
    if (!IsBlank(state.model.misc.addedAutorunUninstallTo)) {
        UpdateParentDefinition(ctx);
    }
    if (!state.keepProgramFile) {
        ScheduleRunningProgramRemoval(ctx.os, state.folders);
    }
    // shellRefresh is set by registry work under HKEY_CLASSES_ROOT; the definition file can also
    // ask for the refresh.
    if (state.removal.shellRefresh || state.model.misc.uninstallShellRefresh == 1) {
        ctx.os.dialogs.NotifyAssociationsChanged();
    }
    const std::u16string& diagnostics = state.model.misc.uninstDiag;
    // These overwrite the state the steps arrived at, so REB1 can also lower a 2 to 1. With both
    // words present REB2 is tested last and wins.
    if (ContainsNoCase(diagnostics, u"REB1")) {
        state.rebootState = 1;
    }
    if (ContainsNoCase(diagnostics, u"REB2")) {
        state.rebootState = 2;
    }
}

} // namespace

// Reads folders.programFiles, so that has to be found first. Program Files goes among the roots
// and not the trees, since the application's own folder normally lies below it. Its " (x86)"
// neighbour is added by name, without a look whether it exists.
ProtectedFolders ProtectedFoldersOf(const WellKnownFolders& folders) {
    ProtectedFolders protectedFolders;
    for (const auto* tree : {&folders.windows, &folders.system, &folders.wow64System}) {
        if (auto path = Normalised(*tree); !path.empty()) {
            protectedFolders.trees.push_back(path);
        }
    }
    if (auto path = Normalised(folders.programFiles); !path.empty()) {
        protectedFolders.roots.push_back(path);
        protectedFolders.roots.push_back(path + u" (x86)");
    }
    return protectedFolders;
}

// Must not return: RunUninstall has no return after its calls and would go on with a folder or
// context that does not exist. ExitUninstaller at the end has to keep that promise.
void RemovalEngine::EngineFailure(bool interactive) {
    state_.captionLine = state_.language.messages.Message(17);
    // RemoveFolders will not run any more, so the folders put off until later are scheduled here.
    for (const auto& folder : state_.removal.folderLater) {
        if (FolderExists(os_.files, folder) && state_.platform.version.platformId == 2) {
            (void)os_.files.ScheduleDeleteAtRestart(folder);
        }
    }
    state_.removal.folderLater.clear();
    if (interactive) {
        os_.dialogs.ShowBusyCursor(false);
        (void)ShowNotice(os_, state_, PlainNotice(state_.captionLine));
    }
    // A failed uninstall never reports success to whoever started it.
    ExitUninstaller(os_, state_, 2);
}

// A null window means a silent uninstall: no notices, cursor changes or completion message from
// here.
void RemovalEngine::RunUninstall(QuestionWindowControl* window) {
    const bool interactive = window != nullptr;
    const std::u16string& settings = state_.switches.settingsFile;
    // The program folder is the one that holds the settings file: "C:\App\x.dat" gives "C:\App".
    // Without a backslash there is no folder to work on.
    const std::size_t slash = settings.rfind(u'\\');
    if (slash == std::u16string::npos) {
        EngineFailure(interactive);
    }
    state_.actualCurDir = settings.substr(0, slash);
    const auto actualCurDir = NormalisedPath(state_.actualCurDir);
    if (!actualCurDir) {
        EngineFailure(interactive);
    }
    if (interactive) {
        os_.dialogs.ShowBusyCursor(true);
    }

    // Optionals, so that the objects can be built inside the try block and outlive it. The context
    // is built from the other two and is declared last, so it is destroyed first.
    std::optional<EngineProgress> progress;
    std::optional<CheckedRemoval> removal;
    std::optional<EngineContext> context;
    try {
        // Stored before the removal is built, because ProtectedFoldersOf reads it; the other way
        // round Program Files would go unprotected.
        state_.folders.programFiles = FindProgramFilesFolder(os_, state_);
        // No window when silent: the counts go to nobody.
        progress.emplace(window, kEngineSteps, [this] { return os_.system.TickCount(); });
        removal.emplace(os_.files, KeepList(state_.model.keepList),
                        ProtectedFoldersOf(state_.folders));
        context.emplace(os_, state_, companions_, *progress, *removal);
    } catch (const std::exception&) {
        EngineFailure(interactive);
    }
    EngineContext& ctx = *context;
    const ProgramInfo& program = state_.model.program;
    ctx.interactive = interactive;
    // The view for instructions depends on bitMode 1 alone, while the view of the uninstall entry
    // follows is64BitMode, hence two fields.
    ctx.defaultView =
        program.bitMode == 1 ? RegistryAccessView::View64 : RegistryAccessView::View32;
    ctx.entryView = ctx.is64BitMode() ? RegistryAccessView::View64 : RegistryAccessView::View32;
    // The context holds normalised paths for comparisons; state_ keeps the folder as it was
    // written.
    ctx.actualCurDir = *actualCurDir;
    ctx.windows = Normalised(state_.folders.windows);
    ctx.system = Normalised(state_.folders.system);
    ctx.wow64System = Normalised(state_.folders.wow64System);
    ctx.fonts = Normalised(state_.folders.fonts);
    ctx.programFiles = Normalised(state_.folders.programFiles);
    // Needs ctx.actualCurDir and ctx.programFiles, so it stands after both.
    Guarded([&] { FindMirror(ctx); });

    if (interactive) {
        os_.processes.Wait(2000); // "Please wait..." stays readable
    }
    // Redirection goes off before the first step, as a 32-bit process would otherwise be led to
    // the 32-bit system folder. A failure is reported at most; the uninstall goes on.
    if (ctx.is64BitMode()) {
        if (!SetFileRedirection(os_, state_, Redirection::Off) && interactive) {
            (void)ShowNotice(os_, state_, PlainNotice(kRedirectionNotice));
        }
    }

    // StepDone stands outside the guard, so a failed step still moves the bar. A step added or
    // dropped below has to be matched in kEngineSteps.
    const auto step = [&](const std::function<void()>& work) {
        Guarded(work);
        progress->StepDone();
    };
    // Listed programs run first, while the application's files and registry keys are still there
    // for them.
    step([&] { RunListedPrograms(ctx); });
    // Done before the files are removed, since a running process keeps its files in use.
    step([&] { companions_.CloseConflictingProcesses(state_); });
    step([&] { companions_.RunTaskItems(state_); });
    step([&] {
        companions_.ApplyAclLines(state_);
        companions_.ApplyRightsItems(state_);
    });
    step([&] { ApplyRegistryInstructions(ctx); });
    step([&] { DeleteRegistryKeys(ctx); });
    // Both calls share one guard: if the search for created folders throws, the file entries are
    // skipped as well. The folders found are used later by the remaining-files step.
    step([&] {
        FindSetupCreatedFolders(ctx);
        RemoveFileEntries(ctx);
    });
    step([&] { companions_.RestoreOverwrittenFiles(state_); });
    step([&] { companions_.HandleSystemFileBackups(state_); });
    step([&] {
        CleanPlatformFolders(ctx);
        RemoveOptionFiles(ctx);
    });
    step([&] { UpdatePatchList(ctx); });
    // The application itself stays after a patch is removed, so its files must not be treated as
    // leftovers. The step counts for the progress either way.
    step([&] {
        if (!program.isPatch && IsBlank(state_.model.misc.patchesIncluded)) {
            HandleRemainingFilesAndFolders(ctx);
        }
    });
    // Last, because it reads the flags the other steps set and may override the reboot state.
    step([&] { EndSteps(ctx); });

    if (interactive) {
        os_.dialogs.ShowBusyCursor(false);
        companions_.ShowCompletion(state_);
    } else {
        const int reboot = state_.rebootState;
        const bool rb1 = state_.switches.rebootIfPossible;
        const bool rb2 = state_.switches.rebootIfRequired;
        // State 1 restarts only with rebootIfPossible, state 2 with either switch: state 1 with
        // rebootIfRequired alone does not restart, state 2 does.
        if ((reboot == 1 && rb1) || (reboot == 2 && (rb1 || rb2))) {
            companions_.RestartComputer(state_);
        }
    }
    ExitUninstaller(os_, state_, 0);
}

} // namespace ombrix
