/*
 * Runs Wine programs inside one prefix and finds that prefix's files from the Linux side. The
 * constructor builds env_, and all commands started here get exactly this environment, which ties
 * them to the same prefix, HOME and display. StartServer and StopServer bracket the work through
 * serverRunning_, with the destructor as the last resort. LinuxPath resolves a Windows path name
 * by name, and MatchingPaths builds on it for wildcards. Probe passes a batch of commands through
 * a script file in HOME and expects one output line for each; ProbeField and Unescape handle the
 * escaping around it.
 */
#include "WineSession.h"

#include "CaseLines.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <sstream>
#include <sys/stat.h>

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of the folder whose name matches ignoring case, else the name itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return name;
    std::string match = name;
    while (dirent* entry = readdir(dir)) {
        // An exact match wins at once, since a Linux folder may hold both "Data" and "data".
        // Otherwise the last entry that differs only in case is taken.
        if (entry->d_name == name) {
            match = name;
            break;
        }
        if (SameIgnoringCase(entry->d_name, name))
            match = entry->d_name;
    }
    closedir(dir);
    return match;
}

} // namespace

WineSession::WineSession(std::string prefix, std::string home, std::string display)
    : prefix_(std::move(prefix)) {
    const char* path = std::getenv("PATH");
    // Children do not inherit the runner's environment, so a variable that Wine needs has to be
    // added here.
    env_ = {
        {"PATH", path != nullptr ? path : "/usr/bin:/bin"},
        {"HOME", home},
        {"USER", "root"},
        {"WINEPREFIX", prefix_},
        {"WINEDEBUG", "-all"},
        // No Mono/Gecko installers, no menu entries on the host.
        {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
        {"LANG", "C.UTF-8"},
        {"DISPLAY", display},
    };
    if (const char* user = std::getenv("USER"))
        env_["USER"] = user;
}

WineSession::~WineSession() {
    StopServer();
}

bool WineSession::StartServer() {
    const RunResult result = RunProgram({"wineserver", "-p"}, env_, std::chrono::seconds(30));
    // Only a server that reported success counts as running; after a failed start StopServer does
    // nothing.
    serverRunning_ = result.finished && result.exitCode == 0;
    return serverRunning_;
}

void WineSession::StopServer() {
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (!serverRunning_)
        return;
    serverRunning_ = false;
    (void)RunProgram({"wineserver", "-k"}, env_, std::chrono::seconds(30));
    (void)RunProgram({"wineserver", "-w"}, env_, std::chrono::seconds(30));
}

RunResult WineSession::Run(const std::vector<std::string>& programAndArgs,
                           std::chrono::milliseconds timeout) const {
    std::vector<std::string> argv{"wine"};
    argv.insert(argv.end(), programAndArgs.begin(), programAndArgs.end());
    return RunProgram(argv, env_, timeout);
}

bool WineSession::Start(const std::vector<std::string>& programAndArgs,
                        Subprocess& process) const {
    std::vector<std::string> argv{"wine"};
    argv.insert(argv.end(), programAndArgs.begin(), programAndArgs.end());
    // The caller's Subprocess owns the started program: destroying it kills the program if it
    // still runs.
    return process.Start(argv, env_);
}

bool WineSession::Restart() {
    const RunResult result = RunProgram({"wineboot", "-r"}, env_, std::chrono::seconds(60));
    return result.finished && result.exitCode == 0;
}

// Builds the path from the drive's root downwards. With lower-case folders on disk,
// C:\Windows\System32\a.dll becomes <prefix>/drive_c/windows/syswow64/a.dll, while Sysnative in
// the same place leads to system32. A name that does not exist is kept as written, so a path still
// to be created gets a result too.
std::string WineSession::LinuxPath(const std::string& windowsPath) const {
    std::string rest = windowsPath;
    std::string current;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        // An empty start stands for the Linux root, where Z: begins; it also keeps the system32
        // mapping below away from Z: paths.
        current = drive == 'z' ? "" : prefix_ + "/drive_c";
        rest = rest.substr(2);
    } else {
        current = prefix_ + "/drive_c";
    }
    std::vector<std::string> parts;
    std::stringstream stream(rest);
    std::string part;
    while (std::getline(stream, part, '\\'))
        if (!part.empty())
            parts.push_back(part);
    // Paths are seen as the 32-bit uninstaller sees them: its system32 is the 32-bit system
    // folder, and Sysnative the 64-bit one.
    if (current != "" && parts.size() >= 2 && SameIgnoringCase(parts[0], "windows") &&
        SameIgnoringCase(parts[1], "system32"))
        parts[1] = "syswow64";
    else if (current != "" && parts.size() >= 2 && SameIgnoringCase(parts[0], "windows") &&
             SameIgnoringCase(parts[1], "sysnative"))
        parts[1] = "system32";
    // Each name is looked up in the folder resolved so far, so the order matters: the match for
    // one level decides where the next is searched.
    for (const std::string& name : parts)
        current += "/" + MatchEntry(current.empty() ? "/" : current, name);
    return current.empty() ? "/" : current;
}

// Expands one wildcard name per call and calls itself for what follows. C:\a\t*\b.txt splits into
// folder C:\a, name t* and rest \b.txt; for an entry t1 the next call gets C:\a\t1\b.txt, which
// has no wildcard left and is kept only if it exists.
std::vector<std::string> WineSession::MatchingPaths(const std::string& windowsPath) const {
    if (!HasWildcard(windowsPath)) {
        struct stat info {};
        const std::string path = LinuxPath(windowsPath);
        if (stat(path.c_str(), &info) == 0)
            return {path};
        return {};
    }
    // Up to the first name with a wildcard, then each matching entry with the rest.
    const std::size_t wildcard = windowsPath.find_first_of("*?");
    const std::size_t nameStart = windowsPath.rfind('\\', wildcard);
    const std::size_t nameEnd = windowsPath.find('\\', wildcard);
    const std::string folder = windowsPath.substr(0, nameStart);
    // When the wildcard is in the last name, nameEnd is npos and the length comes out huge; substr
    // then stops at the end of the text.
    const std::string name = windowsPath.substr(nameStart + 1, nameEnd - nameStart - 1);
    const std::string rest = nameEnd == std::string::npos ? "" : windowsPath.substr(nameEnd);
    std::vector<std::string> matches;
    DIR* dir = opendir(LinuxPath(folder).c_str());
    if (dir == nullptr)
        return matches;
    while (dirent* entry = readdir(dir)) {
        const std::string entryName = entry->d_name;
        // A plain * would match the two dot entries as well and lead back into the folder itself
        // and its parent.
        if (entryName == "." || entryName == ".." ||
            fnmatch(name.c_str(), entryName.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) != 0)
            continue;
        for (std::string& match : MatchingPaths(folder + "\\" + entryName + rest))
            matches.push_back(std::move(match));
    }
    closedir(dir);
    return matches;
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

bool PathMatches(const std::string& pattern, const std::string& path) {
    // Without FNM_NOESCAPE the backslashes of the pattern would count as escapes instead of
    // separators. As FNM_PATHNAME is not set, * also crosses folders: C:\a\* matches C:\a\b\c.txt.
    return fnmatch(pattern.c_str(), path.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

// Commands are joined with line breaks, so their fields must already be escaped; a raw break would
// split one command in two. On a false result, lines may be empty or hold an incomplete answer.
bool WineSession::Probe(const std::string& probeExe, const std::vector<std::string>& commands,
                        std::vector<std::string>& lines) const {
    lines.clear();
    if (commands.empty())
        return true;
    std::string script;
    for (const std::string& command : commands)
        script += command + "\n";
    const std::string scriptPath = env_.at("HOME") + "/probe-script.txt";
    if (!WriteWholeFile(scriptPath, script))
        return false;
    const RunResult result = Run({probeExe, ZPath(scriptPath)}, std::chrono::seconds(60));
    if (!result.finished || result.exitCode != 0)
        return false;
    std::stringstream stream(result.output);
    std::string line;
    while (std::getline(stream, line)) {
        // Line ends may arrive as CR LF; a CR left in place would spoil comparisons with the
        // expected text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Callers can match answers to commands by index only when the counts agree.
    return lines.size() == commands.size();
}

std::string ZPath(const std::string& linuxPath) {
    std::string out = "Z:";
    for (char c : linuxPath)
        out += c == '/' ? '\\' : c;
    return out;
}

// A CR is dropped rather than escaped, so CR LF and LF give the same field.
std::string ProbeField(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// Reads from left to right and takes each backslash together with its next character, so an
// escaped backslash followed by n yields a backslash and an n, not a line break. Replacing the
// sequences one kind after another would get this wrong.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has no partner and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Any other character stands for itself, which also covers the doubled backslash.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}
