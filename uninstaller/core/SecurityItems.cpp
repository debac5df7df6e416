/*
 * Applies the model's access-control lines and user-right changes to the system. The
 * access-control path unpacks a tool into the temporary folder, starts it for one line at a time
 * and deletes it at the end. The rights path needs no tool: it changes accounts through the system
 * interface and finishes with a policy refresh. Results of the single steps are mostly dropped, so
 * one failed item does not stop the next.
 */
#include "core/SecurityItems.h"

#include "core/LoggedOnUser.h"
#include "core/Text.h"

#include <vector>

namespace ombrix {

namespace {

ProcessLaunch ToolLaunch(const std::u16string& tool, const std::u16string& line,
                         const std::u16string& folder) {
    ProcessLaunch launch;
    launch.program = tool;
    launch.arguments = line;
    launch.workingFolder = folder;
    // Waiting keeps the lines in list order, and ApplyAclLines deletes the program after its loop,
    // which Windows refuses while it is still running.
    launch.wait = WaitMode::WaitForExit;
    launch.window = WindowMode::Hidden;
    return launch;
}

bool ForCurrentUser(const AclLineItem& item) {
    // Either spelling of the hive counts anywhere in the line and in any case, so "hkcu\Software"
    // matches.
    const std::u16string upper = ToUpper(item.line);
    return item.important || upper.find(u"HKEY_CURRENT_USER") != std::u16string::npos ||
           upper.find(u"HKCU") != std::u16string::npos;
}

} // namespace

void ApplyAclLines(WindowsSystem& os, UninstallerState& state) {
    const auto& lines = state.model.aclLines;
    if (lines.empty()) {
        return;
    }
    const std::u16string tool = state.folders.temp + u"\\" + kAclToolFileName;
    auto bytes = os.processes.ReadDataResource(kAclToolResourceId);
    (void)os.files.WriteFileBytes(tool, bytes.ok() ? bytes.value() : std::vector<std::uint8_t>{});

    const auto& identity = state.identity;
    const bool asUser = identity.actingForLoggedOnUser && !identity.loggedOnUser.empty() &&
                        !identity.loggedOnUserTemp.empty();
    const std::u16string userTool =
        asUser ? identity.loggedOnUserTemp + u"\\" + kAclToolFileName : std::u16string();
    bool userCopyMade = false;
    for (const auto& item : lines) {
        if (IsBlank(item.line)) {
            continue;
        }
        if (!ForCurrentUser(item)) {
            (void)os.processes.StartProcess(ToolLaunch(tool, item.line, state.folders.temp));
            continue;
        }
        if (asUser) {
            // The user's own copy: the user's token may not read the administrator's temporary
            // folder.
            if (!userCopyMade && !EqualsNoCase(userTool, tool)) {
                // Set only by a successful copy: a failed one is tried again at the next user
                // line, a good one is not repeated.
                userCopyMade = os.files.CopyFile(tool, userTool, Overwrite::Yes).ok();
            }
            if (FileExists(os.files, userTool)) {
                (void)RunAsLoggedOnUser(
                    os, state, ToolLaunch(userTool, item.line, identity.loggedOnUserTemp));
            }
        } else if (!item.important) {
            (void)os.processes.StartProcess(ToolLaunch(tool, item.line, state.folders.temp));
        }
    }
    (void)os.files.DeleteFile(tool);
    if (!userTool.empty() && !EqualsNoCase(userTool, tool)) {
        (void)os.files.DeleteFile(userTool);
    }
}

void ApplyRightsItems(WindowsSystem& os, const UninstallerState& state) {
    const auto& items = state.model.rights;
    if (items.empty()) {
        return;
    }
    for (const auto& item : items) {
        std::u16string account = item.account;
        if (ContainsNoCase(account, u"S-1-")) {
            auto named = os.users.AccountNameOfSid(Trim(account));
            // A SID that cannot be named drops this item alone; the policy refresh after the loop
            // still runs.
            if (!named.ok()) {
                continue;
            }
            account = named.value();
        }
        (void)os.users.ChangeAccountRight(account, item.right,
                                          item.add ? RightChange::Add : RightChange::Remove);
    }
    const WindowsVersion& v = state.platform.version;
    // Windows XP (5.1) and later get the forced refresh: 5.0 gives Plain, 5.1 and 6.0 give Forced.
    const PolicyRefresh how = (v.major > 5 || (v.major == 5 && v.minor >= 1))
                                  ? PolicyRefresh::Forced
                                  : PolicyRefresh::Plain;
    (void)os.users.RefreshGroupPolicy(PolicyScope::User, how);
    (void)os.users.RefreshGroupPolicy(PolicyScope::Computer, how);
}

} // namespace ombrix
