#pragma once

#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>

namespace ombrix {

using RestartManagerSession = std::uint32_t;

// What a Restart Manager session found holding its registered files (RmGetList).
struct AffectedPrograms {
    std::uint32_t count = 0;         // programs and services that hold registered files
    std::uint32_t rebootReasons = 0; // why a restart is needed instead (RmRebootReason...)
};

// The Windows Restart Manager (rstrtmgr): programs that hold files, and shutting them down. One
// area of WindowsSystem. Windows 6 and later only.
class RestartManager {
public:
    virtual ~RestartManager() = default;

    // RmStartSession; the session key lives with the session.
    virtual Result<RestartManagerSession> StartSession() = 0;
    // RmRegisterResources with these files.
    virtual Status RegisterFiles(RestartManagerSession session,
                                 std::span<const std::u16string> files) = 0;
    // RmGetList.
    virtual Result<AffectedPrograms> ListAffected(RestartManagerSession session) = 0;
    // RmShutdown with RmForceShutdown; fails with 350 (ERROR_FAIL_NOACTION_REBOOT) when only a
    // restart would free the files.
    virtual Status ShutDownAffected(RestartManagerSession session) = 0;
    // RmEndSession.
    virtual void EndSession(RestartManagerSession session) = 0;
};

} // namespace ombrix
