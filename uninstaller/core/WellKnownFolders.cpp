/*
 * Works out where the uninstaller itself runs and which system folders it needs, all without a
 * trailing backslash so that a backslash and a name can be appended. FindExeLocation splits the
 * running program's path into folder and bare name, which RunningProgramPath joins again.
 * FindWellKnownFolders asks the system for each folder and falls back to a fixed path or an empty
 * string.
 */
#include "core/WellKnownFolders.h"

#include "core/CommandLine.h"
#include "core/Text.h"

namespace ombrix {

namespace {

// The candidates are all queried before the call, being elements of the list; their order only
// decides which usable answer wins. Failed and blank ones are passed over.
std::u16string FirstNonEmpty(std::initializer_list<Result<std::u16string>> candidates,
                             std::u16string_view fallback) {
    for (const auto& candidate : candidates) {
        if (candidate.ok() && !IsBlank(candidate.value())) {
            return WithoutTrailingBackslash(candidate.value());
        }
    }
    return std::u16string(fallback);
}

} // namespace

std::u16string WithoutTrailingBackslash(std::u16string_view path) {
    std::u16string out(path);
    while (!out.empty() && out.back() == u'\\') {
        out.pop_back();
    }
    return out;
}

std::u16string FolderOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string()
                                              : std::u16string(path.substr(0, slash));
}

std::u16string FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

void FindExeLocation(WindowsSystem& os, WellKnownFolders& folders) {
    auto module = os.system.ModuleFileName();
    // If the system cannot name the module, the program part of the command line is used.
    std::u16string path = module.ok() && !module.value().empty()
                              ? module.value()
                              : SplitProgramAndArguments(os.system.CommandLine()).program;
    folders.exeFolder = WithoutTrailingBackslash(FolderOf(path));
    std::u16string name = FileNameOf(path);
    // Setup.EXE is kept as Setup; RunningProgramPath adds .exe again.
    if (EndsWithNoCase(name, u".exe")) {
        name.resize(name.size() - 4);
    }
    folders.exeName = name;
}

void FindWellKnownFolders(WindowsSystem& os, const PlatformFacts& platform,
                          WellKnownFolders& folders) {
    folders.temp = FirstNonEmpty({os.system.TempPath()}, u"C:\\WINDOWS\\TEMP");
    folders.windows = FirstNonEmpty(
        {os.system.ShellFolder(kCsidlWindows), os.system.WindowsDirectory()}, u"C:\\WINDOWS");
    folders.system =
        FirstNonEmpty({os.system.ShellFolder(kCsidlSystem), os.system.SystemDirectory()},
                      u"C:\\WINDOWS\\SYSTEM");
    // Stays empty on 32-bit Windows, which has no such folder.
    folders.wow64System =
        platform.is64BitWindows ? FirstNonEmpty({os.system.SystemWow64Directory()}, u"") : u"";
    folders.fonts = FirstNonEmpty({os.system.ShellFolder(kCsidlFonts)}, u"C:\\WINDOWS\\Fonts");
    folders.commonAppData = FirstNonEmpty(
        {os.system.ShellFolder(kCsidlCommonAppData)},
        platform.version.major < 6 ? u"C:\\Documents and Settings\\All Users\\Application Data"
                                   : u"C:\\ProgramData");
    folders.localAppData = FirstNonEmpty({os.system.ShellFolder(kCsidlLocalAppData)}, u"");
}

std::u16string RunningProgramPath(const WellKnownFolders& folders) {
    return folders.exeFolder + u"\\" + folders.exeName + u".exe";
}

} // namespace ombrix
