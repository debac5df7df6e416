/*
 * Clears what the setup platform leaves in shared and per-user data folders. CleanPlatformFolders
 * removes a platform folder only when nothing of value is left in it, and otherwise sets
 * keepProgramFile in the shared state for the rest of the uninstall. RemoveOptionFiles deletes
 * option files by their content, first in the local application data folder held in the state,
 * then, when acting for the logged-on user, in the folder Windows reports under that identity.
 */
#include "core/PlatformCleanup.h"

#include "core/DefinitionFile.h"
#include "core/FileEntries.h"
#include "core/PathRules.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "core/WellKnownFolders.h"

namespace ombrix {

namespace {

void CleanPlatformFolder(EngineContext& ctx, const std::u16string& base) {
    // JoinPath on an empty base would give a relative name, which would be looked up in the
    // current folder.
    if (base.empty()) {
        return;
    }
    const std::u16string platform = JoinPath(base, kPlatformFolderName);
    if (!FolderExists(ctx.os.files, platform)) {
        return;
    }
    const std::u16string inUse = JoinPath(platform, u"InUseProcessing");
    const std::vector<FolderEntry> below = ListBelow(ctx.os.files, platform, u"*");
    if (below.empty()) {
        (void)ctx.removal.RemoveFolderChecked(platform);
    } else if (below.size() == 1 && SamePath(below[0].name, inUse)) {
        (void)ctx.removal.RemoveFolderChecked(inUse);
        (void)ctx.removal.RemoveFolderChecked(platform);
    } else {
        // The flag is only ever set here, not cleared, so one of the two base folders is enough to
        // keep the program file.
        ctx.state.keepProgramFile = true;
    }
}

void RemoveOptionFilesIn(EngineContext& ctx, const std::u16string& base) {
    if (base.empty()) {
        return;
    }
    const auto platform = NormalisedPath(JoinPath(base, kPlatformFolderName));
    if (!platform) {
        return;
    }
    auto entries = ctx.os.files.ListFolder(*platform);
    if (!entries.ok()) {
        return;
    }
    const ProgramInfo& program = ctx.state.model.program;
    for (const auto& entry : entries.value()) {
        if ((entry.attributes & kAttrDirectory) != 0 ||
            !MatchesPattern(entry.name, u"ombrixiuopt*.dat")) {
            continue;
        }
        const std::u16string file = JoinPath(*platform, entry.name);
        auto text = ReadTextFile(ctx.os.files, ctx.os.system, file, kDefinitionFileLimit);
        // A file that can't be read or has no second line can't be tied to a program, so it stays.
        if (!text.ok() || text.value().lines.size() < 2) {
            continue;
        }
        const std::u16string& line = text.value().lines[1];
        const std::size_t split = line.find(u"/*\\");
        if (split == std::u16string::npos) {
            continue;
        }
        // The second line holds name and version around a three-character separator, which split +
        // 3 skips. Blanks around both are ignored.
        const std::u16string_view name = TrimView(std::u16string_view(line).substr(0, split));
        const std::u16string_view version = TrimView(std::u16string_view(line).substr(split + 3));
        // Both must match, so option files of other programs, or of another version of this one,
        // are kept.
        if (EqualsNoCase(name, Trim(program.name)) &&
            EqualsNoCase(version, Trim(program.version))) {
            (void)DeleteOrScheduleFile(ctx, file);
        }
    }
    // The folder is listed again because the loop may have emptied it. A file that was only
    // scheduled for later deletion still shows up and keeps the folder. The attributes are reset
    // first, as Windows won't remove a read-only folder.
    auto left = ctx.os.files.ListFolder(*platform);
    if (left.ok() && left.value().empty()) {
        (void)ctx.os.files.SetAttributes(*platform, kAttrNormal);
        (void)ctx.removal.RemoveFolderChecked(*platform);
    }
}

} // namespace

void CleanPlatformFolders(EngineContext& ctx) {
    CleanPlatformFolder(ctx, ctx.state.folders.commonAppData);
    CleanPlatformFolder(ctx, ctx.state.folders.temp);
}

void RemoveOptionFiles(EngineContext& ctx) {
    RemoveOptionFilesIn(ctx, ctx.state.folders.localAppData);
    if (!ctx.companions.ActsForLoggedOnUser(ctx.state)) {
        return;
    }
    ctx.companions.AsLoggedOnUser(ctx.state, [&ctx] {
        auto folder = ctx.os.system.ShellFolder(kCsidlLocalAppData);
        // The folder was asked for under the other identity, while the state still holds the first
        // one. If both are the same, it has been handled already.
        if (folder.ok() &&
            !SamePath(WithoutTrailingBackslash(folder.value()), ctx.state.folders.localAppData)) {
            RemoveOptionFilesIn(ctx, WithoutTrailingBackslash(folder.value()));
        }
    });
}

} // namespace ombrix
