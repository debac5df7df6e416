/*
 * Decides whether the replaced system files are put back, from the switches in auto mode and
 * otherwise by a question whose texts and fonts are built just before it is shown.
 */
#include "ui/SysBackupFiles.h"

#include "core/Text.h"
#include "core/UserMessages.h"

namespace ombrix {

SystemFilesWindowModel BuildSysBackupFilesWindow(const UninstallerState& state) {
    const auto& messages = state.language.messages;
    const FontContext fonts = FontContextOf(state);
    SystemFilesWindowModel window;
    window.title = FormatMessageText(messages.Message(1), state.model.program.name);
    window.explanation = messages.Message(9);
    window.question = messages.Message(10);
    // Messages 3 and 4 also label Yes and No in notices, so a new wording shows up there too.
    window.restoreText = messages.Message(3);
    window.noRestoreText = messages.Message(4);
    const int size = SizeForFontClass(state.language.fontClass, 10, 12);
    window.labelFont = ChooseFont(state.language, fonts, size, Emphasis::Normal);
    window.buttonFont = ChooseFont(state.language, fonts, size, Emphasis::Normal);
    return window;
}

bool AskRestoreSystemFiles(WindowsSystem& os, const UninstallerState& state) {
    // Auto mode returns before any dialog, so an unattended run does not wait here for an answer.
    if (state.switches.autoMode) {
        return !state.switches.noRestore;
    }
    return os.dialogs.ShowSysBackupFiles(BuildSysBackupFilesWindow(state));
}

} // namespace ombrix
