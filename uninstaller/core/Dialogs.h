#pragma once

#include "core/CompletionWindowEvents.h"
#include "core/QuestionWindowEvents.h"
#include "core/RemainingFilesWindowEvents.h"
#include "ui/CompletionWindowModel.h"
#include "ui/NoticeModel.h"
#include "ui/QuestionWindowModel.h"
#include "ui/RemainingFilesWindowModel.h"
#include "ui/SystemFilesWindowModel.h"

#include <cstdint>
#include <string>

namespace ombrix {

// MessageBoxIndirectW flags and results used by the core.
inline constexpr std::uint32_t kMbOk = 0x0;
inline constexpr std::uint32_t kMbYesNo = 0x4;
inline constexpr std::uint32_t kMbIconError = 0x10;
inline constexpr std::uint32_t kMbIconQuestion = 0x20;
inline constexpr std::uint32_t kMbDefButton2 = 0x100;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The windows the user sees. One area of WindowsSystem.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void InitCommonControls() = 0;    // InitCommonControlsEx
    virtual void DisableWindowGhosting() = 0; // DisableProcessWindowsGhosting
    // The hourglass over the program's windows while the uninstall works, or the arrow again.
    virtual void ShowBusyCursor(bool busy) = 0;
    // SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST): the shell redraws icons and file types.
    virtual void NotifyAssociationsChanged() = 0;

    // A system message box (Unicode); returns the IDOK/IDYES/IDNO... of the pressed button.
    virtual int MessageBox(const std::u16string& text, const std::u16string& title,
                           std::uint32_t flags) = 0;

    // Shows Notice2 modally as the model says; returns its ReturnedMsgBoxResult. The window
    // lays itself out with LayoutNotice once it knows the label's height.
    virtual int ShowNotice(const NoticeModel& notice) = 0;

    // Shows UninstQuestion modally and calls the events for its buttons and close box.
    // Returns only if the events let it close without ending the process.
    virtual void RunQuestionWindow(const QuestionWindowModel& window,
                                   QuestionWindowEvents& events) = 0;

    // Shows SysBackupFiles modally over the question window; returns RestoreSystemFiles.
    [[nodiscard]] virtual bool ShowSysBackupFiles(const SystemFilesWindowModel& window) = 0;

    // Shows UninstallRemainingFiles modally (over the question window when it is up); its Yes
    // button asks the events. Returns RemoveFiles.
    [[nodiscard]] virtual bool ShowRemainingFiles(const RemainingFilesWindowModel& window,
                                                  RemainingFilesWindowEvents& events) = 0;

    // Hides the question window and shows UninstallComplete modally; calls the events for its
    // buttons and close box. Returns only if the events do not end the process.
    virtual void RunCompletionWindow(const CompletionWindowModel& window,
                                     CompletionWindowEvents& events) = 0;
};

} // namespace ombrix
