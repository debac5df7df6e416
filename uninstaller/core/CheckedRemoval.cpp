/*
 * Deletes single files, files matching a pattern and empty folders, and sorts the system's error
 * codes into the few results that callers act on. A path is normalised, tested against the rules
 * that forbid deleting it, and then handed to the file system. A refused or kept path ends with
 * error 0, so callers must look at the result and not at the error alone.
 */
#include "core/CheckedRemoval.h"

#include "core/PathRules.h"
#include "core/Status.h"

namespace ombrix {

// The folder flag matters for code 267 alone: a folder that turns out to be something else counts
// as not there, while the same code for a file is a failure.
RemovalResult ClassifyRemovalError(std::uint32_t code, bool folder) {
    switch (code) {
    case 0:
        return RemovalResult::Done;
    case 2:   // file not found
    case 3:   // path not found
    case 20:  // bad unit
    case 53:  // bad network path
    case 110: // open failed
    case 123: // invalid name
        return RemovalResult::NotFound;
    case 267: // not a folder
        return folder ? RemovalResult::NotFound : RemovalResult::Failed;
    case 5:  // access denied
    case 12: // invalid access
    case 19: // write protected
    case 29: // write fault
    case 32: // sharing violation
    case 33: // lock violation
    case 65: // network access denied
        return RemovalResult::AccessDenied;
    default:
        return RemovalResult::Failed;
    }
}

bool CheckedRemoval::IsProtectedPatternFolder(std::u16string_view folder) const {
    if (IsVolumeRoot(folder)) {
        return true;
    }
    for (const auto& tree : protected_.trees) {
        if (IsInsideFolder(folder, tree)) {
            return true;
        }
    }
    // A root blocks the folder itself and nothing below it, so a pattern in a product's own
    // subfolder of such a root can still run.
    for (const auto& root : protected_.roots) {
        if (SamePath(folder, root)) {
            return true;
        }
    }
    return false;
}

RemovalOutcome CheckedRemoval::DeleteFileChecked(std::u16string_view path) {
    // Only "*." makes a pattern. "C:\App\x*" has none and goes on as a single file name.
    if (const std::size_t starAt = path.find(u"*."); starAt != std::u16string_view::npos) {
        return DeletePattern(path, starAt);
    }
    const auto full = NormalisedPath(path);
    if (!full) {
        return {RemovalResult::Refused, 0, {}};
    }
    if (keep_.KeepsFile(*full)) {
        return {RemovalResult::Kept, 0, {}};
    }
    const Status deleted = fs_.DeleteFile(*full);
    RemovalOutcome outcome{ClassifyRemovalError(deleted.error(), false), deleted.error(), {}};
    if (deleted.ok()) {
        outcome.error = 0;
    }
    if (outcome.result == RemovalResult::AccessDenied) {
        outcome.denied.push_back(*full);
    }
    return outcome;
}

RemovalOutcome CheckedRemoval::DeletePattern(std::u16string_view path, std::size_t starAt) {
    // The folder is what stands before the pattern's last "\"; "C:\App\a*.txt" works too.
    const std::size_t slash = path.rfind(u'\\', starAt);
    if (slash == std::u16string_view::npos) {
        return {RemovalResult::Refused, 0, {}};
    }
    // The trailing "\" stays in the text to be normalised, because "C:" without it would mean the
    // current folder of that drive. "C:\App\a*.txt" gives the folder "C:\App\" and the pattern
    // "a*.txt".
    const auto folder = NormalisedPath(path.substr(0, slash + 1));
    const std::u16string_view pattern = path.substr(slash + 1);
    // Wildcards may stand in the last part only: "C:\A*.x\b.txt" leaves the pattern "A*.x\b.txt",
    // which holds a "\" and is refused.
    if (!folder || pattern.find(u'\\') != std::u16string_view::npos) {
        return {RemovalResult::Refused, 0, {}};
    }
    if (IsProtectedPatternFolder(*folder)) {
        return {RemovalResult::Refused, 0, {}};
    }
    if (keep_.KeepsPattern(*folder, pattern)) {
        return {RemovalResult::Kept, 0, {}};
    }
    // Listing through a junction or link would reach files of another folder.
    auto attributes = fs_.GetAttributes(*folder);
    if (!attributes.ok()) {
        return {ClassifyRemovalError(attributes.error(), true), attributes.error(), {}};
    }
    if ((attributes.value() & kAttrReparsePoint) != 0) {
        return {RemovalResult::Refused, 0, {}};
    }
    auto entries = fs_.ListFolder(*folder);
    if (!entries.ok()) {
        return {ClassifyRemovalError(entries.error(), true), entries.error(), {}};
    }
    RemovalOutcome outcome;
    for (const auto& entry : entries.value()) {
        if ((entry.attributes & kAttrDirectory) != 0 || !MatchesPattern(entry.name, pattern)) {
            continue;
        }
        const std::u16string file = JoinPath(*folder, entry.name);
        if (keep_.KeepsFile(file)) {
            continue;
        }
        const Status deleted = fs_.DeleteFile(file);
        const RemovalResult result = ClassifyRemovalError(deleted.error(), false);
        // A file that vanished between the listing and its deletion counts as deleted.
        if (deleted.ok() || result == RemovalResult::NotFound) {
            continue;
        }
        if (result == RemovalResult::AccessDenied) {
            outcome.denied.push_back(file);
        }
        // The first failure sets the result and error, and the loop goes on with the other files.
        // If a plain failure comes first and a locked file second, the result is Failed although
        // denied is not empty, so denied has to be read whatever the result is.
        if (outcome.result == RemovalResult::Done) {
            outcome.result = result;
            outcome.error = deleted.error();
        }
    }
    return outcome;
}

RemovalOutcome CheckedRemoval::RemoveFolderChecked(std::u16string_view path) {
    const auto full = NormalisedPath(path);
    if (!full || IsVolumeRoot(*full)) {
        return {RemovalResult::Refused, 0, {}};
    }
    if (keep_.KeepsFile(*full)) {
        return {RemovalResult::Kept, 0, {}};
    }
    // RemoveDirectoryW removes only an empty folder, and a junction or folder link as the link.
    const Status removed = fs_.RemoveDirectory(*full);
    if (removed.ok()) {
        return {};
    }
    // A folder that still has content reports 145, which falls to the default and becomes Failed.
    return {ClassifyRemovalError(removed.error(), true), removed.error(), {}};
}

} // namespace ombrix
