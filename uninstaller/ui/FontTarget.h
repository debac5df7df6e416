#pragma once

#include <cstdint>
#include <string>

namespace ombrix {

// A control whose font can be set: a label, button, list box or window. Implemented by the
// dialogs of uninstaller/win32/ and by the unit tests' fake controls.
class FontTarget {
public:
    virtual ~FontTarget() = default;
    // Sets character set, face and size in this order (size 0: keep the current size) and
    // returns the face name the control's font reports afterwards.
    virtual std::u16string SetFont(std::uint16_t charset, const std::u16string& face,
                                   int size) = 0;
};

} // namespace ombrix
