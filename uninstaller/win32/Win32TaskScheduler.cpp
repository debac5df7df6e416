/*
 * Drives the Task Scheduler 2.0 COM interface; COM must already be initialised on the calling
 * thread. Connect comes first, since the other methods need the service object it creates. NewTask
 * then hands out a draft whose Set, AddTrigger and AddAction fill a definition in memory, and
 * RegisterTask stores it in a folder. Work on stored tasks opens the folder by path each time
 * through Folder and Task, so only the service pointer lasts between calls. HRESULTs leave as a
 * Status through FromHresult.
 */
#include "win32/Win32TaskScheduler.h"

#include "win32/Dispatch.h"
#include "win32/MessagePump.h"
#include "win32/WideText.h"

#include <variant>

namespace ombrix::win32 {

namespace {

// Create (2) and update (4) together, so registering under an existing name replaces that task
// instead of failing.
constexpr LONG kCreateOrUpdate = 6; // TASK_CREATE_OR_UPDATE

// Keeps the failure bits unchanged, so E_POINTER arrives as 0x80004003. Any success code, S_FALSE
// included, becomes plain success.
Status FromHresult(HRESULT hr) {
    return SUCCEEDED(hr) ? Status::Success() : Status::Failure(static_cast<std::uint32_t>(hr));
}

// A BSTR that frees itself.
class Bstr {
public:
    // Passing the length keeps zeros inside the text, and empty text gives an allocated BSTR of
    // length 0 rather than null.
    explicit Bstr(const std::u16string& text)
        : text_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                  static_cast<UINT>(text.size()))) {}
    Bstr() = default;
    // A copy would hold the same pointer and free the string twice.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }
    // Borrowed, and valid only while this object lives. A temporary as in put_Id(Bstr(x).Get())
    // lasts until the whole call has returned, which is long enough.
    BSTR Get() const { return text_; }
    // For a callee that fills in a new string. Use it on an object that holds nothing, because the
    // old pointer is overwritten without being freed.
    BSTR* Out() { return &text_; }
    // Reads the length stored with the BSTR instead of looking for a terminator. A null BSTR is a
    // valid empty string and gives empty text.
    std::u16string Text() const {
        return text_ != nullptr ? Utf16(std::wstring_view(text_, SysStringLen(text_)))
                                : std::u16string();
    }

private:
    BSTR text_ = nullptr;
};

// The service reads VT_EMPTY as "argument not given". It owns nothing, so it needs no
// VariantClear.
VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}

// VARIANT_TRUE is -1, not 1, so a bool cannot simply be cast. Like Number and Text below, this
// throws std::bad_variant_access if the value holds another type, so callers must pair each
// property with its right type.
VARIANT_BOOL Flag(const TaskValue& value) {
    return std::get<bool>(value) ? VARIANT_TRUE : VARIANT_FALSE;
}

std::int32_t Number(const TaskValue& value) {
    return std::get<std::int32_t>(value);
}

std::u16string Text(const TaskValue& value) {
    return std::get<std::u16string>(value);
}

// Runs the setter on the child object the getter gives.
template <typename Parent, typename Child, typename Get, typename Put>
HRESULT OnChild(Parent* parent, Get get, Put put) {
    // Holds the child until put has run and releases it on return. The child is part of the
    // parent, so what put changes stays in the parent.
    ComPointer<Child> child;
    HRESULT hr = (parent->*get)(child.Out());
    // A getter that reports success but gives no object is turned into E_POINTER, so put never
    // receives null.
    if (FAILED(hr) || child.Get() == nullptr)
        return FAILED(hr) ? hr : E_POINTER;
    return put(child.Get());
}

// The name under which the automation interface knows a trigger or action property.
const wchar_t* AutomationName(TaskProperty property) {
    using P = TaskProperty;
    switch (property) {
    // SetOnTrigger tries the typed interfaces for this property first; the name serves the other
    // trigger kinds that have a random delay.
    case P::TriggerRandomDelay:
        return L"RandomDelay";
    case P::TriggerDelay:
        return L"Delay";
    case P::TriggerDaysInterval:
        return L"DaysInterval";
    case P::TriggerWeeksInterval:
        return L"WeeksInterval";
    case P::TriggerDaysOfWeek:
        return L"DaysOfWeek";
    case P::TriggerDaysOfMonth:
        return L"DaysOfMonth";
    case P::TriggerMonthsOfYear:
        return L"MonthsOfYear";
    case P::TriggerRunOnLastDayOfMonth:
        return L"RunOnLastDayOfMonth";
    case P::TriggerWeeksOfMonth:
        return L"WeeksOfMonth";
    case P::TriggerRunOnLastWeekOfMonth:
        return L"RunOnLastWeekOfMonth";
    case P::TriggerUserId:
        return L"UserId";
    case P::TriggerStateChange:
        return L"StateChange";
    case P::MessageBody:
        return L"MessageBody";
    case P::MessageTitle:
        return L"Title";
    case P::EmailServer:
        return L"Server";
    case P::EmailFrom:
        return L"From";
    case P::EmailReplyTo:
        return L"ReplyTo";
    case P::EmailTo:
        return L"To";
    case P::EmailSubject:
        return L"Subject";
    case P::EmailBody:
        return L"Body";
    case P::EmailAttachments:
        return L"Attachments";
    // Properties set only through typed interfaces, such as ExecPath, have no name here. PutByName
    // refuses the null with E_INVALIDARG.
    default:
        return nullptr;
    }
}

Variant AutomationValue(const TaskValue& value) {
    // One overload for each kind of value, chosen by std::visit at run time. A new kind in
    // TaskValue needs its own overload here.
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

// Sets a property by name through the object's automation interface.
Status PutByName(IUnknown* object, TaskProperty property, const TaskValue& value) {
    // The object resolves the name at run time, so one path serves trigger and action kinds that
    // have no typed branch in this code.
    const wchar_t* name = AutomationName(property);
    if (object == nullptr || name == nullptr)
        return Status::Failure(static_cast<std::uint32_t>(E_INVALIDARG));
    IDispatch* dispatch = nullptr;
    const HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr) || dispatch == nullptr)
        return FromHresult(FAILED(hr) ? hr : E_NOINTERFACE);
    DispatchObject automation(dispatch);
    return automation.PutProperty(name, AutomationValue(value));
}

// Wraps one task definition together with the trigger and action added last. Set sends a property
// to the definition, that trigger or that action, depending on where the property stands in the
// TaskProperty enumeration.
class Win32TaskDraft final : public TaskDraft {
public:
    explicit Win32TaskDraft(ComPointer<ITaskDefinition> definition)
        : definition_(std::move(definition)) {}

    // Borrowed for RegisterTask; the draft keeps its reference.
    ITaskDefinition* Definition() const { return definition_.Get(); }

    Status Set(TaskProperty property, const TaskValue& value) override {
        using P = TaskProperty;
        // Relies on the order of the enumerators: everything from TriggerStartBoundary to
        // TriggerStateChange goes to the trigger. A new trigger property must be declared inside
        // that range, or it lands in the switch below.
        if (property >= P::TriggerStartBoundary && property <= P::TriggerStateChange)
            return SetOnTrigger(property, value);
        // ExecPath must stay the first action property and nothing but action properties may
        // follow it, since all later values go this way.
        if (property >= P::ExecPath)
            return SetOnAction(property, value);
        switch (property) {
        case P::Description:
            // The lambda runs before Registration returns, so capturing value by reference is
            // sound here and in the cases below.
            return Registration(
                [&](IRegistrationInfo* r) { return r->put_Description(Bstr(Text(value)).Get()); });
        case P::Author:
            return Registration(
                [&](IRegistrationInfo* r) { return r->put_Author(Bstr(Text(value)).Get()); });
        case P::PrincipalId:
            return Principal([&](IPrincipal* p) { return p->put_Id(Bstr(Text(value)).Get()); });
        case P::PrincipalDisplayName:
            return Principal(
                [&](IPrincipal* p) { return p->put_DisplayName(Bstr(Text(value)).Get()); });
        case P::PrincipalGroupId:
            return Principal(
                [&](IPrincipal* p) { return p->put_GroupId(Bstr(Text(value)).Get()); });
        case P::PrincipalUserId:
            return Principal(
                [&](IPrincipal* p) { return p->put_UserId(Bstr(Text(value)).Get()); });
        case P::PrincipalLogonType:
            return Principal([&](IPrincipal* p) {
                // The number is cast without a range check, so it must already be a
                // TASK_LOGON_TYPE value. Run level, compatibility and instance policy are handled
                // the same way.
                return p->put_LogonType(static_cast<TASK_LOGON_TYPE>(Number(value)));
            });
        case P::PrincipalRunLevel:
            return Principal([&](IPrincipal* p) {
                return p->put_RunLevel(static_cast<TASK_RUNLEVEL_TYPE>(Number(value)));
            });
        case P::IdleDuration:
        case P::IdleWaitTimeout:
        case P::IdleStopOnIdleEnd:
        case P::IdleRestartOnIdle:
            // Idle settings sit two levels down, definition to settings to idle settings. The
            // nested OnChild returns its HRESULT through the outer one, so a failure at either
            // level reaches the caller.
            return Settings([&](ITaskSettings* s) {
                return OnChild<ITaskSettings, IIdleSettings>(
                    s, &ITaskSettings::get_IdleSettings, [&](IIdleSettings* i) {
                        switch (property) {
                        case P::IdleDuration:
                            return i->put_IdleDuration(Bstr(Text(value)).Get());
                        case P::IdleWaitTimeout:
                            return i->put_WaitTimeout(Bstr(Text(value)).Get());
                        case P::IdleStopOnIdleEnd:
                            return i->put_StopOnIdleEnd(Flag(value));
                        // Only IdleRestartOnIdle can get here, as the outer case lets in just four
                        // properties.
                        default:
                            return i->put_RestartOnIdle(Flag(value));
                        }
                    });
            });
        case P::NetworkId:
        case P::NetworkName:
            return Settings([&](ITaskSettings* s) {
                return OnChild<ITaskSettings, INetworkSettings>(
                    s, &ITaskSettings::get_NetworkSettings, [&](INetworkSettings* n) {
                        const Bstr text(Text(value));
                        return property == P::NetworkId ? n->put_Id(text.Get())
                                                        : n->put_Name(text.Get());
                    });
            });
        default:
            break;
        }
        // Whatever has no case above is tried as a plain setting, and PutSetting rejects what it
        // does not know.
        return Settings([&](ITaskSettings* s) { return PutSetting(s, property, value); });
    }

    // Appends a trigger to the definition and makes it the target of later trigger properties.
    // After two calls, Set reaches only the second trigger; the first stays in the definition with
    // the values it was given.
    Status AddTrigger(TaskTriggerType type) override {
        ComPointer<ITriggerCollection> triggers;
        HRESULT hr = definition_->get_Triggers(triggers.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        ComPointer<ITrigger> trigger;
        // The cast needs TaskTriggerType to use the same numbers as TASK_TRIGGER_TYPE2; AddAction
        // needs the same of its own type.
        hr = triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(type), trigger.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        // Replaced only after success, so a failed call leaves the previous trigger as the target.
        trigger_ = std::move(trigger);
        return Status::Success();
    }

    // Works like AddTrigger but keeps its own target, so triggers and actions may be added in any
    // order between each other.
    Status AddAction(TaskActionType type) override {
        ComPointer<IActionCollection> actions;
        HRESULT hr = definition_->get_Actions(actions.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        ComPointer<IAction> action;
        hr = actions->Create(static_cast<TASK_ACTION_TYPE>(type), action.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        action_ = std::move(action);
        return Status::Success();
    }

private:
    // This and the two helpers below fetch their part of the definition afresh for each property,
    // so the draft holds no pointers to those parts.
    template <typename F> Status Registration(F put) {
        return FromHresult(OnChild<ITaskDefinition, IRegistrationInfo>(
            definition_.Get(), &ITaskDefinition::get_RegistrationInfo, put));
    }
    template <typename F> Status Principal(F put) {
        return FromHresult(OnChild<ITaskDefinition, IPrincipal>(
            definition_.Get(), &ITaskDefinition::get_Principal, put));
    }
    template <typename F> Status Settings(F put) {
        return FromHresult(OnChild<ITaskDefinition, ITaskSettings>(
            definition_.Get(), &ITaskDefinition::get_Settings, put));
    }

    static HRESULT PutSetting(ITaskSettings* s, TaskProperty property, const TaskValue& value) {
        using P = TaskProperty;
        switch (property) {
        case P::Enabled:
            return s->put_Enabled(Flag(value));
        case P::StartWhenAvailable:
            return s->put_StartWhenAvailable(Flag(value));
        case P::AllowDemandStart:
            return s->put_AllowDemandStart(Flag(value));
        case P::DeleteExpiredTaskAfter:
            // Durations go in as ISO 8601 text, for example PT30M for thirty minutes, and are not
            // checked here. This one also needs a trigger with an end boundary, since a task
            // without one never expires.
            return s->put_DeleteExpiredTaskAfter(Bstr(Text(value)).Get());
        case P::ExecutionTimeLimit:
            return s->put_ExecutionTimeLimit(Bstr(Text(value)).Get());
        case P::WakeToRun:
            return s->put_WakeToRun(Flag(value));
        case P::Priority:
            // Runs from 0, the highest, to 10, the lowest.
            return s->put_Priority(Number(value));
        case P::DisallowStartIfOnBatteries:
            return s->put_DisallowStartIfOnBatteries(Flag(value));
        case P::StopIfGoingOnBatteries:
            return s->put_StopIfGoingOnBatteries(Flag(value));
        case P::AllowHardTerminate:
            return s->put_AllowHardTerminate(Flag(value));
        case P::Hidden:
            return s->put_Hidden(Flag(value));
        case P::Compatibility:
            return s->put_Compatibility(static_cast<TASK_COMPATIBILITY>(Number(value)));
        case P::RunOnlyIfIdle:
            return s->put_RunOnlyIfIdle(Flag(value));
        case P::MultipleInstances:
            return s->put_MultipleInstances(static_cast<TASK_INSTANCES_POLICY>(Number(value)));
        case P::RestartCount:
            // Goes together with RestartInterval: the service expects both to be set or neither.
            return s->put_RestartCount(Number(value));
        case P::RestartInterval:
            return s->put_RestartInterval(Bstr(Text(value)).Get());
        case P::RunOnlyIfNetworkAvailable:
            return s->put_RunOnlyIfNetworkAvailable(Flag(value));
        default:
            return E_INVALIDARG;
        }
    }

    Status SetOnTrigger(TaskProperty property, const TaskValue& value) {
        using P = TaskProperty;
        ITrigger* t = trigger_.Get();
        // True until an AddTrigger has succeeded, so trigger properties must come after it.
        if (t == nullptr)
            return FromHresult(E_POINTER);
        switch (property) {
        case P::TriggerStartBoundary:
            return FromHresult(t->put_StartBoundary(Bstr(Text(value)).Get()));
        case P::TriggerEndBoundary:
            return FromHresult(t->put_EndBoundary(Bstr(Text(value)).Get()));
        case P::TriggerExecutionTimeLimit:
            return FromHresult(t->put_ExecutionTimeLimit(Bstr(Text(value)).Get()));
        case P::TriggerId:
            return FromHresult(t->put_Id(Bstr(Text(value)).Get()));
        case P::TriggerEnabled:
            return FromHresult(t->put_Enabled(Flag(value)));
        case P::TriggerRepetitionInterval:
        case P::TriggerRepetitionDuration:
        case P::TriggerRepetitionStopAtDurationEnd:
            // The repetition pattern is an object of its own under the trigger, reached through
            // OnChild like the idle settings.
            return FromHresult(OnChild<ITrigger, IRepetitionPattern>(
                t, &ITrigger::get_Repetition, [&](IRepetitionPattern* r) {
                    if (property == P::TriggerRepetitionInterval)
                        return r->put_Interval(Bstr(Text(value)).Get());
                    if (property == P::TriggerRepetitionDuration)
                        return r->put_Duration(Bstr(Text(value)).Get());
                    return r->put_StopAtDurationEnd(Flag(value));
                }));
        default:
            break;
        }
        // The kinds the headers declare: time and daily triggers.
        ComPointer<IDailyTrigger> daily;
        // The query doubles as a test of the trigger's kind; a failure only means it is not a
        // daily trigger, so it is not reported.
        if (SUCCEEDED(t->QueryInterface(__uuidof(IDailyTrigger), daily.OutVoid()))) {
            if (property == P::TriggerDaysInterval)
                return FromHresult(daily->put_DaysInterval(static_cast<short>(Number(value))));
            if (property == P::TriggerRandomDelay)
                return FromHresult(daily->put_RandomDelay(Bstr(Text(value)).Get()));
        }
        ComPointer<ITimeTrigger> time;
        if (property == P::TriggerRandomDelay &&
            SUCCEEDED(t->QueryInterface(__uuidof(ITimeTrigger), time.OutVoid())))
            return FromHresult(time->put_RandomDelay(Bstr(Text(value)).Get()));
        // Takes what the typed branches left over. A random delay on a weekly trigger matches
        // neither interface and is set here by the name "RandomDelay".
        return PutByName(t, property, value);
    }

    Status SetOnAction(TaskProperty property, const TaskValue& value) {
        using P = TaskProperty;
        IAction* a = action_.Get();
        // As with triggers, no action property can be set before an AddAction has succeeded.
        if (a == nullptr)
            return FromHresult(E_POINTER);
        if (property == P::ExecPath || property == P::ExecArguments ||
            property == P::ExecWorkingDirectory) {
            ComPointer<IExecAction> exec;
            // An action of another kind does not offer IExecAction, so setting a program path on a
            // message action fails here.
            const HRESULT hr = a->QueryInterface(__uuidof(IExecAction), exec.OutVoid());
            if (FAILED(hr))
                return FromHresult(hr);
            const Bstr text(Text(value));
            if (property == P::ExecPath)
                return FromHresult(exec->put_Path(text.Get()));
            if (property == P::ExecArguments)
                return FromHresult(exec->put_Arguments(text.Get()));
            return FromHresult(exec->put_WorkingDirectory(text.Get()));
        }
        // Message and e-mail properties are set by name, with AutomationName supplying names such
        // as "Title" or "Server".
        return PutByName(a, property, value);
    }

    ComPointer<ITaskDefinition> definition_;
    // The trigger added last, also held by the definition; null until the first success.
    ComPointer<ITrigger> trigger_;
    ComPointer<IAction> action_;
};

// Text, or an empty variant where the service takes "nothing given".
struct OptionalText {
    // Missing text always leaves the variant empty. For text that is present but empty, the flag
    // decides: true leaves the variant empty as well, false passes a BSTR of length 0.
    explicit OptionalText(const std::optional<std::u16string>& text, bool emptyIsNothing) {
        VariantInit(&value);
        if (text && !(emptyIsNothing && text->empty())) {
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text->data()),
                                              static_cast<UINT>(text->size()));
        }
    }
    OptionalText(const OptionalText&) = delete;
    OptionalText& operator=(const OptionalText&) = delete;
    // Frees the string if there is one, so the object must outlive the call that receives its
    // value.
    ~OptionalText() { VariantClear(&value); }
    // Passed to COM by value without giving up ownership; the callee must not free it, and the
    // destructor does so once.
    VARIANT value;
};

// Lets window messages that arrived meanwhile run, without waiting for more.
void RunPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has already removed the quit message, so it is posted again with its exit
        // code for the program's main loop. Without that the loop would never learn that it should
        // end.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchWithNavigation(message);
    }
}

} // namespace

Status Win32TaskScheduler::Connect() {
    // The service object is created once; a later call reuses it and only connects again. If
    // creation fails the pointer stays null, so the next call tries afresh.
    if (service_.Get() == nullptr) {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(L"Schedule.Service", &clsid);
        if (FAILED(hr))
            return FromHresult(hr);
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                              service_.OutVoid());
        if (FAILED(hr))
            return FromHresult(hr);
    }
    // This machine, as the running account.
    return FromHresult(service_->Connect(Empty(), Empty(), Empty(), Empty()));
}

Result<std::unique_ptr<TaskDraft>> Win32TaskScheduler::NewTask() {
    // Reports a missing Connect as E_POINTER instead of calling through a null pointer; Folder
    // does the same.
    if (service_.Get() == nullptr)
        return FromHresult(E_POINTER);
    ComPointer<ITaskDefinition> definition;
    const HRESULT hr = service_->NewTask(0, definition.Out());
    if (FAILED(hr))
        return FromHresult(hr);
    // The caller owns the draft. Nothing is stored in the scheduler until RegisterTask, so
    // dropping the draft discards the task.
    return std::unique_ptr<TaskDraft>(std::make_unique<Win32TaskDraft>(std::move(definition)));
}

Result<ComPointer<ITaskFolder>> Win32TaskScheduler::Folder(const std::u16string& path) {
    if (service_.Get() == nullptr)
        return FromHresult(E_POINTER);
    ComPointer<ITaskFolder> folder;
    // Paths start at the root, which is a single backslash.
    const HRESULT hr = service_->GetFolder(Bstr(path).Get(), folder.Out());
    if (FAILED(hr))
        return FromHresult(hr);
    return folder;
}

Result<ComPointer<IRegisteredTask>> Win32TaskScheduler::Task(const std::u16string& folder,
                                                             const std::u16string& name) {
    // A folder that cannot be opened returns its own error, so callers see the folder's failure
    // rather than one about the task.
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    ComPointer<IRegisteredTask> task;
    const HRESULT hr = opened.value()->GetTask(Bstr(name).Get(), task.Out());
    if (FAILED(hr))
        return FromHresult(hr);
    return task;
}

// Creates from the root folder, so the path is read from there. The empty variant gives no
// security descriptor and leaves the folder with the default one.
Status Win32TaskScheduler::CreateFolder(const std::u16string& path) {
    auto root = Folder(u"\\");
    if (!root.ok())
        return root.status();
    // The call hands back the new folder, which is not needed and is released on return.
    ComPointer<ITaskFolder> made;
    return FromHresult(root.value()->CreateFolder(Bstr(path).Get(), Empty(), made.Out()));
}

Status Win32TaskScheduler::OpenFolder(const std::u16string& path) {
    // Only tests whether the folder can be opened; the folder is released again at once.
    return Folder(path).status();
}

// The draft must come from this class's NewTask, because the cast to Win32TaskDraft below is not
// checked.
Status Win32TaskScheduler::RegisterTask(const std::u16string& folder, const std::u16string& name,
                                        TaskDraft& draft, const TaskRegistration& registration) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    const OptionalText account(registration.account, true);
    // Empty text counts as no password, so an account whose password is really empty cannot be
    // expressed this way.
    const OptionalText password(registration.password, true);
    // Here empty text is kept and sent as an empty string; only a missing descriptor becomes an
    // empty variant.
    const OptionalText descriptor(registration.securityDescriptor, false);
    ComPointer<IRegisteredTask> task;
    return FromHresult(opened.value()->RegisterTaskDefinition(
        Bstr(name).Get(), static_cast<Win32TaskDraft&>(draft).Definition(), kCreateOrUpdate,
        account.value, password.value, static_cast<TASK_LOGON_TYPE>(registration.logonType),
        descriptor.value, task.Out()));
}

Status Win32TaskScheduler::OpenTask(const std::u16string& folder, const std::u16string& name) {
    return Task(folder, name).status();
}

Status Win32TaskScheduler::StopTask(const std::u16string& folder, const std::u16string& name) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    // Asks the service to end all running instances of the task; the argument is reserved and must
    // be 0.
    const Status stopped = FromHresult(task.value()->Stop(0));
    // Runs whether or not the stop worked. Window handlers can run inside this call, so callers
    // must be ready for their own code to be entered again before StopTask returns.
    RunPendingMessages();
    return stopped;
}

Status Win32TaskScheduler::RunTask(const std::u16string& folder, const std::u16string& name,
                                   const std::u16string& parameters) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    // Empty parameters are sent as "none given" rather than as one empty argument.
    const OptionalText given(parameters, true);
    ComPointer<IRunningTask> running;
    // Returns once the service has accepted the start, not when the task has finished.
    return FromHresult(task.value()->Run(given.value, running.Out()));
}

Status Win32TaskScheduler::RunTaskEx(const std::u16string& folder, const std::u16string& name,
                                     const std::u16string& parameters, std::int32_t flags,
                                     std::int32_t sessionId, const std::u16string& user) {
    auto task = Task(folder, name);
    if (!task.ok())
        return task.status();
    const OptionalText given(parameters, true);
    ComPointer<IRunningTask> running;
    // Flags and session go through unchanged, and the session counts only if the flags ask for it.
    // An empty user is sent as an empty string, not left out.
    return FromHresult(
        task.value()->RunEx(given.value, flags, sessionId, Bstr(user).Get(), running.Out()));
}

Status Win32TaskScheduler::DeleteTask(const std::u16string& folder, const std::u16string& name) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    // Needs only the folder, not the task object; a name that does not exist comes back as the
    // service's error. The 0 is a reserved argument.
    return FromHresult(opened.value()->DeleteTask(Bstr(name).Get(), 0));
}

Result<std::vector<std::u16string>> Win32TaskScheduler::TaskNames(const std::u16string& folder,
                                                                  TaskListing listing) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    ComPointer<IRegisteredTaskCollection> tasks;
    // 1 is TASK_ENUM_HIDDEN; with 0 the hidden tasks are silently left out of the list.
    HRESULT hr = opened.value()->GetTasks(listing == TaskListing::WithHidden ? 1 : 0, tasks.Out());
    if (FAILED(hr))
        return FromHresult(hr);
    LONG count = 0;
    hr = tasks->get_Count(&count);
    if (FAILED(hr))
        return FromHresult(hr);
    std::vector<std::u16string> names;
    for (LONG i = 1; i <= count; ++i) { // collections count from 1
        // A plain VT_I4 number owns no memory, so the variant needs no clearing.
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPointer<IRegisteredTask> task;
        hr = tasks->get_Item(index, task.Out());
        // One failed item discards the names gathered so far, so a caller gets the complete list
        // or an error. That can happen if a task disappears after the count was read.
        if (FAILED(hr))
            return FromHresult(hr);
        // Declared inside the loop so that each round starts with a null string for Out to fill.
        Bstr name;
        hr = task->get_Name(name.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        names.push_back(name.Text());
    }
    return names;
}

// Lists direct children only; a caller that wants the whole tree must call it again for each
// result.
Result<std::vector<std::u16string>> Win32TaskScheduler::SubFolders(const std::u16string& folder) {
    auto opened = Folder(folder);
    if (!opened.ok())
        return opened.status();
    ComPointer<ITaskFolderCollection> folders;
    HRESULT hr = opened.value()->GetFolders(0, folders.Out());
    if (FAILED(hr))
        return FromHresult(hr);
    LONG count = 0;
    hr = folders->get_Count(&count);
    if (FAILED(hr))
        return FromHresult(hr);
    std::vector<std::u16string> paths;
    // Counts from 1 as in TaskNames: a count of 2 reads items 1 and 2, and a count of 0 returns an
    // empty list.
    for (LONG i = 1; i <= count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPointer<ITaskFolder> sub;
        hr = folders->get_Item(index, sub.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        Bstr path;
        // Gives the full path from the root, unlike the bare names of TaskNames, so a result can
        // go straight back into SubFolders or DeleteFolder.
        hr = sub->get_Path(path.Out());
        if (FAILED(hr))
            return FromHresult(hr);
        paths.push_back(path.Text());
    }
    return paths;
}

Status Win32TaskScheduler::DeleteFolder(const std::u16string& path) {
    auto root = Folder(u"\\");
    if (!root.ok())
        return root.status();
    // The service refuses a folder that still holds tasks, so these must be deleted first, hidden
    // ones included.
    return FromHresult(root.value()->DeleteFolder(Bstr(path).Get(), 0));
}

} // namespace ombrix::win32
