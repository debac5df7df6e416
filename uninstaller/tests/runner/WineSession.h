#pragma once

#include "Subprocess.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

// One Wine prefix with its own throwaway HOME, its own persistent wineserver and the X display
// of the run. Windows paths of the prefix map to Linux paths for the checks the runner makes
// from outside.
class WineSession {
public:
    WineSession(std::string prefix, std::string home, std::string display);
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;
    ~WineSession();

    const std::string& Prefix() const { return prefix_; }
    const Subprocess::Environment& Environment() const { return env_; }

    // wineserver -p for this prefix; StopServer ends it (wineserver -k) and waits for it.
    [[nodiscard]] bool StartServer();
    void StopServer();

    // wine PROGRAM ARGS... to its end.
    [[nodiscard]] RunResult Run(const std::vector<std::string>& programAndArgs,
                                std::chrono::milliseconds timeout) const;
    // wine PROGRAM ARGS... in the background.
    [[nodiscard]] bool Start(const std::vector<std::string>& programAndArgs,
                             Subprocess& process) const;
    // wineboot -r: the restart-time file operations and HKLM RunOnce are carried out.
    [[nodiscard]] bool Restart();

    // The Linux path of a Windows path in this prefix (C: and Z: only). Folder names are matched
    // ignoring case; the 32-bit view of C:\windows\system32 (syswow64) is used, as the 32-bit
    // uninstaller sees it.
    [[nodiscard]] std::string LinuxPath(const std::string& windowsPath) const;
    // The same for a path whose names may hold the wildcards * and ? (a folder whose name is
    // made at run time): every Linux path that exists and matches, ignoring case.
    [[nodiscard]] std::vector<std::string> MatchingPaths(const std::string& windowsPath) const;

    // Runs the probe helper with these commands (tab-separated fields); one line per command.
    [[nodiscard]] bool Probe(const std::string& probeExe, const std::vector<std::string>& commands,
                             std::vector<std::string>& lines) const;

private:
    std::string prefix_;
    Subprocess::Environment env_;
    bool serverRunning_ = false;
};

// The text holds * or ?.
[[nodiscard]] bool HasWildcard(const std::string& text);
// A Windows path matches a pattern with * and ?, ignoring case.
[[nodiscard]] bool PathMatches(const std::string& pattern, const std::string& path);

// Windows path of a Linux file, as Wine's Z: drive shows it.
[[nodiscard]] std::string ZPath(const std::string& linuxPath);
// Escapes a field for the probe's script: backslash, line break, tab.
[[nodiscard]] std::string ProbeField(const std::string& text);
// Undoes the helpers' escaping.
[[nodiscard]] std::string Unescape(const std::string& text);
