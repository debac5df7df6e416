#pragma once

#include "core/ProcessControl.h"
#include "core/RestartManager.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ombrix::test {

// An in-memory Restart Manager over the fake's process table: a registered file is held by every
// listed process whose program path it is; a shutdown ends those processes.
class FakeRestartManager final : public RestartManager {
public:
    explicit FakeRestartManager(std::vector<RunningProcess>& processes) : processes_(processes) {}

    // --- set-up
    bool startFails = false;
    std::optional<std::size_t> failRegistrationNumber; // the n-th registration (from 1) fails
    std::uint32_t rebootReasons = 0;
    std::optional<std::uint32_t> shutdownError; // e.g. 350
    // Processes a shutdown cannot end (critical ones ...), by id.
    std::set<std::uint32_t> unstoppable;

    // --- inspection
    std::vector<std::size_t> registeredBatches; // the size of each registration
    std::vector<std::u16string> registeredFiles;
    int sessionsStarted = 0;
    int sessionsEnded = 0;
    int listCalls = 0;
    int shutdowns = 0;
    [[nodiscard]] bool SessionOpen() const { return sessionsStarted > sessionsEnded; }

    Result<RestartManagerSession> StartSession() override;
    Status RegisterFiles(RestartManagerSession session,
                         std::span<const std::u16string> files) override;
    Result<AffectedPrograms> ListAffected(RestartManagerSession session) override;
    Status ShutDownAffected(RestartManagerSession session) override;
    void EndSession(RestartManagerSession session) override;

private:
    [[nodiscard]] bool Holds(const RunningProcess& process) const;

    std::vector<RunningProcess>& processes_;
};

} // namespace ombrix::test
