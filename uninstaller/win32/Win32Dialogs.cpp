/*
 * Builds each window as a local object, runs it and hands its answer back, with message boxes and
 * a few shell calls beside them. The modal windows and message boxes take their owner from owner_.
 * The question window fills it with its own handle while it runs, and it is emptied when that
 * window ends or the completion window takes over.
 */
#include "win32/Win32Dialogs.h"

#include "win32/CompletionWindow.h"
#include "win32/NoticeWindow.h"
#include "win32/QuestionWindow.h"
#include "win32/RemainingFilesWindow.h"
#include "win32/SystemFilesWindow.h"
#include "win32/Win32Calls.h"

#include <commctrl.h>
#include <shlobj.h>

namespace ombrix::win32 {

void Win32Dialogs::InitCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
}

void Win32Dialogs::DisableWindowGhosting() {
    DisableProcessWindowsGhosting();
}

void Win32Dialogs::ShowBusyCursor(bool busy) {
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Dialogs::NotifyAssociationsChanged() {
    // The association event concerns no single item, so both item pointers are null.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

int Win32Dialogs::MessageBox(const std::u16string& text, const std::u16string& title,
                             std::uint32_t flags) {
    // box only points at the text and the title, so these copies have to live until
    // MessageBoxIndirectW returns.
    const std::wstring wideText = Wide(text);
    const std::wstring wideTitle = Wide(title);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof(box);
    box.hwndOwner = owner_.Get();
    box.hInstance = instance_;
    box.lpszText = wideText.c_str();
    box.lpszCaption = wideTitle.c_str();
    // Without an owner nothing ties the box to a window in front, so the box itself asks for the
    // foreground.
    box.dwStyle = flags | (owner_.Get() == nullptr ? MB_SETFOREGROUND : 0);
    return MessageBoxIndirectW(&box);
}

int Win32Dialogs::ShowNotice(const NoticeModel& notice) {
    NoticeWindow window(instance_, notice);
    return window.ShowModal(owner_.Get());
}

void Win32Dialogs::RunQuestionWindow(const QuestionWindowModel& model,
                                     QuestionWindowEvents& events) {
    QuestionWindow window(instance_, model, events);
    // Run hands over the window's handle, so boxes and windows opened from its events are owned by
    // it.
    window.Run([this](HWND handle) {
        question_ = handle;
        owner_.Set(handle);
    });
    // Once Run has returned the handle no longer names a live window; leaving it set would give
    // later windows a dead owner.
    question_ = nullptr;
    owner_.Set(nullptr);
}

bool Win32Dialogs::ShowSysBackupFiles(const SystemFilesWindowModel& model) {
    SystemFilesWindow window(instance_, model);
    return window.Ask(owner_.Get());
}

bool Win32Dialogs::ShowRemainingFiles(const RemainingFilesWindowModel& model,
                                      RemainingFilesWindowEvents& events) {
    RemainingFilesWindow window(instance_, model, events);
    return window.Ask(owner_.Get());
}

void Win32Dialogs::RunCompletionWindow(const CompletionWindowModel& model,
                                       CompletionWindowEvents& events) {
    // The question window has done its part; the completion window stands alone, with a
    // taskbar button of its own, and owns what follows (the shell's start of the address).
    if (question_ != nullptr)
        ShowWindow(question_, SW_HIDE);
    owner_.Set(nullptr);
    CompletionWindow window(instance_, model, events);
    window.Run();
}

} // namespace ombrix::win32
