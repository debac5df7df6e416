#pragma once

#include "core/TaskRecords.h"
#include "core/TaskTime.h"

#include <optional>
#include <string_view>

namespace ombrix {

enum class TaskItemMode { Create, Run, Delete };

// "CREATE" (or empty), "RUN", "DELETE", in any case; nothing for another mode.
std::optional<TaskItemMode> TaskItemModeNamed(std::u16string_view mode);

// The records a task item's lines fill; each is reset to its defaults when lines are read.
struct TaskItemRecords {
    TaskDefinitionRecord create;
    TaskRunRequest run;
    TaskDeleteRequest remove;
};

// Reads a task item's lines ("KEY:value", separated by CR LF) into the record of the mode.
// Symbols such as TASK_LOGON_S4U or MONDAY become their numbers, the list keys join their
// elements bit by bit, and the start and stop times are expanded against the clock. A creation
// item fails as a whole (false) when a value cannot be converted; a start or deletion item
// skips such a value. An unknown mode is false too.
[[nodiscard]] bool ReadTaskItemLines(std::u16string_view lines, std::u16string_view mode,
                                     const TaskClock& clock, TaskItemRecords& records);

} // namespace ombrix
