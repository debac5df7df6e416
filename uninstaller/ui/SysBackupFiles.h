#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"
#include "ui/SystemFilesWindowModel.h"

namespace ombrix {

SystemFilesWindowModel BuildSysBackupFilesWindow(const UninstallerState& state);

// Whether the system files the installation replaced get their old versions back
// (RestoreSystemFiles). Interactively the SysBackupFiles window asks; only its restore button
// says yes, its other button and its close box say no. A silent uninstall shows nothing and
// restores unless "/NS".
[[nodiscard]] bool AskRestoreSystemFiles(WindowsSystem& os, const UninstallerState& state);

} // namespace ombrix
