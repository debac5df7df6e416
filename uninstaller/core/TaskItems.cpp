/*
 * Sweeps the model's task items once per entry of kPasses and turns the matching ones into
 * scheduler calls. An item whose name and account filter fit goes to CarryOut, which impersonates
 * where wanted, lets ReadTaskItemLines fill fresh records and passes on the one for that mode.
 * Results are dropped, so an item that fails does not keep later items from their turn.
 */
#include "core/TaskItems.h"

#include "core/LoggedOnUser.h"
#include "core/ScheduledTasks.h"
#include "core/TaskItemLines.h"
#include "core/Text.h"

#include <array>

namespace ombrix {

namespace {

struct Pass {
    const char16_t* itemName;
    TaskItemMode mode;
    const char16_t* modeName;
};

constexpr std::array<Pass, 3> kPasses = {{
    {u"UNINSTALLCREATE", TaskItemMode::Create, u"CREATE"},
    {u"UNINSTALLRUN", TaskItemMode::Run, u"RUN"},
    {u"UNINSTALLDELETE", TaskItemMode::Delete, u"DELETE"},
}};

bool AppliesHere(const TaskItem& item, const IdentityFacts& identity) {
    switch (item.appliesTo) {
    case TaskAppliesTo::AdministratorsOnly:
        return identity.administrator;
    case TaskAppliesTo::NonAdministratorsOnly:
        return !identity.administrator;
    case TaskAppliesTo::All:
        break;
    }
    return true;
}

void CarryOut(WindowsSystem& os, UninstallerState& state, const TaskItem& item, const Pass& pass) {
    // Lives until the function returns, so both the reading of the lines and the scheduler calls
    // happen inside it.
    const ImpersonationScope scope(os, state,
                                   item.actAs == TaskActAs::Administrator
                                       ? ImpersonationScope::Wanted::No
                                       : ImpersonationScope::Wanted::Yes);
    const TaskClock clock{os.system.LocalTime(), os.system.ShortDateOrder()};
    TaskItemRecords records;
    if (!ReadTaskItemLines(item.lines, pass.modeName, clock, records)) {
        return;
    }
    switch (pass.mode) {
    case TaskItemMode::Create: {
        // The account follows whether impersonation is in effect, not what the item asked for:
        // with an inactive scope the process account is used.
        const TaskCreationContext context{state.folders.exeName, clock.now,
                                          scope.active() ? state.identity.loggedOnUser
                                                         : state.identity.processAccount};
        (void)CreateScheduledTask(os.tasks, records.create, context);
        break;
    }
    case TaskItemMode::Run:
        (void)RunScheduledTask(os.tasks, records.run,
                               [&os] { return os.users.ActiveConsoleSessionId(); });
        break;
    case TaskItemMode::Delete:
        (void)DeleteScheduledTask(os.tasks, records.remove.taskName, records.remove.taskFolder,
                                  records.remove.noStop);
        break;
    }
}

} // namespace

void CarryOutTaskItems(WindowsSystem& os, UninstallerState& state) {
    // Connect is tested last, so the service is not contacted when there are no items or the
    // system is too old.
    if (state.model.tasks.empty() || state.platform.version.major < 6 ||
        !os.tasks.Connect().ok()) {
        return;
    }
    for (const Pass& pass : kPasses) {
        for (const TaskItem& item : state.model.tasks) {
            if (EqualsNoCase(Trim(item.name), pass.itemName) &&
                AppliesHere(item, state.identity)) {
                CarryOut(os, state, item, pass);
            }
        }
    }
}

} // namespace ombrix
