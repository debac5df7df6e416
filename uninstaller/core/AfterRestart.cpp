/*
 * Carries out the part of an uninstall that has to wait for a restart. During the uninstall, a
 * numbered work folder takes copies of files to be put back and a list of components to register;
 * the first listed component also arranges a program start at a later logon. That program enters
 * through ProcessAfterRestart, reads the list from the folder named on its command line, works
 * through it and clears up. The uninstall's side keeps its progress in state.restartWork, so
 * folder and start are set up once. FinishRestartWork belongs after the last copy or registration.
 */
#include "core/AfterRestart.h"

#include "core/CheckedRemoval.h"
#include "core/ExitUninstaller.h"
#include "core/RemovalEngine.h"
#include "core/RestartOperations.h"
#include "core/ScheduledTasks.h"
#include "core/TaskItemLines.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <algorithm>
#include <vector>

namespace ombrix {

namespace {

constexpr std::size_t kListMaxBytes = 4u << 20;
constexpr int kMostWorkFolders = 10000;
// Starts the name of each copy PreserveForRestart makes, and RestoreStillPending recognises
// waiting copies by it, so the two must go on sharing it.
constexpr char16_t kPreservedPrefix[] = u"restore";

std::u16string InUseFolder(const std::u16string& base) {
    return base + u"\\" + kPlatformFolderName + u"\\" + kInUseFolderName;
}

// The platform and InUseProcessing folders below the base; false when they are not there.
bool MakeInUseFolder(WindowsSystem& os, const std::u16string& base) {
    if (base.empty()) {
        return false;
    }
    (void)os.files.CreateDirectory(base + u"\\" + kPlatformFolderName);
    (void)os.files.CreateDirectory(InUseFolder(base));
    // Creating either folder may fail simply because it exists, so those results are ignored and
    // this check alone decides.
    return FolderExists(os.files, InUseFolder(base));
}

// Makes the first free numbered folder from `from` on; 0 when making one failed otherwise.
int MakeNumberedFolder(WindowsSystem& os, const std::u16string& inUse, int from,
                       FolderAccess access, std::u16string& made) {
    // The result is the number made, its negative when this base refused it, or 0 when the numbers
    // up to 9999 are used up. With 1 taken and 2 refused, -2 comes back.
    for (int n = from; n < kMostWorkFolders; ++n) {
        const std::u16string candidate = inUse + u"\\" + ToDecimal(n);
        if (os.files.GetAttributes(candidate).ok()) {
            continue; // an earlier uninstall's work is still pending there
        }
        const Status status = os.files.CreatePrivateDirectory(candidate, access);
        if (status.ok()) {
            made = candidate;
            return n;
        }
        // A folder that appeared between the check and the creation is passed over like the
        // others, so that only a folder created here, with its own access list, gets used.
        if (status.error() != kErrorAlreadyExists) {
            return -n; // could not be made here: the caller tries another base for this number
        }
    }
    return 0;
}

void WriteRegistrationList(WindowsSystem& os, UninstallerState& state,
                           const std::vector<std::u16string>& lines, bool first) {
    const std::u16string path = state.restartWork.folder + u"\\" + kRegistrationListName;
    const auto bytes =
        EncodeText(JoinLines(lines), state.model.codePage,
                   [&os](std::u16string_view text) { return os.system.EncodeAnsi(text); });
    // The list is new in a folder of this run: nothing someone else put there is written to.
    (void)(first ? os.files.CreateNewFile(path, bytes) : os.files.WriteFileBytes(path, bytes));
}

// The folder is left unquoted and comes last, because ProcessAfterRestart takes everything behind
// /PROCREG: to the end of the command line as its path, blanks included.
std::u16string RunOnceCommand(const std::u16string& program, const std::u16string& folder) {
    // Quoted: an unquoted path with blanks would let the system try shorter names first.
    return u"\"" + program + u"\" /PROCUN /PROCREG:" + folder;
}

Status WriteRunOnce(WindowsSystem& os, const std::u16string& exeName,
                    const std::u16string& command) {
    return os.registry.SetValue(RegistryKey{RegistryRoot::CurrentUser, kRunOnceKey},
                                u"OmbrixRegMod" + exeName,
                                RegistryValue{RegistryType::String, command});
}

// The task is written as item text and read back into records, so its settings live in
// AfterRestartTaskLines alone. Text that cannot be read counts as a failure.
bool CreateAfterRestartTask(WindowsSystem& os, const UninstallerState& state,
                            AfterRestartTask task) {
    const auto& work = state.restartWork;
    const TaskClock clock{os.system.LocalTime(), os.system.ShortDateOrder()};
    TaskItemRecords records;
    const std::u16string lines = AfterRestartTaskLines(task, state.folders.exeName, work.program,
                                                       work.folder, state.identity.processAccount);
    if (!ReadTaskItemLines(lines, u"CREATE", clock, records)) {
        return false;
    }
    const TaskCreationContext context{state.folders.exeName, clock.now,
                                      state.identity.processAccount};
    return CreateScheduledTask(os.tasks, records.create, context) != TaskCreation::Failed;
}

// Settles which program runs after the restart before creating anything that names it, since both
// the tasks and the run-once command take work.program.
void PrepareAfterRestartStart(WindowsSystem& os, UninstallerState& state) {
    auto& work = state.restartWork;
    const std::u16string running =
        state.folders.exeFolder + u"\\" + state.folders.exeName + u".exe";
    const std::u16string copy = work.folder + u"\\" + kAfterRestartProgramName;
    // The copy is preferred because the uninstaller's own file may be gone by then; without a copy
    // the original has to be kept, which keepProgramFile records.
    if (os.files.CopyFile(running, copy, Overwrite::No).ok() && FileExists(os.files, copy)) {
        work.program = copy;
    } else {
        work.program = running;
        state.keepProgramFile = true;
    }
    bool tasks = false;
    if (state.platform.version.major >= 6 && os.tasks.Connect().ok()) {
        tasks = CreateAfterRestartTask(os, state, AfterRestartTask::First);
        if (tasks) {
            (void)CreateAfterRestartTask(os, state, AfterRestartTask::Second);
        }
    }
    if (!tasks) {
        (void)WriteRunOnce(os, state.folders.exeName, RunOnceCommand(work.program, work.folder));
    }
}

// The file name of a path.
std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool HoldsExactlyOneEntry(WindowsSystem& os, const std::u16string& folder) {
    auto entries = os.files.ListFolder(folder);
    return entries.ok() && entries.value().size() == 1;
}

// The path of a list entry: the text before its first marker.
std::u16string EntryPath(const std::u16string& line, const std::u16string& upper) {
    // An absent marker gives npos, which is larger than any length, so the minimum keeps the whole
    // line. Positions found in the upper-case text cut the original, which requires both to have
    // the same length.
    std::size_t end = line.size();
    for (std::u16string_view marker : {u"<YESREG>", u"<NOREG>", u"<64BIT>"}) {
        end = std::min(end, upper.find(marker));
    }
    return Trim(std::u16string_view(line).substr(0, end));
}

// Handles one line behind the list's two header lines. "C:\A\b.dll<64BIT>" is registered as a
// 64-bit component; the same path with <NOREG> is left alone.
void ProcessListEntry(WindowsSystem& os, UninstallerState& state, const std::u16string& line) {
    if (line.starts_with(u"DELETE:")) {
        // No definition file here, so no keep list; a pattern still stays out of the system's
        // folders.
        CheckedRemoval removal(os.files, KeepList{}, ProtectedFoldersOf(state.folders));
        (void)removal.DeleteFileChecked(Trim(std::u16string_view(line).substr(7)));
        return;
    }
    if (IsBlank(line)) {
        return;
    }
    // Every marker counts wherever it stands ("<NOREG><64BIT>" is both).
    const std::u16string upper = ToUpper(line);
    const bool registerIt = upper.find(u"<NOREG>") == std::u16string::npos;
    const bool is64 = upper.find(u"<64BIT>") != std::u16string::npos;
    if (registerIt) {
        (void)RegisterComponent(os, state, EntryPath(line, upper),
                                is64 ? ComponentBits::Bits64 : ComponentBits::Bits32,
                                ComponentAction::Register);
    }
}

// A copy kept for a restart-time replace is still in the work folder: the restart that moves
// it into place has not come yet.
bool RestoreStillPending(WindowsSystem& os, const std::u16string& folder) {
    auto entries = os.files.ListFolder(folder);
    if (!entries.ok()) {
        return false;
    }
    for (const auto& entry : entries.value()) {
        if ((entry.attributes & kAttrDirectory) == 0 &&
            StartsWithNoCase(entry.name, kPreservedPrefix)) {
            return true;
        }
    }
    return false;
}

void DeleteAfterRestartTask(WindowsSystem& os, const std::u16string& programName,
                            AfterRestartTask task) {
    const std::u16string name = AfterRestartTaskName(programName, task);
    if (!DeleteScheduledTask(os.tasks, name, u"\\", true)) {
        (void)DeleteScheduledTask(os.tasks, name, u"\\", false);
    }
}

} // namespace

// Creation and deletion both build the name here, the latter from the program name in the list's
// second line, so a changed format would strand tasks already waiting for their logon.
std::u16string AfterRestartTaskName(std::u16string_view exeName, AfterRestartTask task) {
    return u"Ombrix Setup Installer Helper for " + std::u16string(exeName) +
           (task == AfterRestartTask::First ? u"-1" : u"-2");
}

std::u16string AfterRestartTaskLines(AfterRestartTask task, std::u16string_view exeName,
                                     std::u16string_view program, std::u16string_view workFolder,
                                     std::u16string_view account) {
    const bool first = task == AfterRestartTask::First;
    const std::u16string runAs = first ? std::u16string(account) : u"SYSTEM";
    std::vector<std::u16string> lines = {
        u"TaskName:" + AfterRestartTaskName(exeName, task),
        u"TaskDesc:This is used by the Ombrix Setup installer platform to process in-use system "
        u"files after reboot. The task is typically run once and then deleted.",
        u"TaskFolder:\\",
        u"TaskAuthor:Ombrix Setup Installer Platform",
        u"ActionEXE:" + std::u16string(program),
        std::u16string(first ? u"ActionEXEArgs:/WTS1 " : u"ActionEXEArgs:/WTS2 ") +
            u"/PROCUN /PROCREG:" + std::u16string(workFolder),
        u"ExecutionTimeLimit:PT5M",
        u"BlockHardTerminate:False",
        u"NoBatteryStart:False",
        u"StartWhenAvailable:False",
        u"MultipleInstances:2",
        u"LogonType:TASK_LOGON_INTERACTIVE_TOKEN",
        u"UserId:" + runAs,
        u"Hidden:False",
        u"RunElevated:True",
        u"RunElevatedCreateAnyway:False",
        u"RestartCount:2",
        first ? u"RestartInterval:PT15M" : u"RestartInterval:PT20M",
        u"TriggerType:TASK_TRIGGER_LOGON",
    };
    // The 20-second delay gives the first task a head start when both answer to the same logon;
    // ProcessAfterRestart ends a run that finds another one going.
    lines.push_back(first ? u"TriggerUserId:" + runAs : u"TriggerDelay:PT0M20S");
    lines.push_back(u"TriggerStopTime:NOW+7TNOW");
    lines.push_back(u"DeleteExpiredTaskAfter:PT30M");
    std::u16string text;
    for (const auto& line : lines) {
        text += (text.empty() ? u"" : u"\r\n") + line;
    }
    return text;
}

const std::u16string& RestartWorkFolder(WindowsSystem& os, UninstallerState& state) {
    auto& work = state.restartWork;
    // One attempt per run, successful or not: after a failure each later call gets the empty path
    // at once, and the callers do without the folder.
    if (work.folderTried) {
        return work.folder;
    }
    work.folderTried = true;
    const FolderAccess access = state.identity.elevated == Elevated::Yes
                                    ? FolderAccess::Administrators
                                    : FolderAccess::User;
    std::u16string base = state.folders.commonAppData;
    if (!MakeInUseFolder(os, base)) {
        base = state.folders.temp;
        (void)MakeInUseFolder(os, base);
    }
    int n = MakeNumberedFolder(os, InUseFolder(base), 1, access, work.folder);
    // The shared folders may exist while the numbered one is refused. The search then moves to the
    // temporary folder and goes on from the refused number, so -2 starts at 2 there.
    if (n < 0 && base != state.folders.temp) {
        base = state.folders.temp;
        (void)MakeInUseFolder(os, base);
        n = MakeNumberedFolder(os, InUseFolder(base), -n, access, work.folder);
    }
    if (n <= 0) {
        work.folder.clear();
        return work.folder;
    }
    work.base = base;
    return work.folder;
}

std::u16string PreserveForRestart(WindowsSystem& os, UninstallerState& state,
                                  const std::u16string& file) {
    const std::u16string& folder = RestartWorkFolder(os, state);
    if (folder.empty()) {
        return file;
    }
    auto& work = state.restartWork;
    // The counter keeps files of the same name from different folders apart: the first two copies
    // of a.dll become restore1-a.dll and restore2-a.dll.
    const std::u16string copy = folder + u"\\" + kPreservedPrefix + ToDecimal(++work.preserved) +
                                u"-" + std::u16string(FileNameOf(file));
    if (!os.files.CopyFile(file, copy, Overwrite::No).ok() || !FileExists(os.files, copy)) {
        return file;
    }
    return copy;
}

void RegisterAfterRestart(WindowsSystem& os, UninstallerState& state, const std::u16string& path,
                          ComponentBits bits) {
    auto& work = state.restartWork;
    if (RestartWorkFolder(os, state).empty()) {
        return;
    }
    // The list opens with the base and the uninstaller's name, which ProcessAfterRestart needs
    // before any entry. After one 64-bit C:\A\b.dll it has three lines, the third being
    // C:\A\b.dll<64BIT>.
    const bool first = work.listLines.empty();
    if (first) {
        work.listLines = {work.base, state.folders.exeName};
    }
    work.listLines.push_back(path + (bits == ComponentBits::Bits64 ? u"<64BIT>" : u""));
    WriteRegistrationList(os, state, work.listLines, first);
    if (!work.startPrepared) {
        work.startPrepared = true;
        PrepareAfterRestartStart(os, state);
    }
}

void FinishRestartWork(WindowsSystem& os, UninstallerState& state) {
    const auto& work = state.restartWork;
    // When a start was prepared, the folder must outlive the restart, because the later run reads
    // its list from it; ProcessAfterRestart then queues the removal instead.
    if (work.folder.empty() || work.startPrepared || work.removalScheduled) {
        return;
    }
    state.restartWork.removalScheduled = true;
    // Queued after the replaces that empty it; a folder that still holds anything then stays.
    ScheduleAtRestart(os, state, work.folder);
    state.handled.push_back(work.folder);
}

void ProcessAfterRestart(WindowsSystem& os, UninstallerState& state) {
    auto self = os.system.ModuleFileName();
    auto processes = os.processes.ListProcesses();
    if (self.ok() && processes.ok()) {
        // This process is counted too, so more than one means another run from the same file. If
        // the processes cannot be listed, the work goes ahead.
        int running = 0;
        for (const auto& process : processes.value()) {
            running += EqualsNoCase(process.path, self.value()) ? 1 : 0;
        }
        if (running > 1) {
            ExitUninstaller(os, state, 0); // the other run does the work
        }
    }
    const std::u16string upper = ToUpper(state.arguments);
    const std::size_t at = upper.find(u"/PROCREG:");
    const std::u16string folder =
        at == std::u16string::npos ? std::u16string() : Trim(state.arguments.substr(at + 9));
    // The code below relies on ExitUninstaller not returning: past these checks the folder is
    // named and the list has its two header lines.
    if (folder.empty()) {
        ExitUninstaller(os, state, 0);
    }
    const std::u16string list = folder + u"\\" + kRegistrationListName;
    auto read = ReadTextFile(os.files, os.system, list, kListMaxBytes);
    if (!read.ok() || read.value().lines.size() < 2) {
        ExitUninstaller(os, state, 0); // done by an earlier run
    }
    const bool byTask = upper.find(u"/WTS1") != std::u16string::npos ||
                        upper.find(u"/WTS2") != std::u16string::npos;
    const auto& lines = read.value().lines;
    const std::u16string base = Trim(lines[0]);
    const std::u16string programName = Trim(lines[1]);
    if (RestoreStillPending(os, folder)) {
        // A logon before the restart: the replaced files are not in place yet. The tasks come
        // again at the next logon; a run-once entry is used up, so it is written again.
        if (!byTask && self.ok()) {
            (void)WriteRunOnce(os, programName, RunOnceCommand(self.value(), folder));
        }
        ExitUninstaller(os, state, 0);
    }

    // Entries start at index 2, behind the header. The list is deleted once they are done, and a
    // later run for this folder then ends at the read above.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        ProcessListEntry(os, state, lines[i]);
    }
    (void)os.files.SetAttributes(list, kAttrNormal);
    (void)os.files.DeleteFile(list);

    auto left = os.files.ListFolder(folder);
    if (left.ok()) {
        std::vector<std::u16string> files;
        for (const auto& entry : left.value()) {
            if ((entry.attributes & kAttrDirectory) == 0) {
                files.push_back(entry.name);
            }
        }
        // A program running from the work folder cannot delete itself, so it does not count as a
        // leftover. self.ok() has to be tested before self.value() is used.
        const bool onlyThisProgram = files.size() == 1 &&
                                     EqualsNoCase(folder, state.folders.exeFolder) && self.ok() &&
                                     EqualsNoCase(files[0], FileNameOf(self.value()));
        if (files.empty() || onlyThisProgram) {
            // Queued from the inside out, program, work folder, then shared folders, because a
            // folder can be removed only once it is empty.
            if (onlyThisProgram) {
                ScheduleAtRestart(os, state, self.value());
            }
            ScheduleAtRestart(os, state, folder);
            // The shared folders go with the last work folder in them.
            if (!base.empty() && HoldsExactlyOneEntry(os, InUseFolder(base))) {
                ScheduleAtRestart(os, state, InUseFolder(base));
                if (HoldsExactlyOneEntry(os, base + u"\\" + kPlatformFolderName)) {
                    ScheduleAtRestart(os, state, base + u"\\" + kPlatformFolderName);
                }
            }
        }
    }

    // The task that started this run is deleted last, so it is still there if the run is cut short
    // while deleting the other.
    if (upper.find(u"/WTS1") != std::u16string::npos) {
        DeleteAfterRestartTask(os, programName, AfterRestartTask::Second);
        DeleteAfterRestartTask(os, programName, AfterRestartTask::First);
    } else if (upper.find(u"/WTS2") != std::u16string::npos) {
        DeleteAfterRestartTask(os, programName, AfterRestartTask::First);
        DeleteAfterRestartTask(os, programName, AfterRestartTask::Second);
    }
    ExitUninstaller(os, state, 0);
}

} // namespace ombrix
