/*
 * Simulates the Task Scheduler with two sorted maps, one of folders and one of tasks, keyed by
 * upper-case paths. A caller connects, asks for a draft, fills it with triggers, actions and
 * settings, and registers it into an existing folder, which copies the draft into a stored task.
 * Nearly every operation passes through one gate that demands the connection and applies failures
 * planned by the test. Calls that change something are also written to a log, so tests can check
 * their order.
 */
#include "FakeTaskScheduler.h"

#include "core/Text.h"

#include <sstream>

namespace ombrix::test {

namespace {

constexpr std::uint32_t kNotFound = 0x80070002;      // HRESULT of ERROR_FILE_NOT_FOUND
constexpr std::uint32_t kAlreadyExists = 0x800700B7; // HRESULT of ERROR_ALREADY_EXISTS
constexpr std::uint32_t kAccessDenied = 0x80070005;
constexpr std::uint32_t kNotEmpty = 0x80070091; // HRESULT of ERROR_DIR_NOT_EMPTY
constexpr std::uint32_t kNotConnected = 0x80041302;

std::string Text(const std::u16string& text) {
    return ToUtf8(text);
}

// Prints booleans as words, text in quotes and lists in brackets. The visitor needs an overload
// for each type a TaskValue can hold.
std::string ValueText(const TaskValue& value) {
    struct {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t n) const { return std::to_string(n); }
        std::string operator()(const std::u16string& s) const { return "\"" + Text(s) + "\""; }
        std::string operator()(const std::vector<std::u16string>& list) const {
            std::string out = "[";
            for (const auto& s : list) {
                // The text starts as "[", so a length above 1 means an item is already there and a
                // comma is due, giving ["a", "b"].
                out += (out.size() > 1 ? ", \"" : "\"") + Text(s) + "\"";
            }
            return out + "]";
        }
    } visitor;
    return std::visit(visitor, value);
}

// Relies on the enum's order: a trigger property has to stand between these two, or the draft
// files it under another group.
bool IsTriggerProperty(TaskProperty p) {
    return p >= TaskProperty::TriggerStartBoundary && p <= TaskProperty::TriggerStateChange;
}

// Everything from ExecPath to the end of the enum counts as an action property, so other kinds
// have to be declared before it.
bool IsActionProperty(TaskProperty p) {
    return p >= TaskProperty::ExecPath;
}

// The draft handed out by NewTask. It collects properties in three lists, in the order they were
// set, and refers to the scheduler for the properties a test wants refused, so the scheduler must
// outlive it.
class FakeDraft : public TaskDraft {
public:
    explicit FakeDraft(FakeTaskScheduler& scheduler) : scheduler_(scheduler) {}

    Status Set(TaskProperty property, const TaskValue& value) override {
        if (scheduler_.refusedProperties.contains(property)) {
            return Status::Failure(0x80070057); // E_INVALIDARG
        }
        // Trigger and action properties need their trigger or action to be added first; general
        // settings can be set at any time.
        if (IsTriggerProperty(property)) {
            if (!definition.trigger) {
                return Status::Failure(0x80004003); // nothing to set it on
            }
            definition.triggerSettings.emplace_back(property, value);
        } else if (IsActionProperty(property)) {
            if (!definition.action) {
                return Status::Failure(0x80004003);
            }
            definition.actionSettings.emplace_back(property, value);
        } else {
            definition.settings.emplace_back(property, value);
        }
        return Status::Success();
    }
    Status AddTrigger(TaskTriggerType type) override {
        if (definition.trigger) {
            return Status::Failure(0x80004005); // the uninstaller makes one trigger at most
        }
        definition.trigger = type;
        return Status::Success();
    }
    Status AddAction(TaskActionType type) override {
        if (definition.action) {
            return Status::Failure(0x80004005);
        }
        definition.action = type;
        return Status::Success();
    }

    FakeTaskDefinition definition;

private:
    FakeTaskScheduler& scheduler_;
};

} // namespace

// Looks through all three lists without stopping at the first hit, so a property set twice yields
// its latest value within a list.
std::optional<TaskValue> FakeTaskDefinition::Value(TaskProperty property) const {
    std::optional<TaskValue> found;
    for (const auto* list : {&settings, &triggerSettings, &actionSettings}) {
        for (const auto& [p, v] : *list) {
            if (p == property) {
                found = v;
            }
        }
    }
    return found;
}

FakeTaskScheduler::FakeTaskScheduler() {
    // The root folder is there from the start; DeleteFolder refuses to remove it.
    folders_[u"\\"] = u"\\";
}

// Brings different spellings to one key: "Vendor\App\" and "\vendor\app" both become \VENDOR\APP.
// An empty path becomes the root, whose single backslash is kept.
std::u16string FakeTaskScheduler::FolderKey(const std::u16string& path) {
    std::u16string key = ToUpper(path);
    if (key.empty() || key.front() != u'\\') {
        key.insert(0, 1, u'\\');
    }
    while (key.size() > 1 && key.back() == u'\\') {
        key.pop_back();
    }
    return key;
}

std::u16string FakeTaskScheduler::TaskKey(const std::u16string& folder,
                                          const std::u16string& name) {
    // The bar separates folder from name, so a search for the tasks of one folder cannot run into
    // those of its subfolders.
    return FolderKey(folder) + u"|" + ToUpper(name);
}

// Adds the folder with all its missing parents, without needing a connection or writing to the
// call log. Folders already present keep the spelling they were first given.
void FakeTaskScheduler::AddFolder(const std::u16string& path) {
    const std::u16string key = FolderKey(path);
    std::u16string shown = path.empty() || path.front() != u'\\' ? u"\\" + path : path;
    while (shown.size() > 1 && shown.back() == u'\\') {
        shown.pop_back();
    }
    // Cuts key and shown text at the same positions, which works because both have the same
    // leading backslash. For \Vendor\App the loop adds \Vendor, and the line after it adds the
    // full path.
    for (std::size_t at = key.find(u'\\', 1); at != std::u16string::npos;
         at = key.find(u'\\', at + 1)) {
        folders_.try_emplace(key.substr(0, at), shown.substr(0, at));
    }
    folders_.try_emplace(key, shown);
}

// Set-up for tests: makes the folder if needed and replaces a task of the same name. The reference
// returned points into the map and is valid until that task is erased.
FakeTask& FakeTaskScheduler::AddTask(const std::u16string& folder, const std::u16string& name,
                                     bool hidden) {
    AddFolder(folder);
    FakeTask task;
    task.folder = folders_.at(FolderKey(folder));
    task.name = name;
    task.definition.settings.emplace_back(TaskProperty::Hidden, TaskValue(hidden));
    return tasks_[TaskKey(folder, name)] = std::move(task);
}

void FakeTaskScheduler::Fail(TaskCall call, std::uint32_t code, int times) {
    // A new plan for the same call replaces the former one, including what was left of its count.
    failures_[call] = {code, times};
}

// Uses up one planned failure per call: with times at 2, the first two calls get the code and the
// third goes through.
std::optional<std::uint32_t> FakeTaskScheduler::Failing(TaskCall call) {
    auto it = failures_.find(call);
    if (it == failures_.end() || it->second.second <= 0) {
        return std::nullopt;
    }
    --it->second.second;
    return it->second.first;
}

// The connection is tested first, so a call made without one does not use up a planned failure.
Status FakeTaskScheduler::Ready(TaskCall call) {
    if (!connected_) {
        return Status::Failure(kNotConnected);
    }
    if (auto code = Failing(call)) {
        return Status::Failure(*code);
    }
    return Status::Success();
}

// Gives null when there is no such task; the callers turn that into the not-found code.
FakeTask* FakeTaskScheduler::FindTask(const std::u16string& folder, const std::u16string& name) {
    auto it = tasks_.find(TaskKey(folder, name));
    return it == tasks_.end() ? nullptr : &it->second;
}

const FakeTask* FakeTaskScheduler::Find(const std::u16string& folder,
                                        const std::u16string& name) const {
    auto it = tasks_.find(TaskKey(folder, name));
    return it == tasks_.end() ? nullptr : &it->second;
}

bool FakeTaskScheduler::HasFolder(const std::u16string& path) const {
    return folders_.contains(FolderKey(path));
}

// Lists folders, then tasks with their properties, then the call log, for use in a test's failure
// message.
std::string FakeTaskScheduler::Dump() const {
    std::ostringstream out;
    out << "task folders:";
    for (const auto& [key, shown] : folders_) {
        out << " " << Text(shown);
    }
    for (const auto& [key, task] : tasks_) {
        out << "\ntask " << Text(task.folder) << " | " << Text(task.name);
        for (const auto* list : {&task.definition.settings, &task.definition.triggerSettings,
                                 &task.definition.actionSettings}) {
            for (const auto& [p, v] : *list) {
                out << "\n  " << TaskPropertyName(p) << " = " << ValueText(v);
            }
        }
    }
    out << "\ncalls:";
    for (const auto& call : calls) {
        out << "\n  " << call;
    }
    return out.str();
}

Status FakeTaskScheduler::Connect() {
    // Asks for the planned failure directly, since Ready would refuse every call until the
    // connection is made.
    if (auto code = Failing(TaskCall::Connect)) {
        return Status::Failure(*code);
    }
    connected_ = true;
    return Status::Success();
}

Result<std::unique_ptr<TaskDraft>> FakeTaskScheduler::NewTask() {
    if (auto status = Ready(TaskCall::NewTask); !status.ok()) {
        return status;
    }
    return std::unique_ptr<TaskDraft>(std::make_unique<FakeDraft>(*this));
}

// Creates missing parents as well, through AddFolder.
Status FakeTaskScheduler::CreateFolder(const std::u16string& path) {
    if (auto status = Ready(TaskCall::CreateFolder); !status.ok()) {
        return status;
    }
    // Logged before the check, so an attempt on an existing folder shows up too.
    calls.push_back("CreateFolder " + Text(path));
    if (HasFolder(path)) {
        return Status::Failure(kAlreadyExists);
    }
    AddFolder(path);
    return Status::Success();
}

Status FakeTaskScheduler::OpenFolder(const std::u16string& path) {
    if (auto status = Ready(TaskCall::OpenFolder); !status.ok()) {
        return status;
    }
    return HasFolder(path) ? Status::Success() : Status::Failure(kNotFound);
}

// Checks in a fixed order: connection and planned failure, then the folder, then the run level.
// The folder is not created here, so it must exist beforehand.
Status FakeTaskScheduler::RegisterTask(const std::u16string& folder, const std::u16string& name,
                                       TaskDraft& draft, const TaskRegistration& registration) {
    // Counts every attempt, including those refused below.
    ++registrations;
    if (auto status = Ready(TaskCall::RegisterTask); !status.ok()) {
        return status;
    }
    if (!HasFolder(folder)) {
        return Status::Failure(kNotFound);
    }
    // The cast holds only for drafts made by NewTask.
    const auto& definition = static_cast<FakeDraft&>(draft).definition;
    const auto runLevel = definition.Value(TaskProperty::PrincipalRunLevel);
    // Run level 1 counts as elevated. Where that is not allowed, the refusal is logged and nothing
    // is stored; a draft without a run level passes.
    if (!elevationAllowed && runLevel && std::get<std::int32_t>(*runLevel) == 1) {
        calls.push_back("Register refused (elevated) " + Text(folder) + " | " + Text(name));
        return Status::Failure(kAccessDenied);
    }
    // Adds the user in whose name the caller is acting, if the test supplies a way to ask, so the
    // log shows under which identity the task was registered.
    const std::u16string acting = actingAs ? actingAs() : std::u16string();
    calls.push_back("Register " + Text(folder) + " | " + Text(name) +
                    (acting.empty() ? "" : " as " + Text(acting)));
    // Starts from a fresh task, so registering over an existing one drops its old state, including
    // the running mark. The definition is copied, and later changes to the draft do not reach it.
    FakeTask task;
    task.folder = folders_.at(FolderKey(folder));
    task.name = name;
    task.definition = definition;
    task.registration = registration;
    tasks_[TaskKey(folder, name)] = std::move(task);
    return Status::Success();
}

Status FakeTaskScheduler::OpenTask(const std::u16string& folder, const std::u16string& name) {
    if (auto status = Ready(TaskCall::OpenTask); !status.ok()) {
        return status;
    }
    return FindTask(folder, name) != nullptr ? Status::Success() : Status::Failure(kNotFound);
}

// Succeeds for a task that is not running as well, and logs it either way.
Status FakeTaskScheduler::StopTask(const std::u16string& folder, const std::u16string& name) {
    if (auto status = Ready(TaskCall::StopTask); !status.ok()) {
        return status;
    }
    FakeTask* task = FindTask(folder, name);
    if (task == nullptr) {
        return Status::Failure(kNotFound);
    }
    calls.push_back("Stop " + Text(task->folder) + " | " + Text(task->name));
    task->running = false;
    return Status::Success();
}

// Only marks the task as running and logs the parameters; nothing is executed, and the mark stays
// until the task is stopped, replaced or deleted.
Status FakeTaskScheduler::RunTask(const std::u16string& folder, const std::u16string& name,
                                  const std::u16string& parameters) {
    if (auto status = Ready(TaskCall::RunTask); !status.ok()) {
        return status;
    }
    FakeTask* task = FindTask(folder, name);
    if (task == nullptr) {
        return Status::Failure(kNotFound);
    }
    calls.push_back("Run " + Text(task->name) + " (" + Text(parameters) + ")");
    task->running = true;
    return Status::Success();
}

// Same effect as RunTask, but the log also shows flags, session and user, so tests can tell the
// two calls apart.
Status FakeTaskScheduler::RunTaskEx(const std::u16string& folder, const std::u16string& name,
                                    const std::u16string& parameters, std::int32_t flags,
                                    std::int32_t sessionId, const std::u16string& user) {
    if (auto status = Ready(TaskCall::RunTaskEx); !status.ok()) {
        return status;
    }
    FakeTask* task = FindTask(folder, name);
    if (task == nullptr) {
        return Status::Failure(kNotFound);
    }
    calls.push_back("RunEx " + Text(task->name) + " (" + Text(parameters) +
                    ") flags=" + std::to_string(flags) + " session=" + std::to_string(sessionId) +
                    " user=" + Text(user));
    task->running = true;
    return Status::Success();
}

Status FakeTaskScheduler::DeleteTask(const std::u16string& folder, const std::u16string& name) {
    if (auto status = Ready(TaskCall::DeleteTask); !status.ok()) {
        return status;
    }
    auto it = tasks_.find(TaskKey(folder, name));
    if (it == tasks_.end()) {
        return Status::Failure(kNotFound);
    }
    // Written before the erase, which ends the life of the task it reads. The "(running)" mark
    // reveals a deletion without a stop before it.
    calls.push_back("Delete " + Text(it->second.folder) + " | " + Text(it->second.name) +
                    (it->second.running ? " (running)" : ""));
    tasks_.erase(it);
    return Status::Success();
}

// Returns only the tasks directly in the folder, in the order of their upper-case names but with
// their own spelling.
Result<std::vector<std::u16string>> FakeTaskScheduler::TaskNames(const std::u16string& folder,
                                                                 TaskListing listing) {
    if (auto status = Ready(TaskCall::TaskNames); !status.ok()) {
        return status;
    }
    if (!HasFolder(folder)) {
        return Status::Failure(kNotFound);
    }
    const std::u16string prefix = FolderKey(folder) + u"|";
    std::vector<std::u16string> names;
    for (const auto& [key, task] : tasks_) {
        if (!key.starts_with(prefix)) {
            continue;
        }
        const auto hidden = task.definition.Value(TaskProperty::Hidden);
        // A task that never had the Hidden property set counts as visible.
        if (listing == TaskListing::Visible && hidden && std::get<bool>(*hidden)) {
            continue;
        }
        names.push_back(task.name);
    }
    return names;
}

// Returns full paths, not bare names, and only of direct children.
Result<std::vector<std::u16string>> FakeTaskScheduler::SubFolders(const std::u16string& folder) {
    if (auto status = Ready(TaskCall::SubFolders); !status.ok()) {
        return status;
    }
    if (!HasFolder(folder)) {
        return Status::Failure(kNotFound);
    }
    const std::u16string key = FolderKey(folder);
    // The root already ends in a backslash; adding another would match no folder.
    const std::u16string prefix = key == u"\\" ? key : key + u"\\";
    std::vector<std::u16string> paths;
    for (const auto& [other, shown] : folders_) {
        // For \A the prefix is \A\, so \A\B is accepted, while \A\B\C has a further backslash
        // after the prefix and is left out. The size test keeps the root from being listed as its
        // own child.
        if (other.size() > prefix.size() && other.starts_with(prefix) &&
            other.find(u'\\', prefix.size()) == std::u16string::npos) {
            paths.push_back(shown);
        }
    }
    return paths;
}

// Deletes an empty folder only, so a caller has to clear tasks and subfolders from the bottom up.
// The root is reported as not found.
Status FakeTaskScheduler::DeleteFolder(const std::u16string& path) {
    if (auto status = Ready(TaskCall::DeleteFolder); !status.ok()) {
        return status;
    }
    const std::u16string key = FolderKey(path);
    if (key == u"\\" || !folders_.contains(key)) {
        return Status::Failure(kNotFound);
    }
    for (const auto& [other, shown] : folders_) {
        // The added backslash keeps \AB from being taken for a subfolder of \A.
        if (other.starts_with(key + u"\\")) {
            return Status::Failure(kNotEmpty);
        }
    }
    // Hidden tasks block the deletion too, so a caller that listed only the visible ones gets the
    // not-empty code here.
    for (const auto& [taskKey, task] : tasks_) {
        if (taskKey.starts_with(key + u"|")) {
            return Status::Failure(kNotEmpty);
        }
    }
    // Logged with the stored spelling, which has to be read before the entry is erased.
    calls.push_back("DeleteFolder " + Text(folders_.at(key)));
    folders_.erase(key);
    return Status::Success();
}

} // namespace ombrix::test
