/*
 * Checks how the text of a scheduled task item becomes a record. ExpandTaskTime turns dates, times
 * and NOW offsets into a full timestamp, measured against a clock that the test passes in, so
 * results do not depend on the day of the run. ReadTaskItemLines splits the text into key and
 * value lines, replaces symbols by numbers and fills the create, run or remove record that the
 * action word selects. Creation fails on a bad value, while starting and deleting skip it. The
 * tests compare whole records where they can, so a value that lands in the wrong field shows up.
 */
#include "core/TaskItemLines.h"

#include "TaskRecordPrinter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// Builds a fixed clock. The date order says how a written date is to be read, so cases with the
// day or month first must pass it.
TaskClock At(int y, int mo, int d, int h, int mi, int s = 0,
             DateOrder order = DateOrder::YearMonthDay) {
    return TaskClock{LocalDateTime{y, mo, d, h, mi, s}, order};
}

// Puts a line break before each line, the first included, and none after the last: two lines a and
// b give "\r\na\r\nb". The reader therefore has to cope with an empty first line.
std::u16string Block(std::initializer_list<const char16_t*> lines) {
    std::u16string text;
    for (const char16_t* line : lines) {
        text += u"\r\n";
        text += line;
    }
    return text;
}

// One input, the clock it is measured against and the expected timestamp. Each row carries its own
// clock because the same text gives a different day early and late.
struct TimeCase {
    const char16_t* text;
    TaskClock clock;
    const char16_t* expected; // nullptr: cannot be read
};

// After NOW, a number before the T counts days and a number after it counts minutes; text without
// a T is read as a time alone. So NOW+7TNOW on 31 January gives 7 February, while NOW+5 at
// 23:55:30 gives 00:00:30. NOW keeps the clock's seconds, and a written time gets 00.
TEST(TaskTime, ExpandsDatesTimesAndOffsets) {
    const TaskClock morning = At(2025, 1, 31, 8, 5);
    const TaskClock late = At(2025, 1, 31, 23, 55, 30);
    // The rows also cover carries over month, leap day and year, a two-digit year, and 12:00 AM as
    // 00:00. Impossible values such as 30 February, 24:00 or 13:00 PM are refused, not moved to
    // the nearest valid time.
    const TimeCase cases[] = {
        {u"NOW+7TNOW", morning, u"2025-02-07T08:05:00"},
        {u"TNOW+10", morning, u"2025-01-31T08:15:00"},
        {u"TNOW+10", late, u"2025-02-01T00:05:30"}, // past midnight: tomorrow
        {u"NOW+5", late, u"2025-01-31T00:00:30"},   // no date part: stays today
        {u"T08:00+01:00", At(2025, 1, 31, 7, 0), u"2025-02-01T08:00:00+01:00"},
        {u"T08:00-05:00", At(2025, 1, 31, 7, 0), u"2025-02-01T08:00:00-05:00"},
        {u"T07:00", morning, u"2025-02-01T07:00:00"}, // already passed today
        {u"T09:00", morning, u"2025-01-31T09:00:00"},
        {u"TNOW", morning, u"2025-01-31T08:05:00"},
        {u"NOW", morning, u"2025-01-31T08:05:00"},
        {u"", morning, u"2025-01-31T08:05:00"},
        {u"now+1Tnow", At(2024, 2, 28, 12, 0), u"2024-02-29T12:00:00"},
        {u"NOW+1T", At(2025, 12, 31, 12, 0), u"2026-01-01T12:00:00"},
        {u"2025-03-01T14:30", morning, u"2025-03-01T14:30:00"},
        {u" 2025/3/1 T 2:30 pm ", morning, u"2025-03-01T14:30:00"},
        {u"31/12/2025T8:00 PM", At(2025, 1, 1, 0, 0, 0, DateOrder::DayMonthYear),
         u"2025-12-31T20:00:00"},
        {u"12/31/25T12:00 AM", At(2025, 1, 1, 0, 0, 0, DateOrder::MonthDayYear),
         u"2025-12-31T00:00:00"},
        {u"2025-02-30T08:00", morning, nullptr},
        {u"T24:00", morning, nullptr},
        {u"T13:00 PM", morning, nullptr},
        {u"soon", morning, nullptr},
        {u"2025-01-01TNOW+x", morning, u"2025-01-01T08:05:00"}, // no number: 0 minutes
    };
    for (const auto& c : cases) {
        auto expanded = ExpandTaskTime(c.text, c.clock);
        if (c.expected == nullptr) {
            EXPECT_FALSE(expanded.has_value()) << ToUtf8(c.text);
        } else {
            // Has to stop the test here, because reading the value of an empty optional below
            // would be undefined.
            ASSERT_TRUE(expanded.has_value()) << ToUtf8(c.text);
            EXPECT_EQ(*expanded, c.expected) << ToUtf8(c.text);
        }
    }
}

// Gives each listed key a value and compares the complete record. When a key is added to the
// reader, it needs a line here and a matching field in the expected record. Quotes around a whole
// value are removed, but those inside it stay, as in Says "hi". The attachment key includes its
// index, and DeletXpiredTaskAfter is the spelling the reader accepts.
TEST(TaskItemLines, EveryCreationKeyReachesItsField) {
    TaskItemRecords r;
    ASSERT_TRUE(ReadTaskItemLines(Block({u"TaskName:\"My Task\"",
                                         u"TaskDesc:Says \"hi\"",
                                         u"TaskFolder:\"\\Vendor\\App\"",
                                         u"TaskAuthor:Vendor",
                                         u"ActionType:TASK_ACTION_SHOW_MESSAGE",
                                         u"ActionEXE:\"C:\\Program Files\\App\\app.exe\"",
                                         u"ActionEXEArgs:/x \"y\"",
                                         u"ActionEXEWorkingDirectory:\"C:\\Work\"",
                                         u"ActionShowMsgText:Body",
                                         u"ActionShowMsgTitle:Title",
                                         u"ActionEmailServer:smtp.example",
                                         u"ActionEmailFrom:a@example",
                                         u"ActionEmailReplyTo:b@example",
                                         u"ActionEmailTo:c@example",
                                         u"ActionEmailSubject:Subject",
                                         u"ActionEmailBody:Text",
                                         u"ActionEmailAttachment(0):\"C:\\log.txt\"",
                                         u"LogonType:TASK_LOGON_PASSWORD",
                                         u"GroupId:\"Users\"",
                                         u"UserId:\"PC\\ann\"",
                                         u"PW:secret",
                                         u"Hidden:True",
                                         u"RunElevated:1",
                                         u"RunElevatedCreateAnyway:true",
                                         u"WakeToRun:-1",
                                         u"DeletXpiredTaskAfter:PT30M",
                                         u"Priority:THREAD_PRIORITY_NORMAL",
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
                                         u"TriggerDaysInterval:2",
                                         u"TriggerWeeksInterval:3",
                                         u"TriggerDaysOfWeek:MONDAY, FRIDAY",
                                         u"TriggerDaysOfMonth:DAY_1,DAY_31",
                                         u"TriggerMonthsOfYear:JANUARY,DECEMBER",
                                         u"TriggerRunOnLastDayOfMonth:True",
                                         u"TriggerWeeksOfMonth:WEEK_2,WEEK_4",
                                         u"TriggerRunOnLastWeekOfMonth:True",
                                         u"TriggerDelay:PT0M20S",
                                         u"TriggerUserId:current user",
                                         u"TriggerStateChange:TASK_SESSION_UNLOCK"}),
                                  u"CREATE", At(2025, 1, 31, 8, 5), r));

    // Starts from the defaults, so a field that is not assigned below must still hold its default
    // after reading.
    TaskDefinitionRecord e;
    e.taskName = u"My Task";
    e.taskDesc = u"Says \"hi\"";
    e.taskFolder = u"\\Vendor\\App";
    e.taskAuthor = u"Vendor";
    e.actionType = 7;
    e.actionExe = u"C:\\Program Files\\App\\app.exe";
    e.actionExeArgs = u"/x \"y\"";
    e.actionExeWorkingDirectory = u"C:\\Work";
    e.actionShowMsgText = u"Body";
    e.actionShowMsgTitle = u"Title";
    e.actionEmailServer = u"smtp.example";
    e.actionEmailFrom = u"a@example";
    e.actionEmailReplyTo = u"b@example";
    e.actionEmailTo = u"c@example";
    e.actionEmailSubject = u"Subject";
    e.actionEmailBody = u"Text";
    e.actionEmailAttachment = u"C:\\log.txt";
    e.logonType = 1;
    e.groupId = u"Users";
    e.userId = u"PC\\ann";
    e.password = u"secret";
    // The four inputs were True, 1, true and -1, so all of these spellings count as true.
    e.hidden = e.runElevated = e.runElevatedCreateAnyway = e.wakeToRun = true;
    e.deleteExpiredTaskAfter = u"PT30M";
    e.priority = 5;
    e.executionTimeLimit = u"PT5M";
    e.blockHardTerminate = e.noBatteryStart = e.stopIfGoingOnBattery = true;
    e.startWhenAvailable = e.runOnlyIfIdle = true;
    e.idleDuration = u"PT10M";
    e.idleWaitTimeout = u"PT1H";
    e.stopOnIdleEnd = e.restartOnIdle = true;
    e.multipleInstances = 3;
    e.restartCount = 2;
    e.restartInterval = u"PT15M";
    e.runOnlyIfNetworkAvail = true;
    e.networkName = u"Office";
    e.networkId = u"{1234}";
    e.triggerType = 11;
    e.triggerStartTime = u"2025-02-01T10:00:00";
    // NOW+7TNOW against the clock of 31 January 2025, 08:05, gives seven days later at the same
    // time.
    e.triggerStopTime = u"2025-02-07T08:05:00";
    e.triggerRepeatInterval = u"PT1H";
    e.triggerRepeatDuration = u"P1D";
    e.triggerRepeatStopAtDurationEnd = true;
    e.triggerDaysInterval = 2;
    e.triggerWeeksInterval = 3;
    // Lists are added up as bits: MONDAY is 2 and FRIDAY is 32, together 34.
    e.triggerDaysOfWeek = 34;
    // DAY_1 is bit 0 and DAY_31 is bit 30: 1 + 1073741824. This field therefore needs more than 16
    // bits.
    e.triggerDaysOfMonth = 1073741825;
    // JANUARY is 1 and DECEMBER is 2048, which is bit 11.
    e.triggerMonthsOfYear = 2049;
    e.triggerRunOnLastDayOfMonth = true;
    // WEEK_2 is 2 and WEEK_4 is 8.
    e.triggerWeeksOfMonth = 10;
    e.triggerRunOnLastWeekOfMonth = true;
    e.triggerDelay = u"PT0M20S";
    e.triggerUserId = u"current user";
    e.triggerStateChange = 8;
    EXPECT_EQ(r.create, e);
}

// Lines without a colon and unknown keys are passed over without failing the item. Keys match in
// any letter case with spaces around them, and an empty action word means creation.
TEST(TaskItemLines, LineSyntaxSymbolsAndDefaults) {
    TaskItemRecords r;
    ASSERT_TRUE(ReadTaskItemLines(
        Block({u"no colon here", u"TaskDesc:", u"Unknown:1", u"  taskname  :  MAY  ",
               u"ActionEXEArgs:MONDAY", u"TriggerDaysOfWeek:FRIDAY", u"TriggerType:5abc",
               u"ActionEXE:C:\\a.exe /x:1"}),
        u"", At(2025, 1, 31, 8, 5), r));
    // MAY is the fifth month, so its bit is 16. The replacement happens before the key is looked
    // at, and even a task name that equals a symbol turns into its number.
    EXPECT_EQ(r.create.taskName, u"16"); // a symbol whatever the key
    EXPECT_EQ(r.create.actionExeArgs, u"2");
    EXPECT_EQ(r.create.triggerDaysOfWeek, 32);
    // The leading digits are enough for this field, so 5abc reads as 5. Yes/no fields are
    // stricter: 1x is refused in the next test.
    EXPECT_EQ(r.create.triggerType, 5);
    // Only the first colon separates key from value; the ones in the drive and in the switch
    // belong to the value.
    EXPECT_EQ(r.create.actionExe, u"C:\\a.exe /x:1");
    // No line set this field, so 2 is its default.
    EXPECT_EQ(r.create.multipleInstances, 2);
    EXPECT_EQ(r.create.taskDesc, u"");

    // Reading again starts from the defaults.
    ASSERT_TRUE(ReadTaskItemLines(u"", u"create", At(2025, 1, 31, 8, 5), r));
    EXPECT_EQ(r.create, TaskDefinitionRecord{});
    EXPECT_EQ(r.create.triggerType, -1);
}

TEST(TaskItemLines, CreationItemFailsOnAValueThatCannotBeConverted) {
    // One bad value makes the whole item fail, so a task is not created with a setting its author
    // did not ask for. FALSE passes because it is a readable value; yes does not. Priority 40000
    // is above 32767, the top of a signed 16-bit number, and DAY_31 is 1073741824, which fits the
    // month field but not the week one.
    const struct {
        const char16_t* line;
        bool ok;
    } cases[] = {
        {u"Hidden:yes", false},
        {u"Hidden:1", true},
        {u"Hidden:FALSE", true},
        {u"Hidden:1x", false},
        {u"Priority:40000", false},
        {u"TriggerDaysOfMonth:DAY_31", true},
        {u"TriggerDaysOfWeek:DAY_31", false}, // beyond a 16-bit field
        {u"TriggerStateChange:abc", false},
        {u"TriggerStateChange:TASK_SESSION_LOCK", true},
        {u"TriggerStartTime:whenever", false},
        {u"TriggerStopTime:2025-02-30T08:00", false},
    };
    for (const auto& c : cases) {
        // New records for each row, with a valid name in front, so that the second line alone
        // decides the result.
        TaskItemRecords r;
        EXPECT_EQ(
            ReadTaskItemLines(Block({u"TaskName:x", c.line}), u"CREATE", At(2025, 1, 31, 8, 5), r),
            c.ok)
            << ToUtf8(c.line);
    }
    // The rows above check only success or failure; this confirms that 1 is also stored as true.
    TaskItemRecords r;
    ASSERT_TRUE(ReadTaskItemLines(Block({u"Hidden:1"}), u"CREATE", At(2025, 1, 1, 0, 0), r));
    EXPECT_TRUE(r.create.hidden);
}

// Here a bad value leaves its field at the default and the call still succeeds, unlike in
// creation. Hidden is not a key of a start item, so it must not reach the creation record either.
TEST(TaskItemLines, StartAndDeletionItemsSkipBadValues) {
    TaskItemRecords r;
    ASSERT_TRUE(ReadTaskItemLines(
        Block({u"TaskName:\"Job\"", u"ExeParams:TASK_RUN_AS_SELF", u"SessionId:99999",
               u"ExtraFlags:TASK_RUN_AS_SELF, TASK_RUN_IGNORE_CONSTRAINTS", u"UserAcct:PC\\ann",
               u"Hidden:True"}),
        u"RUN", At(2025, 1, 1, 0, 0), r));
    TaskRunRequest run;
    run.taskName = u"Job";
    run.exeParams = u"1";
    // TASK_RUN_AS_SELF is 1 and TASK_RUN_IGNORE_CONSTRAINTS is 2, added as bits. The same first
    // symbol becomes the text "1" in exeParams, because that field is a string.
    run.extraFlags = 3;
    run.userAcct = u"PC\\ann";
    EXPECT_EQ(r.run, run); // the session id kept its default, the folder too
    EXPECT_EQ(r.create, TaskDefinitionRecord{});

    ASSERT_TRUE(ReadTaskItemLines(Block({u"TaskName:MAY", u"TaskFolder:\\Vendor", u"NoStop:yes"}),
                                  u"delete", At(2025, 1, 1, 0, 0), r));
    // Deletion items do not replace symbols: MAY stays MAY here, where creation turns it into 16.
    // NoStop:yes cannot be read and is skipped, leaving false.
    EXPECT_EQ(r.remove, (TaskDeleteRequest{u"MAY", u"\\Vendor", false}));
    ASSERT_TRUE(ReadTaskItemLines(Block({u"NoStop:True"}), u"DELETE", At(2025, 1, 1, 0, 0), r));
    EXPECT_TRUE(r.remove.noStop);

    // The action word for removal is DELETE. REMOVE matches only the name of the record's field,
    // and an unknown word makes the call fail.
    EXPECT_FALSE(ReadTaskItemLines(Block({u"TaskName:x"}), u"REMOVE", At(2025, 1, 1, 0, 0), r));
}

} // namespace
} // namespace ombrix::test
