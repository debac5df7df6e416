#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

namespace ombrix {

inline constexpr char16_t kAclToolFileName[] = u"Ombrix-SetACL.exe";
inline constexpr int kAclToolResourceId = 10;

// Runs each access-control line through the access-control tool, hidden and waited for. Lines
// for the current user's hive, and important ones, run as the logged-on user when the
// uninstall acts for that user; an important line is skipped otherwise. The tool's copies go
// afterwards.
void ApplyAclLines(WindowsSystem& os, UninstallerState& state);

// Adds or removes one user right per item (an "S-1-..." account is named first), then has the
// user's and the computer's group policies refreshed. Failures are passed over.
void ApplyRightsItems(WindowsSystem& os, const UninstallerState& state);

} // namespace ombrix
