#pragma once

#include "core/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ombrix {

// The properties of a task definition the uninstaller sets, by the object that holds them.
enum class TaskProperty {
    // RegistrationInfo
    Description,
    Author,
    // Principal
    PrincipalId,
    PrincipalDisplayName,
    PrincipalGroupId,
    PrincipalUserId,
    PrincipalLogonType,
    PrincipalRunLevel,
    // Settings
    Enabled,
    StartWhenAvailable,
    AllowDemandStart,
    DeleteExpiredTaskAfter,
    ExecutionTimeLimit,
    WakeToRun,
    Priority,
    DisallowStartIfOnBatteries,
    StopIfGoingOnBatteries,
    AllowHardTerminate,
    Hidden,
    Compatibility,
    RunOnlyIfIdle,
    IdleDuration,
    IdleWaitTimeout,
    IdleStopOnIdleEnd,
    IdleRestartOnIdle,
    MultipleInstances,
    RestartCount,
    RestartInterval,
    RunOnlyIfNetworkAvailable,
    NetworkId,
    NetworkName,
    // the trigger added last
    TriggerStartBoundary,
    TriggerEndBoundary,
    TriggerExecutionTimeLimit,
    TriggerRepetitionInterval,
    TriggerRepetitionDuration,
    TriggerRepetitionStopAtDurationEnd,
    TriggerId,
    TriggerEnabled,
    TriggerRandomDelay,
    TriggerDelay,
    TriggerDaysInterval,
    TriggerWeeksInterval,
    TriggerDaysOfWeek,
    TriggerDaysOfMonth,
    TriggerMonthsOfYear,
    TriggerRunOnLastDayOfMonth,
    TriggerWeeksOfMonth,
    TriggerRunOnLastWeekOfMonth,
    TriggerUserId,
    TriggerStateChange,
    // the action added last
    ExecPath,
    ExecWorkingDirectory,
    ExecArguments,
    MessageBody,
    MessageTitle,
    EmailServer,
    EmailFrom,
    EmailReplyTo,
    EmailTo,
    EmailSubject,
    EmailBody,
    EmailAttachments,
};

// "Settings.Priority", "Trigger.StartBoundary", ... as the scripting interface names them.
const char* TaskPropertyName(TaskProperty property);

using TaskValue = std::variant<bool, std::int32_t, std::u16string, std::vector<std::u16string>>;

// TASK_TRIGGER_TYPE2 values of the triggers the uninstaller makes.
enum class TaskTriggerType : int {
    Time = 1,
    Daily = 2,
    Weekly = 3,
    Monthly = 4,
    MonthlyDayOfWeek = 5,
    Idle = 6,
    Boot = 8,
    Logon = 9,
    SessionStateChange = 11,
};

// TASK_ACTION_TYPE values of the actions the uninstaller makes.
enum class TaskActionType : int { Exec = 0, SendEmail = 6, ShowMessage = 7 };

// A task definition being built (NewTask). A property the service refuses fails its Set.
class TaskDraft {
public:
    virtual ~TaskDraft() = default;
    virtual Status Set(TaskProperty property, const TaskValue& value) = 0;
    virtual Status AddTrigger(TaskTriggerType type) = 0; // Triggers.Create
    virtual Status AddAction(TaskActionType type) = 0;   // Actions.Create
};

// The arguments of RegisterTaskDefinition besides the path and the definition; an absent
// account, password or security descriptor is left out (an empty variant).
struct TaskRegistration {
    std::optional<std::u16string> account;
    std::optional<std::u16string> password;
    std::optional<std::u16string> securityDescriptor;
    std::int32_t logonType = 0;

    bool operator==(const TaskRegistration&) const = default;
};

enum class TaskListing { Visible = 0, WithHidden = 1 }; // GetTasks flags

// The Task Scheduler 2.0 service ("Schedule.Service"). Folders are paths from the root "\";
// calls other than Connect need a successful Connect first.
class TaskScheduler {
public:
    virtual ~TaskScheduler() = default;

    // Creates the service object and connects to the local service.
    virtual Status Connect() = 0;
    virtual Result<std::unique_ptr<TaskDraft>> NewTask() = 0;
    virtual Status CreateFolder(const std::u16string& path) = 0; // on the root folder
    virtual Status OpenFolder(const std::u16string& path) = 0;   // GetFolder
    // RegisterTaskDefinition(name, definition, TASK_CREATE_OR_UPDATE, ...) in the folder.
    virtual Status RegisterTask(const std::u16string& folder, const std::u16string& name,
                                TaskDraft& draft, const TaskRegistration& registration) = 0;
    virtual Status OpenTask(const std::u16string& folder, const std::u16string& name) = 0;
    // Stop(0) on the registered task, then lets pending window messages run.
    virtual Status StopTask(const std::u16string& folder, const std::u16string& name) = 0;
    // Run; empty parameters are left out.
    virtual Status RunTask(const std::u16string& folder, const std::u16string& name,
                           const std::u16string& parameters) = 0;
    // RunEx; empty parameters are left out.
    virtual Status RunTaskEx(const std::u16string& folder, const std::u16string& name,
                             const std::u16string& parameters, std::int32_t flags,
                             std::int32_t sessionId, const std::u16string& user) = 0;
    virtual Status DeleteTask(const std::u16string& folder, const std::u16string& name) = 0;
    // The names of the folder's tasks (GetTasks).
    virtual Result<std::vector<std::u16string>> TaskNames(const std::u16string& folder,
                                                          TaskListing listing) = 0;
    // The full paths of the folder's sub-folders (GetFolders(0)).
    virtual Result<std::vector<std::u16string>> SubFolders(const std::u16string& folder) = 0;
    // DeleteFolder(path, 0) on the root folder; fails while the folder holds anything.
    virtual Status DeleteFolder(const std::u16string& path) = 0;
};

} // namespace ombrix
