#include "win32/Win32TaskScheduler.h"

#include "win32/MessagePump.h"

#include <variant>

namespace ombrix::win32 {

namespace {

constexpr long kCreateOrUpdate = 6; // TASK_CREATE_OR_UPDATE

// Where a property lives below the task definition, and its name there.
enum class Holder {
    RegistrationInfo,
    Principal,
    Settings,
    IdleSettings,
    NetworkSettings,
    Trigger,
    Repetition,
    Action,
};

struct Place {
    Holder holder;
    const wchar_t* name;
};

Place PlaceOf(TaskProperty property) {
    using P = TaskProperty;
    using H = Holder;
    switch (property) {
    case P::Description:
        return {H::RegistrationInfo, L"Description"};
    case P::Author:
        return {H::RegistrationInfo, L"Author"};
    case P::PrincipalId:
        return {H::Principal, L"Id"};
    case P::PrincipalDisplayName:
        return {H::Principal, L"DisplayName"};
    case P::PrincipalGroupId:
        return {H::Principal, L"GroupId"};
    case P::PrincipalUserId:
        return {H::Principal, L"UserId"};
    case P::PrincipalLogonType:
        return {H::Principal, L"LogonType"};
    case P::PrincipalRunLevel:
        return {H::Principal, L"RunLevel"};
    case P::Enabled:
        return {H::Settings, L"Enabled"};
    case P::StartWhenAvailable:
        return {H::Settings, L"StartWhenAvailable"};
    case P::AllowDemandStart:
        return {H::Settings, L"AllowDemandStart"};
    case P::DeleteExpiredTaskAfter:
        return {H::Settings, L"DeleteExpiredTaskAfter"};
    case P::ExecutionTimeLimit:
        return {H::Settings, L"ExecutionTimeLimit"};
    case P::WakeToRun:
        return {H::Settings, L"WakeToRun"};
    case P::Priority:
        return {H::Settings, L"Priority"};
    case P::DisallowStartIfOnBatteries:
        return {H::Settings, L"DisallowStartIfOnBatteries"};
    case P::StopIfGoingOnBatteries:
        return {H::Settings, L"StopIfGoingOnBatteries"};
    case P::AllowHardTerminate:
        return {H::Settings, L"AllowHardTerminate"};
    case P::Hidden:
        return {H::Settings, L"Hidden"};
    case P::Compatibility:
        return {H::Settings, L"Compatibility"};
    case P::RunOnlyIfIdle:
        return {H::Settings, L"RunOnlyIfIdle"};
    case P::IdleDuration:
        return {H::IdleSettings, L"IdleDuration"};
    case P::IdleWaitTimeout:
        return {H::IdleSettings, L"WaitTimeout"};
    case P::IdleStopOnIdleEnd:
        return {H::IdleSettings, L"StopOnIdleEnd"};
    case P::IdleRestartOnIdle:
        return {H::IdleSettings, L"RestartOnIdle"};
    case P::MultipleInstances:
        return {H::Settings, L"MultipleInstances"};
    case P::RestartCount:
        return {H::Settings, L"RestartCount"};
    case P::RestartInterval:
        return {H::Settings, L"RestartInterval"};
    case P::RunOnlyIfNetworkAvailable:
        return {H::Settings, L"RunOnlyIfNetworkAvailable"};
    case P::NetworkId:
        return {H::NetworkSettings, L"Id"};
    case P::NetworkName:
        return {H::NetworkSettings, L"Name"};
    case P::TriggerStartBoundary:
        return {H::Trigger, L"StartBoundary"};
    case P::TriggerEndBoundary:
        return {H::Trigger, L"EndBoundary"};
    case P::TriggerExecutionTimeLimit:
        return {H::Trigger, L"ExecutionTimeLimit"};
    case P::TriggerRepetitionInterval:
        return {H::Repetition, L"Interval"};
    case P::TriggerRepetitionDuration:
        return {H::Repetition, L"Duration"};
    case P::TriggerRepetitionStopAtDurationEnd:
        return {H::Repetition, L"StopAtDurationEnd"};
    case P::TriggerId:
        return {H::Trigger, L"Id"};
    case P::TriggerEnabled:
        return {H::Trigger, L"Enabled"};
    case P::TriggerRandomDelay:
        return {H::Trigger, L"RandomDelay"};
    case P::TriggerDelay:
        return {H::Trigger, L"Delay"};
    case P::TriggerDaysInterval:
        return {H::Trigger, L"DaysInterval"};
    case P::TriggerWeeksInterval:
        return {H::Trigger, L"WeeksInterval"};
    case P::TriggerDaysOfWeek:
        return {H::Trigger, L"DaysOfWeek"};
    case P::TriggerDaysOfMonth:
        return {H::Trigger, L"DaysOfMonth"};
    case P::TriggerMonthsOfYear:
        return {H::Trigger, L"MonthsOfYear"};
    case P::TriggerRunOnLastDayOfMonth:
        return {H::Trigger, L"RunOnLastDayOfMonth"};
    case P::TriggerWeeksOfMonth:
        return {H::Trigger, L"WeeksOfMonth"};
    case P::TriggerRunOnLastWeekOfMonth:
        return {H::Trigger, L"RunOnLastWeekOfMonth"};
    case P::TriggerUserId:
        return {H::Trigger, L"UserId"};
    case P::TriggerStateChange:
        return {H::Trigger, L"StateChange"};
    case P::ExecPath:
        return {H::Action, L"Path"};
    case P::ExecWorkingDirectory:
        return {H::Action, L"WorkingDirectory"};
    case P::ExecArguments:
        return {H::Action, L"Arguments"};
    case P::MessageBody:
        return {H::Action, L"MessageBody"};
    case P::MessageTitle:
        return {H::Action, L"Title"};
    case P::EmailServer:
        return {H::Action, L"Server"};
    case P::EmailFrom:
        return {H::Action, L"From"};
    case P::EmailReplyTo:
        return {H::Action, L"ReplyTo"};
    case P::EmailTo:
        return {H::Action, L"To"};
    case P::EmailSubject:
        return {H::Action, L"Subject"};
    case P::EmailBody:
        return {H::Action, L"Body"};
    case P::EmailAttachments:
        return {H::Action, L"Attachments"};
    }
    return {H::Settings, L""};
}

Variant ToVariant(const TaskValue& value) {
    struct {
        Variant operator()(bool b) const { return Variant::Bool(b); }
        Variant operator()(std::int32_t n) const { return Variant::Long(n); }
        Variant operator()(const std::u16string& s) const { return Variant::Text(s); }
        Variant operator()(const std::vector<std::u16string>& list) const {
            return Variant::TextArray(list);
        }
    } convert;
    return std::visit(convert, value);
}

// Text, or an empty variant where the scheduler takes "nothing given".
Variant TextOrNothing(const std::optional<std::u16string>& text) {
    return text && !text->empty() ? Variant::Text(*text) : Variant();
}

Status Outcome(const Result<Variant>& result) {
    return result.status();
}

class Win32TaskDraft final : public TaskDraft {
public:
    explicit Win32TaskDraft(DispatchObject definition) : definition_(std::move(definition)) {}

    Status Set(TaskProperty property, const TaskValue& value) override {
        const Place place = PlaceOf(property);
        auto holder = HolderObject(place.holder);
        if (!holder.ok())
            return holder.status();
        return holder.value().PutProperty(place.name, ToVariant(value));
    }

    Status AddTrigger(TaskTriggerType type) override {
        auto triggers = definition_.Object(L"Triggers");
        if (!triggers.ok())
            return triggers.status();
        std::vector<Variant> arguments;
        arguments.push_back(Variant::Long(static_cast<long>(type)));
        auto trigger = triggers.value().CallObject(L"Create", std::move(arguments));
        if (!trigger.ok())
            return trigger.status();
        trigger_ = std::move(trigger.value());
        return Status::Success();
    }

    Status AddAction(TaskActionType type) override {
        auto actions = definition_.Object(L"Actions");
        if (!actions.ok())
            return actions.status();
        std::vector<Variant> arguments;
        arguments.push_back(Variant::Long(static_cast<long>(type)));
        auto action = actions.value().CallObject(L"Create", std::move(arguments));
        if (!action.ok())
            return action.status();
        action_ = std::move(action.value());
        return Status::Success();
    }

    DispatchObject& Definition() { return definition_; }

private:
    // The object that holds the property; a borrowed reference for the trigger and the
    // action, a fresh one for the others.
    Result<DispatchObject> HolderObject(Holder holder) {
        switch (holder) {
        case Holder::RegistrationInfo:
            return definition_.Object(L"RegistrationInfo");
        case Holder::Principal:
            return definition_.Object(L"Principal");
        case Holder::Settings:
            return definition_.Object(L"Settings");
        case Holder::IdleSettings:
        case Holder::NetworkSettings: {
            auto settings = definition_.Object(L"Settings");
            if (!settings.ok())
                return settings.status();
            return settings.value().Object(holder == Holder::IdleSettings ? L"IdleSettings"
                                                                          : L"NetworkSettings");
        }
        case Holder::Trigger:
            return Borrow(trigger_);
        case Holder::Repetition: {
            if (!trigger_.Valid())
                return Status::Failure(static_cast<std::uint32_t>(E_POINTER));
            return trigger_.Object(L"Repetition");
        }
        case Holder::Action:
            return Borrow(action_);
        }
        return Status::Failure(static_cast<std::uint32_t>(E_INVALIDARG));
    }

    static Result<DispatchObject> Borrow(const DispatchObject& object) {
        if (!object.Valid())
            return Status::Failure(static_cast<std::uint32_t>(E_POINTER));
        object.Get()->AddRef();
        return DispatchObject(object.Get());
    }

    DispatchObject definition_;
    DispatchObject trigger_;
    DispatchObject action_;
};

std::vector<Variant> Arguments(Variant first) {
    std::vector<Variant> arguments;
    arguments.push_back(std::move(first));
    return arguments;
}

std::vector<Variant> Arguments(Variant first, Variant second) {
    std::vector<Variant> arguments = Arguments(std::move(first));
    arguments.push_back(std::move(second));
    return arguments;
}

// Lets window messages that arrived meanwhile run, without waiting for more.
void RunPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchWithNavigation(message);
    }
}

} // namespace

Status Win32TaskScheduler::Connect() {
    if (!service_.Valid()) {
        auto created = DispatchObject::Create(L"Schedule.Service");
        if (!created.ok())
            return created.status();
        service_ = std::move(created.value());
    }
    std::vector<Variant> arguments(4); // this machine, as the running account
    return Outcome(service_.Call(L"Connect", std::move(arguments)));
}

Result<std::unique_ptr<TaskDraft>> Win32TaskScheduler::NewTask() {
    auto definition = service_.CallObject(L"NewTask", Arguments(Variant::Long(0)));
    if (!definition.ok())
        return definition.status();
    return std::unique_ptr<TaskDraft>(
        std::make_unique<Win32TaskDraft>(std::move(definition.value())));
}

Result<DispatchObject> Win32TaskScheduler::Folder(const std::u16string& path) {
    return service_.CallObject(L"GetFolder", Arguments(Variant::Text(path)));
}

Result<DispatchObject> Win32TaskScheduler::Task(const std::u16string& folder,
                                                const std::u16string& name) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    return opened.value().CallObject(L"GetTask", Arguments(Variant::Text(name)));
}

Status Win32TaskScheduler::CreateFolder(const std::u16string& path) {
    auto root = Folder(u"\\");
    if (!root.ok())
        return root.status();
    return Outcome(root.value().Call(L"CreateFolder", Arguments(Variant::Text(path), Variant())));
}

Status Win32TaskScheduler::OpenFolder(const std::u16string& path) {
    return Folder(path).status();
}

Status Win32TaskScheduler::RegisterTask(const std::u16string& folder, const std::u16string& name,
                                        TaskDraft& draft, const TaskRegistration& registration) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    auto& definition = static_cast<Win32TaskDraft&>(draft).Definition();
    definition.Get()->AddRef();
    Variant definitionValue;
    definitionValue.Get().vt = VT_DISPATCH;
    definitionValue.Get().pdispVal = definition.Get();
    std::vector<Variant> arguments;
    arguments.push_back(Variant::Text(name));
    arguments.push_back(std::move(definitionValue));
    arguments.push_back(Variant::Long(kCreateOrUpdate));
    arguments.push_back(TextOrNothing(registration.account));
    arguments.push_back(TextOrNothing(registration.password));
    arguments.push_back(Variant::Long(registration.logonType));
    arguments.push_back(registration.securityDescriptor
                            ? Variant::Text(*registration.securityDescriptor)
                            : Variant());
    return Outcome(opened.value().Call(L"RegisterTaskDefinition", std::move(arguments)));
}

Status Win32TaskScheduler::OpenTask(const std::u16string& folder, const std::u16string& name) {
    return Task(folder, name).status();
}

Status Win32TaskScheduler::StopTask(const std::u16string& folder, const std::u16string& name) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    const Status stopped = Outcome(task.value().Call(L"Stop", Arguments(Variant::Long(0))));
    RunPendingMessages();
    return stopped;
}

Status Win32TaskScheduler::RunTask(const std::u16string& folder, const std::u16string& name,
                                   const std::u16string& parameters) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    return Outcome(task.value().Call(
        L"Run", Arguments(parameters.empty() ? Variant() : Variant::Text(parameters))));
}

Status Win32TaskScheduler::RunTaskEx(const std::u16string& folder, const std::u16string& name,
                                     const std::u16string& parameters, std::int32_t flags,
                                     std::int32_t sessionId, const std::u16string& user) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    std::vector<Variant> arguments;
    arguments.push_back(parameters.empty() ? Variant() : Variant::Text(parameters));
    arguments.push_back(Variant::Long(flags));
    arguments.push_back(Variant::Long(sessionId));
    arguments.push_back(Variant::Text(user));
    return Outcome(task.value().Call(L"RunEx", std::move(arguments)));
}

Status Win32TaskScheduler::DeleteTask(const std::u16string& folder, const std::u16string& name) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    return Outcome(
        opened.value().Call(L"DeleteTask", Arguments(Variant::Text(name), Variant::Long(0))));
}

Result<std::vector<std::u16string>> Win32TaskScheduler::TaskNames(const std::u16string& folder,
                                                                  TaskListing listing) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    auto tasks = opened.value().CallObject(
        L"GetTasks", Arguments(Variant::Long(listing == TaskListing::WithHidden ? 1 : 0)));
    if (!tasks.ok())
        return tasks.status();
    auto count = tasks.value().GetProperty(L"Count");
    if (!count.ok())
        return count.status();
    std::vector<std::u16string> names;
    for (long i = 1; i <= count.value().AsLong(); ++i) { // collections count from 1
        auto task = tasks.value().Object(L"Item", Arguments(Variant::Long(i)));
        if (!task.ok())
            return task.status();
        auto name = task.value().GetProperty(L"Name");
        if (!name.ok())
            return name.status();
        names.push_back(name.value().AsText());
    }
    return names;
}

Result<std::vector<std::u16string>> Win32TaskScheduler::SubFolders(const std::u16string& folder) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    auto folders = opened.value().CallObject(L"GetFolders", Arguments(Variant::Long(0)));
    if (!folders.ok())
        return folders.status();
    auto count = folders.value().GetProperty(L"Count");
    if (!count.ok())
        return count.status();
    std::vector<std::u16string> paths;
    for (long i = 1; i <= count.value().AsLong(); ++i) {
        auto sub = folders.value().Object(L"Item", Arguments(Variant::Long(i)));
        if (!sub.ok())
            return sub.status();
        auto path = sub.value().GetProperty(L"Path");
        if (!path.ok())
            return path.status();
        paths.push_back(path.value().AsText());
    }
    return paths;
}

Status Win32TaskScheduler::DeleteFolder(const std::u16string& path) {
    auto root = Folder(u"\\");
    if (!root.ok())
        return root.status();
    return Outcome(
        root.value().Call(L"DeleteFolder", Arguments(Variant::Text(path), Variant::Long(0))));
}

} // namespace ombrix::win32
