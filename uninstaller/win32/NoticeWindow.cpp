#include "win32/NoticeWindow.h"

#include "ui/Notice.h"
#include "win32/ControlIds.h"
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

void NoticeWindow::Build(HWND owner) {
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
    SetFont(label, model_.labelFont);

    // The label grows to fit its text; band, buttons and window follow (LayoutNotice).
    const int labelHeight = TextHeight(label, kLabelWidth);
    const NoticeLayout layout = LayoutNotice(kNoticeLabelTop, labelHeight, kNoticeButtonHeight);
    Move(label, {kLabelLeft, kNoticeLabelTop, kLabelWidth, labelHeight});
    SetBand({kBandLeft, kBandTop, kBandWidth, layout.bandHeight});

    for (int i = 0; i < 3; ++i) {
        const NoticeButton& button = model_.buttons[static_cast<std::size_t>(i)];
        buttons_[i] =
            AddButton(kButtonIds[i], Wide(button.text),
                      {kButtonLefts[i], layout.buttonTop, kButtonWidth, kNoticeButtonHeight});
        SetFont(buttons_[i], model_.buttonFont,
                button.bold ? FontWeight::Bold : FontWeight::Normal);
        if (button.visible)
            ShowWindow(buttons_[i], SW_SHOWNA);
    }
    if (model_.defaultButton >= 1 && model_.defaultButton <= 3)
        SetDefaultButton(buttons_[model_.defaultButton - 1]);
    // A Yes/No notice without Cancel is answered with its buttons only; its close box says so.
    if (!CloseBoxResult(model_).has_value())
        EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SetOuterHeight(layout.windowHeight);
    CentreOnScreen();
}

int NoticeWindow::ShowModal(HWND owner) {
    // Owned by the window it answers for, or by nothing: a notice never has a taskbar button of
    // its own.
    Build(ModalOwner(owner));
    if (window_ == nullptr)
        return kResultCancel;
    const int focus =
        model_.defaultButton >= 1 && model_.defaultButton <= 3 ? model_.defaultButton - 1 : 0;
    RunModal(ModalOwner(owner), buttons_[focus]);
    return result_;
}

void NoticeWindow::OnCommand(int id) {
    for (int i = 0; i < 3; ++i) {
        if (kButtonIds[i] == id && model_.buttons[static_cast<std::size_t>(i)].visible) {
            result_ = model_.buttons[static_cast<std::size_t>(i)].result;
            EndModal();
            return;
        }
    }
}

void NoticeWindow::OnCloseBox() {
    const std::optional<int> result = CloseBoxResult(model_);
    if (!result.has_value())
        return; // a Yes/No notice without Cancel is answered with its buttons only
    result_ = *result;
    EndModal();
}

} // namespace ombrix::win32
