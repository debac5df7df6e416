/*
 * Finds what is left once the listed entries are gone, removes known leftovers, asks about the
 * rest and then removes the folders. HandleRemainingFilesAndFolders drives it: FindRemainingFiles
 * builds one listing from several folders, and the answer decides whether DeleteRemaining and
 * RemoveFolders run. While the listing is worked on, finished entries are blanked and not erased,
 * because later passes rely on positions and on a folder's contents following the folder. What
 * access rights keep from being removed can be scheduled for the restart, which raises the reboot
 * state.
 */
#include "core/RemainingFiles.h"

#include "core/FileEntries.h"
#include "core/PathRules.h"
#include "core/Text.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

namespace ombrix {

namespace {

// Files the system and the setup leave behind, removed without asking where they lie in scope.
constexpr std::array<std::u16string_view, 9> kJunkNames = {
    u".GID",
    u".FTS",
    u".CHW",
    u"THUMBS.DB",
    u"DESKTOP.INI",
    u"OMBRIXPATCH.DAT",
    u"OMBRIXINTUPDRET.DAT",
    u"ENABLEOMBRIXIUDEBUGLOG.TXT",
    u"\\OMBRIX SETUP INSTALLER PLATFORM\\INUSEPROCESSING\\",
};

// The text must already be upper case. A name may stand anywhere in the full path, not just at its
// end, which is how the entry with backslashes covers what lies below that folder.
bool IsJunk(std::u16string_view upper) {
    for (auto name : kJunkNames) {
        if (upper.find(name) != std::u16string_view::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::u16string> Names(const RemainingPaths& remaining) {
    std::vector<std::u16string> names;
    names.reserve(remaining.paths.size());
    for (const auto& entry : remaining.paths) {
        names.push_back(entry.name);
    }
    return names;
}

// Remaining files are looked for only where the program folder is the application's own.
bool ProgramFolderIsSearchable(const EngineContext& ctx) {
    // Windows and the system folder are ruled out with everything below them, Program Files just
    // as itself: applications normally live below it, but listing the folder itself would offer
    // other programs' files for deletion.
    const std::u16string& folder = ctx.actualCurDir;
    return !folder.empty() && !IsVolumeRoot(folder) && !IsInsideFolder(folder, ctx.windows) &&
           !IsInsideFolder(folder, ctx.system) && !SamePath(folder, ctx.programFiles);
}

void ListInto(EngineContext& ctx, const std::u16string& folder, std::vector<FolderEntry>& out) {
    // Only the listings count here: which of the entries go is asked later.
    ctx.progress.AddFiles(1);
    std::vector<FolderEntry> below =
        ListBelow(ctx.os.files, folder, u"*", [&ctx](std::size_t, std::size_t subfolders) {
            ctx.progress.FolderListed(0, subfolders);
        });
    // Appended at the end, so each folder's listing stays in one piece and in its own order.
    out.insert(out.end(), std::make_move_iterator(below.begin()),
               std::make_move_iterator(below.end()));
}

// Attributes are reset first because Windows does not remove a read-only folder. The outcome is
// dropped; the caller looks whether the path still exists.
void RemoveAsFolder(EngineContext& ctx, const std::u16string& path) {
    (void)ctx.os.files.SetAttributes(path, kAttrNormal);
    (void)ctx.removal.RemoveFolderChecked(path);
}

// Folder removal with the restart as fallback.
void RemoveFolderOrSchedule(EngineContext& ctx, const std::u16string& folder,
                            bool notFoundCounts) {
    // Done, Kept and Refused end the matter. NotFound does so unless notFoundCounts is set; the
    // outcomes left over schedule the folder and raise the reboot state to 1.
    const RemovalOutcome removed = ctx.removal.RemoveFolderChecked(folder);
    if (removed.result == RemovalResult::Done || removed.result == RemovalResult::Kept ||
        removed.result == RemovalResult::Refused ||
        (!notFoundCounts && removed.result == RemovalResult::NotFound)) {
        return;
    }
    ctx.ScheduleDeleteAtRestart(folder);
    RaiseRebootState(ctx.state, 1);
}

void DeleteRemaining(EngineContext& ctx, const RemainingPaths& remaining) {
    if (ctx.interactive) {
        ctx.os.dialogs.ShowBusyCursor(true);
    }
    // Upper-case copies make the lookup independent of case. RemoveFolders schedules the folders
    // on this list itself, so a denied folder found here is not scheduled a second time below.
    const auto& later = ctx.state.removal.folderLater;
    const std::unordered_set<std::u16string> laterSet = [&later] {
        std::unordered_set<std::u16string> set;
        for (const auto& folder : later) {
            set.insert(ToUpper(folder));
        }
        return set;
    }();
    ctx.progress.AddFiles(remaining.paths.size());
    // Backwards, because a listing holds a folder's contents after the folder: "C:\App\a\x.txt"
    // goes before "C:\App\a", which can then be empty when its turn comes.
    for (auto it = remaining.paths.rbegin(); it != remaining.paths.rend(); ++it) {
        // Counted before the test for a blank path, so that the count reaches the total added
        // above.
        ctx.progress.FileDone();
        const std::u16string& path = it->name;
        if (path.empty()) {
            continue;
        }
        if ((it->attributes & kAttrDirectory) != 0) {
            (void)ctx.os.files.SetAttributes(path, kAttrNormal);
            const RemovalOutcome removed = ctx.removal.RemoveFolderChecked(path);
            // Only a denied folder is left to the restart. One on the later list raises the reboot
            // state too, though RemoveFolders does its scheduling.
            if (removed.result == RemovalResult::AccessDenied) {
                if (laterSet.count(ToUpper(path)) == 0) {
                    ctx.ScheduleDeleteAtRestart(path);
                }
                RaiseRebootState(ctx.state, 1);
            }
            continue;
        }
        (void)DeleteOrScheduleFile(ctx, path);
    }
}

// Runs after the remaining files are dealt with, since a folder must be empty to be removed.
void RemoveFolders(EngineContext& ctx) {
    RemovalState& removal = ctx.state.removal;
    for (const auto& folder : removal.setupCreatedFolders) {
        (void)ctx.removal.RemoveFolderChecked(folder);
    }
    for (const auto& folder : removal.folderLater) {
        // A folder that has meanwhile gone needs no restart. The list is cleared after the loop,
        // so nothing schedules its folders again.
        if (FolderExists(ctx.os.files, folder)) {
            ctx.ScheduleDeleteAtRestart(folder);
            RaiseRebootState(ctx.state, 1);
        }
    }
    removal.folderLater.clear();

    // Never the Windows or system folder, a drive root or the program-files folder itself,
    // should the definition file lie there.
    if (ctx.state.model.program.removeProgramFolder && !ctx.actualCurDir.empty() &&
        !ctx.removal.IsProtectedPatternFolder(ctx.actualCurDir)) {
        // The files go before their folder, which could not be removed while it holds them; denied
        // files are likewise scheduled ahead of it.
        ScheduleDeniedFiles(ctx,
                            ctx.removal.DeleteFileChecked(JoinPath(ctx.actualCurDir, u"*.*")));
        (void)ctx.os.files.SetAttributes(ctx.actualCurDir, kAttrNormal);
        // A program folder that is already gone counts as success here, hence false.
        RemoveFolderOrSchedule(ctx, ctx.actualCurDir, false);
    }

    // Leaving here spares the wait below when the definition file lists no folders.
    const auto& folders = ctx.state.model.removeFolders;
    if (folders.empty()) {
        return;
    }
    ctx.os.processes.Wait(500);
    std::vector<std::u16string> normalised;
    for (const auto& folder : folders) {
        // A folder whose path cannot be normalised is dropped. Attributes are reset for the whole
        // list before the first removal.
        if (auto path = NormalisedPath(folder)) {
            (void)ctx.os.files.SetAttributes(*path, kAttrNormal);
            normalised.push_back(*path);
        }
    }
    for (const auto& folder : normalised) {
        RemoveFolderOrSchedule(ctx, folder, true);
    }
}

} // namespace

// Also true for the single blank entry that FindRemainingFiles may add, so the question is asked
// in that case too.
bool RemainingPaths::Any() const {
    return !paths.empty();
}

RemainingPaths FindRemainingFiles(EngineContext& ctx) {
    RemainingPaths remaining;
    auto& paths = remaining.paths;
    const RemovalState& removal = ctx.state.removal;
    if (ProgramFolderIsSearchable(ctx)) {
        ListInto(ctx, ctx.actualCurDir, paths);
    }
    if (!ctx.mirror.empty()) {
        ListInto(ctx, ctx.mirror, paths);
    }
    for (const auto& folder : removal.setupCreatedFolders) {
        // The folder used by the restart work is not listed, so its contents are neither removed
        // as junk nor offered to the user.
        const std::u16string& inUse = ctx.state.restartWork.folder;
        if (inUse.empty() || !SamePath(folder, inUse)) {
            ListInto(ctx, folder, paths);
        }
    }

    // One upper-case buffer serves every comparison of a listed path: a listing of a large
    // installation is not copied once more.
    std::u16string upper;
    // Paths already handled are matched in normalised upper-case form, as written if they cannot
    // be normalised. They are blanked and so no longer offered.
    if (!ctx.state.handled.empty()) {
        std::unordered_set<std::u16string> handled;
        for (const auto& path : ctx.state.handled) {
            handled.insert(ToUpper(NormalisedPath(path).value_or(path)));
        }
        for (auto& entry : paths) {
            ToUpperInto(entry.name, upper);
            if (handled.count(upper) != 0) {
                entry.name.clear();
            }
        }
    }

    // Junk in scope goes without asking; its folder is tidied afterwards.
    const bool removeProgramFolder = ctx.state.model.program.removeProgramFolder;
    std::vector<std::u16string> parents;
    std::unordered_set<std::u16string> parentSet;
    // The test i-- > 0 lets an unsigned index run down to 0 and skips an empty list. Going
    // backwards takes contents before their folder.
    for (std::size_t i = paths.size(); i-- > 0;) {
        std::u16string& path = paths[i].name;
        if (path.empty() || !IsJunk(ToUpper(path))) {
            continue;
        }
        // Junk in the program folder or its virtual-store copy goes only if the program folder is
        // to be removed; elsewhere it must lie in a folder the installation created.
        const bool ownFolder = IsInsideFolder(path, ctx.actualCurDir) ||
                               (!ctx.mirror.empty() && IsInsideFolder(path, ctx.mirror));
        const bool stays = ownFolder ? !removeProgramFolder
                                     : !IsInsideAnyFolder(path, removal.setupCreatedFolders);
        if (stays) {
            continue;
        }
        (void)ctx.os.files.SetAttributes(path, kAttrNormal);
        if ((paths[i].attributes & kAttrDirectory) == 0) {
            (void)ctx.removal.DeleteFileChecked(path);
        }
        (void)ctx.removal.RemoveFolderChecked(path);
        // The parent gets a string of its own because path refers to the list entry, which is
        // cleared next. Clearing happens whatever the deletion's outcome, so junk is not offered
        // to the user.
        const std::u16string parent(ParentOf(path));
        path.clear();
        // Neither the program folder nor its virtual-store copy is tidied here. The set admits
        // each other parent once, whatever its case.
        if (!SamePath(parent, ctx.actualCurDir) &&
            (ctx.mirror.empty() || !SamePath(parent, ctx.mirror)) &&
            parentSet.insert(ToUpper(parent)).second) {
            parents.push_back(parent);
        }
    }

    // A listing holds a folder's contents right after the folder: the paths inside a remembered
    // folder are the run that starts with it. Only the remembered folders are looked up.
    std::unordered_map<std::u16string, std::size_t> index; // upper-case folder -> position
    if (!parents.empty()) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ToUpperInto(paths[i].name, upper);
            if (parentSet.count(upper) != 0) {
                // emplace keeps the first position if the same folder was listed twice.
                index.emplace(upper, i);
            }
        }
    }
    for (const auto& parent : parents) {
        auto found = index.find(ToUpper(parent));
        if (found == index.end()) {
            continue;
        }
        std::size_t end = found->second;
        // Blank names are gaps left by removed entries and do not end the run; stopping at one
        // would miss what follows in the same folder.
        while (end < paths.size() &&
               (paths[end].name.empty() || IsInsideFolder(paths[end].name, parent))) {
            ++end;
        }
        for (std::size_t i = end; i-- > found->second;) {
            std::u16string& path = paths[i].name;
            if (path.empty()) {
                continue;
            }
            RemoveAsFolder(ctx, path);
            // The entry is blanked only once the path no longer exists, so whatever is still there
            // is asked about.
            if (!ctx.os.files.GetAttributes(path).ok()) {
                path.clear();
            }
        }
    }

    // Erased last, because the positions in index are used up to here.
    std::erase_if(paths, [](const FolderEntry& entry) { return entry.name.empty(); });
    if (paths.empty() && ContainsNoCase(ctx.state.model.misc.uninstDiag, u"REM")) {
        paths.push_back({}); // the dialog shows anyway, with one empty line
    }
    return remaining;
}

void HandleRemainingFilesAndFolders(EngineContext& ctx) {
    const UninstallerState& state = ctx.state;
    const RemainingPaths remaining = FindRemainingFiles(ctx);
    if (remaining.Any()) {
        bool remove = false;
        // A silent uninstall asks just when promptRemaining is set and otherwise keeps the files.
        // An interactive one asks unless autoKeepExtraFiles is set.
        if (!ctx.interactive) {
            remove = state.switches.promptRemaining &&
                     ctx.companions.AskRemoveRemainingFiles(ctx.state, Names(remaining));
        } else if (state.model.misc.autoKeepExtraFiles == 0) {
            remove = ctx.companions.AskRemoveRemainingFiles(ctx.state, Names(remaining));
        }
        // When files are kept, the program folder is merely tried as a folder. RemoveFolders must
        // not run then, as its "*.*" deletion would take the kept files.
        if (!remove) {
            if (state.model.program.removeProgramFolder && !ctx.actualCurDir.empty() &&
                !ctx.removal.IsProtectedPatternFolder(ctx.actualCurDir)) {
                (void)ctx.removal.RemoveFolderChecked(ctx.actualCurDir);
            }
            return;
        }
        DeleteRemaining(ctx, remaining);
    }
    RemoveFolders(ctx);
}

} // namespace ombrix
