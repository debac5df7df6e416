#pragma once

#include "core/TaskRecords.h"
#include "core/TaskScheduler.h"
#include "core/TaskTime.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ombrix {

enum class TaskCreation { Failed = 0, Created = 1, CreatedWithRefusedSettings = 2 };

// What a creation needs besides its record.
struct TaskCreationContext {
    std::u16string programName; // the author when the item names none
    LocalDateTime now;          // stamps the ids of the principal and the trigger
    std::u16string currentUser; // what "CURRENT USER" stands for in USERID and TRIGGERUSERID
};

// The working folder of a program action without one: the folder of the program path, which
// may be followed by arguments after its three-letter extension.
std::u16string WorkingFolderOf(std::u16string_view program);

// Builds the task the record describes and registers it in its folder (created when needed).
// Every setting is tried even when an earlier one was refused; an elevated task that cannot be
// registered is tried once more without elevation when the record allows it; a failed
// registration takes away the folders it left empty.
TaskCreation CreateScheduledTask(TaskScheduler& scheduler, const TaskDefinitionRecord& record,
                                 const TaskCreationContext& context);

// Starts a registered task; SESSIONID -1 means the active console session.
[[nodiscard]] bool RunScheduledTask(TaskScheduler& scheduler, const TaskRunRequest& request,
                                    const std::function<std::uint32_t()>& activeConsoleSession);

// Deletes a task (stopping it first unless noStop), or with the name "*.*" every task of the
// folder, or with "*.*<RECURSIVE>" those of the folder and of two levels of sub-folders.
// Folders left empty go too. The root folder is never emptied as a whole, and folders of the
// system's own tasks (a name containing "MICROSOFT") are never touched.
[[nodiscard]] bool DeleteScheduledTask(TaskScheduler& scheduler, const std::u16string& name,
                                       const std::u16string& folder, bool noStop);

} // namespace ombrix
