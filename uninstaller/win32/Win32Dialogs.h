/*
 * Puts the core's Dialogs interface on top of Win32 windows: models and event receivers go in,
 * plain answers come out. The owner window is shared state: the question and completion windows
 * change it, and the notices, file lists and message boxes read it when they open.
 */
#pragma once

#include "core/Dialogs.h"
#include "win32/OwnerWindow.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// The uninstaller's windows and the system's message boxes.
class Win32Dialogs final : public Dialogs {
public:
    Win32Dialogs(HINSTANCE instance, OwnerWindow& owner) : instance_(instance), owner_(owner) {}

    void InitCommonControls() override;
    void DisableWindowGhosting() override;
    void ShowBusyCursor(bool busy) override;
    void NotifyAssociationsChanged() override;
    int MessageBox(const std::u16string& text, const std::u16string& title,
                   std::uint32_t flags) override;
    // Modal to the current owner window, or unowned when there is none.
    int ShowNotice(const NoticeModel& notice) override;
    void RunQuestionWindow(const QuestionWindowModel& window,
                           QuestionWindowEvents& events) override;
    bool ShowSysBackupFiles(const SystemFilesWindowModel& window) override;
    bool ShowRemainingFiles(const RemainingFilesWindowModel& window,
                            RemainingFilesWindowEvents& events) override;
    void RunCompletionWindow(const CompletionWindowModel& window,
                             CompletionWindowEvents& events) override;

private:
    HINSTANCE instance_;
    // Held by reference, so it must outlive this object.
    OwnerWindow& owner_;
    HWND question_ = nullptr; // the question window while it runs
};

} // namespace ombrix::win32
