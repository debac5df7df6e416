#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

// What a creation item ("UNINSTALLCREATE") asks for, one field per key of its lines.
struct TaskDefinitionRecord {
    std::u16string taskName;
    std::u16string taskDesc;
    std::u16string taskFolder; // empty: the root folder
    std::u16string taskAuthor; // empty: the program's own name
    std::int16_t actionType = 0;
    std::u16string actionExe;
    std::u16string actionExeArgs;
    std::u16string actionExeWorkingDirectory; // "NODEFINE": none; empty: ActionExe's folder
    std::u16string actionShowMsgText;
    std::u16string actionShowMsgTitle;
    std::u16string actionEmailServer;
    std::u16string actionEmailFrom;
    std::u16string actionEmailReplyTo;
    std::u16string actionEmailTo;
    std::u16string actionEmailSubject;
    std::u16string actionEmailBody;
    std::u16string actionEmailAttachment;
    std::int16_t logonType = 0;
    std::u16string groupId;
    std::u16string userId; // "CURRENT USER": whoever the uninstall acts for
    std::u16string password;
    bool hidden = false;
    bool runElevated = false;
    bool runElevatedCreateAnyway = false;
    bool wakeToRun = false;
    std::u16string deleteExpiredTaskAfter;
    std::int16_t priority = 0; // 0: 7
    std::u16string executionTimeLimit;
    bool blockHardTerminate = false;
    bool noBatteryStart = false;
    bool stopIfGoingOnBattery = false;
    bool startWhenAvailable = false;
    bool runOnlyIfIdle = false;
    std::u16string idleDuration;
    std::u16string idleWaitTimeout;
    bool stopOnIdleEnd = false;
    bool restartOnIdle = false;
    std::int16_t multipleInstances = 2;
    std::int16_t restartCount = 0;
    std::u16string restartInterval;
    bool runOnlyIfNetworkAvail = false;
    std::u16string networkName;
    std::u16string networkId;
    std::int32_t triggerType = -1;   // -1: no trigger
    std::u16string triggerStartTime; // expanded time expressions
    std::u16string triggerStopTime;
    std::u16string triggerRepeatInterval;
    std::u16string triggerRepeatDuration;
    bool triggerRepeatStopAtDurationEnd = false;
    std::int16_t triggerDaysInterval = 0;
    std::int16_t triggerWeeksInterval = 0;
    std::int16_t triggerDaysOfWeek = 0;
    std::int32_t triggerDaysOfMonth = 0;
    std::int16_t triggerMonthsOfYear = 0;
    bool triggerRunOnLastDayOfMonth = false;
    std::int16_t triggerWeeksOfMonth = 0;
    bool triggerRunOnLastWeekOfMonth = false;
    std::u16string triggerDelay;
    std::u16string triggerUserId;
    std::int16_t triggerStateChange = 0;

    bool operator==(const TaskDefinitionRecord&) const = default;
};

// What a start item ("UNINSTALLRUN") asks for.
struct TaskRunRequest {
    std::u16string taskName;
    std::u16string taskFolder = u"\\";
    std::u16string exeParams;
    std::int16_t sessionId = -99; // -1: the active console session; below 0: none
    std::int16_t extraFlags = 0;
    std::u16string userAcct;

    bool operator==(const TaskRunRequest&) const = default;
};

// What a deletion item ("UNINSTALLDELETE") asks for.
struct TaskDeleteRequest {
    std::u16string taskName; // also "*.*" or "*.*<RECURSIVE>"
    std::u16string taskFolder = u"\\";
    bool noStop = false;

    bool operator==(const TaskDeleteRequest&) const = default;
};

} // namespace ombrix
