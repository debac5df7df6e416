#pragma once

#include "ui/SystemFilesWindowModel.h"
#include "win32/RoleWindow.h"

namespace ombrix::win32 {

// SysBackupFiles: restore the system files the installation replaced, or not.
class SystemFilesWindow final : public RoleWindow {
public:
    SystemFilesWindow(HINSTANCE instance, const SystemFilesWindowModel& model);

    // Shows the window over the owner; true when the old files are to be restored
    // (RestoreSystemFiles).
    [[nodiscard]] bool Ask(HWND owner);

protected:
    void OnCommand(int id) override;
    void OnCloseBox() override;

private:
    const SystemFilesWindowModel& model_;
    bool restore_ = false;
};

} // namespace ombrix::win32
