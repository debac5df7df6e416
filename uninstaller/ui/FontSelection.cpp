/*
 * Picks a control's font from the language, the Windows version and the diagnostic words, then
 * sets it. ChooseFont only computes a FontChoice; ApplyFont takes that to the control and compares
 * the face it reports. The two share nothing but the FontChoice.
 */
#include "ui/FontSelection.h"

#include "core/Text.h"

namespace ombrix {

int SizeForFontClass(std::int16_t fontClass, int classZeroSize, int otherSize) {
    return fontClass == 0 ? classZeroSize : otherSize;
}

FontChoice ChooseFont(const CurrentLanguage& language, const FontContext& context, int size,
                      Emphasis emphasis) {
    FontChoice choice;
    choice.face = language.font;
    choice.alternative = language.alternativeFont;
    choice.charset = language.charset > 0 ? static_cast<std::uint16_t>(language.charset) : 1;
    choice.size = size;
    choice.verifyFace = language.english || language.font.empty();

    const bool emphasised = emphasis == Emphasis::Emphasised;
    if (choice.face.empty() || EqualsNoCase(choice.face, u"SEGOE UI")) {
        const auto& v = context.version;
        // Before Windows Vista, or without ClearType, Segoe UI is passed over for Arial.
        if (v.major < 6 || !context.clearType) {
            choice.face = u"ARIAL";
            choice.alternative = u"TAHOMA";
        } else if (v.major == 6 && v.minor == 0) {
            // Windows Vista is 6.0 and came without Segoe UI Semibold, so emphasis changes nothing
            // here.
            choice.face = u"Segoe UI";
            choice.alternative = u"ARIAL";
        } else if (emphasised) {
            choice.face = u"Segoe UI Semibold";
            choice.alternative = u"Segoe UI";
        } else {
            choice.face = u"Segoe UI";
            choice.alternative = u"ARIAL";
        }
    } else {
        if (choice.alternative.empty() || EqualsNoCase(choice.alternative, choice.face)) {
            choice.alternative = u"ARIAL";
        }
        // Must follow the step above: ARIAL with no alternative first gets ARIAL, then TAHOMA, so
        // the fallback differs from the face.
        if (EqualsNoCase(choice.face, u"ARIAL") && EqualsNoCase(choice.alternative, u"ARIAL")) {
            choice.alternative = u"TAHOMA";
        }
    }

    // Later words win: FONTXP with FONT7 ends in Segoe UI. Just the face changes; alternative and
    // verifyFace stay.
    const std::u16string diag = ToUpper(context.uninstDiag);
    if (diag.find(u"FONTXP") != std::u16string::npos) {
        choice.face = u"ARIAL";
    }
    if (diag.find(u"FONTVISTA") != std::u16string::npos) {
        choice.face = u"Segoe UI";
    }
    if (diag.find(u"FONT7") != std::u16string::npos) {
        choice.face = emphasised ? u"Segoe UI Semibold" : u"Segoe UI";
    }
    return choice;
}

void ApplyFont(FontTarget& control, const FontChoice& choice) {
    std::u16string reported = control.SetFont(choice.charset, choice.face, choice.size);
    if (!choice.verifyFace || EqualsNoCase(reported, choice.face)) {
        return;
    }
    reported = control.SetFont(choice.charset, choice.alternative, choice.size);
    if (EqualsNoCase(choice.alternative, u"SEGOE UI") && !EqualsNoCase(reported, u"SEGOE UI")) {
        (void)control.SetFont(choice.charset, u"ARIAL", choice.size);
    }
}

} // namespace ombrix
