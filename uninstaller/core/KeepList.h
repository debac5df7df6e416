#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ombrix {

// The "KEEP:" paths of the definition file: files no deletion may remove. An entry is a full
// file path, or a folder followed by a pattern ("C:\App\Data\*.*", "C:\App\Data\*.dll").
// Entries are compared in normalised form; lookups are hashed, so keep lists of any size cost
// the same per deletion.
class KeepList {
public:
    KeepList() = default;
    explicit KeepList(const std::vector<std::u16string>& entries);

    // A file (normalised path) that a plain entry names or that a pattern entry's pattern
    // matches in that entry's folder.
    [[nodiscard]] bool KeepsFile(std::u16string_view path) const;
    // A pattern deletion (normalised folder, pattern such as "*.*") that a pattern entry with the
    // same folder protects: one whose pattern is "*.*", or the same pattern.
    [[nodiscard]] bool KeepsPattern(std::u16string_view folder, std::u16string_view pattern) const;

private:
    std::unordered_set<std::u16string> files_; // upper case
    std::unordered_map<std::u16string, std::vector<std::u16string>>
        patterns_; // folder -> patterns
};

} // namespace ombrix
