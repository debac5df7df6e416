#include "core/FileEntries.h"

#include "core/ComponentRegistration.h"
#include "core/FileRedirection.h"
#include "core/PathRules.h"
#include "core/RegistryInstructions.h"
#include "core/Text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ombrix {

namespace {

constexpr std::array<std::u16string_view, 9> kFontExtensions = {
    u".TTF", u".FON", u".FNT", u".TTC", u".FOT", u".OTF", u".MMM", u".PFB", u".PFM"};
constexpr std::array<std::u16string_view, 7> kLeftBeside = {
    u"\\Ombrixregisf.dat",   u"\\ombrixprocren1.dat", u"\\ombrixprocren2.dat",
    u"\\ombrixprocren3.dat", u"\\ombrixprocren4.dat", u"\\ombrixprocren5.dat",
    u"\\OmbrixExtraProc.exe"};
constexpr std::uint32_t kAttrsThatBlock = kAttrReadOnly | kAttrHidden | kAttrSystem;

// One thing to remove: a listed file or folder, a pattern, or what a "<RECURSIVE>" listing
// found.
struct Item {
    std::u16string path; // normalised (a pattern: normalised folder + pattern)
    bool fromPattern = false;
    bool registerFlag = true;
    bool is64 = false;
    std::optional<std::uint32_t> attributes; // known from a listing
};

struct Markers {
    std::u16string text; // the entry without its markers
    bool registerFlag = true;
    std::optional<bool> is64;
};

// "<YESREG>", "<NOREG>", "<32BIT>", "<64BIT>": each sets its flag (in this order, so "<NOREG>"
// wins over "<YESREG>"), and the entry ends where the first of them stands.
Markers ReadMarkers(std::u16string_view entry) {
    const std::u16string upper = ToUpper(entry);
    Markers markers;
    std::size_t cut = entry.size();
    const auto marker = [&](std::u16string_view name) {
        const std::size_t at = upper.find(name);
        cut = std::min(cut, at);
        return at != std::u16string::npos;
    };
    if (marker(u"<YESREG>")) {
        markers.registerFlag = true;
    }
    if (marker(u"<NOREG>")) {
        markers.registerFlag = false;
    }
    if (marker(u"<32BIT>")) {
        markers.is64 = false;
    }
    if (marker(u"<64BIT>")) {
        markers.is64 = true;
    }
    markers.text = Trim(entry.substr(0, cut));
    return markers;
}

bool IsLibrary(std::u16string_view path) {
    return ContainsNoCase(path, u".DLL") || ContainsNoCase(path, u".OCX");
}

void ClearAttributes(EngineContext& ctx, const std::u16string& path,
                     std::optional<std::uint32_t> known) {
    if (known && (*known & kAttrsThatBlock) == 0) {
        return;
    }
    (void)ctx.os.files.SetAttributes(path, kAttrNormal);
}

// An access error: a folder is removed at the end (or at restart), a file at the next restart.
void OnAccessDenied(EngineContext& ctx, const std::u16string& path, bool folder) {
    if (folder) {
        ctx.state.removal.folderLater.push_back(path);
        return;
    }
    ctx.ScheduleDeleteAtRestart(path);
    RaiseRebootState(ctx.state, 1);
    ctx.state.handled.push_back(path);
}

void ReactTo(EngineContext& ctx, const RemovalOutcome& outcome) {
    ScheduleDeniedFiles(ctx, outcome);
}

void Unregister(EngineContext& ctx, const std::u16string& path, bool is64) {
    (void)RegisterComponent(ctx.os, ctx.state, path,
                            is64 ? ComponentBits::Bits64 : ComponentBits::Bits32,
                            ComponentAction::Unregister);
}

// Attributes cleared, unregistered when the register flag says so, deleted.
void RemoveLibrary(EngineContext& ctx, const Item& item) {
    ClearAttributes(ctx, item.path, item.attributes);
    if (item.registerFlag) {
        Unregister(ctx, item.path, item.is64);
    }
    ReactTo(ctx, ctx.removal.DeleteFileChecked(item.path));
}

void RemoveFontResourceOf(EngineContext& ctx, const std::u16string& path) {
    if (!IsInsideFolder(path, ctx.fonts) && !ContainsNoCase(path, u".TTF")) {
        return;
    }
    bool fontFile = false;
    for (auto extension : kFontExtensions) {
        fontFile = fontFile || ContainsNoCase(path, extension);
    }
    if (fontFile && ctx.os.fonts.FontResourceLoaded(path)) {
        (void)ctx.os.fonts.RemoveFontResource(path);
    }
}

// A file or folder of the file list (or found by a listing): attributes cleared, deleted as a
// file, removed as a folder. The attributes (asked once, unless a listing knows them) tell which
// of the two it is, so nothing is tried that cannot work.
void RemovePlainItem(EngineContext& ctx, const std::u16string& path,
                     std::optional<std::uint32_t> known) {
    if (path.find(u"*.") != std::u16string::npos) {
        ReactTo(ctx, ctx.removal.DeleteFileChecked(path));
        return;
    }
    std::uint32_t attributes = 0;
    if (known) {
        attributes = *known;
    } else {
        auto asked = ctx.os.files.GetAttributes(path);
        if (!asked.ok()) {
            return; // not there: nothing to delete or remove
        }
        attributes = asked.value();
    }
    if (ctx.removal.Keeps(path)) {
        return;
    }
    ClearAttributes(ctx, path, attributes);
    if ((attributes & kAttrDirectory) == 0) {
        ReactTo(ctx, ctx.removal.DeleteFileChecked(path));
        return;
    }
    // A folder cannot be deleted as a file: that access error puts it on the folder-later list,
    // and it goes at once when it is empty.
    OnAccessDenied(ctx, path, true);
    (void)ctx.removal.RemoveFolderChecked(path);
}

void RemoveItem(EngineContext& ctx, const Item& item) {
    const bool inSystem = IsInsideFolder(item.path, ctx.system);
    const bool library = IsLibrary(item.path);
    const bool wow64Windows = ctx.state.platform.is64BitWindows;
    const RegistryAccessView libraryView =
        item.is64 ? RegistryAccessView::View64 : RegistryAccessView::View32;
    if (inSystem && library) {
        // The count is kept under the path where the file really lies.
        std::u16string real = item.path;
        if (wow64Windows && !ctx.wow64System.empty()) {
            real =
                (item.is64 ? ctx.system : ctx.wow64System) + item.path.substr(ctx.system.size());
        }
        if (ReleaseSharedLibrary(ctx, real, libraryView)) {
            RemoveLibrary(ctx, item);
        }
        return;
    }
    if (inSystem) {
        RemoveLibrary(ctx, item);
        return;
    }
    if (library && !item.fromPattern) {
        if (IsInsideFolder(item.path, ctx.actualCurDir) ||
            ReleaseSharedLibrary(ctx, item.path, libraryView)) {
            RemoveLibrary(ctx, item);
        }
        return;
    }
    RemoveFontResourceOf(ctx, item.path);
    RemovePlainItem(ctx, item.path, item.attributes);

    if (!ctx.mirror.empty() && IsInsideFolder(item.path, ctx.actualCurDir) &&
        IsInsideFolder(ctx.actualCurDir, ctx.programFiles) &&
        item.path.size() > ctx.actualCurDir.size()) {
        ctx.state.removal.mirrorTouched = true;
        RemovePlainItem(ctx, ctx.mirror + item.path.substr(ctx.actualCurDir.size()), {});
    }
}

// The redirection an item's markers ask for, put back after the item.
void RemoveItemWithRedirection(EngineContext& ctx, const Item& item, const Markers& markers) {
    const bool before = ctx.state.redirectionOff;
    if (markers.is64 == false && ctx.is64BitMode() && before) {
        (void)SetFileRedirection(ctx.os, ctx.state, Redirection::On);
    } else if (markers.is64 == true && !ctx.is64BitMode() && ctx.state.platform.is64BitWindows &&
               !before) {
        (void)SetFileRedirection(ctx.os, ctx.state, Redirection::Off);
    }
    RemoveItem(ctx, item);
    (void)SetFileRedirection(ctx.os, ctx.state, before ? Redirection::Off : Redirection::On);
}

// The folder of a pattern entry and its pattern, the folder normalised.
std::optional<std::pair<std::u16string, std::u16string>> SplitPattern(std::u16string_view text) {
    const std::size_t star = text.find(u"*.");
    const std::size_t slash = text.rfind(u'\\', star);
    if (slash == std::u16string_view::npos) {
        return std::nullopt;
    }
    auto folder = NormalisedPath(text.substr(0, slash + 1));
    const std::u16string_view pattern = text.substr(slash + 1);
    if (!folder || pattern.find(u'\\') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(*folder, std::u16string(pattern));
}

bool EntersFolder(const FolderEntry& entry) {
    return (entry.attributes & kAttrDirectory) != 0 && (entry.attributes & kAttrReparsePoint) == 0;
}

void ListBelowInto(FileSystem& fs, const std::u16string& folder, std::u16string_view pattern,
                   std::vector<FolderEntry>& out, const FolderListed& eachFolder) {
    auto entries = fs.ListFolder(folder);
    if (!entries.ok()) {
        if (eachFolder) {
            eachFolder(0, 0);
        }
        return;
    }
    if (eachFolder) {
        std::size_t found = 0;
        std::size_t subfolders = 0;
        for (const auto& entry : entries.value()) {
            found += MatchesPattern(entry.name, pattern) ? 1 : 0;
            subfolders += EntersFolder(entry) ? 1 : 0;
        }
        eachFolder(found, subfolders);
    }
    for (auto& entry : entries.value()) {
        std::u16string full = JoinPath(folder, entry.name);
        const bool enter = EntersFolder(entry);
        if (MatchesPattern(entry.name, pattern)) {
            out.push_back({full, entry.attributes});
        }
        if (enter) {
            ListBelowInto(fs, full, pattern, out, eachFolder);
        }
    }
}

void RemoveEntry(EngineContext& ctx, const std::u16string& entry) {
    if (EqualsNoCase(entry, kSetupCreatedFoldersFlag)) {
        return;
    }
    const Markers markers = ReadMarkers(entry);
    Item item;
    item.registerFlag = markers.registerFlag;
    item.is64 = markers.is64.value_or(ctx.is64BitMode());

    if (markers.text.find(u"*.") == std::u16string::npos) {
        auto path = NormalisedPath(markers.text);
        if (!path) {
            return;
        }
        item.path = *path;
        RemoveItemWithRedirection(ctx, item, markers);
        return;
    }

    const std::size_t recursiveAt = ToUpper(markers.text).find(u"<RECURSIVE>");
    const auto split = SplitPattern(Trim(
        std::u16string_view(markers.text)
            .substr(0, recursiveAt == std::u16string::npos ? markers.text.size() : recursiveAt)));
    if (!split) {
        return;
    }
    const auto& [folder, pattern] = *split;
    // System and Windows folders are never searched, nor the program-files folder as a whole.
    if (IsInsideFolder(folder, ctx.system) || IsInsideFolder(folder, ctx.windows) ||
        (!ctx.wow64System.empty() && IsInsideFolder(folder, ctx.wow64System)) ||
        ctx.removal.IsProtectedPatternFolder(folder)) {
        return;
    }
    item.fromPattern = true;
    if (recursiveAt != std::u16string::npos) {
        if (!IsInsideFolder(folder, ctx.actualCurDir) &&
            !IsInsideAnyFolder(folder, ctx.state.removal.setupCreatedFolders)) {
            return;
        }
        auto attributes = ctx.os.files.GetAttributes(folder);
        if (!attributes.ok() || (attributes.value() & kAttrReparsePoint) != 0) {
            return;
        }
        // The listing and every entry it finds count as file work as soon as they are known.
        ctx.progress.AddFiles(1);
        const std::vector<FolderEntry> found =
            ListBelow(ctx.os.files, folder, pattern, [&ctx](std::size_t n, std::size_t below) {
                ctx.progress.FolderListed(n, below);
            });
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            item.path = it->name;
            item.attributes = it->attributes;
            RemoveItemWithRedirection(ctx, item, markers);
            ctx.progress.FileDone();
        }
        return;
    }
    // The matching files of the folder lose their attributes, then the pattern deletion
    // removes them.
    if (auto entries = ctx.os.files.ListFolder(folder); entries.ok()) {
        for (const auto& found : entries.value()) {
            if ((found.attributes & kAttrDirectory) == 0 &&
                (found.attributes & kAttrsThatBlock) != 0 && MatchesPattern(found.name, pattern)) {
                (void)ctx.os.files.SetAttributes(JoinPath(folder, found.name), kAttrNormal);
            }
        }
    }
    item.path = JoinPath(folder, pattern);
    RemoveItemWithRedirection(ctx, item, markers);
}

} // namespace

void ScheduleDeniedFiles(EngineContext& ctx, const RemovalOutcome& outcome) {
    const auto& handled = ctx.state.handled;
    for (const auto& denied : outcome.denied) {
        // Asked for once: a file already due at restart is not queued a second time.
        const bool known = std::any_of(handled.begin(), handled.end(),
                                       [&](const auto& path) { return SamePath(path, denied); });
        if (!known) {
            OnAccessDenied(ctx, denied, false);
        }
    }
}

std::vector<FolderEntry> ListBelow(FileSystem& fs, const std::u16string& folder,
                                   std::u16string_view pattern, const FolderListed& eachFolder) {
    std::vector<FolderEntry> out;
    ListBelowInto(fs, folder, pattern, out, eachFolder);
    return out;
}

void FindSetupCreatedFolders(EngineContext& ctx) {
    const auto& files = ctx.state.model.fileList;
    auto& created = ctx.state.removal.setupCreatedFolders;
    std::size_t flag = files.size();
    for (std::size_t i = files.size(); i-- > 0;) {
        if (EqualsNoCase(Trim(files[i]), kSetupCreatedFoldersFlag)) {
            flag = i;
            break;
        }
    }
    if (flag == files.size()) {
        return;
    }
    for (std::size_t i = files.size(); i-- > flag + 1;) {
        auto folder = NormalisedPath(files[i]);
        if (!folder || IsVolumeRoot(*folder) || IsInsideAnyFolder(*folder, created) ||
            IsInsideFolder(*folder, ctx.actualCurDir) ||
            (!ctx.mirror.empty() && IsInsideFolder(*folder, ctx.mirror))) {
            continue;
        }
        created.push_back(*folder);
    }
}

void RemoveFileEntries(EngineContext& ctx) {
    auto& files = ctx.state.model.fileList;
    ctx.progress.AddFiles(files.size());
    for (const auto& entry : files) {
        RemoveEntry(ctx, entry);
        ctx.progress.FileDone();
    }
    (void)DeleteOrScheduleFile(ctx, ctx.state.switches.settingsFile);
    for (auto name : kLeftBeside) {
        (void)DeleteOrScheduleFile(ctx, ctx.actualCurDir + std::u16string(name));
    }
    files.clear();
    files.shrink_to_fit();
}

bool DeleteOrScheduleFile(EngineContext& ctx, const std::u16string& raw) {
    auto path = NormalisedPath(raw);
    if (!path) {
        return false;
    }
    auto attributes = ctx.os.files.GetAttributes(*path);
    if (!attributes.ok()) {
        return true;
    }
    if ((attributes.value() & kAttrDirectory) != 0) {
        return false;
    }
    ClearAttributes(ctx, *path, attributes.value());
    const RemovalOutcome outcome = ctx.removal.DeleteFileChecked(*path);
    ReactTo(ctx, outcome);
    return outcome.result == RemovalResult::Done || outcome.result == RemovalResult::NotFound;
}

} // namespace ombrix
