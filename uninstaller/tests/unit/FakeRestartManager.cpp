/*
 * Plays the Restart Manager over a process table owned by the caller. A session is started, files
 * are registered in batches, and listing or shutting down then works on the processes whose
 * program path is among those files. Calls with another handle, or with no session open, fail with
 * an invalid handle. The counters record calls for the tests to inspect.
 */
#include "FakeRestartManager.h"

#include "core/Text.h"

#include <algorithm>

namespace ombrix::test {

namespace {

constexpr RestartManagerSession kSession = 7;

} // namespace

bool FakeRestartManager::Holds(const RunningProcess& process) const {
    return std::any_of(
        registeredFiles.begin(), registeredFiles.end(),
        [&](const std::u16string& file) { return EqualsNoCase(file, process.path); });
}

Result<RestartManagerSession> FakeRestartManager::StartSession() {
    if (startFails) {
        return Result<RestartManagerSession>::Failure(29);
    }
    // The files belong to one session and are cleared, but the batch sizes keep growing over all
    // sessions.
    ++sessionsStarted;
    registeredFiles.clear();
    return kSession;
}

Status FakeRestartManager::RegisterFiles(RestartManagerSession session,
                                         std::span<const std::u16string> files) {
    if (session != kSession || !SessionOpen()) {
        return Status::Failure(kErrorInvalidHandle);
    }
    // Recorded before the check, so the failing batch counts too: with failRegistrationNumber at
    // 2, the second batch fails and its files are not added.
    registeredBatches.push_back(files.size());
    if (failRegistrationNumber == registeredBatches.size()) {
        return Status::Failure(kErrorAccessDenied);
    }
    registeredFiles.insert(registeredFiles.end(), files.begin(), files.end());
    return Status::Success();
}

Result<AffectedPrograms> FakeRestartManager::ListAffected(RestartManagerSession session) {
    ++listCalls;
    if (session != kSession || !SessionOpen()) {
        return Result<AffectedPrograms>::Failure(kErrorInvalidHandle);
    }
    AffectedPrograms affected;
    affected.count = static_cast<std::uint32_t>(
        std::count_if(processes_.begin(), processes_.end(),
                      [this](const RunningProcess& p) { return Holds(p); }));
    // Reboot reasons are reported only when some process holds a file.
    affected.rebootReasons = affected.count > 0 ? rebootReasons : 0;
    return affected;
}

Status FakeRestartManager::ShutDownAffected(RestartManagerSession session) {
    ++shutdowns;
    if (session != kSession || !SessionOpen()) {
        return Status::Failure(kErrorInvalidHandle);
    }
    // A planned error ends no process.
    if (shutdownError) {
        return Status::Failure(*shutdownError);
    }
    // Processes marked unstoppable stay in the table although the call succeeds, so a caller has
    // to list again to notice them.
    std::erase_if(processes_, [this](const RunningProcess& p) {
        return Holds(p) && !unstoppable.contains(p.id);
    });
    return Status::Success();
}

void FakeRestartManager::EndSession(RestartManagerSession session) {
    // Ending twice counts once.
    if (session == kSession && SessionOpen()) {
        ++sessionsEnded;
    }
}

} // namespace ombrix::test
