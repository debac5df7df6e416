#pragma once

#include "core/CompletionWindowEvents.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"
#include "ui/CompletionWindowModel.h"

namespace ombrix {

// rebootState: 0 nothing pending, 1 a restart is recommended, 2 a restart is required.
CompletionWindowModel BuildCompletionWindow(const UninstallerState& state, int rebootState);

// The end of an interactive uninstall: the completion window with its OK and restart buttons.
class UninstallComplete : public CompletionWindowEvents {
public:
    UninstallComplete(WindowsSystem& os, UninstallerState& state, int rebootState)
        : os_(os), state_(state), rebootState_(rebootState) {}

    // Hides the question window, shows this one modally; ends the program (code 0).
    [[noreturn]] void Show();

    void OnOk() override;
    void OnRestart() override;
    void OnOtherClose() override;

private:
    WindowsSystem& os_;
    UninstallerState& state_;
    int rebootState_;
};

} // namespace ombrix
