#pragma once

#include "core/UserContext.h"

#include <optional>
#include <string>

namespace ombrix {

enum class Elevated { No = 0, Yes = 1, Unknown = 2 };
enum class LoggedOnAdministrator { No = 0, Yes = 1, Unknown = 2 };

// Who runs the uninstall and for whom, found before the question is shown.
struct IdentityFacts {
    bool administrator = false; // the process token holds the Administrators group
    Elevated elevated = Elevated::Unknown;
    std::u16string processAccount; // DOMAIN\user
    std::u16string loggedOnUser;   // DOMAIN\user at the console; empty when unknown
    LoggedOnAdministrator loggedOnAdministrator = LoggedOnAdministrator::Unknown;
    // Medium-integrity mode: an administrator's process acts for the logged-on standard user
    // in the per-user parts of the work, with that user's token.
    bool actingForLoggedOnUser = false;
    std::optional<UserToken> loggedOnUserToken;
    std::u16string loggedOnUserTemp; // the user's %TEMP%
    bool impersonating = false;
};

} // namespace ombrix
