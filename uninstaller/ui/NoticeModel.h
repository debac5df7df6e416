#pragma once

#include "ui/FontChoice.h"

#include <array>
#include <string>

namespace ombrix {

enum class NoticeButtons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class SwapYesNo { No, Yes };
enum class NoticePicture { Information, Question };
// Modern: white band behind text and picture, "WIN7..." pictures. Classic: no band, window
// background colour, "XP..." pictures.
enum class WindowLook { Modern, Classic };

// Results a notice returns (ReturnedMsgBoxResult).
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

struct NoticeButton {
    bool visible = false;
    std::u16string text;
    int result = 0;
    bool bold = false;

    bool operator==(const NoticeButton&) const = default;
};

// What the notice window Notice2 shows, decided without Windows (InitEverything); the win32
// dialog only renders it. buttons[0] is cmdBtn1 (right-most), [1] cmdBtn2, [2] cmdBtn3.
struct NoticeModel {
    std::u16string text;
    std::u16string title;
    std::array<NoticeButton, 3> buttons;
    int defaultButton = 0; // 1..3 names cmdBtn1..cmdBtn3; 0 means no default button
    NoticePicture picture = NoticePicture::Information;
    WindowLook look = WindowLook::Modern;
    FontChoice labelFont;
    FontChoice buttonFont;
};

} // namespace ombrix
