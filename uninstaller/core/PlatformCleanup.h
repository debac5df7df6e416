#pragma once

#include "core/EngineContext.h"

namespace ombrix {

inline constexpr char16_t kPlatformFolderName[] = u"Ombrix Setup Installer Platform";

// The setup platform's folders in the common application data and temporary folders: removed
// when nothing (or only an empty "InUseProcessing") is left in them; anything more is pending
// after-restart work, so the running program file has to stay.
void CleanPlatformFolders(EngineContext& ctx);

// The per-user option files of this application ("ombrixiuopt*.dat" naming its NAME and
// VERSION), in the local application data folder, and in the logged-on user's when the
// uninstall acts for them; the platform folder goes when it is empty then.
void RemoveOptionFiles(EngineContext& ctx);

} // namespace ombrix
