/*
 * Decides whether the uninstall may go on under this Windows version and account.
 * CheckPlatformAndRights is the way in: it reads the platform, program, switch and language parts
 * of the state, which must be filled by then, and has GatherIdentityFacts write state.identity
 * before it tests any rights. Where an administrator works beside a logged-on standard user, it
 * tries to take over that user's identity and then reads actingForLoggedOnUser to see whether that
 * worked. Refusals end the process with code 2 instead of returning an error.
 */
#include "core/PlatformChecks.h"

#include "core/Elevation.h"
#include "core/ExitUninstaller.h"
#include "core/LoggedOnUser.h"
#include "core/Text.h"
#include "core/UserMessages.h"
#include "core/WellKnownFolders.h"

#include <vector>

namespace ombrix {

namespace {

constexpr std::uint32_t kPlatformWindowsNt = 2;
constexpr std::uint32_t kPrivilegeAdministrator = 2; // USER_PRIV_ADMIN
constexpr char16_t kAdministratorRequiredTitle[] = u"Error: Administrator Required";
constexpr char16_t kAdministratorNotAllowedTitle[] = u"Error: Administrator Not Allowed";
constexpr char16_t k64BitRequiredTitle[] = u"Error: 64-bit OS required";
constexpr char16_t kWarningTitle[] = u"Warning!";

// Callers rely on this not returning and have no return of their own behind it. Without the notice
// the exit code is still 2, which is then the only sign of the refusal.
[[noreturn]] void Refuse(WindowsSystem& os, UninstallerState& state, int message,
                         const char16_t* englishTitle, bool showNotice = true) {
    if (showNotice) {
        const auto& messages = state.language.messages;
        const std::u16string title =
            state.language.english ? std::u16string(englishTitle) : messages.Message(26);
        (void)ShowNotice(os, state, PlainNotice(messages.Message(message), title));
    }
    ExitUninstaller(os, state, 2);
}

// Falls back to the environment when the system gives no name or an empty one: USERDOMAIN "PC" and
// USERNAME "Ann" give "PC\Ann". With both variables unset the result is a lone backslash, not an
// empty string.
std::u16string ProcessAccount(WindowsSystem& os) {
    auto name = os.users.ProcessAccountName();
    if (name.ok() && !name.value().empty()) {
        return name.value();
    }
    const auto domain = os.users.EnvironmentVariable(u"USERDOMAIN");
    const auto user = os.users.EnvironmentVariable(u"USERNAME");
    return domain.valueOr(u"") + u"\\" + user.valueOr(u"");
}

// Splits at the first backslash: "PC\Ann" is looked up as user "Ann" in "PC", and a name without a
// backslash with an empty domain. A failed lookup stays Unknown rather than No, and
// OtherStandardUserPresent reacts to No alone, so a failure doesn't lead to a refusal.
LoggedOnAdministrator PrivilegeOf(WindowsSystem& os, const std::u16string& account) {
    const std::size_t slash = account.find(u'\\');
    const std::u16string domain = slash == std::u16string::npos ? u"" : account.substr(0, slash);
    const std::u16string user =
        slash == std::u16string::npos ? account : account.substr(slash + 1);
    auto level = os.users.AccountPrivilegeLevel(domain, user);
    if (!level.ok()) {
        return LoggedOnAdministrator::Unknown;
    }
    return level.value() == kPrivilegeAdministrator ? LoggedOnAdministrator::Yes
                                                    : LoggedOnAdministrator::No;
}

void FindLoggedOnUser(WindowsSystem& os, UninstallerState& state) {
    auto& identity = state.identity;
    const WindowsVersion& version = state.platform.version;
    // Both facts are reset first, so the early returns below leave an empty name and Unknown, not
    // values from an earlier call.
    identity.loggedOnUser.clear();
    identity.loggedOnAdministrator = LoggedOnAdministrator::Unknown;
    if (version.major < 5) {
        return;
    }
    auto user = os.users.ConsoleUserName();
    if (!user.ok()) {
        return;
    }
    identity.loggedOnUser = NormalisedAccountName(Trim(user.value()));
    if (!identity.loggedOnUser.empty()) {
        identity.loggedOnAdministrator = PrivilegeOf(os, identity.loggedOnUser);
    } else if (version.major == 5 && version.minor == 0 && identity.administrator) {
        // Windows 2000 names nobody for an administrator working at the console itself.
        identity.loggedOnAdministrator = LoggedOnAdministrator::No;
    }
}

// An administrator's process while another, standard user is logged on.
bool OtherStandardUserPresent(const IdentityFacts& identity) {
    // The account names are compared because the logged-on user may be the very account running
    // this process, in which case there is no other user to protect.
    return identity.administrator && identity.loggedOnAdministrator == LoggedOnAdministrator::No &&
           !EqualsNoCase(identity.loggedOnUser, identity.processAccount);
}

} // namespace

std::u16string NormalisedAccountName(std::u16string_view name) {
    const std::size_t first = name.find(u'\\');
    if (first == std::u16string_view::npos) {
        return std::u16string(name);
    }
    const std::size_t second = name.find(u'\\', first + 1);
    if (second == std::u16string_view::npos || name.find(u'\\', second + 1) != name.npos) {
        return std::u16string(name);
    }
    return std::u16string(name.substr(0, first)) + std::u16string(name.substr(second));
}

void GatherIdentityFacts(WindowsSystem& os, UninstallerState& state) {
    auto& identity = state.identity;
    // A failed membership test counts as not being an administrator. This has to be set before
    // FindLoggedOnUser, which reads it.
    identity.administrator = os.system.IsAdministratorsMember().valueOr(false);
    auto programFiles = os.system.ShellFolder(kCsidlProgramFiles);
    identity.elevated = DetermineElevated(
        os, state.platform.version,
        programFiles.ok() ? WithoutTrailingBackslash(programFiles.value()) : std::u16string());
    identity.processAccount = ProcessAccount(os);
    FindLoggedOnUser(os, state);
}

void CheckPlatformAndRights(WindowsSystem& os, UninstallerState& state) {
    const auto& program = state.model.program;
    const WindowsVersion& version = state.platform.version;
    const bool silent = state.switches.autoMode;

    // Runs before the Windows NT test, so it holds on other platforms too. Its notice is shown in
    // silent mode as well, and its text and title are fixed strings, not messages of the chosen
    // language.
    if ((program.bitMode == 1 || program.bitMode == 2) && !state.platform.is64BitWindows) {
        (void)ShowNotice(os, state, PlainNotice(k64BitRequiredText, k64BitRequiredTitle));
        ExitUninstaller(os, state, 2);
    }
    // Elsewhere the rights checks are skipped and state.identity is left as it was.
    if (version.platformId != kPlatformWindowsNt) {
        return;
    }
    GatherIdentityFacts(os, state);
    auto& identity = state.identity;

    if (!identity.administrator && program.adminRequired) {
        Refuse(os, state, 15, kAdministratorRequiredTitle);
    }
    // Anything but a definite Yes is refused, so an elevation state that could not be determined
    // counts as missing.
    if (version.major >= 5 && program.adminThreadRequired && identity.elevated != Elevated::Yes) {
        Refuse(os, state, 15, kAdministratorRequiredTitle);
    }

    const bool adminAsked = program.adminRequired || program.adminThreadRequired;
    if (version.major >= 6) {
        const bool other = OtherStandardUserPresent(identity);
        // The two cases exclude each other. With another standard user present, caseB means that
        // the program asks for no administrator rights; caseA means that it does ask and
        // usedInstallMode is 1. If it asks and the mode is different, neither holds and no
        // identity is taken.
        const bool caseB = other && !adminAsked;
        const bool caseA = other && program.usedInstallMode == 1 && !caseB;
        if (caseA || caseB) {
            // A failed process list is no error here: no identity is taken over, and the tests
            // below deal with that.
            auto processes = os.processes.ListProcesses();
            if (processes.ok()) {
                (void)TakeLoggedOnUserIdentity(os, state, processes.value());
            }
        }
        // In silent mode the run goes on under the administrator's own identity instead of being
        // refused.
        if (caseB && !identity.actingForLoggedOnUser && !silent) {
            Refuse(os, state, 16, kAdministratorNotAllowedTitle);
        }
        if (caseA && !identity.actingForLoggedOnUser) {
            return; // a per-user installation of that user: nothing more to ask
        }
        const std::u16string& installer = program.loggedOnUserAccount;
        // Asks when the recorded installer and the logged-on user differ, for example "PC\Ann"
        // against "PC\Bob". An unknown name on either side skips the question, and so does silent
        // mode.
        if (state.model.misc.importantAclLine && !IsBlank(installer) &&
            !identity.loggedOnUser.empty() &&
            !EqualsNoCase(Trim(installer), Trim(identity.loggedOnUser)) && !silent) {
            const std::u16string text = FormatMessageText(state.language.messages.Message(27),
                                                          installer, identity.loggedOnUser);
            const int answer = os.dialogs.MessageBox(text, kWarningTitle,
                                                     kMbYesNo | kMbIconQuestion | kMbDefButton2);
            // Anything but Yes ends the run, including a message box that fails. No is the default
            // button, so pressing Enter doesn't continue.
            if (answer != kIdYes) {
                ExitUninstaller(os, state, 2);
            }
        }
    } else if (version.major == 5 && OtherStandardUserPresent(identity) && !adminAsked) {
        // On version 5 no identity is taken over, so the refusal stands in silent mode too;
        // silence only drops the notice.
        Refuse(os, state, 16, kAdministratorNotAllowedTitle, !silent);
    }
}

} // namespace ombrix
