/*
 * Splits a command line into the program, the definition-file path and the switches, and rewrites
 * that path for a relaunch. Switches are searched in an upper-cased copy, but text is cut from the
 * original to keep its case. Positions found in one are used in the other, so this relies on
 * ToUpper keeping the length unchanged. Everything before the earliest switch that follows a blank
 * is the definition-file path.
 */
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
    // In "C:\My.Folder\App.exe /AUTO" the dot at 5 runs into a "\" and is passed over; the dot at
    // 16 reaches the blank at 20, which is the end.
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

// Where the definition-file path of the trimmed, upper-cased arguments ends: at the earliest
// switch that is preceded by a blank.
std::size_t SettingsFileEnd(std::u16string_view upper) {
    // "/VERYSILENT" needs its own entry, as " /SILENT" with its blank does not occur in it. The
    // order of the entries does not matter, because the smallest position wins.
    static constexpr std::array<std::u16string_view, 15> kSwitches = {
        u"/AUTO", u"/SILENT", u"/VERYSILENT", u"/QUIET",     u"/NR",
        u"/LOG",  u"/PP",     u"/?",          u"/HELP",      u"/NS",
        u"/PR",   u"/RB1",    u"/RB2",        u"/LANGFORCE", kElevatedLaunchSwitch};
    std::size_t end = upper.size();
    std::u16string blankAndSwitch;
    for (auto sw : kSwitches) {
        blankAndSwitch.assign(1, u' ');
        blankAndSwitch += sw;
        // A switch that is absent gives npos, which is never below end. For "C:\App\a.dat /NR
        // /AUTO" the hits are 12 and 16, so the path ends at 12.
        const std::size_t at = upper.find(blankAndSwitch);
        if (at < end) {
            end = at;
        }
    }
    return end;
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':';
}

// "C:" of "C:\\x", or "\\\\server\\share" of a UNC path.
std::u16string_view RootOf(std::u16string_view folder) {
    if (HasDrive(folder)) {
        return folder.substr(0, 2);
    }
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
        std::size_t end = 2;
        // The first pass stops after the server name and steps over the separator, the second
        // stops after the share. "\\srv\share\x" gives "\\srv\share" with no separator at its end,
        // so a path beginning with "\" can be appended directly.
        for (int part = 0; part < 2 && end < folder.size(); ++part) {
            while (end < folder.size() && !IsSeparator(folder[end])) {
                ++end;
            }
            if (part == 0 && end < folder.size()) {
                ++end;
            }
        }
        return folder.substr(0, end);
    }
    return {};
}

bool IsQuoted(std::u16string_view text) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
}

} // namespace

ProgramAndArguments SplitProgramAndArguments(std::u16string_view commandLine) {
    const std::u16string line = Trim(commandLine);
    if (line.empty()) {
        return {};
    }
    if (line[0] == u'"') {
        const std::size_t close = line.find(u'"', 1);
        // Without a closing quote the whole rest is the program and there are no arguments.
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
    // Without the extension the search for the program's end would run on to a dot in the
    // arguments: "setup a.dat /NR" would give the program "setup a.dat". With ".exe" inserted, the
    // program ends at "setup.exe" and "a.dat /NR" remains.
    if (!exeName.empty() && StartsWithNoCase(line, exeName) &&
        !StartsWithNoCase(std::u16string_view(line).substr(exeName.size()), u".exe")) {
        line.insert(exeName.size(), u".exe");
    }
    return SplitProgramAndArguments(line).arguments;
}

CommandLineSwitches ParseSwitches(std::u16string_view arguments) {
    CommandLineSwitches switches;
    const std::u16string args = Trim(arguments);
    const std::u16string upper = ToUpper(args);
    // Matches anywhere, with no blank needed before the switch. "x.dat/NR" therefore sets
    // noRegistry, although the definition-file path does not end there.
    const auto has = [&upper](std::u16string_view part) {
        return upper.find(part) != std::u16string::npos;
    };

    switches.settingsFile = Trim(std::u16string_view(args).substr(0, SettingsFileEnd(upper)));
    // Uninstall entries usually quote a path with blanks: the quotes are not part of the path.
    if (IsQuoted(switches.settingsFile)) {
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
    switches.elevatedLaunch = has(kElevatedLaunchSwitch);

    constexpr std::u16string_view kLangForce = u"/LANGFORCE:";
    const std::size_t force = upper.find(kLangForce);
    if (force != std::u16string::npos) {
        // The value runs to the next "/" or to the end of the text, blanks inside it included:
        // "/LANGFORCE:German /NR" gives "German".
        const std::size_t start = force + kLangForce.size();
        const std::size_t slash = args.find(u'/', start);
        switches.langForceGiven = true;
        switches.langForce = Trim(std::u16string_view(args).substr(
            start, slash == std::u16string::npos ? std::u16string::npos : slash - start));
    }
    return switches;
}

std::u16string ReplaceSettingsFile(std::u16string_view arguments, std::u16string_view path) {
    const std::u16string args = Trim(arguments);
    const std::size_t end = SettingsFileEnd(ToUpper(args));
    const std::u16string old = Trim(std::u16string_view(args).substr(0, end));
    if (old.empty()) {
        return args;
    }
    const bool quoted = IsQuoted(old);
    std::u16string replaced;
    replaced.reserve(path.size() + 2 + args.size() - end);
    if (quoted) {
        replaced += u'"';
    }
    replaced += path;
    if (quoted) {
        replaced += u'"';
    }
    // The copy starts at the blank before the first switch, so path and switches stay apart.
    // Replacing the path in "C:\a.dat /NR" by "D:\b.dat" gives "D:\b.dat /NR".
    replaced.append(args, end);
    return replaced;
}

std::optional<std::u16string> AnchoredPath(std::u16string_view path,
                                           std::u16string_view currentFolder) {
    const bool unc = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    if (unc || (HasDrive(path) && path.size() >= 3 && IsSeparator(path[2]))) {
        return std::u16string(path);
    }
    std::u16string folder(currentFolder);
    // Separators at the end go so that the join below adds exactly one: "C:\" becomes "C:", and
    // "x" then gives "C:\x".
    while (folder.size() > 1 && IsSeparator(folder.back())) {
        folder.pop_back();
    }
    if (folder.empty()) {
        return std::nullopt;
    }
    if (!path.empty() && IsSeparator(path[0])) {
        return std::u16string(RootOf(folder)) + std::u16string(path);
    }
    if (HasDrive(path)) {
        if (!HasDrive(folder) || ToUpperChar(folder[0]) != ToUpperChar(path[0])) {
            return std::nullopt;
        }
        // The drives agree here, so the path's own drive is dropped: "C:x" in "c:\app" becomes
        // "c:\app\x".
        path.remove_prefix(2);
    }
    return folder + u"\\" + std::u16string(path);
}

std::u16string WithoutElevatedLaunchSwitch(std::u16string_view arguments) {
    std::u16string args(arguments);
    std::u16string marker(1, u' ');
    marker += kElevatedLaunchSwitch;
    // Upper-casing is repeated after each removal because erasing shifts the positions. The blank
    // goes with the switch, so no double blank is left behind.
    for (std::size_t at = ToUpper(args).find(marker); at != std::u16string::npos;
         at = ToUpper(args).find(marker)) {
        args.erase(at, marker.size());
    }
    return Trim(args);
}

} // namespace ombrix
