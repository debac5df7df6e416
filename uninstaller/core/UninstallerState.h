#pragma once

#include "core/IdentityFacts.h"
#include "core/ProcessControl.h"
#include "core/SystemInfo.h"
#include "core/UninstallModel.h"
#include "ui/CurrentLanguage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ombrix {

// Folders found at start; never with a trailing "\".
struct WellKnownFolders {
    std::u16string exeFolder;
    std::u16string exeName; // without ".exe"
    std::u16string temp;
    std::u16string windows;
    std::u16string system;
    std::u16string wow64System; // empty unless 64-bit Windows
    std::u16string fonts;
    std::u16string commonAppData;
    std::u16string localAppData;
    std::u16string programFiles; // found by the removal engine
};

// What the command line asks for.
struct CommandLineSwitches {
    std::u16string settingsFile;   // UninstallSettingsFile
    bool autoMode = false;         // AutoUninstallMode: /AUTO, /SILENT, /VERYSILENT, /QUIET
    bool noRegistry = false;       // NOREGISTRYPROCESS: /NR
    bool noRestore = false;        // /NS
    bool promptRemaining = false;  // /PR
    bool rebootIfPossible = false; // /RB1
    bool rebootIfRequired = false; // /RB2
    bool log = false;              // /LOG
    bool help = false;             // /? or /HELP
    bool runFromUn = false;        // /RUNFROMUN
    bool elevatedLaunch = false;   // started elevated by a launcher (kElevatedLaunchSwitch)
    bool langForceGiven = false;
    std::u16string langForce; // text after /LANGFORCE:
};

struct PlatformFacts {
    WindowsVersion version;
    bool is64BitWindows = false;
    bool clearType = false;
};

// The process-wide state of one run: what every mode and the later work reads and writes.
struct UninstallerState {
    std::u16string arguments; // trimmed, without the program path
    WellKnownFolders folders;
    CommandLineSwitches switches;
    PlatformFacts platform;
    IdentityFacts identity;
    UninstallModel model;
    CurrentLanguage language;
    std::u16string captionLine;  // TheCaptionLine: text of the notice about to be shown
    std::u16string actualCurDir; // folder of the definition file
    std::optional<MutexHandle> mutex;
    // Launcher: the working copy it made in its own new folder below TempFolder.
    std::u16string workingCopy;
    // Conflicting processes are being closed: the question window's close box is refused.
    bool closingProcesses = false;
    // Work done at exit besides releasing the mutex (closing the logged-on user's token...).
    std::vector<std::function<void()>> atExit;
};

} // namespace ombrix
