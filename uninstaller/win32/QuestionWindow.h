#pragma once

#include "core/QuestionWindowEvents.h"
#include "ui/ProgressPosition.h"
#include "ui/QuestionWindowModel.h"
#include "win32/RoleWindow.h"

#include <functional>

namespace ombrix::win32 {

// UninstQuestion: remove the program or not. Its buttons and close box go to the core's events.
class QuestionWindow final : public RoleWindow, public QuestionWindowControl {
public:
    QuestionWindow(HINSTANCE instance, const QuestionWindowModel& model,
                   QuestionWindowEvents& events);

    // Shows the window and runs it until it closes. created is told the window's handle once
    // it exists (notices shown meanwhile are owned by it).
    void Run(const std::function<void(HWND)>& created);

    void ShowWorking(const std::u16string& label) override;
    void Report(const ProgressCounts& counts) override;

protected:
    void OnCommand(int id) override;
    void OnCloseBox() override;
    void OnEndSession() override;
    void OnDestroyed() override { done_ = true; }

private:
    const QuestionWindowModel& model_;
    QuestionWindowEvents& events_;
    HWND label_ = nullptr;
    HWND yes_ = nullptr;
    HWND no_ = nullptr;
    HWND progress_ = nullptr;
    ProgressPosition position_;
    bool done_ = false;
    // Yes or No was pressed: the window only paints and moves from then on (its messages are
    // dispatched while the uninstall works, which must never start a second one).
    bool answered_ = false;
};

} // namespace ombrix::win32
