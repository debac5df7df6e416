#pragma once

#include "core/RestartManager.h"

namespace ombrix::win32 {

// The Restart Manager of Windows 6 and later (rstrtmgr.dll, from the system folder). Where the
// library is missing every call fails, and the core goes on without it.
class Win32RestartManager final : public RestartManager {
public:
    Result<RestartManagerSession> StartSession() override;
    Status RegisterFiles(RestartManagerSession session,
                         std::span<const std::u16string> files) override;
    Result<AffectedPrograms> ListAffected(RestartManagerSession session) override;
    Status ShutDownAffected(RestartManagerSession session) override;
    void EndSession(RestartManagerSession session) override;
};

} // namespace ombrix::win32
