#include "core/CommandLine.h"

#include "core/Text.h"

#include <array>

namespace ombrix {

namespace {

bool IsBlankChar(char16_t c) {
    return c == u' ' || c == u'\t';
}

// End of an unquoted program path: the first blank after a "." whose name part (up to the
// next blank) holds no "\", so that "C:\My.Folder\App.exe" and "C:\Program Files\..." work.
std::size_t UnquotedProgramEnd(std::u16string_view line) {
    for (std::size_t dot = line.find(u'.'); dot != std::u16string_view::npos;
         dot = line.find(u'.', dot + 1)) {
        std::size_t end = dot + 1;
        while (end < line.size() && !IsBlankChar(line[end]) && line[end] != u'\\') {
            ++end;
        }
        if (end >= line.size() || IsBlankChar(line[end])) {
            return end;
        }
    }
    std::size_t end = 0;
    while (end < line.size() && !IsBlankChar(line[end])) {
        ++end;
    }
    return end;
}

} // namespace

ProgramAndArguments SplitProgramAndArguments(std::u16string_view commandLine) {
    const std::u16string line = Trim(commandLine);
    if (line.empty()) {
        return {};
    }
    if (line[0] == u'"') {
        const std::size_t close = line.find(u'"', 1);
        if (close == std::u16string::npos) {
            return {line.substr(1), {}};
        }
        return {line.substr(1, close - 1), Trim(std::u16string_view(line).substr(close + 1))};
    }
    const std::size_t end = UnquotedProgramEnd(line);
    return {line.substr(0, end), Trim(std::u16string_view(line).substr(end))};
}

std::u16string ReadArguments(std::u16string_view commandLine, std::u16string_view exeName) {
    std::u16string line = Trim(commandLine);
    if (!exeName.empty() && StartsWithNoCase(line, exeName) &&
        !StartsWithNoCase(std::u16string_view(line).substr(exeName.size()), u".exe")) {
        line.insert(exeName.size(), u".exe");
    }
    return SplitProgramAndArguments(line).arguments;
}

CommandLineSwitches ParseSwitches(std::u16string_view arguments) {
    static constexpr std::array<std::u16string_view, 14> kSwitches = {
        u"/AUTO", u"/SILENT", u"/VERYSILENT", u"/QUIET", u"/NR",  u"/LOG", u"/PP",
        u"/?",    u"/HELP",   u"/NS",         u"/PR",    u"/RB1", u"/RB2", u"/LANGFORCE"};

    CommandLineSwitches switches;
    const std::u16string args = Trim(arguments);
    const std::u16string upper = ToUpper(args);
    const auto has = [&upper](std::u16string_view part) {
        return upper.find(part) != std::u16string::npos;
    };

    // The path ends where the earliest switch begins that is preceded by a blank.
    std::size_t pathEnd = std::u16string::npos;
    for (auto sw : kSwitches) {
        const std::size_t at = upper.find(u" " + std::u16string(sw));
        if (at < pathEnd) {
            pathEnd = at;
        }
    }
    switches.settingsFile =
        Trim(pathEnd == std::u16string::npos ? std::u16string_view(args)
                                             : std::u16string_view(args).substr(0, pathEnd));
    // Uninstall entries usually quote a path with blanks: the quotes are not part of the path.
    if (switches.settingsFile.size() >= 2 && switches.settingsFile.front() == u'"' &&
        switches.settingsFile.back() == u'"') {
        switches.settingsFile = Trim(std::u16string_view(switches.settingsFile)
                                         .substr(1, switches.settingsFile.size() - 2));
    }

    switches.autoMode = has(u"/AUTO") || has(u"/SILENT") || has(u"/VERYSILENT") || has(u"/QUIET");
    switches.noRegistry = has(u"/NR");
    switches.noRestore = has(u"/NS");
    switches.promptRemaining = has(u"/PR");
    switches.rebootIfPossible = has(u"/RB1");
    switches.rebootIfRequired = has(u"/RB2");
    switches.log = has(u"/LOG");
    switches.help = has(u"/?") || has(u"/HELP");
    switches.runFromUn = has(u"/RUNFROMUN");

    constexpr std::u16string_view kLangForce = u"/LANGFORCE:";
    const std::size_t force = upper.find(kLangForce);
    if (force != std::u16string::npos) {
        const std::size_t start = force + kLangForce.size();
        const std::size_t slash = args.find(u'/', start);
        switches.langForceGiven = true;
        switches.langForce = Trim(std::u16string_view(args).substr(
            start, slash == std::u16string::npos ? std::u16string::npos : slash - start));
    }
    return switches;
}

} // namespace ombrix
