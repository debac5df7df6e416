#pragma once

namespace ombrix {

// The core's handlers of the completion window. Each ends the process.
class CompletionWindowEvents {
public:
    virtual ~CompletionWindowEvents() = default;
    // Command1 (OK) or the close box: the address at the end opens, then the program ends.
    virtual void OnOk() = 0;
    // Command2: the computer restarts (the window has disabled both buttons already).
    virtual void OnRestart() = 0;
    // Closed for another reason (Windows shutting down ...): the program ends at once.
    virtual void OnOtherClose() = 0;
};

} // namespace ombrix
