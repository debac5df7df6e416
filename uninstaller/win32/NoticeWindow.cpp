#include "win32/NoticeWindow.h"

#include "ui/FontSelection.h"
#include "ui/Notice.h"
#include "win32/ControlIds.h"
#include "win32/MessagePump.h"
#include "win32/WideText.h"

namespace ombrix::win32 {

namespace {

// Notice2 as laid out at 96 dots per inch, in twips.
constexpr int kClientWidth = 7860;
constexpr int kClientHeight = 2400;
constexpr TwipsRect kPicture{120, 240, 720, 720};
constexpr int kLabelLeft = 960;
constexpr int kLabelWidth = 6735;
constexpr int kButtonLefts[3] = {6000, 4200, 2400}; // cmdBtn1, cmdBtn2, cmdBtn3
constexpr int kButtonWidth = 1695;
constexpr int kBandLeft = 0;
constexpr int kBandTop = -120;
constexpr int kBandWidth = 7935;
constexpr int kButtonIds[3] = {ControlIds::cmdBtn1, ControlIds::cmdBtn2, ControlIds::cmdBtn3};

} // namespace

NoticeWindow::NoticeWindow(HINSTANCE instance, const NoticeModel& model)
    : RoleWindow(instance, L"Notice2", model.look), model_(model) {}

int NoticeWindow::LabelHeight(HWND label, int width) const {
    HDC dc = GetDC(label);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring text = Wide(model_.text);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return box.bottom - box.top;
}

void NoticeWindow::Build(HWND owner) {
    // Owned by the question window, or by nothing: a notice never has a taskbar button of its
    // own, so an owner-less one gets a hidden owner.
    if (!Create(Wide(model_.title), kClientWidth, kClientHeight, owner, InTaskbar::No))
        return;
    const bool question = model_.picture == NoticePicture::Question;
    const bool modern = model_.look == WindowLook::Modern;
    const wchar_t* type =
        question ? (modern ? L"WIN7QUESTION" : L"XPQUESTION") : (modern ? L"WIN7INFO" : L"XPINFO");
    const int resourceId = question ? (modern ? 2 : 4) : (modern ? 3 : 5);
    SetPicture(type, resourceId, ControlIds::Picture1, kPicture);

    HWND label = AddLabel(ControlIds::Label1, Wide(model_.text),
                          {kLabelLeft, kNoticeLabelTop, kLabelWidth, 255}, OnBand::Yes);
    auto labelFont = std::make_unique<WindowFont>(label, FontWeight::Normal);
    ApplyFont(*labelFont, model_.labelFont);
    fonts_.push_back(std::move(labelFont));

    // The label grows to fit its text; band, buttons and window follow (LayoutNotice).
    const int labelHeight = Twips(LabelHeight(label, Px(kLabelWidth)));
    const NoticeLayout layout = LayoutNotice(kNoticeLabelTop, labelHeight, kNoticeButtonHeight);
    Move(label, {kLabelLeft, kNoticeLabelTop, kLabelWidth, labelHeight});
    SetBand({kBandLeft, kBandTop, kBandWidth, layout.bandHeight});

    for (int i = 0; i < 3; ++i) {
        const NoticeButton& button = model_.buttons[static_cast<std::size_t>(i)];
        buttons_[i] =
            AddButton(kButtonIds[i], Wide(button.text),
                      {kButtonLefts[i], layout.buttonTop, kButtonWidth, kNoticeButtonHeight});
        auto font = std::make_unique<WindowFont>(buttons_[i], button.bold ? FontWeight::Bold
                                                                          : FontWeight::Normal);
        ApplyFont(*font, model_.buttonFont);
        fonts_.push_back(std::move(font));
        if (button.visible)
            ShowWindow(buttons_[i], SW_SHOWNA);
    }
    if (model_.defaultButton >= 1 && model_.defaultButton <= 3) {
        HWND button = buttons_[model_.defaultButton - 1];
        SetDefaultButton(kButtonIds[model_.defaultButton - 1]);
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    SetOuterHeight(layout.windowHeight);
    CentreOnScreen();
}

int NoticeWindow::ShowModal(HWND owner) {
    HWND hiddenOwner = nullptr;
    if (owner == nullptr) {
        hiddenOwner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, instance_, nullptr);
    }
    Build(owner != nullptr ? owner : hiddenOwner);
    if (window_ == nullptr) {
        if (hiddenOwner != nullptr)
            DestroyWindow(hiddenOwner);
        return kResultCancel;
    }
    const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    HWND focus = model_.defaultButton >= 1 && model_.defaultButton <= 3
                     ? buttons_[model_.defaultButton - 1]
                     : buttons_[0];
    if (focus != nullptr && IsWindowVisible(focus))
        SetFocus(focus);

    MSG message;
    while (!done_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        DispatchWithNavigation(message);
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    if (window_ != nullptr) {
        HWND closing = window_;
        window_ = nullptr;
        DestroyWindow(closing);
    }
    if (hiddenOwner != nullptr)
        DestroyWindow(hiddenOwner);
    if (owner != nullptr)
        SetForegroundWindow(owner);
    return result_;
}

void NoticeWindow::OnCommand(int id) {
    for (int i = 0; i < 3; ++i) {
        if (kButtonIds[i] == id && model_.buttons[static_cast<std::size_t>(i)].visible) {
            result_ = model_.buttons[static_cast<std::size_t>(i)].result;
            done_ = true;
            return;
        }
    }
}

void NoticeWindow::OnCloseBox() {
    const std::optional<int> result = CloseBoxResult(model_);
    if (!result.has_value())
        return; // a Yes/No notice without Cancel is answered with its buttons only
    result_ = *result;
    done_ = true;
}

} // namespace ombrix::win32
