/*
 * Turns a notice request into what its window shows, works out the window's heights and decides
 * what its close box answers. InitEverything fills the model, and CloseBoxResult later reads the
 * buttons back from it, so the visible flag and the result of a button have to be set together.
 * LayoutNotice needs no model, only measured heights.
 */
#include "ui/Notice.h"

#include <algorithm>

namespace ombrix {

NoticeModel InitEverything(const NoticeRequest& request, const CurrentLanguage& language,
                           const FontContext& fonts) {
    const auto& messages = language.messages;
    NoticeModel notice;
    notice.text = request.text;
    notice.title = request.title.empty() ? messages.Message(8) : request.title;

    const NoticeButton ok{true, messages.Message(7), kResultOk, true};
    const NoticeButton cancel{true, u"Cancel", kResultCancel, false};
    const NoticeButton yes{true, messages.Message(3), kResultYes, false};
    const NoticeButton no{true, messages.Message(4), kResultNo, false};
    const bool swap = request.swap == SwapYesNo::Yes;

    switch (request.buttons) {
    case NoticeButtons::OkCancel:
        notice.buttons[0] = ok;
        notice.buttons[1] = cancel;
        notice.picture = NoticePicture::Information;
        break;
    case NoticeButtons::YesNoCancel:
    case NoticeButtons::YesNo:
        // Slot 0 is the right-most button, so without the swap No stands at the right.
        // defaultButton counts slots, not answers: 1 means No here, and Yes once swapped.
        notice.buttons[0] = swap ? yes : no;
        notice.buttons[1] = swap ? no : yes;
        if (request.buttons == NoticeButtons::YesNoCancel) {
            notice.buttons[2] = cancel;
        }
        notice.picture = NoticePicture::Question;
        break;
    case NoticeButtons::Ok:
    default:
        // Any other value shows OK alone, so that the notice can always be answered.
        notice.buttons[0] = ok;
        notice.picture = NoticePicture::Information;
        break;
    }
    // A number outside 1 to 3, such as 4, becomes 0, which leaves the notice without a default
    // button.
    notice.defaultButton =
        (request.defaultButton >= 1 && request.defaultButton <= 3) ? request.defaultButton : 0;
    notice.look = fonts.version.major < 6 ? WindowLook::Classic : WindowLook::Modern;
    const int size = SizeForFontClass(language.fontClass, 11, 12);
    notice.labelFont = ChooseFont(language, fonts, size, Emphasis::Normal);
    notice.buttonFont = ChooseFont(language, fonts, size, Emphasis::Normal);
    return notice;
}

NoticeLayout LayoutNotice(int labelTop, int labelHeight, int buttonHeight) {
    NoticeLayout layout;
    // With top 240 and label height 600 the sum is 1340, so the minimum of 1452 applies, the
    // buttons start at 1572 and, at height 495, the window is 2667 high.
    layout.bandHeight = std::max(labelTop + labelHeight + 500, kNoticeMinimumBand);
    layout.buttonTop = layout.bandHeight + 120;
    layout.windowHeight = layout.buttonTop + buttonHeight + 600;
    return layout;
}

std::optional<int> CloseBoxResult(const NoticeModel& notice) {
    const auto& b = notice.buttons;
    // Cancel sits in slot 1 for OkCancel and in slot 2 for YesNoCancel, so both are tried.
    if (b[1].visible && b[1].result == kResultCancel) {
        return b[1].result;
    }
    if (b[2].visible && b[2].result == kResultCancel) {
        return b[2].result;
    }
    // A lone button leaves one possible answer, so closing counts as pressing it. Yes/No without
    // Cancel falls through to no answer.
    if (b[0].visible && !b[1].visible && !b[2].visible) {
        return b[0].result;
    }
    return std::nullopt;
}

} // namespace ombrix
