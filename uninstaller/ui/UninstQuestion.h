#pragma once

#include "core/QuestionWindowEvents.h"
#include "core/UninstallSteps.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"
#include "ui/QuestionWindowModel.h"

namespace ombrix {

enum class FormMode { Launcher, Working };

// The question form's start: folders, switches, the system's language, then the definition
// file, the help switch and (working mode only) the final language and the privilege checks.
// Every error ends the program.
void LoadQuestionForm(WindowsSystem& os, UninstallerState& state, UninstallSteps& steps,
                      FormMode mode);

// The name to load once the definition file is parsed, or nothing to keep the system's.
std::optional<std::u16string> LanguageAfterParsing(const UninstallerState& state);

QuestionWindowModel BuildQuestionWindow(const UninstallerState& state);

// The question window's buttons and close box.
class UninstQuestion : public QuestionWindowEvents {
public:
    UninstQuestion(WindowsSystem& os, UninstallerState& state, UninstallSteps& steps)
        : os_(os), state_(state), steps_(steps) {}

    // Shows the window modally; ends the program.
    [[noreturn]] void Show();

    void OnYes(QuestionWindowControl& window) override;
    void OnNo() override;
    CloseAnswer OnClose(CloseReason reason) override;

private:
    WindowsSystem& os_;
    UninstallerState& state_;
    UninstallSteps& steps_;
};

} // namespace ombrix
