#pragma once

#include "ui/FontChoice.h"
#include "ui/NoticeModel.h"

#include <string>

namespace ombrix {

// What the question window UninstQuestion shows.
struct QuestionWindowModel {
    std::u16string title;   // message 1, %1 = NAME
    std::u16string label;   // message 2, %1 = NAME and VERSION
    std::u16string yesText; // message 3
    std::u16string noText;  // message 4
    WindowLook look = WindowLook::Modern;
    FontChoice labelFont;
    FontChoice buttonFont; // both buttons are emphasised controls
};

} // namespace ombrix
