#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

// The uninstaller compares paths only in one form: full, with backslashes, "." and ".." resolved,
// no doubled separators, no trailing dots or blanks on a component (Windows drops them when it
// opens the path), and no trailing "\" except on a drive root ("C:\"). Paths that name devices
// or other namespaces than a drive or a network share are refused: nothing is deleted through
// them.
//   "C:/App/./Data\\..\\x.txt " -> "C:\App\x.txt"      "\\?\C:\App" -> "C:\App"
//   "\\?\UNC\srv\share\a" -> "\\srv\share\a"           "\\.\PhysicalDrive0", "\\?\GLOBALROOT\..",
//   "C:\App\NUL", "App\x" (relative), "C:x" -> refused
std::optional<std::u16string> NormalisedPath(std::u16string_view path);

// The path lies inside the folder (or is the folder), ignoring case; both normalised.
// "C:\Apple" does not lie inside "C:\App".
bool IsInsideFolder(std::u16string_view path, std::u16string_view folder);
bool IsInsideAnyFolder(std::u16string_view path, const std::vector<std::u16string>& folders);
bool SamePath(std::u16string_view a, std::u16string_view b);
// A drive root ("C:\") or a network share root ("\\srv\share").
bool IsVolumeRoot(std::u16string_view path);

// The text before the last "\" (nothing before it: empty).
std::u16string_view ParentOf(std::u16string_view path);
// The text after the last "\".
std::u16string_view LeafOf(std::u16string_view path);
// Folder and name joined with one "\".
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// A file name against a pattern of "*" and "?", ignoring case, as the system matches long names:
// "*" and "*.*" match every name, and a pattern ending in "." matches names without a dot.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);

} // namespace ombrix
