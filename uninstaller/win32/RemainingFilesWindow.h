#pragma once

#include "core/RemainingFilesWindowEvents.h"
#include "ui/RemainingFilesWindowModel.h"
#include "win32/RoleWindow.h"

namespace ombrix::win32 {

// UninstallRemainingFiles: the files left in the program's folders, and whether to delete them.
class RemainingFilesWindow final : public RoleWindow {
public:
    RemainingFilesWindow(HINSTANCE instance, const RemainingFilesWindowModel& model,
                         RemainingFilesWindowEvents& events);

    // Shows the window over the owner; true when the files are to be deleted (RemoveFiles).
    [[nodiscard]] bool Ask(HWND owner);

protected:
    void OnCommand(int id) override;
    void OnCloseBox() override;

private:
    const RemainingFilesWindowModel& model_;
    RemainingFilesWindowEvents& events_;
    bool remove_ = false;
    bool confirming_ = false;
};

} // namespace ombrix::win32
