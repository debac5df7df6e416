#pragma once

#include "core/TaskScheduler.h"
#include "win32/ComPointer.h"
#include "win32/WindowsHeaders.h"

#include <taskschd.h>

namespace ombrix::win32 {

// The Task Scheduler 2.0 through its service object "Schedule.Service" and its interfaces. The
// trigger and action kinds the system headers declare no interface for (weekly, monthly, boot,
// logon, session triggers; e-mail and message actions) are set by name through their
// automation interface.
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
    Result<ComPointer<ITaskFolder>> Folder(const std::u16string& path);
    Result<ComPointer<IRegisteredTask>> Task(const std::u16string& folder,
                                             const std::u16string& name);

    ComPointer<ITaskService> service_;
};

} // namespace ombrix::win32
