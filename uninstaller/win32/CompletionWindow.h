#pragma once

#include "core/CompletionWindowEvents.h"
#include "ui/CompletionWindowModel.h"
#include "win32/RoleWindow.h"

namespace ombrix::win32 {

// UninstallComplete: the program is gone; OK, or restart the computer now when a restart is
// pending. Its buttons and close box go to the core's events, which end the program.
class CompletionWindow final : public RoleWindow {
public:
    CompletionWindow(HINSTANCE instance, const CompletionWindowModel& model,
                     CompletionWindowEvents& events);

    // Shows the window and runs it until the events end the program (or the window goes).
    void Run();

protected:
    void OnCommand(int id) override;
    void OnCloseBox() override;
    void OnEndSession() override;

private:
    void Build();

    const CompletionWindowModel& model_;
    CompletionWindowEvents& events_;
    HWND ok_ = nullptr;
    HWND restart_ = nullptr;
    bool answered_ = false;
};

} // namespace ombrix::win32
