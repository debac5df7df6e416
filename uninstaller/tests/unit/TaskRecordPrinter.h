#pragma once

#include "core/TaskRecords.h"

#include <gtest/gtest.h>
#include <ostream>

namespace ombrix {

// Field by field, so that a failed comparison names the field that differs.
inline void PrintTo(const TaskDefinitionRecord& r, std::ostream* os) {
    *os << "\n  taskName=" << ::testing::PrintToString(r.taskName);
    *os << "\n  taskDesc=" << ::testing::PrintToString(r.taskDesc);
    *os << "\n  taskFolder=" << ::testing::PrintToString(r.taskFolder);
    *os << "\n  taskAuthor=" << ::testing::PrintToString(r.taskAuthor);
    *os << "\n  actionType=" << ::testing::PrintToString(r.actionType);
    *os << "\n  actionExe=" << ::testing::PrintToString(r.actionExe);
    *os << "\n  actionExeArgs=" << ::testing::PrintToString(r.actionExeArgs);
    *os << "\n  actionExeWorkingDirectory="
        << ::testing::PrintToString(r.actionExeWorkingDirectory);
    *os << "\n  actionShowMsgText=" << ::testing::PrintToString(r.actionShowMsgText);
    *os << "\n  actionShowMsgTitle=" << ::testing::PrintToString(r.actionShowMsgTitle);
    *os << "\n  actionEmailServer=" << ::testing::PrintToString(r.actionEmailServer);
    *os << "\n  actionEmailFrom=" << ::testing::PrintToString(r.actionEmailFrom);
    *os << "\n  actionEmailReplyTo=" << ::testing::PrintToString(r.actionEmailReplyTo);
    *os << "\n  actionEmailTo=" << ::testing::PrintToString(r.actionEmailTo);
    *os << "\n  actionEmailSubject=" << ::testing::PrintToString(r.actionEmailSubject);
    *os << "\n  actionEmailBody=" << ::testing::PrintToString(r.actionEmailBody);
    *os << "\n  actionEmailAttachment=" << ::testing::PrintToString(r.actionEmailAttachment);
    *os << "\n  logonType=" << ::testing::PrintToString(r.logonType);
    *os << "\n  groupId=" << ::testing::PrintToString(r.groupId);
    *os << "\n  userId=" << ::testing::PrintToString(r.userId);
    *os << "\n  password=" << ::testing::PrintToString(r.password);
    *os << "\n  hidden=" << ::testing::PrintToString(r.hidden);
    *os << "\n  runElevated=" << ::testing::PrintToString(r.runElevated);
    *os << "\n  runElevatedCreateAnyway=" << ::testing::PrintToString(r.runElevatedCreateAnyway);
    *os << "\n  wakeToRun=" << ::testing::PrintToString(r.wakeToRun);
    *os << "\n  deleteExpiredTaskAfter=" << ::testing::PrintToString(r.deleteExpiredTaskAfter);
    *os << "\n  priority=" << ::testing::PrintToString(r.priority);
    *os << "\n  executionTimeLimit=" << ::testing::PrintToString(r.executionTimeLimit);
    *os << "\n  blockHardTerminate=" << ::testing::PrintToString(r.blockHardTerminate);
    *os << "\n  noBatteryStart=" << ::testing::PrintToString(r.noBatteryStart);
    *os << "\n  stopIfGoingOnBattery=" << ::testing::PrintToString(r.stopIfGoingOnBattery);
    *os << "\n  startWhenAvailable=" << ::testing::PrintToString(r.startWhenAvailable);
    *os << "\n  runOnlyIfIdle=" << ::testing::PrintToString(r.runOnlyIfIdle);
    *os << "\n  idleDuration=" << ::testing::PrintToString(r.idleDuration);
    *os << "\n  idleWaitTimeout=" << ::testing::PrintToString(r.idleWaitTimeout);
    *os << "\n  stopOnIdleEnd=" << ::testing::PrintToString(r.stopOnIdleEnd);
    *os << "\n  restartOnIdle=" << ::testing::PrintToString(r.restartOnIdle);
    *os << "\n  multipleInstances=" << ::testing::PrintToString(r.multipleInstances);
    *os << "\n  restartCount=" << ::testing::PrintToString(r.restartCount);
    *os << "\n  restartInterval=" << ::testing::PrintToString(r.restartInterval);
    *os << "\n  runOnlyIfNetworkAvail=" << ::testing::PrintToString(r.runOnlyIfNetworkAvail);
    *os << "\n  networkName=" << ::testing::PrintToString(r.networkName);
    *os << "\n  networkId=" << ::testing::PrintToString(r.networkId);
    *os << "\n  triggerType=" << ::testing::PrintToString(r.triggerType);
    *os << "\n  triggerStartTime=" << ::testing::PrintToString(r.triggerStartTime);
    *os << "\n  triggerStopTime=" << ::testing::PrintToString(r.triggerStopTime);
    *os << "\n  triggerRepeatInterval=" << ::testing::PrintToString(r.triggerRepeatInterval);
    *os << "\n  triggerRepeatDuration=" << ::testing::PrintToString(r.triggerRepeatDuration);
    *os << "\n  triggerRepeatStopAtDurationEnd="
        << ::testing::PrintToString(r.triggerRepeatStopAtDurationEnd);
    *os << "\n  triggerDaysInterval=" << ::testing::PrintToString(r.triggerDaysInterval);
    *os << "\n  triggerWeeksInterval=" << ::testing::PrintToString(r.triggerWeeksInterval);
    *os << "\n  triggerDaysOfWeek=" << ::testing::PrintToString(r.triggerDaysOfWeek);
    *os << "\n  triggerDaysOfMonth=" << ::testing::PrintToString(r.triggerDaysOfMonth);
    *os << "\n  triggerMonthsOfYear=" << ::testing::PrintToString(r.triggerMonthsOfYear);
    *os << "\n  triggerRunOnLastDayOfMonth="
        << ::testing::PrintToString(r.triggerRunOnLastDayOfMonth);
    *os << "\n  triggerWeeksOfMonth=" << ::testing::PrintToString(r.triggerWeeksOfMonth);
    *os << "\n  triggerRunOnLastWeekOfMonth="
        << ::testing::PrintToString(r.triggerRunOnLastWeekOfMonth);
    *os << "\n  triggerDelay=" << ::testing::PrintToString(r.triggerDelay);
    *os << "\n  triggerUserId=" << ::testing::PrintToString(r.triggerUserId);
    *os << "\n  triggerStateChange=" << ::testing::PrintToString(r.triggerStateChange);
}

} // namespace ombrix
