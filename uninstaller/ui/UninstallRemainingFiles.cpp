/*
 * Lists what an uninstall left behind and asks whether to delete it. AskRemoveRemainingFiles
 * builds the window from the paths and passes along an UninstallRemainingFiles object, whose
 * ConfirmDelete puts the second question. The list is display text only: shortening it or adding
 * samples leaves the paths themselves unchanged.
 */
#include "ui/UninstallRemainingFiles.h"

#include "core/Text.h"
#include "core/UserMessages.h"

namespace ombrix {

std::u16string RemainingFilesList(const std::vector<std::u16string>& paths, SampleLines samples) {
    std::u16string list;
    const auto add = [&list](std::u16string_view line) {
        list += line;
        list += u"\r\n";
        // Checked after the line is added, so the last path is kept whole: at 1,999,990 characters
        // a path of 20 brings the text to 2,000,012, and the note follows. Callers must stop on
        // false, or more lines would land after the note.
        if (list.size() <= kRemainingListLimit) {
            return true;
        }
        list += u"\r\n";
        list += kRemainingListMoreNote;
        return false;
    };
    if (samples == SampleLines::Yes) {
        for (int i = 0; i < kRemainingListSampleLines; ++i) {
            // Samples count towards the limit, but thirty of them take only about 2,900
            // characters.
            if (!add(kRemainingListSample)) {
                return list;
            }
        }
    }
    for (const auto& path : paths) {
        // A blank path is skipped without ending the loop; only a full list ends it.
        if (!IsBlank(path) && !add(path)) {
            break;
        }
    }
    return list;
}

RemainingFilesWindowModel BuildRemainingFilesWindow(const UninstallerState& state,
                                                    const std::vector<std::u16string>& paths) {
    const auto& messages = state.language.messages;
    const FontContext fonts = FontContextOf(state);
    const bool samples = ContainsNoCase(state.model.misc.uninstDiag, u"REM");
    RemainingFilesWindowModel window;
    window.title = FormatMessageText(messages.Message(1), state.model.program.name);
    window.heading = messages.Message(12);
    window.list = RemainingFilesList(paths, samples ? SampleLines::Yes : SampleLines::No);
    window.question = messages.Message(13);
    window.yesText = messages.Message(3);
    window.noText = messages.Message(4);
    const int labelSize = SizeForFontClass(state.language.fontClass, 10, 12);
    const int buttonSize = SizeForFontClass(state.language.fontClass, 11, 12);
    window.labelFont = ChooseFont(state.language, fonts, labelSize, Emphasis::Normal);
    window.listFont = window.labelFont;
    window.buttonFont = ChooseFont(state.language, fonts, buttonSize, Emphasis::Normal);
    return window;
}

bool UninstallRemainingFiles::ConfirmDelete() {
    NoticeRequest request;
    request.text = state_.language.messages.Message(14);
    request.title =
        FormatMessageText(state_.language.messages.Message(1), state_.model.program.name);
    request.buttons = NoticeButtons::YesNo;
    // Unswapped, No takes the first slot, and default button 1 names that slot, so the default
    // answer keeps the files.
    request.swap = SwapYesNo::No;
    request.defaultButton = 1;
    // Any result other than Yes counts as a refusal.
    return ShowNotice(os_, state_, request) == kResultYes;
}

bool AskRemoveRemainingFiles(WindowsSystem& os, const UninstallerState& state,
                             const std::vector<std::u16string>& paths) {
    // Lives only for this call, so the dialog must be done with it on return.
    UninstallRemainingFiles events(os, state);
    return os.dialogs.ShowRemainingFiles(BuildRemainingFilesWindow(state, paths), events);
}

} // namespace ombrix
