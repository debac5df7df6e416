#pragma once

#include "core/IdentityFacts.h"
#include "core/ProcessControl.h"
#include "core/RemovalState.h"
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

// The after-restart work of this run: its folder, the registration list in it, and what
// starts the after-restart program.
struct RestartWork {
    bool folderTried = false;              // the work folder is made on first need, once
    std::u16string base;                   // CommonAppDataFolder, or TempFolder where that failed
    std::u16string folder;                 // empty when it could not be made
    bool startPrepared = false;            // program copied, tasks or run-once entry written
    std::u16string program;                // the after-restart program
    std::vector<std::u16string> listLines; // the registration list as written
    int preserved = 0;                     // copies made for restart-time operations
    bool removalScheduled = false;         // the folder goes at the restart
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
    // RebootState: 0 nothing pending, 1 a restart is recommended, 2 one is required. Only
    // raised.
    int rebootState = 0;
    // Full paths already dealt with (pending at restart, backups): not remaining files.
    std::vector<std::u16string> handled;
    // The running program file is needed after the restart: it is not deleted then.
    bool keepProgramFile = false;
    // File-system redirection is off (64-bit Windows); each switch puts it back exactly.
    bool redirectionOff = false;
    RestartWork restartWork;
    // What the removal engine collects besides (folders, the virtual-store copy, flags).
    RemovalState removal;
    // Conflicting processes are being closed: the question window's close box is refused.
    bool closingProcesses = false;
    // Work done at exit besides releasing the mutex (closing the logged-on user's token...).
    std::vector<std::function<void()>> atExit;
};

} // namespace ombrix
