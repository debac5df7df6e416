#pragma once

#include "ui/CurrentLanguage.h"
#include "ui/FontSelection.h"
#include "ui/NoticeModel.h"

#include <optional>
#include <string>
#include <utility>

namespace ombrix {

struct NoticeRequest {
    std::u16string text;
    std::u16string title; // empty: message 8
    NoticeButtons buttons = NoticeButtons::Ok;
    SwapYesNo swap = SwapYesNo::No;
    int defaultButton = 1;
};

// A notice with OK alone, OK as the default button (how most notices are shown).
inline NoticeRequest PlainNotice(std::u16string text, std::u16string title = {}) {
    NoticeRequest request;
    request.text = std::move(text);
    request.title = std::move(title);
    return request;
}

// Notice2 as laid out at 96 dots per inch, in twips.
inline constexpr int kNoticeLabelTop = 240;
inline constexpr int kNoticeButtonHeight = 495;
inline constexpr int kNoticeMinimumBand = 1452;

struct NoticeLayout {
    int bandHeight = 0;
    int buttonTop = 0;
    int windowHeight = 0;
    bool operator==(const NoticeLayout&) const = default;
};

// Texts, buttons, default, picture, look and fonts of the notice (InitEverything).
NoticeModel InitEverything(const NoticeRequest& request, const CurrentLanguage& language,
                           const FontContext& fonts);

// The band grows with the label, the buttons sit below it and the window below them.
NoticeLayout LayoutNotice(int labelTop, int labelHeight, int buttonHeight = kNoticeButtonHeight);

// What closing the notice with its close box answers; nothing when it cannot be closed so.
std::optional<int> CloseBoxResult(const NoticeModel& notice);

} // namespace ombrix
