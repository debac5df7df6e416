/*
 * Checks how the text lines of a task item become calls on the Windows Task Scheduler, using a
 * fake scheduler that keeps tasks, folders and a log of calls. The first group of tests parses
 * lines into a record, creates a task from it and compares the stored definition setting by
 * setting. The next group runs and deletes tasks directly and reads the log, where the order of
 * entries matters. The last tests go through the whole item list of an uninstall, including the
 * choice of items by kind and user and the impersonation of the logged-on user. A fixed creation
 * context keeps the generated ids and dates predictable.
 */
#include "core/ScheduledTasks.h"

#include "FakeTaskScheduler.h"
#include "TestSupport.h"
#include "core/TaskItemLines.h"
#include "core/TaskItems.h"
#include "core/Text.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

using P = TaskProperty;

// The expected values derive from these fields: the name becomes the default author, the time
// gives ids such as P20250131-0805 and dates counted from NOW, and the account replaces "current
// user".
const TaskCreationContext kContext{u"OmbrixUn", LocalDateTime{2025, 1, 31, 8, 5, 0}, u"PC\\ann"};

// Parses lines the way an item's text is stored, with a line break in front of each one, the first
// included. The check is an EXPECT because gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns one.
TaskDefinitionRecord Record(std::initializer_list<const char16_t*> lines) {
    std::u16string text;
    for (const char16_t* line : lines) {
        text += u"\r\n";
        text += line;
    }
    TaskItemRecords records;
    EXPECT_TRUE(ReadTaskItemLines(text, u"CREATE", TaskClock{kContext.now}, records));
    return records.create;
}

// Separate overloads keep the stored type exact. Without this one, a string literal would convert
// to bool and silently pick the flag overload.
TaskValue V(const char16_t* text) {
    return TaskValue(std::u16string(text));
}
// Integers are stored as 32-bit values, so V(1) and V(true) are different values in a comparison.
TaskValue V(int number) {
    return TaskValue(static_cast<std::int32_t>(number));
}
TaskValue V(bool flag) {
    return TaskValue(flag);
}

// Joins the property names with single spaces in list order, so one string comparison covers which
// settings were made and in what order, without their values.
std::string Names(const TaskSettingList& list) {
    std::string out;
    for (const auto& [property, value] : list) {
        out += std::string(out.empty() ? "" : " ") + TaskPropertyName(property);
    }
    return out;
}

TEST(ScheduledTasks, EveryKeyBecomesItsPropertyInOrder) {
    FakeTaskScheduler scheduler;
    // Sets nearly every kind of key at once, with values that differ from the defaults where
    // possible, so that a key that is dropped or mapped to the wrong property shows up in the
    // lists below.
    const auto record = Record({u"TaskName:Job",
                                u"TaskDesc:Cleans up",
                                u"TaskFolder:\\Vendor\\App",
                                u"TaskAuthor:Vendor",
                                u"ActionType:TASK_ACTION_EXEC",
                                u"ActionEXE:\"C:\\Program Files\\App\\clean.exe\"",
                                u"ActionEXEArgs:/all",
                                u"LogonType:TASK_LOGON_PASSWORD",
                                u"UserId:current user",
                                u"PW:secret",
                                u"Hidden:True",
                                u"RunElevated:True",
                                u"WakeToRun:True",
                                u"DeleteExpiredTaskAfter:PT30M",
                                u"Priority:THREAD_PRIORITY_BELOW_NORMAL",
                                u"ExecutionTimeLimit:PT5M",
                                u"BlockHardTerminate:True",
                                u"NoBatteryStart:True",
                                u"StopIfGoingOnBattery:True",
                                u"StartWhenAvailable:True",
                                u"RunOnlyIfIdle:True",
                                u"IdleDuration:PT10M",
                                u"IdleWaitTimeout:PT1H",
                                u"StopOnIdleEnd:True",
                                u"RestartOnIdle:True",
                                u"MultipleInstances:3",
                                u"RestartCount:2",
                                u"RestartInterval:PT15M",
                                u"RunOnlyIfNetworkAvail:True",
                                u"NetworkName:Office",
                                u"NetworkId:{1234}",
                                u"TriggerType:TASK_TRIGGER_SESSION_STATE_CHANGE",
                                u"TriggerStartTime:2025-02-01T10:00",
                                u"TriggerStopTime:NOW+7TNOW",
                                u"TriggerRepeatInterval:PT1H",
                                u"TriggerRepeatDuration:P1D",
                                u"TriggerRepeatStopAtDurationEnd:True",
                                u"TriggerDelay:PT0M20S",
                                u"TriggerUserId:Current User",
                                u"TriggerStateChange:TASK_SESSION_UNLOCK"});
    // The record asks for a folder two levels deep that does not exist yet, so creation has to
    // make \Vendor and \Vendor\App first. The ASSERT matters because the task is dereferenced
    // further down.
    ASSERT_EQ(CreateScheduledTask(scheduler, record, kContext), TaskCreation::Created)
        << scheduler.Dump();
    const FakeTask* task = scheduler.Find(u"\\Vendor\\App", u"Job");
    ASSERT_NE(task, nullptr) << scheduler.Dump();
    const auto& d = task->definition;
    // The expected order is that of the writing code, not of the item's lines: the network id
    // comes before the name although the lines give them the other way round. Several values are
    // translated: below-normal priority becomes 7, and BlockHardTerminate:True becomes
    // AllowHardTerminate false, because the two have opposite senses. Enabled, AllowDemandStart
    // and Compatibility have no line of their own in the record.
    const TaskSettingList settings = {
        {P::Description, V(u"Cleans up")},
        {P::Author, V(u"Vendor")},
        {P::PrincipalId, V(u"P20250131-0805")},
        {P::PrincipalDisplayName, V(u"Job")},
        {P::PrincipalUserId, V(u"PC\\ann")},
        {P::PrincipalLogonType, V(1)},
        {P::PrincipalRunLevel, V(1)},
        {P::Enabled, V(true)},
        {P::StartWhenAvailable, V(true)},
        {P::AllowDemandStart, V(true)},
        {P::DeleteExpiredTaskAfter, V(u"PT30M")},
        {P::ExecutionTimeLimit, V(u"PT5M")},
        {P::WakeToRun, V(true)},
        {P::Priority, V(7)},
        {P::DisallowStartIfOnBatteries, V(true)},
        {P::StopIfGoingOnBatteries, V(true)},
        {P::AllowHardTerminate, V(false)},
        {P::Hidden, V(true)},
        {P::Compatibility, V(2)},
        {P::RunOnlyIfIdle, V(true)},
        {P::IdleDuration, V(u"PT10M")},
        {P::IdleWaitTimeout, V(u"PT1H")},
        {P::IdleStopOnIdleEnd, V(true)},
        {P::IdleRestartOnIdle, V(true)},
        {P::MultipleInstances, V(3)},
        {P::RestartCount, V(2)},
        {P::RestartInterval, V(u"PT15M")},
        {P::RunOnlyIfNetworkAvailable, V(true)},
        {P::NetworkId, V(u"{1234}")},
        {P::NetworkName, V(u"Office")},
    };
    EXPECT_EQ(d.settings, settings) << scheduler.Dump();
    EXPECT_EQ(d.trigger, TaskTriggerType::SessionStateChange);
    // The start time gains its missing seconds. The stop time NOW+7TNOW counts from the context:
    // 31 January plus 7 days is 7 February, at the same 08:05:00. The execution limit PT5M is the
    // task's own limit used a second time, and the unlock state is stored as 8.
    const TaskSettingList trigger = {
        {P::TriggerStartBoundary, V(u"2025-02-01T10:00:00")},
        {P::TriggerEndBoundary, V(u"2025-02-07T08:05:00")},
        {P::TriggerExecutionTimeLimit, V(u"PT5M")},
        {P::TriggerRepetitionInterval, V(u"PT1H")},
        {P::TriggerRepetitionDuration, V(u"P1D")},
        {P::TriggerRepetitionStopAtDurationEnd, V(true)},
        {P::TriggerId, V(u"T20250131-0805")},
        {P::TriggerEnabled, V(true)},
        {P::TriggerDelay, V(u"PT0M20S")},
        {P::TriggerUserId, V(u"PC\\ann")},
        {P::TriggerStateChange, V(8)},
    };
    EXPECT_EQ(d.triggerSettings, trigger) << scheduler.Dump();
    EXPECT_EQ(d.action, TaskActionType::Exec);
    // The quotes around the program are gone from the path, and the working directory, which the
    // record does not name, is taken from the program's folder.
    const TaskSettingList action = {
        {P::ExecPath, V(u"C:\\Program Files\\App\\clean.exe")},
        {P::ExecWorkingDirectory, V(u"C:\\Program Files\\App")},
        {P::ExecArguments, V(u"/all")},
    };
    EXPECT_EQ(d.actionSettings, action);
    // The account is the resolved "current user", and the final 1 is the password logon type. The
    // password goes in with the registration and is not among the settings.
    EXPECT_EQ(task->registration, (TaskRegistration{u"PC\\ann", u"secret", {}, 1}));
}

TEST(ScheduledTasks, DefaultsOfAnItemThatNamesLittle) {
    FakeTaskScheduler scheduler;
    ASSERT_EQ(CreateScheduledTask(scheduler, Record({u"TaskName:Job", u"ActionExe:C:\\a.exe"}),
                                  kContext),
              TaskCreation::Created);
    // Without a TaskFolder line the task lands in the root folder.
    const FakeTask* task = scheduler.Find(u"\\", u"Job");
    ASSERT_NE(task, nullptr) << scheduler.Dump();
    const auto& d = task->definition;
    EXPECT_EQ(d.Value(P::Author), V(u"OmbrixUn"));
    EXPECT_EQ(d.Value(P::Priority), V(7));
    EXPECT_EQ(d.Value(P::AllowHardTerminate), V(true));
    EXPECT_EQ(d.Value(P::MultipleInstances), V(2));
    // An empty value differs from an absent one: these two properties are set to an empty string,
    // whereas those in the loop below are not set at all.
    EXPECT_EQ(d.Value(P::DeleteExpiredTaskAfter), V(u"")); // always written
    EXPECT_EQ(d.Value(P::RestartInterval), V(u""));
    for (P absent : {P::PrincipalGroupId, P::PrincipalUserId, P::PrincipalRunLevel,
                     P::ExecutionTimeLimit, P::NetworkId, P::ExecArguments}) {
        EXPECT_FALSE(d.Value(absent).has_value()) << TaskPropertyName(absent);
    }
    EXPECT_FALSE(d.trigger.has_value()); // started on demand only
    EXPECT_EQ(d.Value(P::ExecWorkingDirectory), V(u"C:\\"));
    // The root exists in any scheduler, so no folder may be created for a task that goes there.
    EXPECT_TRUE(scheduler.calls.end() ==
                std::find_if(scheduler.calls.begin(), scheduler.calls.end(),
                             [](const std::string& c) { return c.starts_with("CreateFolder"); }));
}

TEST(ScheduledTasks, TriggersByType) {
    // Types may be given by name or by number. An empty trigger means that the type gets no
    // trigger, which is not an error: the task is still created.
    const struct {
        const char16_t* type;
        std::optional<TaskTriggerType> trigger;
        const char* specific; // settings after the common ones
    } cases[] = {
        {u"TASK_TRIGGER_TIME", TaskTriggerType::Time, "Trigger.RandomDelay"},
        {u"2", TaskTriggerType::Daily, "Trigger.DaysInterval Trigger.RandomDelay"},
        {u"3", TaskTriggerType::Weekly,
         "Trigger.WeeksInterval Trigger.DaysOfWeek Trigger.RandomDelay"},
        {u"4", TaskTriggerType::Monthly,
         "Trigger.DaysOfMonth Trigger.MonthsOfYear Trigger.RunOnLastDayOfMonth "
         "Trigger.RandomDelay"},
        {u"5", TaskTriggerType::MonthlyDayOfWeek,
         "Trigger.DaysOfWeek Trigger.MonthsOfYear Trigger.WeeksOfMonth "
         "Trigger.RunOnLastWeekOfMonth Trigger.RandomDelay"},
        {u"6", TaskTriggerType::Idle, ""},
        {u"8", TaskTriggerType::Boot, "Trigger.Delay"},
        {u"TASK_TRIGGER_LOGON", TaskTriggerType::Logon, "Trigger.Delay Trigger.UserId"},
        {u"11", TaskTriggerType::SessionStateChange,
         "Trigger.Delay Trigger.UserId Trigger.StateChange"},
        {u"TASK_TRIGGER_EVENT", std::nullopt, ""},
        {u"TASK_TRIGGER_REGISTRATION", std::nullopt, ""},
        {u"10", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // A fresh scheduler for each case, since all of them register a task with the same name.
        FakeTaskScheduler scheduler;
        const std::u16string type = std::u16string(u"TriggerType:") + c.type;
        // Delay and user id are given to every type, so the expected names also prove that types
        // without these settings ignore them. A time trigger, for instance, lists neither
        // Trigger.Delay nor Trigger.UserId.
        ASSERT_EQ(CreateScheduledTask(scheduler,
                                      Record({u"TaskName:Job", type.c_str(), u"TriggerDelay:PT1M",
                                              u"TriggerUserId:PC\\bob"}),
                                      kContext),
                  TaskCreation::Created);
        const auto& d = scheduler.Find(u"\\", u"Job")->definition;
        EXPECT_EQ(d.trigger, c.trigger) << ToUtf8(c.type);
        // Without this, the dereference of the empty optional below would be undefined behaviour.
        if (!c.trigger) {
            continue;
        }
        // The record gives no start time, yet a one-time trigger still gets a start boundary; the
        // other types leave it out.
        const std::string common = *c.trigger == TaskTriggerType::Time
                                       ? "Trigger.StartBoundary Trigger.Id Trigger.Enabled"
                                       : "Trigger.Id Trigger.Enabled";
        // The separating space is added only when specific names follow, as Names puts no space at
        // the end. The idle type has none.
        EXPECT_EQ(Names(d.triggerSettings), common + (*c.specific != '\0' ? " " : "") + c.specific)
            << ToUtf8(c.type);
    }

    // A monthly trigger without months runs every month; intervals of 0 are 1.
    FakeTaskScheduler scheduler;
    ASSERT_EQ(CreateScheduledTask(scheduler, Record({u"TaskName:M", u"TriggerType:4"}), kContext),
              TaskCreation::Created);
    // 4095 is 0xFFF, twelve set bits, one for each month.
    EXPECT_EQ(scheduler.Find(u"\\", u"M")->definition.Value(P::TriggerMonthsOfYear), V(4095));
    ASSERT_EQ(CreateScheduledTask(scheduler, Record({u"TaskName:D", u"TriggerType:2"}), kContext),
              TaskCreation::Created);
    EXPECT_EQ(scheduler.Find(u"\\", u"D")->definition.Value(P::TriggerDaysInterval), V(1));
}

TEST(ScheduledTasks, ActionsByType) {
    FakeTaskScheduler scheduler;
    ASSERT_EQ(
        CreateScheduledTask(scheduler,
                            Record({u"TaskName:Msg", u"ActionType:7", u"ActionShowMsgText:Hello"}),
                            kContext),
        TaskCreation::Created);
    // No title was given, so the task's name is used for it.
    EXPECT_EQ(scheduler.Find(u"\\", u"Msg")->definition.actionSettings,
              (TaskSettingList{{P::MessageBody, V(u"Hello")}, {P::MessageTitle, V(u"Msg")}}));

    ASSERT_EQ(CreateScheduledTask(
                  scheduler,
                  Record({u"TaskName:Mail", u"ActionType:TASK_ACTION_SEND_EMAIL",
                          u"ActionEmailServer:smtp", u"ActionEmailFrom:a", u"ActionEmailTo:b",
                          u"ActionEmailSubject:s", u"ActionEmailBody:t",
                          u"ActionEmailAttachment:\"C:\\log.txt\""}),
                  kContext),
              TaskCreation::Created);
    const auto& mail = scheduler.Find(u"\\", u"Mail")->definition;
    EXPECT_EQ(mail.action, TaskActionType::SendEmail);
    // ReplyTo is listed although the record has no line for it, so it is written even when nothing
    // was given.
    EXPECT_EQ(Names(mail.actionSettings),
              "Action.Email.Server Action.Email.From Action.Email.ReplyTo Action.Email.To "
              "Action.Email.Subject Action.Email.Body Action.Email.Attachments");
    // Attachments are a list of strings even for one file, and the quotes around the path are
    // removed.
    EXPECT_EQ(mail.Value(P::EmailAttachments),
              TaskValue(std::vector<std::u16string>{u"C:\\log.txt"}));

    // An action type that is not supported gives a task without an action. The program line is
    // then ignored, and the creation still counts as a success.
    ASSERT_EQ(CreateScheduledTask(
                  scheduler, Record({u"TaskName:None", u"ActionType:5", u"ActionExe:C:\\a.exe"}),
                  kContext),
              TaskCreation::Created);
    EXPECT_FALSE(scheduler.Find(u"\\", u"None")->definition.action.has_value());

    // The value nodefine switches off the default: without that line the folder C:\A would be
    // taken from the program's path.
    ASSERT_EQ(CreateScheduledTask(scheduler,
                                  Record({u"TaskName:NoDir", u"ActionExe:C:\\A\\a.exe",
                                          u"ActionExeWorkingDirectory:nodefine"}),
                                  kContext),
              TaskCreation::Created);
    EXPECT_FALSE(
        scheduler.Find(u"\\", u"NoDir")->definition.Value(P::ExecWorkingDirectory).has_value());
}

// The folder is what precedes the last backslash of the program itself. Arguments have to be cut
// off first: in the second case the last backslash of the whole text lies in C:\Other\y. A dot in
// a folder name must not be taken for the extension, a drive root keeps its backslash, and a bare
// file name has no folder.
TEST(ScheduledTasks, WorkingFolderOfAProgram) {
    const struct {
        const char16_t* program;
        const char16_t* folder;
    } cases[] = {
        {u"C:\\Program Files\\App\\app.exe", u"C:\\Program Files\\App"},
        {u"C:\\App\\app.exe /x C:\\Other\\y", u"C:\\App"}, // arguments after the extension go
        {u"C:\\My.Folder\\app.exe", u"C:\\My.Folder"},
        {u"C:\\app.exe", u"C:\\"},
        {u"\\\\server\\share\\app.exe", u"\\\\server\\share"},
        {u"app.exe", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkingFolderOf(c.program), c.folder) << ToUtf8(c.program);
    }
}

// Logon types 2 and 3 register without account or password, and 5 passes the account with an empty
// password. The others pass both, and 7 is out of range, so nothing is registered. Each record
// names a group as well as a user, and the group wins: it appears as the account and as the
// principal, while the user id is not set.
TEST(ScheduledTasks, RegistrationFollowsTheLogonType) {
    const struct {
        const char16_t* logon;
        std::optional<TaskRegistration> registration;
    } cases[] = {
        {u"0", TaskRegistration{u"Users", u"pw", {}, 0}},
        {u"TASK_LOGON_PASSWORD", TaskRegistration{u"Users", u"pw", {}, 1}},
        {u"2", TaskRegistration{{}, {}, {}, 2}},
        {u"TASK_LOGON_INTERACTIVE_TOKEN", TaskRegistration{{}, {}, {}, 3}},
        {u"4", TaskRegistration{u"Users", u"pw", {}, 4}},
        {u"TASK_LOGON_SERVICE_ACCOUNT", TaskRegistration{u"Users", u"", u"", 5}},
        {u"6", TaskRegistration{u"Users", u"pw", {}, 6}},
        {u"7", std::nullopt},
    };
    for (const auto& c : cases) {
        FakeTaskScheduler scheduler;
        const std::u16string logon = std::u16string(u"LogonType:") + c.logon;
        const auto created = CreateScheduledTask(
            scheduler,
            Record({u"TaskName:Job", logon.c_str(), u"GroupId:Users", u"UserId:PC\\x", u"PW:pw"}),
            kContext);
        const FakeTask* task = scheduler.Find(u"\\", u"Job");
        if (!c.registration) {
            EXPECT_EQ(created, TaskCreation::Failed);
            // A refused logon type must fail before anything is stored, not leave a task behind.
            EXPECT_EQ(task, nullptr);
            continue;
        }
        ASSERT_NE(task, nullptr) << ToUtf8(c.logon);
        EXPECT_EQ(task->registration, *c.registration) << ToUtf8(c.logon);
        EXPECT_EQ(task->definition.Value(P::PrincipalGroupId), V(u"Users"));
        EXPECT_FALSE(task->definition.Value(P::PrincipalUserId).has_value());
    }
}

// The fake refuses elevated registrations here. With the create-anyway flag, a second registration
// at run level 0 succeeds; without it, the first refusal is final.
TEST(ScheduledTasks, ElevatedTaskRetriedWithoutElevationOnlyWhenAllowed) {
    for (bool anyway : {true, false}) {
        FakeTaskScheduler scheduler;
        scheduler.elevationAllowed = false;
        // A folder that was there beforehand, to show that the clean-up after a failure is limited
        // to what this creation made.
        scheduler.AddTask(u"\\Other", u"Keep");
        const auto created = CreateScheduledTask(
            scheduler,
            Record({u"TaskName:Job", u"TaskFolder:\\Vendor\\App", u"RunElevated:True",
                    anyway ? u"RunElevatedCreateAnyway:True" : u"RunElevatedCreateAnyway:False"}),
            kContext);
        if (anyway) {
            EXPECT_EQ(created, TaskCreation::Created) << scheduler.Dump();
            // Two attempts: the refused elevated one and the one that went through.
            EXPECT_EQ(scheduler.registrations, 2);
            const FakeTask* task = scheduler.Find(u"\\Vendor\\App", u"Job");
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->definition.Value(P::PrincipalRunLevel), V(0));
        } else {
            EXPECT_EQ(created, TaskCreation::Failed);
            EXPECT_EQ(scheduler.registrations, 1);
            // The folders made for it went again, deepest first; others stayed.
            EXPECT_FALSE(scheduler.HasFolder(u"\\Vendor\\App"));
            EXPECT_FALSE(scheduler.HasFolder(u"\\Vendor"));
            EXPECT_TRUE(scheduler.HasFolder(u"\\Other")) << scheduler.Dump();
        }
    }
}

TEST(ScheduledTasks, RefusedSettingsMakeAPartialTaskAndNoRetry) {
    FakeTaskScheduler scheduler;
    // One general setting and one trigger setting are refused, so both writing steps have to carry
    // on after a failure. The task is still registered, and the result tells the caller that it is
    // incomplete.
    scheduler.refusedProperties = {P::WakeToRun, P::TriggerStartBoundary};
    ASSERT_EQ(CreateScheduledTask(scheduler,
                                  Record({u"TaskName:Job", u"TriggerType:1", u"WakeToRun:True"}),
                                  kContext),
              TaskCreation::CreatedWithRefusedSettings);
    const auto& d = scheduler.Find(u"\\", u"Job")->definition;
    EXPECT_FALSE(d.Value(P::WakeToRun).has_value());
    EXPECT_EQ(d.Value(P::Priority), V(7)); // the settings after it were still made

    // A refused setting and a failed registration: no retry, and a folder that already held a
    // task stays.
    scheduler.elevationAllowed = false;
    scheduler.AddTask(u"\\Vendor", u"Other");
    EXPECT_EQ(CreateScheduledTask(
                  scheduler,
                  Record({u"TaskName:Job2", u"TaskFolder:\\Vendor\\App", u"RunElevated:1",
                          u"RunElevatedCreateAnyway:1", u"WakeToRun:1"}),
                  kContext),
              TaskCreation::Failed);
    EXPECT_EQ(scheduler.registrations, 2); // one for Job, one for Job2
    // \Vendor\App was made for Job2 and goes again, while \Vendor stays because it holds the task
    // Other.
    EXPECT_FALSE(scheduler.HasFolder(u"\\Vendor\\App"));
    EXPECT_TRUE(scheduler.HasFolder(u"\\Vendor"));
}

TEST(ScheduledTasks, FailuresOfTheServiceAndItsFolders) {
    FakeTaskScheduler noService;
    // With no connection to the service nothing else can be tried.
    noService.Fail(TaskCall::Connect);
    EXPECT_EQ(CreateScheduledTask(noService, Record({u"TaskName:Job"}), kContext),
              TaskCreation::Failed);

    // Registration is confirmed by opening the task afterwards, so a task that cannot be opened
    // counts as a failure even though the scheduler accepted it. The folder must then stay, unlike
    // after a refused registration.
    FakeTaskScheduler lost; // registered, but not found again afterwards
    lost.Fail(TaskCall::OpenTask);
    EXPECT_EQ(CreateScheduledTask(lost, Record({u"TaskName:Job", u"TaskFolder:\\V"}), kContext),
              TaskCreation::Failed);
    EXPECT_TRUE(lost.HasFolder(u"\\V")); // the task is still in it

    FakeTaskScheduler existing; // an existing folder is no failure
    existing.AddFolder(u"\\V");
    EXPECT_EQ(
        CreateScheduledTask(existing, Record({u"TaskName:Job", u"TaskFolder:\\V"}), kContext),
        TaskCreation::Created);
}

// The plain Run call is used when neither a session nor flags are given: -99 and -5 stand for no
// session here, and 0 and -1 for no flags. Naming a session adds flag 4, use the session id, by
// OR: 3 with flags 4 stays 4, and -1 with flags 1 becomes 5. Session 0 is a real session and must
// not be read as none. A session of -1 is replaced by what the callback returns, 7 here.
TEST(ScheduledTasks, RunUsesRunExForSessionsAndFlags) {
    const struct {
        int session;
        int flags;
        const char* call;
    } cases[] = {
        {-99, 0, "Run Job (/x)"},
        {-5, -1, "Run Job (/x)"},
        {-99, 2, "RunEx Job (/x) flags=2 session=-99 user=PC\\ann"},
        {0, 0, "RunEx Job (/x) flags=4 session=0 user=PC\\ann"},
        {3, 4, "RunEx Job (/x) flags=4 session=3 user=PC\\ann"},
        {-1, 1, "RunEx Job (/x) flags=5 session=7 user=PC\\ann"},
    };
    for (const auto& c : cases) {
        FakeTaskScheduler scheduler;
        scheduler.AddTask(u"\\", u"Job");
        TaskRunRequest request;
        request.taskName = u"Job";
        request.exeParams = u"/x";
        request.sessionId = static_cast<std::int16_t>(c.session);
        request.extraFlags = static_cast<std::int16_t>(c.flags);
        request.userAcct = u"PC\\ann";
        EXPECT_TRUE(RunScheduledTask(scheduler, request, [] { return 7u; }));
        // The log must hold this one call, so a fallback from one form of the call to the other
        // would fail the test.
        EXPECT_EQ(scheduler.calls, std::vector<std::string>{c.call});
    }
    FakeTaskScheduler scheduler;
    TaskRunRequest missing;
    missing.taskName = u"Nothing";
    // An empty folder name together with an unknown task gives a plain failure.
    missing.taskFolder = u"";
    EXPECT_FALSE(RunScheduledTask(scheduler, missing, [] { return 1u; }));
}

// The last argument decides about running instances: false stops the task before deleting it, true
// deletes it as it is. After that, folders left empty are removed from the inside out, \Vendor\App
// before \Vendor, and the root is left alone.
TEST(ScheduledTasks, DeleteStopsThenDeletesAndTidiesFolders) {
    FakeTaskScheduler scheduler;
    scheduler.AddTask(u"\\Vendor\\App", u"Job").running = true;
    EXPECT_TRUE(DeleteScheduledTask(scheduler, u"Job", u"\\Vendor\\App", false));
    EXPECT_EQ(scheduler.calls,
              (std::vector<std::string>{"Stop \\Vendor\\App | Job", "Delete \\Vendor\\App | Job",
                                        "DeleteFolder \\Vendor\\App", "DeleteFolder \\Vendor"}));

    scheduler.calls.clear();
    scheduler.AddTask(u"\\", u"Root").running = true;
    EXPECT_TRUE(DeleteScheduledTask(scheduler, u"Root", u"", true));
    EXPECT_EQ(scheduler.calls, std::vector<std::string>{"Delete \\ | Root (running)"});

    // A task that does not exist is a failure with either setting of the last argument.
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u"Gone", u"\\", false));
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u"Gone", u"\\", true));

    // A folder that holds a hidden task is not empty.
    scheduler.AddTask(u"\\V", u"A");
    // The third argument marks the task as hidden. A clean-up that looked at visible tasks only
    // would take this folder for empty.
    scheduler.AddTask(u"\\V", u"Hidden", true);
    EXPECT_TRUE(DeleteScheduledTask(scheduler, u"A", u"\\V", false));
    EXPECT_TRUE(scheduler.HasFolder(u"\\V"));
}

TEST(ScheduledTasks, DeleteRefusesSystemFoldersAndTheWholeRoot) {
    FakeTaskScheduler scheduler;
    scheduler.AddTask(u"\\Microsoft\\Windows\\Defrag", u"ScheduledDefrag");
    scheduler.AddTask(u"\\", u"Top");
    EXPECT_FALSE(
        DeleteScheduledTask(scheduler, u"ScheduledDefrag", u"\\Microsoft\\Windows\\Defrag", true));
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u"*.*", u"\\microsoft", true));
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u"*.*", u"\\", true));
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u" *.* ", u"", true));
    EXPECT_FALSE(DeleteScheduledTask(scheduler, u"*.*<recursive>", u"\\", true));
    EXPECT_EQ(scheduler.TaskCount(), 2u);
    // A refusal has to come before the first change, so the log of calls stays empty.
    EXPECT_TRUE(scheduler.calls.empty()) << scheduler.Dump();
}

TEST(ScheduledTasks, DeleteEveryTaskOfAFolderOrOfItsTree) {
    FakeTaskScheduler scheduler;
    scheduler.AddTask(u"\\Vendor", u"A");
    scheduler.AddTask(u"\\Vendor", u"B", true);
    scheduler.AddTask(u"\\Vendor\\Sub", u"C");
    // Without the recursive mark only the tasks directly in the folder go, and its subfolders are
    // left untouched.
    EXPECT_TRUE(DeleteScheduledTask(scheduler, u"*.*", u"\\Vendor", true));
    EXPECT_EQ(scheduler.Find(u"\\Vendor", u"B"), nullptr); // hidden ones too
    EXPECT_NE(scheduler.Find(u"\\Vendor\\Sub", u"C"), nullptr);
    EXPECT_TRUE(scheduler.HasFolder(u"\\Vendor")); // it still holds a folder

    FakeTaskScheduler tree;
    tree.AddTask(u"\\Vendor", u"A");
    tree.AddTask(u"\\Vendor\\One", u"B");
    tree.AddTask(u"\\Vendor\\One\\Two", u"C").running = true;
    tree.AddTask(u"\\Vendor\\One\\Two\\Three", u"D");
    tree.AddTask(u"\\Elsewhere", u"E");
    // The recursive form reaches the named folder and two levels below it: A, B and C go, while D,
    // three levels down, stays, as does E outside the tree.
    EXPECT_TRUE(DeleteScheduledTask(tree, u"*.*<RECURSIVE>", u"\\Vendor", false));
    EXPECT_EQ(tree.TaskCount(), 2u) << tree.Dump();
    EXPECT_NE(tree.Find(u"\\Vendor\\One\\Two\\Three", u"D"), nullptr); // too deep
    EXPECT_NE(tree.Find(u"\\Elsewhere", u"E"), nullptr);
    // The stop before the delete applies inside the tree too, as the last argument is false. The
    // task C is the one that was running.
    EXPECT_NE(std::find(tree.calls.begin(), tree.calls.end(), "Stop \\Vendor\\One\\Two | C"),
              tree.calls.end());

    // No tasks at all is a success for the recursive form, which still removes the empty folders,
    // the named one included.
    FakeTaskScheduler empty;
    empty.AddFolder(u"\\Vendor\\One");
    EXPECT_TRUE(DeleteScheduledTask(empty, u"*.*<RECURSIVE>", u"\\Vendor", true));
    EXPECT_FALSE(empty.HasFolder(u"\\Vendor")) << empty.Dump();
}

// Builds an item as the uninstaller's model holds it, with a line break in front of each line as
// in Record. By default it applies to all users and leaves open on whose behalf it acts.
TaskItem Item(const char16_t* name, std::initializer_list<const char16_t*> lines,
              TaskAppliesTo appliesTo = TaskAppliesTo::All, TaskActAs actAs = TaskActAs::NotSet) {
    TaskItem item;
    item.name = name;
    for (const char16_t* line : lines) {
        item.lines += u"\r\n";
        item.lines += line;
    }
    item.appliesTo = appliesTo;
    item.actAs = actAs;
    return item;
}

// Items are carried out in three passes, creations, then runs, then deletions, and only within a
// pass does the list order count. The delete item comes first in the list for that reason: handled
// in list order, it would find no task. Kinds match regardless of case, as UninstallRun shows, and
// the INSTALLCREATE item is not acted on.
TEST(TaskItems, CreateThenRunThenDeleteEachInFileOrder) {
    FakeWindows os;
    UninstallerState state;
    state.platform.version = {6, 1, 2};
    // This decides the two restricted items: Mine is for non-administrators and is skipped, while
    // Admins is created.
    state.identity.administrator = true;
    state.folders.exeName = u"OmbrixUn";
    state.model.tasks = {
        Item(u"UNINSTALLDELETE", {u"TaskName:Job"}),
        Item(u"UninstallRun", {u"TaskName:Job", u"ExeParams:/now"}),
        Item(u"INSTALLCREATE", {u"TaskName:Other"}),
        Item(u"UNINSTALLCREATE", {u"TaskName:Job", u"ActionExe:C:\\a.exe"}),
        Item(u"UNINSTALLCREATE", {u"TaskName:Mine", u"TaskAuthor:Me"},
             TaskAppliesTo::NonAdministratorsOnly),
        Item(u"UNINSTALLCREATE", {u"TaskName:Admins"}, TaskAppliesTo::AdministratorsOnly),
        Item(u"UNINSTALLCREATE", {u"TaskName:Bad", u"Hidden:perhaps"}),
    };
    CarryOutTaskItems(os.Os(), state);
    // Bad is missing from the log: its value for Hidden cannot be read as a flag, and that drops
    // the whole item instead of creating a task without the setting.
    EXPECT_EQ(os.taskScheduler.calls,
              (std::vector<std::string>{"Register \\ | Job", "Register \\ | Admins",
                                        "Run Job (/now)", "Stop \\ | Job", "Delete \\ | Job"}));
    const FakeTask* admins = os.taskScheduler.Find(u"\\", u"Admins");
    ASSERT_NE(admins, nullptr);
    // The default author comes from the executable's name in the state, and the id from the fake
    // system's clock.
    EXPECT_EQ(admins->definition.Value(P::Author), V(u"OmbrixUn"));
    EXPECT_EQ(admins->definition.Value(P::PrincipalId), V(u"P20250131-0805"));
}

// Each round closes one gate only: the first has a Windows version below 6, the second a version
// that is new enough but a scheduler that cannot be reached. Neither may create a task or fail
// otherwise.
TEST(TaskItems, NothingWithoutTheSchedulerOrBeforeWindows6) {
    for (bool old : {true, false}) {
        FakeWindows os;
        UninstallerState state;
        state.platform.version = old ? WindowsVersion{5, 1, 2} : WindowsVersion{6, 0, 2};
        if (!old) {
            os.taskScheduler.Fail(TaskCall::Connect);
        }
        state.model.tasks = {Item(u"UNINSTALLCREATE", {u"TaskName:Job"})};
        CarryOutTaskItems(os.Os(), state);
        EXPECT_EQ(os.taskScheduler.TaskCount(), 0u);
    }
}

TEST(TaskItems, ItemsForTheLoggedOnUserRunWhileImpersonatingThatUser) {
    FakeWindows os;
    // The number is a process id. Its token is duplicated below and held in the state as the
    // logged-on user's token, which is what impersonation needs.
    os.users.processTokens[12] = {u"PC\\Ann"};
    UninstallerState state;
    state.platform.version = {6, 1, 2};
    state.identity.administrator = true;
    state.identity.processAccount = u"PC\\Admin";
    state.identity.loggedOnUser = u"PC\\Ann";
    // Elevated under another account: the process belongs to PC\Admin, while the uninstall acts
    // for PC\Ann.
    state.identity.actingForLoggedOnUser = true;
    state.identity.loggedOnUserToken = os.users.DuplicateProcessToken(12).value();
    state.model.tasks = {
        Item(u"UNINSTALLCREATE", {u"TaskName:Hers", u"UserId:Current User"}),
        Item(u"UNINSTALLCREATE", {u"TaskName:Mine", u"UserId:CURRENT USER"}, TaskAppliesTo::All,
             TaskActAs::Administrator),
    };
    CarryOutTaskItems(os.Os(), state);
    // The log shows under whom a call was made. Hers is registered while impersonating Ann; Mine
    // asks for the administrator and is registered without impersonation, although it comes after
    // Hers in the same pass.
    EXPECT_EQ(os.taskScheduler.calls,
              (std::vector<std::string>{"Register \\ | Hers as PC\\Ann", "Register \\ | Mine"}));
    // "Current user" follows the account that an item acts as, so the same words give Ann here and
    // the process account PC\Admin for Mine.
    EXPECT_EQ(os.taskScheduler.Find(u"\\", u"Hers")->definition.Value(P::PrincipalUserId),
              V(u"PC\\Ann"));
    EXPECT_EQ(os.taskScheduler.Find(u"\\", u"Mine")->registration.account, u"PC\\Admin");
    // Impersonation has to end with the task items, both in the system and in the state, or later
    // steps would run with the user's rights.
    EXPECT_FALSE(os.users.impersonating.has_value());
    EXPECT_FALSE(state.identity.impersonating);
}

} // namespace
} // namespace ombrix::test
