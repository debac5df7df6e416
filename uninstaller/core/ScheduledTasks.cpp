/*
 * Creates, starts and deletes Windows scheduled tasks through the TaskScheduler interface.
 * Creation takes a blank draft, fills it through DraftWriter with principal, settings, trigger and
 * action, then registers it and opens the result again as proof. DraftWriter remembers refused
 * settings instead of stopping, and that memory decides both the retry without elevation and the
 * result returned. Deletion handles one task, a folder or a small folder tree, and clears emptied
 * folders upwards. The public functions connect to the scheduler first, and the helpers rely on
 * that connection.
 */
#include "core/ScheduledTasks.h"

#include "core/Text.h"

#include <optional>

namespace ombrix {

namespace {

constexpr char16_t kRootFolder[] = u"\\";
constexpr auto npos = std::u16string::npos;

// "20250131-0805": the principal's id is "P" and the trigger's "T" followed by it.
std::u16string Stamp(const LocalDateTime& now) {
    const std::u16string boundary = FormatTaskBoundary(now); // "2025-01-31T08:05:00"
    std::u16string stamp;
    // The first 16 characters end at the minutes, so the seconds are left out; the boundary text
    // must be at least that long.
    for (std::size_t i = 0; i < 16; ++i) {
        const char16_t c = boundary[i];
        if (c >= u'0' && c <= u'9') {
            stamp += c;
        } else if (c == u'T') {
            stamp += u'-';
        }
    }
    return stamp;
}

// Blanks around the placeholder are ignored, but any other name is returned exactly as given.
std::u16string ResolveUser(const std::u16string& user, const TaskCreationContext& context) {
    return EqualsNoCase(TrimView(user), u"CURRENT USER") ? context.currentUser : user;
}

// Works as a filter before the cast, so that a number from the record outside this list never
// becomes a trigger type.
std::optional<TaskTriggerType> TriggerTypeOf(std::int32_t type) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
        return static_cast<TaskTriggerType>(type);
    default:
        return std::nullopt; // none, events, registration: a task started on demand only
    }
}

bool IsRoot(const std::u16string& folder) {
    return folder == kRootFolder;
}

// Applies settings to the draft, remembering whether the service refused any.
class DraftWriter {
public:
    explicit DraftWriter(TaskDraft& draft) : draft_(draft) {}

    // The other setters end here, so every refused setting passes through Note.
    void Set(TaskProperty property, TaskValue value) { Note(draft_.Set(property, value)); }
    void SetText(TaskProperty property, const std::u16string& text) {
        Set(property, TaskValue(text));
    }
    void SetFlag(TaskProperty property, bool flag) { Set(property, TaskValue(flag)); }
    void SetNumber(TaskProperty property, std::int32_t number) {
        Set(property, TaskValue(number));
    }
    // Skipping an empty text leaves the draft's own default in place instead of overwriting it.
    void SetTextIfGiven(TaskProperty property, const std::u16string& text) {
        if (!text.empty()) {
            SetText(property, text);
        }
    }
    // The result tells the caller whether the trigger or action exists; its properties may be
    // written only then.
    bool Add(Status added) { return Note(added); }
    bool refused() const { return refused_; }

private:
    // A refusal is never cleared by a later success, so refused() speaks for the whole draft.
    bool Note(const Status& status) {
        if (!status.ok()) {
            refused_ = true;
        }
        return status.ok();
    }

    TaskDraft& draft_;
    bool refused_ = false;
};

void WriteRegistrationAndPrincipal(DraftWriter& w, const TaskDefinitionRecord& r,
                                   const TaskCreationContext& context,
                                   const std::u16string& stamp) {
    using P = TaskProperty;
    w.SetText(P::Description, r.taskDesc);
    w.SetText(P::Author, r.taskAuthor.empty() ? context.programName : r.taskAuthor);
    w.SetText(P::PrincipalId, u"P" + stamp);
    w.SetText(P::PrincipalDisplayName, r.taskName);
    w.SetTextIfGiven(P::PrincipalGroupId, r.groupId);
    // A group takes precedence: with both given, the user is left out of the principal.
    // CreateScheduledTask picks the registration account in the same order.
    if (!r.userId.empty() && r.groupId.empty()) {
        w.SetText(P::PrincipalUserId, ResolveUser(r.userId, context));
    }
    w.SetNumber(P::PrincipalLogonType, r.logonType);
    // Level 1 asks for the highest privileges; CreateScheduledTask may set it back to 0 for its
    // second attempt.
    if (r.runElevated) {
        w.SetNumber(P::PrincipalRunLevel, 1);
    }
}

void WriteSettings(DraftWriter& w, const TaskDefinitionRecord& r) {
    using P = TaskProperty;
    w.SetFlag(P::Enabled, true);
    w.SetFlag(P::StartWhenAvailable, r.startWhenAvailable);
    w.SetFlag(P::AllowDemandStart, true);
    w.SetText(P::DeleteExpiredTaskAfter, r.deleteExpiredTaskAfter);
    w.SetTextIfGiven(P::ExecutionTimeLimit, r.executionTimeLimit);
    w.SetFlag(P::WakeToRun, r.wakeToRun);
    // Zero counts as "not given" and becomes 7, the Task Scheduler's usual priority for background
    // work.
    w.SetNumber(P::Priority, r.priority == 0 ? 7 : r.priority);
    w.SetFlag(P::DisallowStartIfOnBatteries, r.noBatteryStart);
    w.SetFlag(P::StopIfGoingOnBatteries, r.stopIfGoingOnBattery);
    // The record holds the opposite meaning, so the flag is inverted here.
    w.SetFlag(P::AllowHardTerminate, !r.blockHardTerminate);
    w.SetFlag(P::Hidden, r.hidden);
    w.SetNumber(P::Compatibility, 2);
    w.SetFlag(P::RunOnlyIfIdle, r.runOnlyIfIdle);
    w.SetText(P::IdleDuration, r.idleDuration);
    w.SetText(P::IdleWaitTimeout, r.idleWaitTimeout);
    w.SetFlag(P::IdleStopOnIdleEnd, r.stopOnIdleEnd);
    w.SetFlag(P::IdleRestartOnIdle, r.restartOnIdle);
    w.SetNumber(P::MultipleInstances, r.multipleInstances);
    w.SetNumber(P::RestartCount, r.restartCount);
    w.SetText(P::RestartInterval, r.restartInterval);
    w.SetFlag(P::RunOnlyIfNetworkAvailable, r.runOnlyIfNetworkAvail);
    // The network's id and name matter only as part of the network condition, so they are written
    // only with it.
    if (r.runOnlyIfNetworkAvail) {
        w.SetTextIfGiven(P::NetworkId, r.networkId);
        w.SetTextIfGiven(P::NetworkName, r.networkName);
    }
}

void WriteTrigger(DraftWriter& w, TaskDraft& draft, const TaskDefinitionRecord& r,
                  const TaskCreationContext& context, const std::u16string& stamp) {
    using P = TaskProperty;
    using T = TaskTriggerType;
    const auto type = TriggerTypeOf(r.triggerType);
    // A record without a usable trigger type is no refusal: the task is simply registered without
    // a trigger. A trigger the service rejects does count as refused.
    if (!type || !w.Add(draft.AddTrigger(*type))) {
        return;
    }
    // A one-time trigger gets its start time written even when that is empty; for the other types
    // an empty one is skipped.
    if (!r.triggerStartTime.empty() || *type == T::Time) {
        w.SetText(P::TriggerStartBoundary, r.triggerStartTime);
    }
    w.SetTextIfGiven(P::TriggerEndBoundary, r.triggerStopTime);
    // The record has one time limit, which serves both the task settings and the trigger.
    w.SetTextIfGiven(P::TriggerExecutionTimeLimit, r.executionTimeLimit);
    // Duration and stop flag describe a repetition, so without an interval they are ignored.
    if (!r.triggerRepeatInterval.empty()) {
        w.SetText(P::TriggerRepetitionInterval, r.triggerRepeatInterval);
        w.SetText(P::TriggerRepetitionDuration, r.triggerRepeatDuration);
        w.SetFlag(P::TriggerRepetitionStopAtDurationEnd, r.triggerRepeatStopAtDurationEnd);
    }
    w.SetText(P::TriggerId, u"T" + stamp);
    w.SetFlag(P::TriggerEnabled, true);

    // An interval of 0 means the record gave none; it becomes 1, that is every day or every week.
    const auto atLeastOne = [](std::int16_t n) {
        return n == 0 ? 1 : n;
    };
    switch (*type) {
    case T::Daily:
        w.SetNumber(P::TriggerDaysInterval, atLeastOne(r.triggerDaysInterval));
        break;
    case T::Weekly:
        w.SetNumber(P::TriggerWeeksInterval, atLeastOne(r.triggerWeeksInterval));
        w.SetNumber(P::TriggerDaysOfWeek, r.triggerDaysOfWeek);
        break;
    case T::Monthly:
        // Months are a bit mask with one bit per month: 4095 has the lowest twelve bits set, so a
        // record without months runs in every month.
        w.SetNumber(P::TriggerDaysOfMonth, r.triggerDaysOfMonth);
        w.SetNumber(P::TriggerMonthsOfYear,
                    r.triggerMonthsOfYear == 0 ? 4095 : r.triggerMonthsOfYear);
        w.SetFlag(P::TriggerRunOnLastDayOfMonth, r.triggerRunOnLastDayOfMonth);
        break;
    case T::MonthlyDayOfWeek:
        w.SetNumber(P::TriggerDaysOfWeek, r.triggerDaysOfWeek);
        w.SetNumber(P::TriggerMonthsOfYear, r.triggerMonthsOfYear);
        w.SetNumber(P::TriggerWeeksOfMonth, r.triggerWeeksOfMonth);
        w.SetFlag(P::TriggerRunOnLastWeekOfMonth, r.triggerRunOnLastWeekOfMonth);
        break;
    default:
        break;
    }
    // The record's single delay goes to different properties: calendar and time triggers take a
    // random delay, while boot, logon and session triggers take a fixed one. Idle triggers have
    // neither.
    switch (*type) {
    case T::Time:
    case T::Daily:
    case T::Weekly:
    case T::Monthly:
    case T::MonthlyDayOfWeek:
        w.SetTextIfGiven(P::TriggerRandomDelay, r.triggerDelay);
        break;
    case T::Boot:
    case T::Logon:
    case T::SessionStateChange:
        w.SetTextIfGiven(P::TriggerDelay, r.triggerDelay);
        break;
    case T::Idle:
        break;
    }
    // Only these two types react to a particular user; an empty name leaves the trigger open to
    // any user.
    if (*type == T::Logon || *type == T::SessionStateChange) {
        if (!r.triggerUserId.empty()) {
            w.SetText(P::TriggerUserId, ResolveUser(r.triggerUserId, context));
        }
    }
    if (*type == T::SessionStateChange) {
        w.SetNumber(P::TriggerStateChange, r.triggerStateChange);
    }
}

void WriteAction(DraftWriter& w, TaskDraft& draft, const TaskDefinitionRecord& r) {
    using P = TaskProperty;
    // At most one action is added. Its properties are written only when the service accepted it,
    // and a rejected action is remembered as a refusal.
    switch (r.actionType) {
    case static_cast<int>(TaskActionType::Exec):
        if (w.Add(draft.AddAction(TaskActionType::Exec))) {
            w.SetText(P::ExecPath, r.actionExe);
            // Three cases: "NODEFINE" leaves the working folder unset, an empty value derives it
            // from the program path (C:\App\app.exe gives C:\App), and anything else is used as it
            // stands.
            if (!EqualsNoCase(r.actionExeWorkingDirectory, u"NODEFINE")) {
                const std::u16string folder = r.actionExeWorkingDirectory.empty()
                                                  ? WorkingFolderOf(r.actionExe)
                                                  : r.actionExeWorkingDirectory;
                w.SetTextIfGiven(P::ExecWorkingDirectory, folder);
            }
            w.SetTextIfGiven(P::ExecArguments, r.actionExeArgs);
        }
        break;
    case static_cast<int>(TaskActionType::ShowMessage):
        if (w.Add(draft.AddAction(TaskActionType::ShowMessage))) {
            w.SetText(P::MessageBody, r.actionShowMsgText);
            w.SetText(P::MessageTitle,
                      r.actionShowMsgTitle.empty() ? r.taskName : r.actionShowMsgTitle);
        }
        break;
    case static_cast<int>(TaskActionType::SendEmail):
        if (w.Add(draft.AddAction(TaskActionType::SendEmail))) {
            w.SetText(P::EmailServer, r.actionEmailServer);
            w.SetText(P::EmailFrom, r.actionEmailFrom);
            w.SetText(P::EmailReplyTo, r.actionEmailReplyTo);
            w.SetText(P::EmailTo, r.actionEmailTo);
            w.SetText(P::EmailSubject, r.actionEmailSubject);
            w.SetText(P::EmailBody, r.actionEmailBody);
            if (!r.actionEmailAttachment.empty()) {
                // The property takes a list, so the record's one attachment is wrapped in a list
                // of one.
                w.Set(P::EmailAttachments,
                      TaskValue(std::vector<std::u16string>{r.actionEmailAttachment}));
            }
        }
        break;
    default:
        break; // no action
    }
}

// How RegisterTaskDefinition is called for the logon type; nothing for an unknown type.
std::optional<TaskRegistration> RegistrationFor(const TaskDefinitionRecord& r,
                                                const std::u16string& account) {
    // Account and password stay at their defaults unless the logon type below needs them.
    TaskRegistration registration;
    registration.logonType = r.logonType;
    switch (r.logonType) {
    case 0:
    case 1:
    case 4:
    case 6:
        registration.account = account;
        registration.password = r.password;
        return registration;
    case 2:
    case 3:
        return registration; // the service takes the account from the principal
    case 5:
        registration.account = account;
        registration.password = u"";
        registration.securityDescriptor = u"";
        return registration;
    default:
        return std::nullopt;
    }
}

// Removes the folder and then each of its parents; one that still holds something stays.
void RemoveFolderChain(TaskScheduler& scheduler, std::u16string path) {
    // Trailing backslashes would make the search for the parent find the same folder again. The
    // size check keeps a lone "\" from becoming empty.
    while (path.size() > 1 && path.back() == u'\\') {
        path.pop_back();
    }
    // For "\A\B" this deletes "\A\B", cuts at position 2 and deletes "\A", then stops because the
    // next backslash is at 0. A failed deletion does not end the climb; a parent that still holds
    // the folder is not empty either and stays.
    while (!path.empty() && !IsRoot(path)) {
        (void)scheduler.DeleteFolder(path);
        const std::size_t cut = path.rfind(u'\\');
        if (cut == npos || cut == 0) {
            break;
        }
        path.resize(cut);
    }
}

bool IsSystemTaskFolder(const std::u16string& folder) {
    // The word may stand anywhere in the path and in any case, so a folder such as
    // "\Tools\MicrosoftSync" is spared too.
    return ToUpper(folder).find(u"MICROSOFT") != npos;
}

// Every task of the folder (hidden ones too); never the root folder.
bool DeleteAllTasks(TaskScheduler& scheduler, const std::u16string& folder, bool noStop) {
    // Opening the folder proves that it exists before its tasks are listed.
    if (folder.empty() || IsRoot(folder) || IsSystemTaskFolder(folder) ||
        !scheduler.OpenFolder(folder).ok()) {
        return false;
    }
    auto names = scheduler.TaskNames(folder, TaskListing::WithHidden);
    if (!names.ok()) {
        return false;
    }
    // One failure makes the result false, but the remaining tasks are still tried. A folder
    // without tasks gives true and is itself removed.
    bool all = true;
    for (const auto& name : names.value()) {
        // The outcome is ignored because a task that is not running needs no stop.
        if (!noStop) {
            (void)scheduler.StopTask(folder, name);
        }
        all = scheduler.DeleteTask(folder, name).ok() && all;
    }
    // The folder is listed again rather than judged by the results above; hidden tasks count, so a
    // folder still holding one is kept.
    auto left = scheduler.TaskNames(folder, TaskListing::WithHidden);
    if (left.ok() && left.value().empty()) {
        RemoveFolderChain(scheduler, folder);
    }
    return all;
}

// The folder's tasks and those of its sub-folders, two levels deep.
bool DeleteFolderTree(TaskScheduler& scheduler, const std::u16string& folder, bool noStop) {
    if (folder.empty() || IsRoot(folder)) {
        return false;
    }
    // Works from the deepest level up, so that a folder is already free of sub-folders when its
    // turn comes. Clearing the last sub-folder may take its empty parents along, and their own
    // call then returns false because they no longer open. Hence one success anywhere is enough
    // for a true result.
    bool any = false;
    auto subFolders = scheduler.SubFolders(folder);
    if (subFolders.ok()) {
        for (const auto& sub : subFolders.value()) {
            auto deeper = scheduler.SubFolders(sub);
            if (deeper.ok()) {
                for (const auto& deepest : deeper.value()) {
                    any = DeleteAllTasks(scheduler, deepest, noStop) || any;
                }
            }
            any = DeleteAllTasks(scheduler, sub, noStop) || any;
        }
    }
    return DeleteAllTasks(scheduler, folder, noStop) || any;
}

} // namespace

std::u16string WorkingFolderOf(std::u16string_view program) {
    std::u16string text(program);
    // In "C:\App\app.exe /x" the dot is at 10 and the blank at 14, so the text is cut to 14
    // characters. This must come before the search for the last backslash, which could otherwise
    // find one inside the arguments.
    if (const std::size_t dot = text.find(u'.');
        dot != npos && dot + 4 < text.size() && text[dot + 4] == u' ') {
        text.resize(dot + 4); // "C:\App\app.exe /x": the arguments go
    }
    const std::size_t slash = text.rfind(u'\\');
    if (slash == npos || slash == 0) {
        return {}; // no folder to run in: the service's default
    }
    text.resize(slash);
    if (text.size() == 2 && text[1] == u':') {
        text += u'\\'; // "C:" alone would be the service's current folder on that drive
    }
    return text;
}

TaskCreation CreateScheduledTask(TaskScheduler& scheduler, const TaskDefinitionRecord& record,
                                 const TaskCreationContext& context) {
    if (!scheduler.Connect().ok()) {
        return TaskCreation::Failed;
    }
    // Success with an empty pointer is treated as a failure too, since the draft is dereferenced
    // next.
    auto created = scheduler.NewTask();
    if (!created.ok() || !created.value()) {
        return TaskCreation::Failed;
    }
    TaskDraft& draft = *created.value();
    const std::u16string stamp = Stamp(context.now);
    // All four writers share this one object, so a refusal in any of them reaches the decisions at
    // the end.
    DraftWriter writer(draft);
    WriteRegistrationAndPrincipal(writer, record, context, stamp);
    WriteSettings(writer, record);
    WriteTrigger(writer, draft, record, context, stamp);
    WriteAction(writer, draft, record);

    const std::u16string folder = record.taskFolder.empty() ? kRootFolder : record.taskFolder;
    std::u16string account = record.groupId;
    if (account.empty()) {
        account = ResolveUser(record.userId, context);
    }
    const auto registration = RegistrationFor(record, account);
    // Creating the folder may fail harmlessly; opening it decides. An unknown logon type fails
    // here before anything is registered. Reading the task back at the end makes sure that it
    // really exists under its name.
    const auto registerOnce = [&]() {
        if (!IsRoot(folder)) {
            (void)scheduler.CreateFolder(folder); // it may exist already
        }
        return scheduler.OpenFolder(folder).ok() && registration &&
               scheduler.RegisterTask(folder, record.taskName, draft, *registration).ok() &&
               scheduler.OpenTask(folder, record.taskName).ok();
    };
    bool registered = registerOnce();
    // Tried only when no setting was refused, so that elevation is the likely cause. The change
    // goes straight to the draft, past the writer, and therefore does not affect the result
    // returned.
    if (!registered && !writer.refused() && record.runElevated && record.runElevatedCreateAnyway) {
        // Not allowed to run elevated here: the item accepts the task without elevation.
        (void)draft.Set(TaskProperty::PrincipalRunLevel, TaskValue(std::int32_t{0}));
        registered = registerOnce();
    }
    if (!registered) {
        // Takes away folders this attempt may have created; those that still hold tasks or
        // sub-folders stay.
        if (!IsRoot(folder)) {
            RemoveFolderChain(scheduler, folder);
        }
        return TaskCreation::Failed;
    }
    return writer.refused() ? TaskCreation::CreatedWithRefusedSettings : TaskCreation::Created;
}

bool RunScheduledTask(TaskScheduler& scheduler, const TaskRunRequest& request,
                      const std::function<std::uint32_t()>& activeConsoleSession) {
    const std::u16string folder = request.taskFolder.empty() ? kRootFolder : request.taskFolder;
    if (!scheduler.Connect().ok() || !scheduler.OpenFolder(folder).ok() ||
        !scheduler.OpenTask(folder, request.taskName).ok()) {
        return false;
    }
    // Kept in 64 bits so that an unsigned session number fits without turning negative; below zero
    // means no session.
    std::int64_t session = request.sessionId;
    // With console session 1 and no extra flags, the task is started with flags 4 and session 1.
    // When there is no console session (0xFFFFFFFF) or no callback, the session stays -1 and the
    // plain start below is used.
    if (session == -1) {
        const std::uint32_t console = activeConsoleSession ? activeConsoleSession() : 0xFFFFFFFF;
        session = console == 0xFFFFFFFF ? -1 : static_cast<std::int64_t>(console);
    }
    std::int32_t flags = request.extraFlags;
    // The plain start carries no account, so request.userAcct has an effect only with a session or
    // extra flags.
    if (session < 0 && flags <= 0) {
        return scheduler.RunTask(folder, request.taskName, request.exeParams).ok();
    }
    if (session >= 0) {
        // Combining by OR leaves the value unchanged when the caller's flags already contain this
        // bit.
        flags |= 4; // TASK_RUN_USE_SESSION_ID, once
    }
    return scheduler
        .RunTaskEx(folder, request.taskName, request.exeParams, flags,
                   static_cast<std::int32_t>(session), request.userAcct)
        .ok();
}

bool DeleteScheduledTask(TaskScheduler& scheduler, const std::u16string& name,
                         const std::u16string& folder, bool noStop) {
    // Checked before the name is looked at, so it covers single tasks as well as both wildcard
    // forms.
    if (IsSystemTaskFolder(folder)) {
        return false;
    }
    // Only the wildcard comparison uses the trimmed name; a single task is addressed by the name
    // exactly as given.
    const std::u16string trimmed = Trim(name);
    if (EqualsNoCase(trimmed, u"*.*<RECURSIVE>")) {
        return scheduler.Connect().ok() && DeleteFolderTree(scheduler, folder, noStop);
    }
    if (trimmed == u"*.*") {
        return scheduler.Connect().ok() && DeleteAllTasks(scheduler, folder, noStop);
    }
    // An empty folder means the root for a single task, whereas both wildcard forms above refuse
    // it.
    const std::u16string path = folder.empty() ? kRootFolder : folder;
    if (!scheduler.Connect().ok() || !scheduler.OpenFolder(path).ok()) {
        return false;
    }
    // With stopping wanted, a task that cannot be opened ends the call here; otherwise the
    // deletion itself shows whether it exists.
    if (!noStop) {
        if (!scheduler.OpenTask(path, name).ok()) {
            return false;
        }
        (void)scheduler.StopTask(path, name);
    }
    if (!scheduler.DeleteTask(path, name).ok()) {
        return false;
    }
    // Clearing the folder is an extra: the task is gone by now, so its outcome does not change the
    // result.
    if (!IsRoot(path)) {
        auto left = scheduler.TaskNames(path, TaskListing::Visible);
        if (left.ok() && left.value().empty()) {
            RemoveFolderChain(scheduler, path);
        }
    }
    return true;
}

} // namespace ombrix
