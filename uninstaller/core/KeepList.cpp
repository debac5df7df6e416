/*
 * Turns the keep entries once into upper-case tables, plain paths in a set and patterns grouped by
 * folder, and answers each deletion from them. The lookups raise the case of what they are given
 * but do not normalise it, so callers must pass normalised paths.
 */
#include "core/KeepList.h"

#include "core/PathRules.h"
#include "core/Text.h"

namespace ombrix {

KeepList::KeepList(const std::vector<std::u16string>& entries) {
    for (const auto& entry : entries) {
        const std::u16string_view text = TrimView(entry);
        // "*.dll" after a folder is stored as "*.DLL" under that folder; an entry without "*."
        // counts as one file.
        if (text.find(u"*.") != std::u16string_view::npos) {
            auto folder = NormalisedPath(ParentOf(text));
            if (folder) {
                patterns_[ToUpper(*folder)].push_back(ToUpper(LeafOf(text)));
            }
            continue;
        }
        if (auto path = NormalisedPath(text)) {
            files_.insert(ToUpper(*path));
        }
    }
}

bool KeepList::KeepsFile(std::u16string_view path) const {
    if (files_.empty() && patterns_.empty()) {
        return false;
    }
    const std::u16string upper = ToUpper(path);
    if (files_.count(upper) != 0) {
        return true;
    }
    if (patterns_.empty()) {
        return false;
    }
    auto it = patterns_.find(std::u16string(ParentOf(upper)));
    if (it == patterns_.end()) {
        return false;
    }
    const std::u16string_view name = LeafOf(upper);
    for (const auto& pattern : it->second) {
        if (MatchesPattern(name, pattern)) {
            return true;
        }
    }
    return false;
}

bool KeepList::KeepsPattern(std::u16string_view folder, std::u16string_view pattern) const {
    auto it = patterns_.find(ToUpper(folder));
    if (it == patterns_.end()) {
        return false;
    }
    const std::u16string wanted = ToUpper(pattern);
    for (const auto& kept : it->second) {
        // A kept "*.*" covers whatever pattern is asked about; a kept "*.DLL" does not protect
        // against deleting "*.*".
        if (kept == u"*.*" || kept == wanted) {
            return true;
        }
    }
    return false;
}

} // namespace ombrix
