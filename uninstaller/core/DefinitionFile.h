#pragma once

#include "core/Status.h"
#include "core/UninstallModel.h"
#include "core/WindowsSystem.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

inline constexpr char16_t kMissingSectionsText[] =
    u"Uninstall Error: The Uninstall definition file for your program is missing the "
    u"<PROGRAMINFO> and/or <UNINSTALLFILES> sections.  Uninstall aborted.";
inline constexpr char16_t kMissingInformationText[] =
    u"Uninstall Error: The Uninstall definition file for the program is missing some of the "
    u"information needed to uninstall it.  Uninstall aborted.";

// The largest definition file read. The biggest installations write a few MB (UTF-16, one line
// per file); anything beyond this is not a definition file, and reading it whole could exhaust
// a 32-bit process.
inline constexpr std::size_t kDefinitionFileLimit = 16u * 1024 * 1024;

// A uniform draw in [0, 1).
using UniformRandom = std::function<double()>;

// Sorts the lines of a definition file into general lines, the file list and the keep list.
void SplitDefinitionLines(std::vector<std::u16string> lines, UninstallModel& model);

// Clears the file's attributes, reads it (byte-order mark) and splits its lines into the model.
// A file above kDefinitionFileLimit fails with kErrorFileTooLarge.
Status ReadDefinitionFile(WindowsSystem& os, const std::u16string& path, UninstallModel& model);

// Section positions; false when the opening or closing <PROGRAMINFO> tag is missing.
[[nodiscard]] bool FindSections(UninstallModel& model);

// Program info, registry lists, miscellaneous settings, run programs, remove folders, task,
// rights and ACL items; false on the missing-information error (a number that does not fit,
// or an empty file list).
[[nodiscard]] bool ParseDefinitionKeys(UninstallModel& model, const UniformRandom& random);

// The language name of a LANGUAGE: number (100 ENGLISH ... 1200 RUSSIAN), else empty.
std::u16string LanguageNameForNumber(int number);

} // namespace ombrix
