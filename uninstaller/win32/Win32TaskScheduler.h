#pragma once

#include "core/TaskScheduler.h"
#include "win32/Dispatch.h"

namespace ombrix::win32 {

// The Task Scheduler 2.0 through its automation object "Schedule.Service", reached by name as
// a script reaches it: every trigger and action kind then works without interface
// declarations of our own.
class Win32TaskScheduler final : public TaskScheduler {
public:
    Status Connect() override;
    Result<std::unique_ptr<TaskDraft>> NewTask() override;
    Status CreateFolder(const std::u16string& path) override;
    Status OpenFolder(const std::u16string& path) override;
    Status RegisterTask(const std::u16string& folder, const std::u16string& name, TaskDraft& draft,
                        const TaskRegistration& registration) override;
    Status OpenTask(const std::u16string& folder, const std::u16string& name) override;
    Status StopTask(const std::u16string& folder, const std::u16string& name) override;
    Status RunTask(const std::u16string& folder, const std::u16string& name,
                   const std::u16string& parameters) override;
    Status RunTaskEx(const std::u16string& folder, const std::u16string& name,
                     const std::u16string& parameters, std::int32_t flags, std::int32_t sessionId,
                     const std::u16string& user) override;
    Status DeleteTask(const std::u16string& folder, const std::u16string& name) override;
    Result<std::vector<std::u16string>> TaskNames(const std::u16string& folder,
                                                  TaskListing listing) override;
    Result<std::vector<std::u16string>> SubFolders(const std::u16string& folder) override;
    Status DeleteFolder(const std::u16string& path) override;

private:
    Result<DispatchObject> Folder(const std::u16string& path);
    Result<DispatchObject> Task(const std::u16string& folder, const std::u16string& name);

    DispatchObject service_;
};

} // namespace ombrix::win32
