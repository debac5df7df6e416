#pragma once

#include "core/SystemInfo.h"
#include "ui/CurrentLanguage.h"
#include "ui/FontChoice.h"
#include "ui/FontTarget.h"

#include <string>

namespace ombrix {

enum class Emphasis { Normal, Emphasised };

// What the choice of face depends on besides the language.
struct FontContext {
    WindowsVersion version;
    bool clearType = false;
    std::u16string uninstDiag; // the UNINSTDIAG: words (FONTXP, FONTVISTA, FONT7)
};

// The point size for a control: the first size for font class 0, the second for 1 and 2.
int SizeForFontClass(std::int16_t fontClass, int classZeroSize, int otherSize);

// Face, alternative, character set and size of one control (ApplyFont, without Windows).
FontChoice ChooseFont(const CurrentLanguage& language, const FontContext& context, int size,
                      Emphasis emphasis);

// Sets the font and, where the choice asks for it, falls back to the alternative (and from
// "SEGOE UI" to "ARIAL") when the control does not report the requested face.
void ApplyFont(FontTarget& control, const FontChoice& choice);

} // namespace ombrix
