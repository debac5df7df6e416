/*
 * Builds and runs the closing window of an uninstall, in a short form or a taller one that offers
 * a restart. Run calls Build, which creates the controls, measures the texts and places everything
 * from those heights, and then enters the modal loop. Input comes back through the On... handlers,
 * which pass it to events_. The answered_ flag makes OnCommand and OnCloseBox ignore whatever
 * follows the first answer. The model and the events are held by reference and must outlive the
 * window.
 */
#include "win32/CompletionWindow.h"

#include "win32/ControlIds.h"
#include "win32/WideText.h"

#include <algorithm>

namespace ombrix::win32 {

namespace {

// UninstallComplete at 96 dots per inch, in twips: the short form, and the taller one that
// offers the restart. A text that needs more room than it has there pushes what lies below it
// down, and the band and the window grow with it.
constexpr int kClientWidth = 7335;
constexpr int kClientHeight = 1695;
constexpr int kLabelLeft = 165;
constexpr int kLabelTop = 150;
constexpr int kLabelWidth = 6900;
constexpr int kBandWidth = 7490;
constexpr int kBandHeight = 975;
constexpr TwipsRect kOk{5280, 1080, 1935, 495};
constexpr TwipsRect kRestartWide{1680, 1080, 3375, 495};
constexpr TwipsRect kRestartNarrow{3120, 1080, 1935, 495};

constexpr int kRebootOuterHeight = 2455;
constexpr int kRebootBandHeight = 1315;
constexpr int kRebootButtonTop = 1420;
constexpr int kRebootLabelTop = 780;
constexpr int kRebootLabelWidth = 7095;

// Room kept between a text and the next thing below it.
constexpr int kGap = 120;

} // namespace

CompletionWindow::CompletionWindow(HINSTANCE instance, const CompletionWindowModel& model,
                                   CompletionWindowEvents& events)
    : RoleWindow(instance, L"UninstallComplete", model.look), model_(model), events_(events) {}

void CompletionWindow::Build() {
    if (!Create(Wide(model_.title), kClientWidth, kClientHeight, nullptr, InTaskbar::Yes))
        return;
    HWND label = AddLabel(ControlIds::lblProgramUninstalled, Wide(model_.label),
                          {kLabelLeft, kLabelTop, kLabelWidth, 255}, OnBand::Yes);
    HWND reboot = AddLabel(ControlIds::lblReboot, Wide(model_.rebootText),
                           {kLabelLeft, 510, kRebootLabelWidth, 615}, OnBand::Yes);
    const TwipsRect restartAt =
        model_.restartWidth == RestartButtonWidth::Narrow ? kRestartNarrow : kRestartWide;
    ok_ = AddButton(ControlIds::Command1, Wide(model_.okText), kOk);
    restart_ = AddButton(ControlIds::Command2, Wide(model_.restartText), restartAt);
    // Fonts are set before the heights are measured, because the height of a wrapped text depends
    // on its font.
    SetFont(label, model_.labelFont);
    SetFont(reboot, model_.rebootFont);
    SetFont(ok_, model_.buttonFont);
    SetFont(restart_, model_.buttonFont);

    const int labelHeight = TextHeight(label, kLabelWidth);
    Move(label, {kLabelLeft, kLabelTop, kLabelWidth, labelHeight});
    if (!model_.offerRestart) {
        ShowWindow(reboot, SW_HIDE);
        // Overflow past the standard band. A label 255 high ends at 150 + 255 + 120 = 525, under
        // 975, so extra is 0; one 900 high ends at 1170, so band, button and window all gain 195.
        const int extra = std::max(0, kLabelTop + labelHeight + kGap - kBandHeight);
        SetBand({0, 0, kBandWidth, kBandHeight + extra});
        Move(ok_, {kOk.left, kOk.top + extra, kOk.width, kOk.height});
        if (extra > 0)
            SetClientHeight(kClientHeight + extra);
    } else {
        // The restart text stays at 780 until the label reaches it: a label 600 high moves it to
        // 150 + 600 + 120 = 870.
        const int rebootTop =
            kRebootLabelTop + std::max(0, kLabelTop + labelHeight + kGap - kRebootLabelTop);
        const int rebootHeight = TextHeight(reboot, kRebootLabelWidth);
        Move(reboot, {kLabelLeft, rebootTop, kRebootLabelWidth, rebootHeight});
        // With rebootTop 780 and a text 615 high the sum is 1515, so extra is 200 and the buttons
        // move from 1420 to 1620.
        const int extra = std::max(0, rebootTop + rebootHeight + kGap - kRebootBandHeight);
        SetBand({0, 0, kBandWidth, kRebootBandHeight + extra});
        const int buttonTop = kRebootButtonTop + extra;
        Move(ok_, {kOk.left, buttonTop, kOk.width, kOk.height});
        Move(restart_, {restartAt.left, buttonTop, restartAt.width, restartAt.height});
        SetOuterHeight(kRebootOuterHeight + extra);
        ShowWindow(restart_, SW_SHOWNA);
    }
    ShowWindow(ok_, SW_SHOWNA);
    SetDefaultButton(ok_);
    CentreOnScreen();
}

void CompletionWindow::Run() {
    Build();
    RunModal(nullptr, ok_);
}

void CompletionWindow::OnCommand(int id) {
    if (answered_)
        return;
    if (id == ControlIds::Command1) {
        answered_ = true;
        events_.OnOk();
    } else if (id == ControlIds::Command2 && model_.offerRestart) {
        answered_ = true;
        // Both buttons are disabled before the restart is requested, so neither can be pressed
        // while OnRestart runs.
        EnableWindow(ok_, FALSE);
        EnableWindow(restart_, FALSE);
        UpdateWindow(window_);
        events_.OnRestart();
    }
}

void CompletionWindow::OnCloseBox() {
    if (answered_)
        return;
    answered_ = true;
    events_.OnOk();
}

void CompletionWindow::OnEndSession() {
    // Set without testing it first: the end of the session is reported even after an answer, and
    // later clicks are then ignored.
    answered_ = true;
    events_.OnOtherClose();
}

} // namespace ombrix::win32
