#pragma once

#include "core/UninstallProgress.h"

#include <string>

namespace ombrix {

// What the question window can still be told once the uninstall runs inside it. It also shows
// how far the removal is (Report: a bar under the label), which keeps it responsive.
class QuestionWindowControl : public UninstallProgress {
public:
    ~QuestionWindowControl() override = default;
    // The label shows the text (message 19) and both buttons disappear.
    virtual void ShowWorking(const std::u16string& label) = 0;
};

enum class CloseReason { CloseBox, Other }; // Other: Windows shutting down, task manager, ...
enum class CloseAnswer { Refuse, Allow };

// The core's handlers of the question window's buttons; the real window calls them.
// OnYes and OnNo end the process; OnClose ends it unless it refuses.
class QuestionWindowEvents {
public:
    virtual ~QuestionWindowEvents() = default;
    virtual void OnYes(QuestionWindowControl& window) = 0;
    virtual void OnNo() = 0;
    virtual CloseAnswer OnClose(CloseReason reason) = 0;
};

} // namespace ombrix
