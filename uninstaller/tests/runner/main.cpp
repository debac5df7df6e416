// ombrix-case: plays case folders against the real uninstaller under Wine.
//
//   ombrix-case --exe PATH/TO/OmbrixUninstall.exe [--prefix DIR] [--shots DIR] CASE_DIR...
//   ombrix-case --exe PATH/TO/OmbrixUninstall.exe --prefix DIR --prepare
//
// One line per case, "PASS name" or "FAIL name: <file>:<line>: <expected>; <there>", then
// "N passed, M failed". Exit code 0 only when every case passed.
//
// The prepared prefix (wineboot --init, fonts, font links) is made once per run in a temporary
// folder, or in DIR with --prefix, where a prefix prepared by an earlier run is used again.
// --prepare makes DIR afresh and plays nothing: runners started side by side with that --prefix
// then only read it (ctest prepares one for all the case groups, a prefix is over a gigabyte).
// Each case works on a fresh copy of it with a throwaway HOME and its own wineserver. The Windows
// helper programs (ombrix-press.exe ...) are taken from the uninstaller's folder.
//
// Where the case format leaves it open:
//   - the uninstaller is copied beside the definition file that `definition` places (or, without
//     one, into %PROGRAMFILES%\Ombrix Setup) and started there, in that folder, with the case's
//     command line appended to its quoted path;
//   - `message` looks at the texts of the notices and message boxes the dialog steps pressed;
//   - in `message`, `expect-title` and `expect-label` texts, as in file content, \n is a line
//     break;
//   - `close` sends the system close command, as the close box does; a window may refuse it;
//   - `expect-title`, `expect-label`, `expect-hidden` and `expect-disabled` read the window again
//     for a few seconds while it does not match yet;
//   - paths of `exists`, `gone`, `pending-delete` and `pending-replace` may hold * and ? for
//     names made at run time (the working copy's folder).
#include "CaseLines.h"
#include "CaseRunner.h"
#include "StopRequest.h"
#include "Subprocess.h"
#include "WineSession.h"
#include "Xvfb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr char kReadyMark[] = ".ombrix-case-prefix";

int Usage() {
    std::cerr << "usage: ombrix-case --exe PATH/TO/OmbrixUninstall.exe [--prefix DIR] "
                 "[--shots DIR] CASE_DIR...\n"
                 "       ombrix-case --exe PATH/TO/OmbrixUninstall.exe --prefix DIR --prepare\n";
    return 2;
}

// Links of the user's folders (Desktop, Documents ...) point at the HOME of the preparation;
// real folders keep every case inside its own prefix.
void DetachUserFolders(const fs::path& prefix) {
    std::error_code error;
    for (const auto& user : fs::directory_iterator(prefix / "drive_c" / "users", error)) {
        for (const auto& entry : fs::directory_iterator(user.path(), error)) {
            if (!entry.is_symlink())
                continue;
            fs::remove(entry.path(), error);
            fs::create_directory(entry.path(), error);
        }
    }
}

// Wine's own fonts (Tahoma, Marlett for the title-bar buttons ...) and the CJK font the font link
// names. Not Wine's Tahoma Bold: with it in the Fonts folder Wine 8 renders bold Tahoma as
// regular; without it, bold Tahoma is drawn emboldened from the regular face.
bool CopyFonts(const fs::path& prefix) {
    std::error_code error;
    const fs::path fonts = prefix / "drive_c" / "windows" / "Fonts";
    fs::create_directories(fonts, error);
    for (const auto& entry : fs::directory_iterator("/usr/share/wine/fonts", error))
        if (entry.path().extension() == ".ttf" && entry.path().filename() != "tahomabd.ttf")
            fs::copy_file(entry.path(), fonts / entry.path().filename(),
                          fs::copy_options::overwrite_existing, error);
    const fs::path cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (fs::exists(cjk))
        fs::copy_file(cjk, fonts / cjk.filename(), fs::copy_options::overwrite_existing, error);
    return !error;
}

bool ParseFolders(const std::string& line, std::map<std::string, std::string>& folders) {
    std::stringstream stream(line);
    std::string field;
    std::getline(stream, field, '\t');
    if (field != "folders")
        return false;
    while (std::getline(stream, field, '\t')) {
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos)
            folders[field.substr(0, equals)] = Unescape(field.substr(equals + 1));
    }
    return folders.count("TEMP") == 1 && folders.count("PROGRAMFILES") == 1;
}

// wineboot --init, the fonts and the CJK font link, then the folders the uninstaller will find.
bool PreparePrefix(const std::string& prefix, const std::string& home, RunnerSettings& settings) {
    // The mark holds the probe's answer of the folders: a prefix used again is only read, so that
    // runners side by side can share it.
    const std::string mark = (fs::path(prefix) / kReadyMark).string();
    if (std::string folders; ReadWholeFile(mark, folders) && !folders.empty()) {
        folders.pop_back();
        if (ParseFolders(folders, settings.folders))
            return true;
    }
    fs::create_directories(home);
    WineSession session(prefix, home, settings.display);
    const bool reuse = fs::exists(mark);
    if (!reuse) {
        Subprocess::Environment env = session.Environment();
        env["WINEARCH"] = "win64";
        const RunResult init = RunProgram({"wineboot", "--init"}, env, 300s);
        if (!init.finished || init.exitCode != 0) {
            std::cerr << "ombrix-case: wineboot --init failed\n";
            return false;
        }
        (void)RunProgram({"wineserver", "-w"}, env, 120s);
        DetachUserFolders(prefix);
        if (!CopyFonts(prefix))
            std::cerr << "ombrix-case: warning: fonts not copied\n";
    }
    if (!session.StartServer()) {
        std::cerr << "ombrix-case: wineserver -p failed\n";
        return false;
    }
    std::vector<std::string> commands;
    if (!reuse) {
        // CJK glyphs through Tahoma's font link.
        commands.push_back("reg-set\t" +
                           ProbeField("HKLM[64]\\Software\\Microsoft\\Windows NT\\"
                                      "CurrentVersion\\FontLink\\SystemLink") +
                           "\tTahoma\tmulti_sz\t" +
                           ProbeField("wqy-microhei.ttc,WenQuanYi Micro Hei"));
        // Xvfb has no window manager: Wine draws title bars and borders itself.
        commands.push_back("reg-set\t" + ProbeField("HKCU\\Software\\Wine\\X11 Driver") +
                           "\tDecorated\tsz\tN");
    }
    commands.push_back("folders");
    std::vector<std::string> answers;
    const bool probed = session.Probe(settings.helperDir + "/ombrix-probe.exe", commands, answers);
    session.StopServer();
    if (!probed || !ParseFolders(answers.back(), settings.folders)) {
        std::cerr << "ombrix-case: the probe helper did not run in the prepared prefix\n";
        return false;
    }
    return WriteWholeFile(mark, answers.back() + "\n");
}

} // namespace

int main(int argc, char** argv) {
    RunnerSettings settings;
    std::string prefixDir;
    bool prepareOnly = false;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--exe" || arg == "--prefix" || arg == "--shots") && i + 1 < argc) {
            const std::string value = argv[++i];
            (arg == "--exe"      ? settings.exe
             : arg == "--prefix" ? prefixDir
                                 : settings.shotsDir) = value;
        } else if (arg == "--prepare") {
            prepareOnly = true;
        } else if (arg.starts_with("--")) {
            return Usage();
        } else {
            cases.push_back(arg);
        }
    }
    if (settings.exe.empty() ||
        (prepareOnly ? prefixDir.empty() || !cases.empty() : cases.empty()))
        return Usage();
    InstallStopHandlers();
    std::error_code error;
    settings.exe = fs::absolute(settings.exe).string();
    settings.helperDir = fs::path(settings.exe).parent_path().string();
    if (!fs::exists(settings.exe)) {
        std::cerr << "ombrix-case: no uninstaller at " << settings.exe << "\n";
        return 2;
    }
    if (!settings.shotsDir.empty()) {
        fs::create_directories(settings.shotsDir, error);
        settings.shotsDir = fs::absolute(settings.shotsDir).string();
    }
    char workTemplate[] = "/tmp/ombrix-case.XXXXXX";
    if (mkdtemp(workTemplate) == nullptr) {
        std::cerr << "ombrix-case: no temporary folder\n";
        return 2;
    }
    settings.workDir = workTemplate;
    settings.basePrefix =
        prefixDir.empty() ? settings.workDir + "/base" : fs::absolute(prefixDir).string();

    int passed = 0;
    int failed = 0;
    {
        Xvfb xvfb;
        if (!xvfb.Start()) {
            std::cerr << "ombrix-case: Xvfb did not start\n";
            fs::remove_all(settings.workDir, error);
            return 2;
        }
        settings.display = xvfb.Display();
        if (prepareOnly)
            fs::remove_all(settings.basePrefix, error);
        if (!PreparePrefix(settings.basePrefix, settings.workDir + "/base-home", settings)) {
            fs::remove_all(settings.workDir, error);
            return 2;
        }
        if (prepareOnly) {
            fs::remove_all(settings.workDir, error);
            std::cout << "prepared " << settings.basePrefix << "\n";
            return 0;
        }
        const CaseRunner runner(settings);
        int index = 0;
        for (const std::string& dir : cases) {
            if (StopRequested())
                break;
            const std::string name = fs::path(dir).lexically_normal().filename().empty()
                                         ? fs::path(dir).parent_path().filename().string()
                                         : fs::path(dir).filename().string();
            const auto start = std::chrono::steady_clock::now();
            const CaseOutcome outcome = runner.Run(fs::absolute(dir).string(), ++index);
            const auto seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (outcome.passed) {
                ++passed;
                std::cout << "PASS " << name << "\n";
            } else {
                ++failed;
                std::cout << "FAIL " << name << ": " << outcome.failure << "\n";
            }
            std::cerr << "  (" << name << ": " << static_cast<int>(seconds * 10) / 10.0 << " s)\n";
            std::cout.flush();
        }
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    fs::remove_all(settings.workDir, error);
    if (StopRequested()) {
        std::cerr << "ombrix-case: stopped before all cases ran\n";
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
