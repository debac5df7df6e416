#pragma once

#include "ui/FontChoice.h"
#include "ui/NoticeModel.h"

#include <string>

namespace ombrix {

// Where the restart button stands: English texts fit a button of the OK button's width, the
// other languages keep the wide button.
enum class RestartButtonWidth { Narrow, Wide };

// What the completion window UninstallComplete shows.
struct CompletionWindowModel {
    std::u16string title;       // message 5, %1 = NAME
    std::u16string label;       // lblProgramUninstalled: message 6, %1 = NAME
    std::u16string okText;      // Command1: message 7
    bool offerRestart = false;  // RebootState 1 or 2: lblReboot and Command2 show
    std::u16string rebootText;  // lblReboot: message 23 (state 1) or 24 (state 2)
    std::u16string restartText; // Command2: message 25
    RestartButtonWidth restartWidth = RestartButtonWidth::Wide;
    WindowLook look = WindowLook::Modern;
    FontChoice labelFont;
    FontChoice rebootFont;
    FontChoice buttonFont; // both buttons are emphasised controls
};

} // namespace ombrix
