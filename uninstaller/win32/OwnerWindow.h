#pragma once

#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// The question window while it is up: message boxes, notices and shell starts are owned by it,
// so they stay in front of it and the shell's prompts have a parent.
class OwnerWindow {
public:
    [[nodiscard]] HWND Get() const { return window_; }
    void Set(HWND window) { window_ = window; }

private:
    HWND window_ = nullptr;
};

} // namespace ombrix::win32
