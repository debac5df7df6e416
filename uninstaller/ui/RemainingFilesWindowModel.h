#pragma once

#include "ui/FontChoice.h"

#include <string>

namespace ombrix {

// What the remaining-files question UninstallRemainingFiles shows.
struct RemainingFilesWindowModel {
    std::u16string title;    // message 1, %1 = NAME
    std::u16string heading;  // lblRemainingTitle: message 12
    std::u16string list;     // TextBoxW1: one path a line, each ending in CR LF
    std::u16string question; // lblRemainDeleteQuestion (bold): message 13
    std::u16string yesText;  // Command1: message 3
    std::u16string noText;   // Command2 (bold): message 4
    FontChoice labelFont;
    FontChoice listFont;
    FontChoice buttonFont;
};

} // namespace ombrix
