#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

inline constexpr char16_t kBackupIndexName[] = u"ovindex.dat";

// The folders of the backups, numbered when the definition file says so.
std::u16string OverwriteBackupFolder(const UninstallerState& state);
std::u16string SystemBackupFolder(const UninstallerState& state);

// Puts the files the installation overwrote back from their backups (fonts are registered
// again); a file in use is replaced at the next restart. The backups and their folders go.
void RestoreOverwrittenFiles(WindowsSystem& os, UninstallerState& state);

// The system files the installation replaced: when the user (or a silent uninstall without
// "/NS") agrees, each gets its old version back, unregistered before and registered after; one
// in use is replaced at the next restart and registered after it. Otherwise the backups are
// discarded.
void HandleSystemFileBackups(WindowsSystem& os, UninstallerState& state);

} // namespace ombrix
