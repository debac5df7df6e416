/*
 * Puts back the files an installation replaced, from two sets of backups, each with an index that
 * pairs a backup name with its target. Overwritten files are copied straight back, and fonts among
 * them are loaded again. System files are restored only if the user agrees, and are unregistered,
 * deleted, copied and registered in turn. A target in use is replaced at the restart instead, from
 * a copy in the after-restart work folder where one can be made. HandleSystemFileBackups has to
 * come after RestoreOverwrittenFiles, since it ends by closing that work folder.
 */
#include "core/Backups.h"

#include "core/AfterRestart.h"
#include "core/ComponentRegistration.h"
#include "core/FileRedirection.h"
#include "core/RestartOperations.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "ui/SysBackupFiles.h"

#include <vector>

namespace ombrix {

namespace {

constexpr std::size_t kIndexMaxBytes = 4u << 20;
constexpr char16_t kFontsKey[] = u"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts";
constexpr std::size_t npos = std::u16string::npos;

// One line of a backup index: "name<TO>target", the target optionally marked "<64BIT>".
struct IndexLine {
    std::u16string backupName;
    std::u16string target;
    bool is64 = false;
};

// The first <TO>, in capitals or not, splits the line; a line without it, or with either side
// blank, gives nothing and is skipped by the callers. With markers on,
// "a.dll<to>C:\W\a.dll<64BIT>" gives the target C:\W\a.dll and is64 true; with markers off the
// marker text would stay in the target.
std::optional<IndexLine> ParseIndexLine(const std::u16string& line, bool markers) {
    const std::size_t at = ToUpper(line).find(u"<TO>");
    if (at == npos) {
        return std::nullopt;
    }
    IndexLine parsed;
    parsed.backupName = Trim(std::u16string_view(line).substr(0, at));
    std::u16string target = line.substr(at + 4);
    if (markers) {
        const std::size_t marker = ToUpper(target).find(u"<64BIT>");
        if (marker != npos) {
            parsed.is64 = true;
            target.resize(marker);
        }
    }
    parsed.target = Trim(target);
    if (parsed.backupName.empty() || parsed.target.empty()) {
        return std::nullopt;
    }
    return parsed;
}

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string WithoutExtension(std::u16string_view name) {
    const std::size_t dot = name.rfind(u'.');
    return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

// An unknown folder, given as empty text, matches nothing.
bool InFolder(const std::u16string& path, const std::u16string& folder) {
    return !folder.empty() && ContainsNoCase(path, folder);
}

// The font is loaded (and listed) again as the installation found it.
void RegisterFont(WindowsSystem& os, const UninstallerState& state, const std::u16string& font) {
    // A font that is still loaded is left as it is, its registry entry included.
    if (os.fonts.FontResourceLoaded(font)) {
        return;
    }
    (void)os.fonts.AddFontResource(font);
    auto description = os.fonts.FontResourceDescription(font);
    // Without a usable description the file name serves: Foo.ttf is listed as "Foo (TrueType)"
    // with the data "Foo.ttf". On 64-bit Windows the entry goes into both registry views.
    std::u16string name = description.ok() && !IsBlank(description.value())
                              ? description.value()
                              : WithoutExtension(FileNameOf(font));
    if (EndsWithNoCase(font, u".TTF") && !ContainsNoCase(name, u"(TRUETYPE)")) {
        name += u" (TrueType)";
    }
    const RegistryValue value{RegistryType::String, std::u16string(FileNameOf(font))};
    if (state.platform.is64BitWindows) {
        (void)os.registry.SetValue(
            {RegistryRoot::LocalMachine, kFontsKey, RegistryAccessView::View64}, name, value);
        (void)os.registry.SetValue(
            {RegistryRoot::LocalMachine, kFontsKey, RegistryAccessView::View32}, name, value);
    } else {
        (void)os.registry.SetValue({RegistryRoot::LocalMachine, kFontsKey}, name, value);
    }
}

// CopyFileW overwriting, else the bytes themselves (a copy that the system's call refuses for
// other reasons than the target being in use).
Status CopyBack(WindowsSystem& os, const std::u16string& backup, const std::u16string& target) {
    // Windows refuses to overwrite a read-only or hidden file this way, so the attributes are
    // cleared first.
    if (FileExists(os.files, target)) {
        (void)os.files.SetAttributes(target, kAttrNormal);
    }
    Status copied = os.files.CopyFile(backup, target, Overwrite::Yes);
    // An access error goes back at once, so that the caller can queue the replace for the restart;
    // other failures get a second try through memory, with a read limit of 2 GiB.
    if (!copied.ok() && !IsAccessError(copied)) {
        auto bytes = os.files.ReadFileBytes(backup, std::size_t{1} << 31);
        copied = bytes.ok() ? os.files.WriteFileBytes(target, bytes.value()) : bytes.status();
    }
    if (copied.ok() && !FileExists(os.files, target)) {
        return Status::Failure(kErrorFileNotFound);
    }
    return copied;
}

// The backup replaces the target at the next restart, from a copy outside the folders the
// uninstall removes. True when the backup itself stays where it is for that.
bool ReplaceAtRestart(WindowsSystem& os, UninstallerState& state, const std::u16string& backup,
                      const std::u16string& target) {
    const std::u16string source = PreserveForRestart(os, state, backup);
    ScheduleAtRestart(os, state, source, target);
    // Equal paths mean that no copy could be made and the restart reads the backup itself.
    // Otherwise the backup is spare and is deleted; if that fails, it still fills its folder and
    // the result is true as well.
    if (source != backup) {
        (void)os.files.SetAttributes(backup, kAttrNormal);
        if (os.files.DeleteFile(backup).ok()) {
            return false;
        }
    }
    state.handled.push_back(backup);
    return true;
}

void RemoveOrScheduleFolder(WindowsSystem& os, UninstallerState& state,
                            const std::u16string& folder) {
    if (!FolderExists(os.files, folder)) {
        return;
    }
    // Removal fails for a folder that still holds something, which then waits for the restart
    // behind the operations already queued.
    if (!os.files.RemoveDirectory(folder).ok()) {
        ScheduleAtRestart(os, state, folder);
        RaiseRebootState(state, 1);
    }
}

// Gives names only, without sub-folders. A folder that is missing or cannot be listed gives an
// empty result, the same as one without files.
std::vector<std::u16string> FilesIn(WindowsSystem& os, const std::u16string& folder) {
    std::vector<std::u16string> files;
    auto entries = os.files.ListFolder(folder);
    if (entries.ok()) {
        for (const auto& entry : entries.value()) {
            if ((entry.attributes & kAttrDirectory) == 0) {
                files.push_back(entry.name);
            }
        }
    }
    return files;
}

void DeleteFilesIn(WindowsSystem& os, const std::u16string& folder) {
    for (const auto& name : FilesIn(os, folder)) {
        const std::u16string path = folder + u"\\" + name;
        (void)os.files.SetAttributes(path, kAttrNormal);
        (void)os.files.DeleteFile(path);
    }
}

// The folder, or its numbered sub-folder when the number is not 0.
std::u16string Numbered(std::u16string folder, int number) {
    // With 0 the backups lie in the base folder itself; 2 gives its sub-folder "2".
    if (number != 0) {
        folder += u'\\';
        folder += ToDecimal(number);
    }
    return folder;
}

std::u16string SystemBackupBase(const UninstallerState& state) {
    return state.actualCurDir + u"\\SystemFileBackups";
}

void RestoreSystemFile(WindowsSystem& os, UninstallerState& state, const std::u16string& folder,
                       const IndexLine& line) {
    // The scope lasts to the end of the function, so the check, the delete, the copy and the
    // registration all work under the same redirection setting.
    const RedirectionScope redirection(os, state, line.is64 ? Redirection::Off : Redirection::On);
    const std::u16string backup = folder + u"\\" + line.backupName;
    if (!FileExists(os.files, backup)) {
        return;
    }
    const ComponentBits bits = line.is64 ? ComponentBits::Bits64 : ComponentBits::Bits32;
    // The registration is put off together with the replace, because the old version cannot be
    // registered before it is in place.
    const auto atRestart = [&] {
        ReplaceAtRestart(os, state, backup, line.target);
        RaiseRebootState(state, 2);
        RegisterAfterRestart(os, state, line.target, bits);
    };
    (void)os.files.SetAttributes(backup, kAttrNormal);
    (void)os.files.SetAttributes(line.target, kAttrNormal);
    (void)RegisterComponent(os, state, line.target, bits, ComponentAction::Unregister);
    // Unregistering comes first, while the file is still there. A target already missing is no
    // obstacle: the backup is simply copied in.
    const Status deleted = os.files.DeleteFile(line.target);
    if (!deleted.ok() && !deleted.notFound()) {
        // The installed version stays where it is, registered as the installation left it:
        // until the restart when it is in use, for good when it cannot be deleted at all.
        (void)RegisterComponent(os, state, line.target, bits, ComponentAction::Register);
        if (IsAccessError(deleted)) {
            atRestart();
        }
        return;
    }
    if (!os.files.CopyFile(backup, line.target, Overwrite::Yes).ok()) {
        // The target is gone now: whatever kept the copy from working, the old version takes
        // its place at the restart rather than the system going without the file.
        atRestart();
        return;
    }
    (void)RegisterComponent(os, state, line.target, bits, ComponentAction::Register);
    (void)os.files.DeleteFile(backup);
}

void RestoreSystemFiles(WindowsSystem& os, UninstallerState& state, const std::u16string& folder) {
    const std::u16string index = folder + u"\\" + kBackupIndexName;
    auto read = ReadTextFile(os.files, os.system, index, kIndexMaxBytes);
    if (read.ok()) {
        for (const auto& text : read.value().lines) {
            if (auto line = ParseIndexLine(text, true)) {
                RestoreSystemFile(os, state, folder, *line);
            }
        }
    }
    (void)os.files.SetAttributes(index, kAttrNormal);
    (void)os.files.DeleteFile(index);
    // The index is deleted before this because the folder has to be empty. A backup still waiting
    // for the restart keeps the folder from going now, and its removal is then queued behind that
    // replace.
    RemoveOrScheduleFolder(os, state, folder);
    // Only folder number 1 takes the parent along; with number 0 the parent is the backup folder
    // itself.
    if (state.model.misc.systemBackupFolderNumber == 1) {
        RemoveOrScheduleFolder(os, state, SystemBackupBase(state));
    }
}

void DiscardSystemFileBackups(WindowsSystem& os, UninstallerState& state,
                              const std::u16string& folder) {
    // Nothing is queued for the restart here: what cannot be deleted now stays. The parent, too,
    // goes only if no other numbered folder is left in it.
    DeleteFilesIn(os, folder);
    (void)os.files.RemoveDirectory(folder);
    if (state.model.misc.systemBackupFolderNumber == 1) {
        DeleteFilesIn(os, SystemBackupBase(state));
        (void)os.files.RemoveDirectory(SystemBackupBase(state));
    }
}

} // namespace

std::u16string OverwriteBackupFolder(const UninstallerState& state) {
    return Numbered(state.actualCurDir + u"\\OverwriteFileBackups",
                    state.model.misc.overwriteFolderNumber);
}

std::u16string SystemBackupFolder(const UninstallerState& state) {
    return Numbered(SystemBackupBase(state), state.model.misc.systemBackupFolderNumber);
}

void RestoreOverwrittenFiles(WindowsSystem& os, UninstallerState& state) {
    const std::u16string folder = OverwriteBackupFolder(state);
    const std::u16string index = folder + u"\\" + kBackupIndexName;
    const std::u16string base = state.actualCurDir + u"\\OverwriteFileBackups";
    // Without an index no target is known, so the backups are left untouched.
    if (!FolderExists(os.files, folder) || !FileExists(os.files, index)) {
        return;
    }
    (void)os.files.SetAttributes(index, kAttrNormal);
    (void)os.files.SetAttributes(folder, kAttrNormal);
    auto read = ReadTextFile(os.files, os.system, index, kIndexMaxBytes);
    if (!read.ok()) {
        if (IsAccessError(read.status())) {
            ScheduleAtRestart(os, state, folder);
            ScheduleAtRestart(os, state, base);
            RaiseRebootState(state, 1);
        }
        return;
    }
    bool backupsWait = false; // a restart-time restore still reads from the backup folder
    for (const auto& text : read.value().lines) {
        auto line = ParseIndexLine(text, false);
        if (!line) {
            continue;
        }
        const std::u16string backup = folder + u"\\" + line->backupName;
        const Status copied = CopyBack(os, backup, line->target);
        if (!copied.ok()) {
            if (IsAccessError(copied)) {
                // The call has to stand left of the ||: with backupsWait first, one waiting backup
                // would keep all later ones from being queued.
                backupsWait = ReplaceAtRestart(os, state, backup, line->target) || backupsWait;
                RaiseRebootState(state, 1);
            }
            continue;
        }
        if (InFolder(line->target, state.folders.fonts) || ContainsNoCase(line->target, u".TTF")) {
            RegisterFont(os, state, line->target);
        }
        (void)os.files.SetAttributes(backup, kAttrNormal);
        (void)os.files.DeleteFile(backup);
    }
    // The waiting replaces are already queued, so the index and then the folder follow them; the
    // folder can go only after the files in it.
    if (backupsWait) {
        ScheduleAtRestart(os, state, index);
        ScheduleAtRestart(os, state, folder);
    } else {
        (void)os.files.DeleteFile(index);
        (void)os.files.RemoveDirectory(folder);
    }
    // With folder number 0 both names mean the same folder, which has just been dealt with.
    if (!EqualsNoCase(base, folder)) {
        RemoveOrScheduleFolder(os, state, base);
    }
    state.handled.push_back(index);
    state.handled.push_back(folder);
    state.handled.push_back(base);
}

void HandleSystemFileBackups(WindowsSystem& os, UninstallerState& state) {
    const std::u16string folder = SystemBackupFolder(state);
    (void)os.files.SetAttributes(folder, kAttrNormal);
    // The index counts as a file too; from here on it matters only whether the count is zero.
    std::size_t count = FilesIn(os, folder).size();
    if (count == 0 && ContainsNoCase(state.model.misc.uninstDiag, u"SYS")) {
        count = 1; // the question is shown anyway
    }
    if (count == 0) {
        (void)os.files.RemoveDirectory(folder);
        if (state.model.misc.systemBackupFolderNumber == 1) {
            (void)os.files.RemoveDirectory(SystemBackupBase(state));
        }
    } else if (AskRestoreSystemFiles(os, state)) {
        RestoreSystemFiles(os, state, folder);
    } else {
        DiscardSystemFileBackups(os, state, folder);
    }
    // Runs last and whichever way the question went, because RestoreOverwrittenFiles may also have
    // put copies in the work folder. A replace queued after this would find the folder's removal
    // ahead of it.
    FinishRestartWork(os, state);
}

} // namespace ombrix
