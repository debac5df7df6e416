#pragma once

namespace ombrix {

// The core's handler of the remaining-files window's Yes button (Command1), which asks once more
// before anything is deleted. The window calls it while it is still shown, so the confirmation
// stands over it.
class RemainingFilesWindowEvents {
public:
    virtual ~RemainingFilesWindowEvents() = default;
    // True: the remaining files are to be deleted (RemoveFiles).
    [[nodiscard]] virtual bool ConfirmDelete() = 0;
};

} // namespace ombrix
