/*
 * Finds the running programs that conflict with the files to be uninstalled and closes them.
 * CloseConflictingProcesses turns the entries of the file list into paths, compares them with the
 * process table and collects files for a Restart Manager session. The session may shut down what
 * it finds affected; matching processes that still run afterwards are terminated. Session and Busy
 * undo their work in their destructors, so the session ends and the busy flag clears on each way
 * out.
 */
#include "core/ConflictingProcesses.h"

#include "core/Text.h"
#include "core/WellKnownFolders.h"

#include <algorithm>
#include <span>

namespace ombrix {

namespace {

constexpr char16_t kDebugPrivilege[] = u"SeDebugPrivilege";
constexpr char16_t kSetupFoldersFlag[] = u"--SETUPCREATEDFOLDERSFLAG--";
constexpr std::uint32_t kErrorFailNoActionReboot = 350;

// Programs of the setup platform itself, which share their names across products: on systems
// whose process list may show bare names, these are never taken for the product's programs.
constexpr const char16_t* kSharedProgramNames[] = {
    u"SETUP.EXE", u"SETUPPROGRAM.EXE",       u"ZSET1.EXE",
    u"ZSET2.EXE", u"PROGRAMUPDATERMAIN.EXE", u"OMBRIXINTERNETUPDATERX.EXE"};

// The log is written once, at the end, as one UTF-16 text with CR LF line ends.
class ProcessLog {
public:
    explicit ProcessLog(bool on) : on_(on) {}
    [[nodiscard]] bool On() const { return on_; }
    void Line(std::u16string_view line) {
        if (!on_) {
            return;
        }
        text_ += line;
        text_ += u"\r\n";
    }
    // A failed write is ignored, so a missing log does not affect the outcome.
    void Write(WindowsSystem& os, const std::u16string& path) const {
        if (!on_) {
            return;
        }
        // The text starts with the UTF-16 little-endian byte order mark, and each unit follows low
        // byte first: "A" becomes 41 00.
        std::vector<std::uint8_t> bytes{0xFF, 0xFE};
        bytes.reserve(2 + text_.size() * 2);
        for (char16_t c : text_) {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        (void)os.files.WriteFileBytes(path, bytes);
    }

private:
    bool on_;
    std::u16string text_;
};

// The process table with the debug privilege, so that other accounts' programs show their
// paths too.
Result<std::vector<RunningProcess>> ListWithDebugPrivilege(WindowsSystem& os) {
    // The listing goes ahead even if the privilege is not granted. It is taken back only if it was
    // raised here.
    const bool raised =
        os.processes.AdjustPrivilege(kDebugPrivilege, PrivilegeChange::Enable).ok();
    auto processes = os.processes.ListProcesses();
    if (raised) {
        (void)os.processes.AdjustPrivilege(kDebugPrivilege, PrivilegeChange::Disable);
    }
    return processes;
}

bool InFolder(std::u16string_view path, std::u16string_view folder) {
    // The "\" after the folder is required, so "C:\Windows\System32x\a.dll" is not inside
    // "C:\Windows\System32". The folder has to come without a "\" at its end, and the length test
    // keeps the index in range.
    return !folder.empty() && path.size() > folder.size() && StartsWithNoCase(path, folder) &&
           path[folder.size()] == u'\\';
}

std::u16string InWow64Folder(const WellKnownFolders& folders, const std::u16string& path) {
    // The path must lie in the system folder, as InFolder tests, because its first characters are
    // cut by length. With the usual folders "C:\Windows\System32\a.dll" becomes
    // "C:\Windows\SysWOW64\a.dll".
    return folders.wow64System + path.substr(folders.system.size());
}

// The Restart Manager's session while the files are being registered.
class Session {
public:
    Session(WindowsSystem& os, ConflictingProcessesOutcome& outcome)
        : os_(os), outcome_(outcome) {}
    ~Session() { End(); }

    bool Open() {
        auto started = os_.restartManager.StartSession();
        if (started.ok()) {
            session_ = started.value();
        }
        return session_.has_value();
    }
    [[nodiscard]] bool IsOpen() const { return session_.has_value(); }
    // Valid only while IsOpen is true, as it reads the optional without a test.
    [[nodiscard]] RestartManagerSession Handle() const { return *session_; }

    // Collects a file; a full batch goes to the session. A failed registration ends the
    // session, and nothing more is collected.
    void Collect(const std::u16string& file) {
        if (!IsOpen()) {
            return;
        }
        batch_.push_back(file);
        if (batch_.size() == kRestartManagerBatch) {
            Register();
        }
    }
    // Has to run before the affected programs are listed, or the files of the last, partly filled
    // batch would be unknown to the session.
    void RegisterRest() {
        if (IsOpen() && !batch_.empty()) {
            Register();
        }
    }
    void End() {
        // The handle is reset, so a second call, such as the one from the destructor, does
        // nothing.
        if (session_) {
            os_.restartManager.EndSession(*session_);
            session_.reset();
        }
    }

private:
    void Register() {
        const Status registered =
            os_.restartManager.RegisterFiles(*session_, std::span<const std::u16string>(batch_));
        batch_.clear();
        if (registered.ok()) {
            ++outcome_.batchesRegistered;
        } else {
            // From here IsOpen is false: later files are dropped and the caller skips the Restart
            // Manager's check and shutdown. Processes matched by path can still be terminated.
            End();
        }
    }

    WindowsSystem& os_;
    ConflictingProcessesOutcome& outcome_;
    std::optional<RestartManagerSession> session_;
    std::vector<std::u16string> batch_;
};

// Marks the question window busy for the time of a shutdown or termination.
class Busy {
public:
    explicit Busy(UninstallerState& state) : state_(state) { state_.closingProcesses = true; }
    ~Busy() { state_.closingProcesses = false; }
    // A copy's destructor would clear the flag while the first object still needs it set.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    UninstallerState& state_;
};

} // namespace

// Knows single reasons only. The Restart Manager's reasons are bit flags, and a combined value
// such as 3 gives an empty text.
std::u16string RebootReasonText(std::uint32_t reason) {
    switch (reason) {
    case 1:
        return u"Permission Denied/Insufficient user rights.";
    case 2:
        return u"One or more processes are running in another session.";
    case 4:
        return u"One or more processes are critical processes and cannot be stopped.";
    case 8:
        return u"One or more services are critical services and cannot be stopped.";
    case 16:
        return u"The current process (self) must be shutdown.";
    default:
        return {};
    }
}

std::optional<std::u16string> ProgramPathOfEntry(const UninstallerState& state,
                                                 const std::u16string& entry) {
    // This entry is a marker in the list and names no file.
    if (EqualsNoCase(Trim(entry), kSetupFoldersFlag)) {
        return std::nullopt;
    }
    const WellKnownFolders& folders = state.folders;
    const bool wow64 = state.platform.is64BitWindows && !folders.wow64System.empty();
    std::u16string path = entry;
    const std::u16string upper = ToUpper(entry);
    const std::size_t at32 = upper.find(u"<32BIT>");
    const std::size_t at64 = upper.find(u"<64BIT>");
    if (at32 != std::u16string::npos || at64 != std::u16string::npos) {
        // Both marks are seven characters long, which is the 7 skipped below. If an entry holds
        // both, the 32-bit one is taken.
        const std::size_t at = at32 != std::u16string::npos ? at32 : at64;
        const std::u16string before = entry.substr(0, at);
        path = before + entry.substr(at + 7);
        // "C:\Windows\System32\a.dll<32BIT>" moves to the WOW64 folder. The same entry with
        // "<64BIT>" keeps its folder, even when the program's bitMode is 0.
        if (wow64 && at == at32 && InFolder(before, folders.system)) {
            path = InWow64Folder(folders, path);
        }
    } else if (wow64 && state.model.program.bitMode == 0 && InFolder(entry, folders.system)) {
        path = InWow64Folder(folders, entry);
    }
    // A "<" cannot be part of a Windows file name, so an entry that still has one holds an
    // unresolved mark and gives no path.
    if (path.find(u'<') != std::u16string::npos) {
        return std::nullopt;
    }
    return path;
}

ConflictingProcessesOutcome CloseConflictingProcesses(WindowsSystem& os, UninstallerState& state,
                                                      bool& programStartedWithoutWait) {
    ConflictingProcessesOutcome outcome;
    const int mode = state.model.misc.processCloseMode;
    if (mode == 0) {
        return outcome;
    }
    auto listed = ListWithDebugPrivilege(os);
    // Without a process table nothing is closed and listed is left unset, which lets the caller
    // tell this from a search that found no conflict.
    if (!listed.ok() || listed.value().empty()) {
        return outcome;
    }
    outcome.listed = true;
    const std::vector<RunningProcess>& processes = listed.value();

    ProcessLog log(state.switches.log || ContainsNoCase(state.model.misc.uninstDiag, u"PROCLOG"));
    for (const RunningProcess& process : processes) {
        log.Line(process.path + u"    ProcID:" + ToDecimal(process.id));
    }

    Session session(os, outcome);
    // The Restart Manager came with Windows Vista, version 6. In other modes or on older systems
    // the session stays closed, and collecting files does nothing.
    if (state.platform.version.major > 5 && (mode == 1 || mode == 2)) {
        (void)session.Open();
    }
    // Windows XP and 2003 in 64 bits may list bare program names.
    const auto& version = state.platform.version;
    const bool bareNames = state.platform.is64BitWindows && version.major == 5 &&
                           (version.minor == 1 || version.minor == 2);
    for (const std::u16string& entry : state.model.fileList) {
        const std::optional<std::u16string> path = ProgramPathOfEntry(state, entry);
        if (!path) {
            continue;
        }
        const std::u16string name = FileNameOf(*path);
        const bool sharedName =
            std::any_of(std::begin(kSharedProgramNames), std::end(kSharedProgramNames),
                        [&name](const char16_t* shared) { return EqualsNoCase(name, shared); });
        for (const RunningProcess& process : processes) {
            const bool matches = EqualsNoCase(process.path, *path) ||
                                 (bareNames && !sharedName && EqualsNoCase(process.path, name));
            // One process can match several entries; its id is noted once.
            if (!matches || std::find(outcome.conflicting.begin(), outcome.conflicting.end(),
                                      process.id) != outcome.conflicting.end()) {
                continue;
            }
            outcome.conflicting.push_back(process.id);
            log.Line(u"");
            log.Line(u"CONFLICTING PROCESS:" + entry);
        }
        // Mode 2 leaves program files to the termination below.
        if (mode == 1 || !ContainsNoCase(*path, u".EXE")) {
            session.Collect(*path);
        }
    }
    session.RegisterRest();

    if (session.IsOpen()) {
        auto affected = os.restartManager.ListAffected(session.Handle());
        // Any reboot reason makes the finding RestartNeeded, and then no shutdown is tried through
        // the session.
        if (affected.ok() && affected.value().count > 0) {
            outcome.finding = affected.value().rebootReasons != 0
                                  ? RestartManagerFinding::RestartNeeded
                                  : RestartManagerFinding::Conflicting;
        }
        log.Line(u"");
        log.Line(u"RestartManagerCheckConflicting return val: " +
                 ToDecimal(static_cast<int>(outcome.finding)));
        if (outcome.finding == RestartManagerFinding::Conflicting) {
            Busy busy(state);
            // A program started earlier without waiting may still be at work, so it gets some time
            // before anything is closed.
            if (programStartedWithoutWait) {
                os.processes.Wait(4000);
            }
            const Status shutDown = os.restartManager.ShutDownAffected(session.Handle());
            outcome.shutdown = shutDown.ok() ? RestartManagerShutdown::Done
                               : shutDown.error() == kErrorFailNoActionReboot
                                   ? RestartManagerShutdown::RestartNeeded
                                   : RestartManagerShutdown::Failed;
            log.Line(u"RestartManagerShutdownConflicting return val: " +
                     ToDecimal(static_cast<int>(*outcome.shutdown)));
            // The wait has been used up, so the termination below does not repeat it. The caller
            // sees the change too, as this is its own variable.
            programStartedWithoutWait = false;
        }
        session.End();
    }

    if (!outcome.conflicting.empty()) {
        Busy busy(state);
        if (programStartedWithoutWait) {
            os.processes.Wait(4000);
        }
        // The table is read afresh because the shutdown above may have ended some of the
        // processes. The helper gives the privilege back, so it is raised again for terminating.
        auto again = ListWithDebugPrivilege(os);
        bool all = true;
        if (again.ok()) {
            const bool raised =
                os.processes.AdjustPrivilege(kDebugPrivilege, PrivilegeChange::Enable).ok();
            for (std::uint32_t id : outcome.conflicting) {
                // Still running, and still the same program: an id can be taken again by
                // another process once its program has ended.
                const auto running = std::find_if(
                    again.value().begin(), again.value().end(), [&](const RunningProcess& p) {
                        return p.id == id &&
                               std::any_of(processes.begin(), processes.end(),
                                           [&](const RunningProcess& before) {
                                               return before.id == id &&
                                                      EqualsNoCase(before.path, p.path);
                                           });
                    });
                if (running == again.value().end()) {
                    // A process that is already gone is no failure and leaves all as true.
                    continue;
                }
                if (os.processes.TerminateProcessById(id, 0).ok()) {
                    ++outcome.terminated;
                } else {
                    all = false;
                }
            }
            if (raised) {
                (void)os.processes.AdjustPrivilege(kDebugPrivilege, PrivilegeChange::Disable);
            }
        } else {
            // Without a new table the ids cannot be checked against their programs, so nothing is
            // terminated.
            all = false;
        }
        if (all) {
            // An empty shutdown compares unequal to Done, so a run without a shutdown takes the
            // shorter wait. The longer one needs mode 1 and a completed shutdown; mode 2 with a
            // completed shutdown still waits 3000.
            const bool shutDownInModeOne =
                mode == 1 && outcome.shutdown == RestartManagerShutdown::Done;
            os.processes.Wait(shutDownInModeOne ? 6000 : 3000);
        }
    }
    // Reached only when a process table was read; the early returns above write no log.
    log.Write(os, state.folders.temp + u"\\" + kProcessLogFile);
    return outcome;
}

} // namespace ombrix
