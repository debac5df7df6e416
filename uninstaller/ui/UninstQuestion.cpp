/*
 * Takes the uninstaller from its command line to the user's answer. LoadQuestionForm comes first:
 * it fills the shared state with folders, switches, language and definition, each step building on
 * earlier ones, and returns only if the run can go on. UninstQuestion then shows the question and
 * receives its events, which start the uninstall or leave the program. ExitUninstaller does not
 * return, so clean-up has to be arranged before it is called.
 */
#include "ui/UninstQuestion.h"

#include "core/CommandLine.h"
#include "core/DefinitionFile.h"
#include "core/ExitUninstaller.h"
#include "core/ProgramVersion.h"
#include "core/Text.h"
#include "core/UserMessages.h"
#include "core/WellKnownFolders.h"
#include "core/WorkingCopy.h"

#include <random>

namespace ombrix {

namespace {

[[noreturn]] void NoDefinitionFile(WindowsSystem& os, UninstallerState& state,
                                   UninstallSteps& steps, FormMode mode) {
    // Built from the module's own version, since no definition file has been read that could
    // supply a program name.
    const std::u16string title = u"Ombrix Setup v" + ToDecimal(OMBRIX_VERSION_MAJOR) + u"." +
                                 ToDecimal(OMBRIX_VERSION_MINOR) + u" Uninstall Module";
    (void)ShowNotice(
        os, state,
        PlainNotice(u"Ombrix Setup Uninstall Module.  " + state.language.messages.Message(18),
                    title));
    if (mode == FormMode::Launcher) {
        // The launcher runs the installed program, which other uninstalls still need: only the
        // copy it has just made goes.
        RemoveWorkingCopy(os, state.workingCopy);
    } else if (!steps.ProgramFileMustStay(state)) {
        ScheduleRunningProgramRemoval(os, state.folders);
    }
    ExitUninstaller(os, state, 0);
}

[[noreturn]] void DefinitionError(WindowsSystem& os, UninstallerState& state,
                                  const std::u16string& text) {
    // Kept in the state as well as shown, so the text is still there while ExitUninstaller runs.
    state.captionLine = text;
    (void)ShowNotice(os, state, PlainNotice(state.captionLine));
    ExitUninstaller(os, state, 0);
}

} // namespace

// The first source that applies wins. With languageName "German", languageForce "French" and no
// switch, the result is French, but German if the diagnostic words contain LANG.
std::optional<std::u16string> LanguageAfterParsing(const UninstallerState& state) {
    const auto& misc = state.model.misc;
    // The flag decides, not the text, so a given switch wins whatever name came with it.
    if (state.switches.langForceGiven) {
        return state.switches.langForce;
    }
    if (!misc.languageName.empty() && ContainsNoCase(misc.uninstDiag, u"LANG")) {
        return misc.languageName;
    }
    if (!misc.languageForce.empty() && !EqualsNoCase(Trim(misc.languageForce), u"AUTO")) {
        return Trim(misc.languageForce);
    }
    return std::nullopt;
}

void LoadQuestionForm(WindowsSystem& os, UninstallerState& state, UninstallSteps& steps,
                      FormMode mode) {
    FindWellKnownFolders(os, state.platform, state.folders);
    state.switches = ParseSwitches(state.arguments);
    // Needed this early because the notices below take their texts from the language, before the
    // definition file can name another one.
    LoadLanguageOrExit(os, state, u"");

    const std::u16string& file = state.switches.settingsFile;
    if (file.empty()) {
        NoDefinitionFile(os, state, steps, mode);
    }
    const Status read = ReadDefinitionFile(os, file, state.model);
    // Tested ahead of the general failure, which would also catch it, so that a file too large
    // gets its own text instead of message 11.
    if (read.error() == kErrorFileTooLarge) {
        DefinitionError(os, state, kMissingInformationText);
    }
    if (!read.ok()) {
        if (!state.switches.autoMode) {
            (void)ShowNotice(os, state, PlainNotice(state.language.messages.Message(11)));
        }
        ExitUninstaller(os, state, 0);
    }
    if (!FindSections(state.model)) {
        DefinitionError(os, state, kMissingSectionsText);
    }
    // Parsing gets a source of random numbers from 0 up to 1, seeded with the tick count. The
    // lambda refers to these locals, so it must not be kept beyond the call.
    std::mt19937 generator(os.system.TickCount());
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    if (!ParseDefinitionKeys(state.model, [&] { return uniform(generator); })) {
        DefinitionError(os, state, kMissingInformationText);
    }
    // Clearing alone would keep the capacity; the second call asks for the memory back. Nothing
    // after this point can read the general lines.
    state.model.generalLines.clear();
    state.model.generalLines.shrink_to_fit();

    if (state.switches.help) {
        ShowCommandLineHelp(os, state);
    }
    // Help is handled above, so both modes honour it. The launcher leaves with the language loaded
    // at the start.
    if (mode == FormMode::Launcher) {
        return;
    }
    if (auto name = LanguageAfterParsing(state)) {
        LoadLanguageOrExit(os, state, *name);
    }
    // Runs after the final language is loaded, so that messages from these checks can use it.
    steps.CheckPlatformAndRights(state);
}

QuestionWindowModel BuildQuestionWindow(const UninstallerState& state) {
    const auto& messages = state.language.messages;
    const auto& program = state.model.program;
    const FontContext fonts = FontContextOf(state);
    QuestionWindowModel window;
    window.title = FormatMessageText(messages.Message(1), program.name);
    // Name and version are joined as they stand: "Demo" and " 2.0" give "Demo 2.0", so any space
    // has to come with one of them.
    window.label = FormatMessageText(messages.Message(2), program.name + program.version);
    window.yesText = messages.Message(3);
    window.noText = messages.Message(4);
    // The FONTXP word gives the classic look on version 6 and later too.
    window.look = (state.platform.version.major < 6 || ContainsNoCase(fonts.uninstDiag, u"FONTXP"))
                      ? WindowLook::Classic
                      : WindowLook::Modern;
    const int size = SizeForFontClass(state.language.fontClass, 10, 12);
    window.labelFont = ChooseFont(state.language, fonts, size, Emphasis::Normal);
    window.buttonFont = ChooseFont(state.language, fonts, size, Emphasis::Emphasised);
    return window;
}

void UninstQuestion::Show() {
    os_.dialogs.RunQuestionWindow(BuildQuestionWindow(state_), *this);
    // Reached when the window returns without one of the handlers having ended the program.
    ExitUninstaller(os_, state_, 0);
}

void UninstQuestion::OnYes(QuestionWindowControl& window) {
    window.ShowWorking(state_.language.messages.Message(19));
    // The window is passed on for use during the uninstall, so it has to stay alive until this
    // call returns.
    steps_.RunUninstall(state_, &window);
    ExitUninstaller(os_, state_, 0);
}

// Nothing is uninstalled: the settings file stays, marked hidden and read-only, and a failure to
// mark it does not hold up the exit.
void UninstQuestion::OnNo() {
    (void)os_.files.SetAttributes(state_.switches.settingsFile, kAttrHidden | kAttrReadOnly);
    if (!steps_.ProgramFileMustStay(state_)) {
        ScheduleRunningProgramRemoval(os_, state_.folders);
    }
    ExitUninstaller(os_, state_, 0);
}

CloseAnswer UninstQuestion::OnClose(CloseReason reason) {
    // Only the close box is refused while processes are being closed; any other reason ends the
    // program even then.
    if (reason == CloseReason::CloseBox && state_.closingProcesses) {
        return CloseAnswer::Refuse;
    }
    if (!steps_.ProgramFileMustStay(state_)) {
        ScheduleRunningProgramRemoval(os_, state_.folders);
    }
    ExitUninstaller(os_, state_, 0);
}

} // namespace ombrix
