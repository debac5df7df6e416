#pragma once

#include "win32/RoleWindow.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// The window whatever the program shows next belongs to: the modal window shown last while it
// is up (the remaining-files window under its confirmation), else the question window while it
// is up. Message boxes, notices and shell starts are owned by it, so they stay in front of it
// and the shell's prompts have a parent.
class OwnerWindow {
public:
    [[nodiscard]] HWND Get() const {
        HWND modal = RoleWindow::TopModal();
        return modal != nullptr ? modal : window_;
    }
    // The question window, or nothing once it is gone.
    void Set(HWND window) { window_ = window; }

private:
    HWND window_ = nullptr;
};

} // namespace ombrix::win32
