/*
 * Shows the last window of an interactive uninstall and acts on how the user leaves it. The
 * restart state chosen at construction settles which texts, buttons and emphasis the window gets.
 * Show passes this object to the window as its event receiver, and each handler ends the program
 * with code 0. Only OK opens the web address; a restart or another way of closing skips it.
 */
#include "ui/UninstallComplete.h"

#include "core/ExitUninstaller.h"
#include "core/RestartComputer.h"
#include "core/Text.h"
#include "core/UserMessages.h"
#include "ui/OpenAddressAtEnd.h"

namespace ombrix {

CompletionWindowModel BuildCompletionWindow(const UninstallerState& state, int rebootState) {
    const auto& messages = state.language.messages;
    const auto& name = state.model.program.name;
    const FontContext fonts = FontContextOf(state);
    CompletionWindowModel window;
    window.title = FormatMessageText(messages.Message(5), name);
    window.label = FormatMessageText(messages.Message(6), name);
    window.okText = messages.Message(7);
    // Any value but 1 and 2 offers no restart and leaves both restart texts empty.
    window.offerRestart = rebootState == 1 || rebootState == 2;
    if (window.offerRestart) {
        window.rebootText = messages.Message(rebootState == 1 ? 23 : 24);
        window.restartText = messages.Message(25);
    }
    window.restartWidth =
        state.language.english ? RestartButtonWidth::Narrow : RestartButtonWidth::Wide;
    window.look = (state.platform.version.major < 6 || ContainsNoCase(fonts.uninstDiag, u"FONTXP"))
                      ? WindowLook::Classic
                      : WindowLook::Modern;
    // The sentence that matters most stands out: "removed" when a restart is only
    // recommended, the restart itself when it is required.
    const int labelSize = SizeForFontClass(state.language.fontClass, 10, 12);
    const int buttonSize = SizeForFontClass(state.language.fontClass, 11, 12);
    const auto emphasisIf = [](bool yes) {
        return yes ? Emphasis::Emphasised : Emphasis::Normal;
    };
    // State 1 emphasises this label and state 2 the restart sentence; with state 0 both stay
    // normal.
    window.labelFont = ChooseFont(state.language, fonts, labelSize, emphasisIf(rebootState == 1));
    window.rebootFont = ChooseFont(state.language, fonts, labelSize, emphasisIf(rebootState == 2));
    window.buttonFont = ChooseFont(state.language, fonts, buttonSize, Emphasis::Emphasised);
    return window;
}

void UninstallComplete::Show() {
    os_.dialogs.RunCompletionWindow(BuildCompletionWindow(state_, rebootState_), *this);
    // Covers a window that returns without a handler having ended the program.
    ExitUninstaller(os_, state_, 0);
}

void UninstallComplete::OnOk() {
    // Has to come before the exit, which does not return. The browser is started without waiting,
    // so the program can end at once.
    OpenAddressAtEnd(os_, state_);
    ExitUninstaller(os_, state_, 0);
}

void UninstallComplete::OnRestart() {
    RestartComputer(os_, state_);
    ExitUninstaller(os_, state_, 0);
}

void UninstallComplete::OnOtherClose() {
    ExitUninstaller(os_, state_, 0);
}

} // namespace ombrix
