#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// The process log: TempFolder + "\" + this, UTF-16 little-endian with its mark.
inline constexpr char16_t kProcessLogFile[] = u"ombrixuninproclog.dat";
// Files are handed to the Restart Manager this many at a time.
inline constexpr std::size_t kRestartManagerBatch = 1000;

// What the Restart Manager said of the registered files: 0 nothing holds them (or it could not
// tell), 1 programs hold them, 2 programs hold them that only a restart can stop.
enum class RestartManagerFinding { None = 0, Conflicting = 1, RestartNeeded = 2 };
// What its shutdown did: 1 the programs were shut down, 2 only a restart would do (error 350),
// 0 it failed otherwise.
enum class RestartManagerShutdown { Failed = 0, Done = 1, RestartNeeded = 2 };

// The texts of the Restart Manager's reasons for a restart, for a log or a caller.
std::u16string RebootReasonText(std::uint32_t reason);

// The file-list entry as the running programs' paths show it: on 64-bit Windows the 32-bit
// system folder stands for the system folder where the 32-bit program sees it, and the
// <32BIT>/<64BIT> marker is cut out. Nothing for entries that still carry a marker
// (<RECURSIVE>, <YESREG> ...) and for the setup-created-folders flag.
std::optional<std::u16string> ProgramPathOfEntry(const UninstallerState& state,
                                                 const std::u16string& entry);

// What one call did, for the engine and the tests.
struct ConflictingProcessesOutcome {
    bool listed = false; // the step ran (the process list was read and the mode allows it)
    std::vector<std::uint32_t> conflicting; // ids of running programs of the file list
    std::size_t batchesRegistered = 0;
    RestartManagerFinding finding = RestartManagerFinding::None;
    std::optional<RestartManagerShutdown> shutdown;
    std::size_t terminated = 0;
};

// Before files are removed: running programs that hold files of the file list are shut down
// through the Restart Manager ("PROCESSCLOSEMODE:" 1: every file, 2: every file but programs)
// and programs of the list that still run are terminated. Nothing is asked or reported; every
// failure just leaves the process running. programStartedWithoutWait: a program of
// <RUNPROGRAMS> was started without waiting for it (it gets 4 seconds first); cleared once the
// processes were shut down. The question window cannot be closed meanwhile
// (state.closingProcesses). With "/LOG" or "PROCLOG" the process log records it all.
ConflictingProcessesOutcome CloseConflictingProcesses(WindowsSystem& os, UninstallerState& state,
                                                      bool& programStartedWithoutWait);

} // namespace ombrix
