/*
 * Decides whether a patch may be uninstalled now and takes it out of the records kept beside it
 * and in its parent. CanRemovePatchNow looks at the first entry of the parent's run-programs block
 * and, when that is another uninstall, reads that one's definition file to find out who blocks;
 * PatchRefusalText words the answer. UpdatePatchList and UpdateParentDefinition each filter a text
 * file, write the result to a temporary file and copy it into place. Both leave their target alone
 * when it cannot be read or the temporary file cannot be written.
 */
#include "core/PatchOrder.h"

#include "core/DefinitionFile.h"
#include "core/FileEntries.h"
#include "core/PathRules.h"
#include "core/RegistryInstructions.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <vector>

namespace ombrix {

namespace {

constexpr std::u16string_view kPatchSeparator = u"/*\\";
constexpr std::u16string_view kRunProgramsOpen = u"<RUNPROGRAMS>";
constexpr std::u16string_view kRunProgramsClose = u"</RUNPROGRAMS>";
constexpr std::u16string_view kUninstallKey =
    u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

// The tag must be given in upper case, since only the line is raised; it may stand anywhere in the
// line.
bool Holds(std::u16string_view line, std::u16string_view tag) {
    return ToUpper(Trim(line)).find(tag) != std::u16string::npos;
}

// NAME:, VERSION: and MANUALUNINSTALLSUPPORT: of another definition file's <PROGRAMINFO>.
struct OtherUninstall {
    std::u16string name;
    std::u16string version;
    bool manualUninstallSupport = false;
};

// A file that cannot be read gives an empty name, which CanRemovePatchNow treats like a definition
// file that names no program.
OtherUninstall ReadOtherUninstall(WindowsSystem& os, const std::u16string& path) {
    OtherUninstall other;
    auto file = ReadTextFile(os.files, os.system, path, kDefinitionFileLimit);
    if (!file.ok()) {
        return other;
    }
    bool inInfo = false;
    for (const auto& raw : file.value().lines) {
        const std::u16string line = Trim(raw);
        const std::u16string upper = ToUpper(line);
        if (upper.find(u"<PROGRAMINFO>") != std::u16string::npos) {
            inInfo = true;
            continue;
        }
        if (upper.find(u"</PROGRAMINFO>") != std::u16string::npos) {
            inInfo = false;
            continue;
        }
        if (!inInfo) {
            continue;
        }
        // The key is searched in the upper-case copy but the value is cut from the original line,
        // which keeps its case; this relies on both having the same length.
        const auto value = [&](std::u16string_view key) -> std::optional<std::u16string> {
            const std::size_t at = upper.find(key);
            if (at == std::u16string::npos) {
                return std::nullopt;
            }
            return line.substr(at + key.size());
        };
        if (auto v = value(u"MANUALUNINSTALLSUPPORT:")) {
            other.manualUninstallSupport = EqualsNoCase(Trim(*v), u"YES");
        } else if (auto name = value(u"NAME:")) {
            other.name = *name;
        }
        if (auto v = value(u"VERSION:")) {
            // The leading space lets callers join the parts directly: "Tool" and "VERSION:1.2"
            // give "Tool 1.2", and a blank version adds nothing.
            other.version = IsBlank(*v) ? std::u16string() : u" " + *v;
        }
    }
    return other;
}

// The uninstall entry of a patch that can never be removed any more, when it names this
// uninstall.
void RemoveOwnUninstallEntry(WindowsSystem& os, const UninstallerState& state) {
    const ProgramInfo& program = state.model.program;
    if (IsBlank(program.name)) {
        return;
    }
    const RegistryAccessView view = (program.bitMode == 1 || program.bitMode == 2)
                                        ? RegistryAccessView::View64
                                        : RegistryAccessView::View32;
    const std::u16string key = std::u16string(kUninstallKey) + program.name + program.version;
    // The first root with a readable UninstallString settles the matter: if that entry turns out
    // not to be this uninstall's, the other root is not tried.
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
        const RegistryKey entry{root, key, view};
        auto value = os.registry.QueryValue(entry, u"UninstallString");
        if (!value.ok()) {
            continue;
        }
        const std::u16string text = RegistryValueText(value.value());
        const std::size_t exe = ToUpper(text).find(u".EXE");
        // What follows the first ".EXE" must be exactly this run's settings file. This keeps an
        // entry of the same name that starts a different uninstall from being deleted.
        if (!ContainsNoCase(text, u"OMBRIXUN") || exe == std::u16string::npos ||
            !EqualsNoCase(Trim(std::u16string_view(text).substr(exe + 4)),
                          state.switches.settingsFile)) {
            return;
        }
        (void)os.registry.DeleteValue(entry, u"UninstallString");
        (void)os.registry.DeleteValue(entry, u"DisplayName");
        // DeleteKey takes the parent key and the subkey's name separately, hence the cut at the
        // last backslash.
        const std::size_t slash = key.rfind(u'\\');
        (void)os.registry.DeleteKey({root, key.substr(0, slash), view}, key.substr(slash + 1));
        return;
    }
}

// Another uninstall of this kind started silently: "...OMBRIXUN...dat ... .EXE ... /AUTO".
bool NamesOtherUninstall(std::u16string_view upper) {
    // Expects upper-case text. The dot must come after "OMBRIXUN", while ".DAT" and ".EXE" may
    // stand anywhere.
    const std::size_t un = upper.find(u"OMBRIXUN");
    return un != std::u16string_view::npos && upper.find(u".DAT") != std::u16string_view::npos &&
           upper.find(u'.', un) != std::u16string_view::npos &&
           upper.find(u".EXE") != std::u16string_view::npos;
}

} // namespace

PatchOrderAnswer CanRemovePatchNow(WindowsSystem& os, const UninstallerState& state,
                                   const std::u16string& parentDefinition) {
    auto parent = ReadTextFile(os.files, os.system, Trim(parentDefinition), kDefinitionFileLimit);
    if (!parent.ok()) {
        return {}; // the application is gone: nothing is left to keep in order
    }
    const auto& lines = parent.value().lines;
    std::size_t i = 0;
    while (i < lines.size() && !Holds(lines[i], kRunProgramsOpen)) {
        ++i;
    }
    std::u16string first;
    // Steps past the opening tag to the first line that is not blank. Without a block, i is
    // already beyond the end and first stays empty, which leads to a refusal without a name.
    for (++i; i < lines.size(); ++i) {
        if (!IsBlank(lines[i])) {
            first = Trim(lines[i]);
            break;
        }
    }
    // The second test keeps an empty settings file name from counting as a match.
    if (ContainsNoCase(first, state.switches.settingsFile) &&
        !state.switches.settingsFile.empty()) {
        return {};
    }
    const std::u16string upper = ToUpper(first);
    const std::size_t exe = upper.find(u".EXE");
    const std::size_t autoAt = upper.find(u"/AUTO");
    // "/AUTO" has to follow ".EXE", because the path is taken from between them and the length
    // below would otherwise wrap around.
    if (exe == std::u16string::npos || !NamesOtherUninstall(upper) ||
        autoAt == std::u16string::npos || autoAt < exe) {
        return {false, u""};
    }
    // In "C:\A\OMBRIXUN.EXE C:\A\P2.DAT /AUTO", exe is 13 and autoAt is 30, so 13 characters from
    // position 17 are taken and trimmed to "C:\A\P2.DAT".
    const std::u16string otherPath =
        Trim(std::u16string_view(first).substr(exe + 4, autoAt - exe - 4));
    const OtherUninstall other = ReadOtherUninstall(os, otherPath);
    if (other.manualUninstallSupport) {
        return {false, u""};
    }
    if (!IsBlank(other.name)) {
        return {false, other.name + other.version};
    }
    // Reached only when the other definition gave no name, so there is no patch the user could be
    // told to remove first. This is the one answer that also changes the registry.
    RemoveOwnUninstallEntry(os, state);
    return {false, kPatchCannotBeRemoved};
}

std::u16string PatchRefusalText(const UninstallerState& state, const PatchOrderAnswer& answer) {
    const auto& messages = state.language.messages;
    if (answer.blocking.empty()) {
        return messages.Message(21);
    }
    // Must be tested before the name is used, or "*" would be shown as the blocking patch.
    if (answer.blocking == kPatchCannotBeRemoved) {
        return messages.Message(22);
    }
    // Message 20 ends with a colon: the blocking patch follows on a line of its own.
    return messages.Message(20) + u"\r\n\r\n" + Trim(answer.blocking);
}

void UpdatePatchList(EngineContext& ctx) {
    const ProgramInfo& program = ctx.state.model.program;
    const std::u16string& included = ctx.state.model.misc.patchesIncluded;
    if (!program.isPatch && IsBlank(included)) {
        return;
    }
    const std::u16string list = JoinPath(ctx.actualCurDir, u"ombrixpatch.dat");
    auto file = ReadTextFile(ctx.os.files, ctx.os.system, list, kDefinitionFileLimit);
    if (!file.ok()) {
        return;
    }
    std::vector<std::u16string> includedNames;
    // For "A, B" the pieces start at 0 and 2; the last one ends at the size, 4, and start becomes
    // 5, which ends the loop. Empty pieces, as after a trailing comma, are skipped.
    for (std::size_t start = 0; start <= included.size();) {
        std::size_t comma = included.find(u',', start);
        if (comma == std::u16string::npos) {
            comma = included.size();
        }
        if (auto name = Trim(std::u16string_view(included).substr(start, comma - start));
            !name.empty()) {
            includedNames.push_back(std::move(name));
        }
        start = comma + 1;
    }
    std::vector<std::u16string> kept;
    for (const auto& line : file.value().lines) {
        // A line is a name, the separator and a version; without the separator the whole line is
        // the name and the version is empty.
        const std::size_t split = line.find(kPatchSeparator);
        const std::u16string_view name = TrimView(std::u16string_view(line).substr(0, split));
        const std::u16string_view version =
            split == std::u16string::npos
                ? std::u16string_view()
                : TrimView(std::u16string_view(line).substr(split + kPatchSeparator.size()));
        // This patch is dropped only when name and version both match, so another version of it
        // stays; included patches are matched by name alone.
        bool drop = program.isPatch && EqualsNoCase(name, Trim(program.name)) &&
                    EqualsNoCase(version, Trim(program.version));
        for (const auto& other : includedNames) {
            drop = drop || EqualsNoCase(name, other);
        }
        if (!drop) {
            kept.push_back(line);
        }
    }
    const std::u16string temporary = list + u".tmp";
    // The temporary file is deleted too, in case an earlier run left one behind.
    if (kept.empty()) {
        (void)DeleteOrScheduleFile(ctx, list);
        (void)DeleteOrScheduleFile(ctx, temporary);
        return;
    }
    if (!WriteTextFile(ctx.os.files, ctx.os.system, temporary, kept, file.value().codePage)) {
        return;
    }
    // The copy waits until the old list is really gone. If the deletion or the copy fails, the
    // temporary file stays and still holds the new list.
    if (DeleteOrScheduleFile(ctx, list) &&
        ctx.os.files.CopyFile(temporary, list, Overwrite::Yes).ok()) {
        (void)DeleteOrScheduleFile(ctx, temporary);
    }
}

void UpdateParentDefinition(EngineContext& ctx) {
    const std::u16string parentPath = Trim(ctx.state.model.misc.addedAutorunUninstallTo);
    auto parent = ReadTextFile(ctx.os.files, ctx.os.system, parentPath, kDefinitionFileLimit);
    if (!parent.ok()) {
        return;
    }
    const std::u16string& own = ctx.state.switches.settingsFile;
    std::vector<std::u16string> lines;
    bool inRunPrograms = false;
    for (const auto& line : parent.value().lines) {
        if (Holds(line, kRunProgramsOpen)) {
            inRunPrograms = true;
        } else if (Holds(line, kRunProgramsClose)) {
            // Both tag lines fall through to the push below, so the block stays in place even when
            // its last entry goes.
            inRunPrograms = false;
        } else if (inRunPrograms && !own.empty() && ContainsNoCase(line, own)) {
            // Only lines inside the block are dropped; a mention of the settings file elsewhere in
            // the parent is kept.
            continue;
        }
        lines.push_back(line);
    }
    const std::u16string temporary = JoinPath(ctx.actualCurDir, u"untemp.dat");
    if (!WriteTextFile(ctx.os.files, ctx.os.system, temporary, lines, parent.value().codePage)) {
        return;
    }
    // Read before they are cleared for the copy, since a read-only or hidden target makes
    // CopyFileW fail. A parent with 0x1 is set to 0x80, overwritten and given 0x1 again.
    const std::uint32_t attributes =
        ctx.os.files.GetAttributes(parentPath).valueOr(kAttrNormal) & ~kAttrDirectory;
    // Copied over the parent rather than after deleting it: a failed copy leaves the parent as
    // it was instead of losing it.
    (void)ctx.os.files.SetAttributes(parentPath, kAttrNormal);
    (void)ctx.os.files.CopyFile(temporary, parentPath, Overwrite::Yes);
    (void)ctx.os.files.SetAttributes(parentPath, attributes == 0 ? kAttrNormal : attributes);
    (void)ctx.os.files.DeleteFile(temporary);
}

} // namespace ombrix
