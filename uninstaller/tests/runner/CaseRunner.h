#pragma once

#include <map>
#include <string>

// What every case of one run shares.
struct RunnerSettings {
    std::string exe;        // the uninstaller (Linux path)
    std::string helperDir;  // folder of the Windows helper programs (beside the uninstaller)
    std::string shotsDir;   // empty: "shot" lines take no screenshot
    std::string basePrefix; // the prepared prefix every case starts from
    std::string workDir;    // where case prefixes and HOMEs are made
    std::string display;    // X display of the run
    std::map<std::string, std::string> folders; // TEMP, SYSTEM, ... as the uninstaller finds them
};

struct CaseOutcome {
    bool passed = false;
    std::string failure; // "<file>:<line>: <expected>; <there>"
};

// Plays one case folder: a fresh copy of the prepared prefix, the setup, the uninstaller with its
// command line followed through its working copy, the dialog steps, then the checks.
class CaseRunner {
public:
    explicit CaseRunner(RunnerSettings settings) : settings_(std::move(settings)) {}

    [[nodiscard]] CaseOutcome Run(const std::string& caseDir, int index) const;

private:
    RunnerSettings settings_;
};
