/*
 * Asks whether to uninstall and, once Yes is pressed, turns the same window into a progress
 * display. Run builds the controls and works off messages until OnDestroyed sets done_. A button
 * press arrives in OnCommand, which hands OnYes the window itself, so that the core can call
 * ShowWorking and then Report while still inside that call. Run's loop stands still meanwhile, and
 * Report dispatches the waiting messages in its place.
 */
#include "win32/QuestionWindow.h"

#include "win32/ControlIds.h"
#include "win32/MessagePump.h"
#include "win32/WideText.h"

#include <commctrl.h>

namespace ombrix::win32 {

namespace {

// UninstQuestion as laid out at 96 dots per inch, in twips.
constexpr int kClientWidth = 6705;
// Px makes one pixel of 15 twips, so the client area is 447 by 117 pixels.
constexpr int kClientHeight = 1755;
constexpr TwipsRect kPicture{120, 120, 720, 720};
constexpr TwipsRect kLabel{1080, 120, 5490, 855};
constexpr TwipsRect kYes{3120, 1200, 1695, 450};
constexpr TwipsRect kNo{4920, 1200, 1695, 450};
constexpr TwipsRect kBand{0, 0, 6735, 1095};
// While the uninstall runs: "Please wait..." over a bar that shows how far it is.
constexpr TwipsRect kWorkingLabel{1080, 120, 5490, 480};
// Starts 60 twips (4 pixels) below the working label and ends at 930, inside the band's 1095.
constexpr TwipsRect kProgress{1080, 660, 5490, 270};

} // namespace

// model and events are kept as references, so both must outlive the window.
QuestionWindow::QuestionWindow(HINSTANCE instance, const QuestionWindowModel& model,
                               QuestionWindowEvents& events)
    : RoleWindow(instance, L"UninstQuestion", model.look), model_(model), events_(events) {}

void QuestionWindow::Run(const std::function<void(HWND)>& created) {
    if (!Create(Wide(model_.title), kClientWidth, kClientHeight, nullptr, InTaskbar::Yes))
        return;
    const bool modern = model_.look == WindowLook::Modern;
    SetBand(kBand);
    SetPicture(modern ? L"WIN7QUESTION" : L"XPQUESTION", modern ? 2 : 4, ControlIds::Picture1,
               kPicture);
    label_ = AddLabel(ControlIds::lblUninstallTitle, Wide(model_.label), kLabel, OnBand::Yes);
    yes_ = AddButton(ControlIds::cmdUninstallYes, Wide(model_.yesText), kYes);
    no_ = AddButton(ControlIds::cmdUninstallNo, Wide(model_.noText), kNo);
    SetFont(label_, model_.labelFont);
    SetFont(yes_, model_.buttonFont);
    SetFont(no_, model_.buttonFont);
    ShowWindow(yes_, SW_SHOWNA);
    ShowWindow(no_, SW_SHOWNA);
    CentreOnScreen();
    created(window_);

    ShowWindow(window_, SW_SHOWNORMAL);
    // To the front: top-most for a moment, then back among the others.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window_);
    SetFocus(yes_);

    MSG message;
    // done_ is tested before each wait, because GetMessageW could block for good once the window
    // is gone. WM_QUIT (0) and an error (-1) end the loop too.
    while (!done_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
            break;
        DispatchWithNavigation(message);
    }
}

void QuestionWindow::ShowWorking(const std::u16string& label) {
    if (window_ == nullptr)
        return;
    SetWindowTextW(label_, Wide(label).c_str());
    ShowWindow(yes_, SW_HIDE);
    ShowWindow(no_, SW_HIDE);
    // Only the first call moves the label and makes the bar; later ones just change the text.
    if (progress_ == nullptr) {
        Move(label_, kWorkingLabel);
        progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH,
                                    Px(kProgress.left), Px(kProgress.top), Px(kProgress.width),
                                    Px(kProgress.height), window_, nullptr, instance_, nullptr);
        SendMessageW(progress_, PBM_SETRANGE32, 0, ProgressPosition::kRange);
    }
    // Paints at once: the caller may work on for a while before messages are dispatched again.
    UpdateWindow(window_);
}

void QuestionWindow::Report(const ProgressCounts& counts) {
    if (window_ == nullptr)
        return;
    const int before = position_.Position();
    if (position_.Update(counts) != before && progress_ != nullptr) {
        SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position_.Position()), 0);
        UpdateWindow(progress_);
    }
    // The engine works on this thread (its file calls wait here with the window working):
    // whatever the window has been asked meanwhile (paint, move, the close box) is done now,
    // without waiting for anything.
    (void)PumpPendingMessages();
}

void QuestionWindow::OnCommand(int id) {
    if (answered_)
        return;
    if (id == ControlIds::cmdUninstallYes) {
        // Set before the call, since Report dispatches messages inside OnYes and a second press
        // must find it already true.
        answered_ = true;
        events_.OnYes(*this);
    } else if (id == ControlIds::cmdUninstallNo) {
        answered_ = true;
        events_.OnNo();
    }
}

void QuestionWindow::OnCloseBox() {
    // window_ is tested after OnClose has returned, in case the window went away during that call.
    if (events_.OnClose(CloseReason::CloseBox) == CloseAnswer::Allow && window_ != nullptr)
        DestroyWindow(window_);
}

void QuestionWindow::OnEndSession() {
    (void)events_.OnClose(CloseReason::Other);
    // Whatever OnClose answered, the window goes: a session that ends cannot be refused here.
    if (window_ != nullptr)
        DestroyWindow(window_);
}

} // namespace ombrix::win32
