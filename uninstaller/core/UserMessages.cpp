/*
 * Shows the uninstaller's notices and its command-line help, and loads the language the notices
 * use. LoadLanguageOrExit fills state.language from a table in the program's resources, and
 * ShowNotice builds its window from that state, so the language has to be loaded first. Loading
 * errors and the help go to the plain message box, which is not given state.language.
 */
#include "core/UserMessages.h"

#include "core/ExitUninstaller.h"
#include "core/ProductUrl.h"
#include "core/ProgramVersion.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "ui/LanguageSupport.h"

namespace ombrix {

FontContext FontContextOf(const UninstallerState& state) {
    return {state.platform.version, state.platform.clearType, state.model.misc.uninstDiag};
}

int ShowNotice(WindowsSystem& os, const UninstallerState& state, const NoticeRequest& request) {
    return os.dialogs.ShowNotice(InitEverything(request, state.language, FontContextOf(state)));
}

std::optional<std::vector<std::u16string>> ReadTranslationTable(WindowsSystem& os) {
    auto bytes = os.processes.ReadDataResource(kTranslationResourceId);
    // An empty resource counts as unreadable, so a table that is returned was parsed from at least
    // one byte.
    if (!bytes.ok() || bytes.value().empty()) {
        return std::nullopt;
    }
    return ParseTextFile(bytes.value()).lines;
}

void LoadLanguageOrExit(WindowsSystem& os, UninstallerState& state, std::u16string_view name) {
    auto table = ReadTranslationTable(os);
    // Starts as a failure, so a table that cannot be read takes the same way out, message and
    // exit, as a language that cannot be loaded.
    LanguageStatus loaded = LanguageStatus::Failure(kLanguageUnreadableText);
    if (table) {
        const FontAvailability available = [&os](const std::u16string& face) {
            return os.system.FontAvailable(face);
        };
        loaded =
            LoadLanguage(state.language, name, *table, os.system.SystemDefaultLangId(), available);
    }
    // A failure does not return to the caller, so code after LoadLanguageOrExit can rely on a
    // loaded language.
    if (!loaded) {
        (void)os.dialogs.MessageBox(loaded.errorText(), u"Error", kMbOk | kMbIconError);
        ExitUninstaller(os, state, 0);
    }
}

std::u16string CommandLineHelpText(std::u16string_view name) {
    const std::u16string version =
        ToDecimal(OMBRIX_VERSION_MAJOR) + u"." + ToDecimal(OMBRIX_VERSION_MINOR);
    const std::u16string lines[] = {
        u"This uninstaller was created with Ombrix Setup " + version + u" (" + kProductUrl +
            u") and is used to uninstall " + std::u16string(name) + u" and any related updates.",
        u"",
        u"Command-line switches:",
        u"",
        u"/SILENT, /QUIET, or /AUTO - Perform silent auto-uninstall with auto-restore of system "
        u"files, auto-leaving of remaining files, and no reboots. If used, must be first switch.",
        u"/NS - Only allowed for silent/auto uninstalls - specifies to not auto-restore system "
        u"files that may have been replaced during install",
        u"/PR - Only allowed for silent/auto uninstalls - specifies to force a prompt asking "
        u"whether to remove any remaining files",
        u"/RB2 - Only allowed for silent/auto uninstalls - specifies to auto-reboot if a reboot "
        u"is absolutely required",
        u"/RB1 - Only allowed for silent/auto uninstalls - specifies to auto-reboot if a reboot "
        u"is even potentially required",
        u"/NR - Do not process any registry instructions",
        u"/LANGFORCE:languagename - Specifies a language to use for display if available/able "
        u"(i.e. /LANGFORCE:english)",
    };
    std::u16string text;
    for (const auto& line : lines) {
        // Breaks go between the lines, not after the last. The address test matters only if the
        // first line were empty: the text would still be empty at the second line, which needs its
        // break all the same.
        if (!text.empty() || &line != &lines[0]) {
            text += u"\r\n";
        }
        text += line;
    }
    return text;
}

void ShowCommandLineHelp(WindowsSystem& os, UninstallerState& state) {
    (void)os.dialogs.MessageBox(CommandLineHelpText(state.model.program.name), kHelpTitle, kMbOk);
    ExitUninstaller(os, state, 0);
}

} // namespace ombrix
