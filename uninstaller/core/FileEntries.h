#pragma once

#include "core/EngineContext.h"

#include <functional>
#include <string>
#include <vector>

namespace ombrix {

inline constexpr char16_t kSetupCreatedFoldersFlag[] = u"--SETUPCREATEDFOLDERSFLAG--";

// The folders the installation created: the file entries after the last flag entry, taken from
// the last to the first, except those inside a folder already taken, the program folder or its
// virtual-store copy.
void FindSetupCreatedFolders(EngineContext& ctx);

// Every file entry from the first to the last: patterns, "<RECURSIVE>" folders, markers,
// shared libraries, unregistration, fonts, the virtual-store copy; then the definition file and
// the after-restart leftovers beside it. What cannot go now goes at the next restart.
void RemoveFileEntries(EngineContext& ctx);

// Deletes the file (attributes cleared first); an access error schedules it for the next
// restart, raises RebootState and marks it handled. True when the file is gone or was never
// there.
bool DeleteOrScheduleFile(EngineContext& ctx, const std::u16string& path);

// The files of a deletion that met access errors go at the next restart (RebootState raised,
// the paths handled).
void ScheduleDeniedFiles(EngineContext& ctx, const RemovalOutcome& outcome);

// Told of each folder as soon as it is listed: how many of its entries join the result and how
// many of its subfolders will be listed next.
using FolderListed = std::function<void(std::size_t found, std::size_t subfolders)>;

// Every file and folder below the folder whose name matches the pattern, a folder listed before
// what it holds; junctions and links are listed, never entered. eachFolder is called once each
// folder is listed (a long listing keeps the windows working, and the bar moving, through it).
std::vector<FolderEntry> ListBelow(FileSystem& fs, const std::u16string& folder,
                                   std::u16string_view pattern,
                                   const FolderListed& eachFolder = {});

} // namespace ombrix
