#pragma once

#include "core/TaskScheduler.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ombrix::test {

// The calls of the in-memory Task Scheduler that a test can make fail.
enum class TaskCall {
    Connect,
    NewTask,
    CreateFolder,
    OpenFolder,
    RegisterTask,
    OpenTask,
    StopTask,
    RunTask,
    RunTaskEx,
    DeleteTask,
    TaskNames,
    SubFolders,
    DeleteFolder,
};

using TaskSettingList = std::vector<std::pair<TaskProperty, TaskValue>>;

// A task definition as it was built: every setting in the order it was made.
struct FakeTaskDefinition {
    TaskSettingList settings; // registration info, principal and settings
    std::optional<TaskTriggerType> trigger;
    TaskSettingList triggerSettings;
    std::optional<TaskActionType> action;
    TaskSettingList actionSettings;

    // The value last set for the property, wherever it belongs.
    std::optional<TaskValue> Value(TaskProperty property) const;
};

struct FakeTask {
    std::u16string folder; // as the folder was created ("\Vendor\App")
    std::u16string name;
    FakeTaskDefinition definition;
    TaskRegistration registration;
    bool running = false;
};

// An in-memory Task Scheduler 2.0: folders (root "\" always there), registered tasks with the
// definitions they were built from, and a log of the calls that change something.
class FakeTaskScheduler : public TaskScheduler {
public:
    FakeTaskScheduler();

    // --- set-up
    void AddFolder(const std::u16string& path); // with its parents
    FakeTask& AddTask(const std::u16string& folder, const std::u16string& name,
                      bool hidden = false);
    void Fail(TaskCall call, std::uint32_t code = 0x80070005, int times = 1000);
    // The service refuses this property when it is set.
    std::set<TaskProperty> refusedProperties;
    // Registering a task that runs with the highest privileges fails with access denied.
    bool elevationAllowed = true;
    // What the service answers for the console session (the caller asks the system).
    // Whom the caller impersonates (empty: itself); registrations are logged with it.
    std::function<std::u16string()> actingAs;

    // --- inspection
    const FakeTask* Find(const std::u16string& folder, const std::u16string& name) const;
    bool HasFolder(const std::u16string& path) const;
    std::size_t TaskCount() const { return tasks_.size(); }
    // "Stop \Vendor\App\Job", "Run \Job (args)", "RunEx \Job (args) flags=4 session=1 user=",
    // "Delete ...", "DeleteFolder \Vendor", "Register ...", "CreateFolder ..."
    std::vector<std::string> calls;
    int registrations = 0; // attempts, failed ones too
    std::string Dump() const;

    // --- TaskScheduler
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
    std::optional<std::uint32_t> Failing(TaskCall call);
    Status Ready(TaskCall call);
    static std::u16string FolderKey(const std::u16string& path);
    static std::u16string TaskKey(const std::u16string& folder, const std::u16string& name);
    FakeTask* FindTask(const std::u16string& folder, const std::u16string& name);

    bool connected_ = false;
    std::map<std::u16string, std::u16string> folders_; // key: upper case, no trailing "\"
    std::map<std::u16string, FakeTask> tasks_;         // key: folder key + "\" + upper name
    std::map<TaskCall, std::pair<std::uint32_t, int>> failures_;
};

} // namespace ombrix::test
