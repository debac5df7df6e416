/*
 * Runs one test case of the uninstaller under Wine and reports a pass or a one-line failure.
 * OneCase goes through fixed stages: read the case's files, copy the prepared prefix, put files
 * and settings in place, start the uninstaller, play its dialogs, wait for its end and check what
 * is left. Stages leave results in members for later ones, such as the exit code and the notices
 * seen, so their order matters. A failed step or check calls Fail, whose exception skips the
 * remaining stages; CaseRunner::Run turns it into text and then cleans up.
 */
#include "CaseRunner.h"

#include "CaseLines.h"
#include "StopRequest.h"
#include "TextCodec.h"
#include "WineSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Also the limit for one run-once command. The failure texts print count() followed by " s", so
// the constant has to stay in seconds: written as 1min it would be reported as 1 s.
constexpr auto kEndTimeout = 60s;       // the uninstaller's end after the last dialog step
// Also bounds the wait for the first line of a started helper and the taking of a screenshot.
constexpr auto kHelperTimeout = 40s;    // one helper call
// The press helper may still be answering when the uninstaller goes away, so a step is given up
// this long after the end is noticed and not at once. It cuts the longer wait short: an end seen 5
// s into a step stops that step at about 6.5 s instead of 40 s.
constexpr auto kAfterEndGrace = 1500ms; // a dialog step after the uninstaller ended
constexpr auto kTextSettles = 3s;       // a text that does not match yet may still change

// Windows keeps the moves and deletions for its next start below this key, in the value
// PendingFileRenameOperations that CheckGroup reads.
const char kPendingKey[] = "HKLM[64]\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// Each value here is a command that Windows runs once at the user's next logon; OneCase::RunOnce
// plays that logon for a single value.
const char kRunOnceKey[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The text in the component library that each placed copy carries its own tag in place of.
const char kComponentTag[] = "@@OMBRIX-COMPONENT-TAG@@";
// The field is longer than the marker, which has 24 characters: the library must set aside 64
// bytes from the marker's start, because TaggedComponent overwrites all of them.
constexpr std::size_t kComponentTagSize = 64;

struct Failure {
    std::string file;
    int line = 0;
    std::string expected;
    std::string there;
};

// Does not derive from std::exception, so the two handlers in CaseRunner::Run stay apart: this one
// carries a file and line, the other only a text.
class CaseFailed {
public:
    explicit CaseFailed(Failure failure) : failure_(std::move(failure)) {}
    const Failure& failure() const { return failure_; }

private:
    Failure failure_;
};

// Callers count on this not returning: after a test such as !text.has_value() they go on to use
// *text without an else. A Fail that came back would let them read an empty optional.
[[noreturn]] void Fail(const std::string& file, int line, std::string expected,
                       std::string there) {
    throw CaseFailed({file, line, std::move(expected), std::move(there)});
}

std::string Lower(std::string text) {
    // tolower needs a value that fits an unsigned char. A byte of UTF-8 text can be negative as a
    // plain char, so the lambda takes it as unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Wine's own programs and libraries in the system folders: over a gigabyte of every prefix, the
// same in every copy, never written in place by Wine or by a case.
bool IsSharedSystemBinary(const fs::path& relative) {
    // Lower-cased and with forward slashes, so the spelling in the prefix does not matter:
    // drive_c/windows/System32/Kernel32.DLL matches, and so does a library in a folder below
    // system32. drive_c/windows/explorer.exe lies outside both folders and is copied.
    const std::string path = Lower(relative.generic_string());
    if (!path.starts_with("drive_c/windows/system32/") &&
        !path.starts_with("drive_c/windows/syswow64/"))
        return false;
    const std::string extension = Lower(relative.extension().string());
    for (const char* binary : {".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".ax",
                               ".tlb", ".ds", ".vxd", ".msstyles", ".com"})
        if (extension == binary)
            return true;
    return false;
}

// A fresh copy of the prepared prefix for one case: Wine's own binaries in the system folders
// are hard links to the prepared prefix's (a case that deletes or replaces one removes the link
// only), everything else is copied, so the registry, the settings files and the case's folders
// are its own. About 150 MB a case instead of 1.3 GB.
bool CopyPrefix(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error)
        return false;
    // A folder is visited before what it holds, so its copy exists when the first file goes in.
    // The iterator does not follow links to folders, which keeps the walk inside the prefix even
    // where a drive letter is a link to the host's root. A failed increment sets error and ends
    // the loop, and the last return reports it.
    for (auto it = fs::recursive_directory_iterator(from, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(from);
        const fs::path target = to / relative;
        // symlink_status describes the link itself. status would describe what the link leads to,
        // and the link test below could never be true.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            return false;
        // Links are recreated with the same target text. A relative one, such as Wine's c: leading
        // to ../drive_c, therefore points into the new copy and not back into the prepared prefix.
        if (fs::is_symlink(status)) {
            fs::copy_symlink(it->path(), target, error);
        } else if (fs::is_directory(status)) {
            fs::create_directory(target, it->path(), error);
        } else if (IsSharedSystemBinary(relative)) {
            // A prepared prefix on another file system than the cases' copies cannot be linked.
            fs::create_hard_link(it->path(), target, error);
            if (error) {
                error.clear();
                fs::copy_file(it->path(), target, error);
            }
        } else {
            fs::copy_file(it->path(), target, error);
        }
        if (error)
            return false;
    }
    return !error;
}

std::string WithoutCr(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// Splits at each tab and keeps empty fields, so a line that ends in a tab has an empty last field.
// Even an empty line gives one field: callers may look at fields[0] without a test, but must check
// the size before reading further.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find('\t', start);
        // For the last field end is npos, which makes the length far too large; substr cuts it at
        // the end of the line.
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The windows the press helper listed when it gave up, as one line.
std::string HelperReport(const std::string& output) {
    std::string error;
    std::string windows;
    std::stringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        // The line is split before its fields are unescaped, so a character that an escape stands
        // for cannot be taken for the end of a field.
        const std::vector<std::string> fields = SplitTabs(WithoutCr(line));
        if (fields[0] == "error" && fields.size() > 1)
            error = Unescape(fields[1]);
        if (fields[0] == "window" && fields.size() > 2)
            windows += (windows.empty() ? "" : ", ") + Unescape(fields[1]) + " " +
                       Quoted(Unescape(fields[2]));
    }
    // An error "not found" with one listed window Main titled Setup gives: not found; windows:
    // Main "Setup".
    return error + (windows.empty() ? "; no windows" : "; windows: " + windows);
}

struct ControlState {
    std::string text;
    bool visible = false;
    bool enabled = false;
};

// Texts of one window as the press helper printed them.
struct WindowTexts {
    std::string title;
    std::map<std::string, ControlState> controls; // by control name
    std::vector<std::string> staticTexts;         // message box texts
};

// Lines of another kind, or with too few fields, are passed over, and a missing title stays empty.
// Carriage returns are dropped from the raw line and, after Unescape, from the text itself, so
// texts can be compared with case files, which write a break as \n only.
WindowTexts ParseTexts(const std::string& output) {
    WindowTexts texts;
    std::stringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        const std::vector<std::string> fields = SplitTabs(WithoutCr(line));
        if (fields[0] == "title" && fields.size() > 1)
            texts.title = WithoutCr(Unescape(fields[1]));
        // control, name, visible|hidden, enabled|disabled, class, text
        if (fields[0] == "control" && fields.size() > 5) {
            const std::string text = WithoutCr(Unescape(fields[5]));
            // A second control of the same name replaces the first in the map, while staticTexts
            // keeps each non-empty static text in the order printed. PlayDialogs takes the texts
            // of message boxes from that list.
            texts.controls[fields[1]] = {text, fields[2] == "visible", fields[3] == "enabled"};
            if (Lower(fields[4]) == "static" && !text.empty())
                texts.staticTexts.push_back(text);
        }
    }
    return texts;
}

struct PendingOperation {
    std::string from;
    std::string to; // empty: delete
};

std::string WithoutNtPrefix(std::string path) {
    if (!path.empty() && path[0] == '!')
        path = path.substr(1);
    if (path.rfind("\\??\\", 0) == 0)
        path = path.substr(4);
    return path;
}

std::string DescribePending(const std::vector<PendingOperation>& operations) {
    if (operations.empty())
        return "no restart-time operations";
    std::string out = "restart-time operations:";
    for (const PendingOperation& op : operations)
        out += op.to.empty() ? " delete " + op.from : " replace " + op.from + " -> " + op.to;
    return out;
}

// The lines of a decoded text file; a line break at the end does not start another line.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The lines a, an empty one and b come from "a\n\nb\n" as well as from "a\n\nb": an empty rest
    // after the last break is dropped, so a file with a closing break equals one without it.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + Quoted(word);
    return out;
}

// Holds the state of one case and is used for a single Run followed by Cleanup. The settings are
// held by reference and must outlive it.
class OneCase {
public:
    // The session's paths are built from the member work_, not from the parameter, which has been
    // moved from by then. This works because work_ is declared before session_; with the two
    // members swapped, the session would read a string that does not exist yet.
    OneCase(const RunnerSettings& settings, std::string caseDir, std::string work)
        : settings_(settings), caseDir_(std::move(caseDir)), work_(std::move(work)),
          session_(work_ + "/prefix", work_ + "/home", settings.display) {}

    void Run() {
        LoadFiles();
        MakePrefix();
        Setup();
        StartUninstaller();
        PlayDialogs();
        AwaitEnd();
        Check();
    }

    // Runs after a pass and after a failure alike, so helpers_ may be empty and parent_ never
    // started. Programs are ended first and the Wine server after them, before the prefix they use
    // is deleted.
    void Cleanup() {
        for (Subprocess& helper : helpers_)
            helper.Kill();
        parent_.Kill();
        session_.StopServer();
        // rm gets an environment with nothing but the session's PATH. Its result is ignored:
        // folders left behind do not turn a passed case into a failed one.
        Subprocess::Environment plain{{"PATH", session_.Environment().at("PATH")}};
        (void)RunProgram({"rm", "-rf", work_}, plain, 120s);
    }

private:
    std::string Helper(const std::string& name) const { return settings_.helperDir + "/" + name; }

    // %TEMP% and the other folder names of a case.
    std::string Expand(std::string text) const {
        // After a replacement the search goes on behind the inserted value, so a value that holds
        // its own token cannot loop for ever. With TEMP set to C:\Temp, %TEMP%\a becomes
        // C:\Temp\a. A name that is not in the map stays as written.
        for (const auto& [name, value] : settings_.folders) {
            const std::string token = "%" + name + "%";
            for (std::size_t at = text.find(token); at != std::string::npos;
                 at = text.find(token, at + value.size()))
                text.replace(at, token.size(), value);
        }
        return text;
    }

    // The setup and dialogs files may be missing, which ReadCaseLines gives as no lines: nothing
    // to prepare and nothing to press. The expect file is tested separately, since a case without
    // it would check nothing and pass.
    void LoadFiles() {
        setup_ = ReadCaseLines(caseDir_ + "/setup");
        expect_ = ReadCaseLines(caseDir_ + "/expect");
        dialogs_ = ReadCaseLines(caseDir_ + "/dialogs");
        if (!fs::exists(caseDir_ + "/expect"))
            Fail("expect", 0, "an expect file", "none");
        // Names are expanded after the split into words, so a folder such as C:\Program Files
        // stays within its word even where the case did not quote it.
        for (std::vector<CaseLine>* lines : {&setup_, &expect_, &dialogs_})
            for (CaseLine& line : *lines)
                for (std::string& word : line.words)
                    word = Expand(word);
    }

    void MakePrefix() {
        // This form throws: a folder that cannot be made leaves as a std::exception, which
        // CaseRunner::Run reports under setup:0.
        fs::create_directories(work_ + "/home");
        if (!CopyPrefix(settings_.basePrefix, work_ + "/prefix"))
            Fail("setup", 0, "a fresh copy of the prepared prefix", "the copy failed");
        if (!session_.StartServer())
            Fail("setup", 0, "a running wineserver", "wineserver -p failed");
    }

    // Takes the bytes as they are, so text must arrive encoded and with its line breaks settled.
    // Missing parent folders are made on the way, which spares a case a dir line for each of them.
    void WriteFile(const CaseLine& line, const std::string& windowsPath,
                   const std::string& bytes) {
        const fs::path target = session_.LinuxPath(windowsPath);
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        // The copy shares Wine's own programs with the prepared prefix: a file written over one
        // of them gets an inode of its own first.
        fs::remove(target, error);
        if (!WriteWholeFile(target, bytes))
            Fail("setup", line.number, "to write " + windowsPath,
                 "cannot write " + target.string());
    }

    // Files, folders and links are made while the lines are read. Attributes and registry values
    // are only gathered and then set in one probe call, and the lock and running helpers start
    // last. Lines of these three groups may therefore be mixed freely: a lock line can stand
    // before the line that makes its file. Within a group the order of the setup file holds.
    void Setup() {
        // Keeps the setup line beside its command, so an answer other than ok is reported where
        // the setting was written.
        struct ProbeStep {
            int line;
            std::string command;
        };
        std::vector<ProbeStep> probe;
        std::vector<CaseLine> starts;
        for (const CaseLine& line : setup_) {
            const std::vector<std::string>& w = line.words;
            const std::string& what = w[0];
            // A lower bound only. It has to be called before the words are used, because the
            // branches then read w[1] and later words without another test.
            const auto need = [&](std::size_t count) {
                if (w.size() < count)
                    Fail("setup", line.number, "a complete " + what + " line", Joined(w));
            };
            if (what == "definition") {
                need(2);
                const std::string encoding = w.size() > 2 ? w[2] : "utf16le";
                if (!textcodec::KnownEncoding(encoding))
                    Fail("setup", line.number, "an encoding", encoding);
                std::string text;
                if (!ReadWholeFile(caseDir_ + "/ombrixun.dat", text))
                    Fail("setup", line.number, "the case's ombrixun.dat", "none");
                // The case keeps its definition as UTF-8. A byte order mark at its start is
                // dropped, or it would be encoded along with the text as a character of the first
                // line.
                if (text.starts_with("\xEF\xBB\xBF"))
                    text = text.substr(3);
                WriteFile(line, w[1], textcodec::Encode(textcodec::WithCrLf(text), encoding));
                // PlaceUninstaller puts the program into this file's folder; with several
                // definition lines the last one decides.
                definition_ = w[1];
                probe.push_back(
                    {line.number, "attrib-set\t" + ProbeField(w[1]) + "\t+hidden\t+readonly"});
            } else if (what == "file") {
                need(2);
                std::string content = w[1];
                std::string encoding = "utf8";
                // A third word is either an encoding or the content. If it is unquoted and names a
                // known encoding, it is the encoding, and the file holds its own path as content.
                // Written in quotes, "utf8" is content. With four words the third is the content
                // and the fourth its encoding; with two the file holds its path in utf8.
                if (w.size() == 3 && !line.quoted[2] && textcodec::KnownEncoding(w[2])) {
                    encoding = w[2];
                } else if (w.size() >= 3) {
                    content = WithLineBreaks(w[2]);
                    if (w.size() > 3)
                        encoding = w[3];
                }
                if (!textcodec::KnownEncoding(encoding))
                    Fail("setup", line.number, "an encoding", encoding);
                WriteFile(line, w[1], textcodec::Encode(textcodec::WithCrLf(content), encoding));
            } else if (what == "dir") {
                need(2);
                std::error_code error;
                fs::create_directories(session_.LinuxPath(w[1]), error);
                if (error)
                    Fail("setup", line.number, "folder " + w[1], error.message());
            } else if (what == "junction") {
                // Wine shows a link to a folder as a folder reparse point (0x410), as Windows
                // shows a junction.
                need(3);
                std::error_code error;
                // The line names the link first and then the folder it leads to. That folder is
                // made when it is missing, so the link leads somewhere.
                const fs::path target = session_.LinuxPath(w[2]);
                const fs::path link = session_.LinuxPath(w[1]);
                fs::create_directories(target, error);
                fs::create_directories(link.parent_path(), error);
                if (!error)
                    fs::create_directory_symlink(target, link, error);
                if (error)
                    Fail("setup", line.number, "junction " + w[1], error.message());
            } else if (what == "readonly" || what == "hidden") {
                need(2);
                probe.push_back({line.number, "attrib-set\t" + ProbeField(w[1]) + "\t+" + what});
            } else if (what == "reg") {
                need(5);
                probe.push_back({line.number, "reg-set\t" + ProbeField(w[1]) + "\t" +
                                                  ProbeField(w[2]) + "\t" + w[3] + "\t" +
                                                  ProbeField(w[4])});
            } else if (what == "regkey") {
                need(2);
                probe.push_back({line.number, "regkey\t" + ProbeField(w[1])});
            } else if (what == "lock" || what == "running") {
                need(2);
                // A running program is a copy of the waiting helper under the path the case names,
                // so that very file is in use while the uninstaller works. A lock line writes
                // nothing; its file has to come from another line or from the prefix.
                if (what == "running") {
                    std::string bytes;
                    if (!ReadWholeFile(Helper("ombrix-wait.exe"), bytes))
                        Fail("setup", line.number, "the helper ombrix-wait.exe", "missing");
                    WriteFile(line, w[1], bytes);
                }
                starts.push_back(line);
            } else if (what == "component") {
                need(3);
                WriteFile(line, w[1], TaggedComponent(line, w[2]));
            } else if (what == "winver") {
                need(2);
                // Wine keeps the Windows version it reports in this setting, under names of its
                // own. A number that is not listed ends the case here, instead of letting it run
                // with the version of the prepared prefix.
                static const std::map<std::string, std::string> kVersions = {
                    {"5.0", "win2k"}, {"5.1", "winxp"}, {"6.0", "vista"}, {"6.1", "win7"},
                    {"6.2", "win8"},  {"6.3", "win81"}, {"10.0", "win10"}};
                const auto version = kVersions.find(w[1]);
                if (version == kVersions.end())
                    Fail("setup", line.number, "a Windows version of 5.0 to 10.0", w[1]);
                probe.push_back({line.number, "reg-set\tHKCU\\\\Software\\\\Wine\tVersion\tsz\t" +
                                                  version->second});
            } else {
                Fail("setup", line.number, "a setup line", Joined(w));
            }
        }
        // Comes after the loop because the program's folder depends on a definition line that may
        // stand anywhere in the file.
        PlaceUninstaller();
        std::vector<std::string> commands;
        for (const ProbeStep& step : probe)
            commands.push_back(step.command);
        std::vector<std::string> answers;
        if (!session_.Probe(Helper("ombrix-probe.exe"), commands, answers))
            Fail("setup", probe.empty() ? 0 : probe.front().line, "the probe helper to run",
                 "it failed");
        // Answers come in the order of the commands, so the same index leads back to the setup
        // line.
        for (std::size_t i = 0; i < probe.size(); ++i)
            if (answers[i] != "ok")
                Fail("setup", probe[i].line, "the setting to be made", answers[i]);
        for (const CaseLine& line : starts)
            StartHelper(line);
    }

    // The runner's component library with the tag in place of its marker.
    std::string TaggedComponent(const CaseLine& line, const std::string& tag) {
        std::string bytes;
        if (!ReadWholeFile(Helper("ombrix-component.dll"), bytes))
            Fail("setup", line.number, "the helper ombrix-component.dll", "missing");
        const std::size_t at = bytes.find(kComponentTag);
        // The marker and the 64 bytes from its start must lie within the file, or the replacement
        // below would change the library's size.
        if (at == std::string::npos || at + kComponentTagSize > bytes.size())
            Fail("setup", line.number, "the tag's place in ombrix-component.dll", "not found");
        // At most 63 bytes are taken, so at least one zero byte follows the tag in its field.
        if (tag.size() >= kComponentTagSize)
            Fail("setup", line.number, "a tag under 64 bytes", Quoted(tag));
        std::string field = tag;
        field.resize(kComponentTagSize, '\0');
        // As many bytes go in as come out, so everything behind the tag keeps its offset in the
        // library.
        bytes.replace(at, kComponentTagSize, field);
        return bytes;
    }

    // The uninstaller stands beside its definition file, as the setup product leaves it.
    void PlaceUninstaller() {
        const std::string name = fs::path(settings_.exe).filename().string();
        // Used when the case has no definition line. Otherwise the folder is the definition's path
        // up to its last backslash: C:\App\ombrixun.dat puts the program into C:\App.
        std::string folder = settings_.folders.at("PROGRAMFILES") + "\\Ombrix Setup";
        if (!definition_.empty())
            folder = definition_.substr(0, definition_.rfind('\\'));
        exeWindowsPath_ = folder + "\\" + name;
        std::string bytes;
        if (!ReadWholeFile(settings_.exe, bytes))
            Fail("setup", 0, "the uninstaller at " + settings_.exe, "cannot read it");
        // The empty line carries the number 0, since no setup line asked for this file.
        WriteFile(CaseLine{}, exeWindowsPath_, bytes);
    }

    void StartHelper(const CaseLine& line) {
        const std::string& path = line.words[1];
        Subprocess process;
        const bool lock = line.words[0] == "lock";
        // The lock helper gets the path as its argument. For a running line the path is the
        // program itself, which Setup has already put there.
        const std::vector<std::string> command =
            lock ? std::vector<std::string>{Helper("ombrix-lock.exe"), path}
                 : std::vector<std::string>{path};
        if (!session_.Start(command, process))
            Fail("setup", line.number, "the helper to start", "it did not");
        // Waiting for the helper's first line makes sure that the file is held, or the program is
        // up, before the uninstaller starts. Without it the result would depend on which of the
        // two was quicker.
        const std::optional<std::string> ready = process.WaitForLine(kHelperTimeout);
        const std::string expected = lock ? "locked" : "running";
        if (!ready.has_value() || WithoutCr(*ready) != expected)
            Fail("setup", line.number, lock ? "the file held open" : "the program running",
                 ready.has_value() ? WithoutCr(*ready) : "no answer from the helper");
        // Moved into the member so that it lives on after this call; AwaitEnd kills it once the
        // uninstaller has ended, or Cleanup if the case fails earlier.
        helpers_.push_back(std::move(process));
    }

    void StartUninstaller() {
        std::string arguments;
        std::string text;
        // Without a cmd file the uninstaller gets no arguments. Only the first line of the file
        // counts, and it is passed on unsplit, with its quotes and blanks as written.
        if (ReadWholeFile(caseDir_ + "/cmd", text)) {
            arguments = text.substr(0, text.find_first_of("\r\n"));
            arguments = Expand(arguments);
        }
        // The path is quoted because its folder may hold a blank, as Ombrix Setup does. The parent
        // helper is given the name of a file with the whole line, after an @, instead of the line
        // itself.
        const std::string commandLine =
            Quoted(exeWindowsPath_) + (arguments.empty() ? "" : " " + arguments);
        const std::string commandFile = session_.Environment().at("HOME") + "/command-line.txt";
        if (!WriteWholeFile(commandFile, commandLine))
            Fail("cmd", 1, "the command line written", "cannot write it");
        if (!session_.Start({Helper("ombrix-parent.exe"), "@" + ZPath(commandFile)}, parent_))
            Fail("cmd", 1, "the uninstaller started", "wine did not start");
    }

    // Runs one press-helper call while watching the uninstaller: once it has ended, a window
    // that is still awaited will not come.
    RunResult PressHelper(const CaseLine& line, const std::vector<std::string>& args) {
        std::vector<std::string> command{Helper("ombrix-press.exe")};
        command.insert(command.end(), args.begin(), args.end());
        Subprocess press;
        if (!session_.Start(command, press))
            Fail("dialogs", line.number, "the press helper to start", "it did not");
        std::optional<std::chrono::steady_clock::time_point> endedAt;
        const auto deadline = std::chrono::steady_clock::now() + kHelperTimeout;
        for (;;) {
            // The helper's own end is looked at before the limits, so an answer that is already
            // there counts even when the uninstaller has ended meanwhile.
            const std::optional<int> code = press.Wait(20ms);
            if (code.has_value())
                return RunResult{true, *code, press.Output()};
            const auto now = std::chrono::steady_clock::now();
            // A wait of 0 ms only polls. The first moment at which the end is seen is kept;
            // setting it again in each round would never let the grace period run out.
            if (!endedAt && parent_.Wait(0ms).has_value())
                endedAt = now;
            if ((endedAt && now - *endedAt > kAfterEndGrace) || now > deadline ||
                StopRequested()) {
                press.Kill();
                // With finished false, the dialog steps and ReadWindow put EndedNote into the
                // failure in place of the helper's report, which a killed helper may not have
                // printed.
                return RunResult{false, -1, press.Output()};
            }
        }
    }

    // Explains a helper that was killed. The text is empty when the uninstaller was still running,
    // that is after the time limit or a request to stop.
    std::string EndedNote() {
        return parent_.Wait(0ms).has_value() ? "the uninstaller had ended" : "";
    }

    // Plays the steps in file order. The number of words is part of each test, so a known step
    // with too few or too many falls through to the last branch and is reported there. Texts are
    // gathered on the way, because the windows are gone by the time the message lines of the
    // expect file are checked.
    void PlayDialogs() {
        for (const CaseLine& line : dialogs_) {
            const std::vector<std::string>& w = line.words;
            const std::string& what = w[0];
            if (what == "press" && w.size() == 3) {
                const RunResult result = PressHelper(line, {"press", w[1], w[2]});
                if (!result.finished || result.exitCode != 0)
                    Fail("dialogs", line.number, "window " + w[1] + " with button " + w[2],
                         result.finished ? HelperReport(result.output) : EndedNote());
                Record(w[1], ParseTexts(result.output));
            } else if (what == "press-box" && w.size() == 3) {
                const RunResult result = PressHelper(line, {"box", w[1], w[2]});
                if (!result.finished || result.exitCode != 0)
                    Fail("dialogs", line.number, "message box " + Quoted(w[1]) + " with " + w[2],
                         result.finished ? HelperReport(result.output) : EndedNote());
                // Texts of a message box go into the same list as those of Notice2, so a message
                // line in the expect file finds either kind.
                for (const std::string& text : ParseTexts(result.output).staticTexts)
                    messages_.push_back(text);
            } else if (what == "close" && w.size() == 2) {
                const RunResult result = PressHelper(line, {"close", w[1]});
                if (!result.finished || result.exitCode != 0)
                    Fail("dialogs", line.number, "window " + w[1] + " to close",
                         result.finished ? HelperReport(result.output) : EndedNote());
                Record(w[1], ParseTexts(result.output));
            } else if ((what == "expect-title" && w.size() == 3) ||
                       (what == "expect-label" && w.size() == 4)) {
                ExpectText(line);
            } else if ((what == "expect-hidden" || what == "expect-disabled") && w.size() == 3) {
                ExpectState(line);
            } else if (what == "shot" && w.size() == 2) {
                Shot(line, w[1]);
            } else {
                Fail("dialogs", line.number, "a dialog step", Joined(w));
            }
        }
    }

    // The window's title and controls as they are now (also while a notice stands in front).
    WindowTexts ReadWindow(const CaseLine& line, const std::string& window) {
        const RunResult result = PressHelper(line, {"title", window});
        if (!result.finished || result.exitCode != 0)
            Fail("dialogs", line.number, "window " + window,
                 result.finished ? HelperReport(result.output) : EndedNote());
        return ParseTexts(result.output);
    }

    // A window's title or a control's text. A text may still change right after a press (the
    // window works the press off after answering the helper), so it is read again until it
    // matches or the time for it is up.
    void ExpectText(const CaseLine& line) {
        const std::vector<std::string>& w = line.words;
        const bool title = w[0] == "expect-title";
        // The case writes a break as \n, and ParseTexts has removed carriage returns from what is
        // shown, so both sides have plain line feeds.
        const std::string expected = WithLineBreaks(w.back());
        const std::string what = title ? "title" : w[2];
        const auto deadline = std::chrono::steady_clock::now() + kTextSettles;
        for (;;) {
            const WindowTexts texts = ReadWindow(line, w[1]);
            // In expect-title the third word is the expected text and not a name, so only the four
            // words of expect-label give a control to look up. For a title the result of this
            // search is not used.
            const auto control = texts.controls.find(w.size() == 4 ? w[2] : "");
            // A missing control fails at once; only a text that differs is given time to change.
            if (!title && control == texts.controls.end())
                Fail("dialogs", line.number, what + " " + Quoted(expected),
                     "no control " + w[2] + " in " + w[1]);
            const std::string shown = title ? texts.title : control->second.text;
            if (shown == expected)
                return;
            // Tested after the comparison, so the text is read at least once however long that
            // takes. Each round runs the helper anew, which paces the loop without a sleep.
            if (std::chrono::steady_clock::now() > deadline || StopRequested())
                Fail("dialogs", line.number, what + " " + Quoted(expected),
                     what + " " + Quoted(shown));
        }
    }

    // A control not shown (expect-hidden), or shown but not taking input (expect-disabled). Read
    // again while it may still change after a press, as texts are.
    void ExpectState(const CaseLine& line) {
        const std::vector<std::string>& w = line.words;
        const bool hidden = w[0] == "expect-hidden";
        const std::string expected = w[2] + (hidden ? " hidden" : " shown and disabled");
        const auto deadline = std::chrono::steady_clock::now() + kTextSettles;
        for (;;) {
            const WindowTexts texts = ReadWindow(line, w[1]);
            const auto control = texts.controls.find(w[2]);
            if (control == texts.controls.end())
                Fail("dialogs", line.number, expected, "no control " + w[2] + " in " + w[1]);
            const ControlState& state = control->second;
            // A control that is disabled but hidden does not satisfy expect-disabled. For
            // expect-hidden it makes no difference whether the control is enabled.
            if (hidden ? !state.visible : state.visible && !state.enabled)
                return;
            if (std::chrono::steady_clock::now() > deadline || StopRequested())
                Fail("dialogs", line.number, expected,
                     w[2] + (state.visible ? " shown" : " hidden") +
                         (state.enabled ? " and enabled" : " and disabled"));
        }
    }

    // Keeps a notice's text for the message lines. Texts of other windows are not recorded, and a
    // notice without Label1 adds nothing.
    void Record(const std::string& window, const WindowTexts& texts) {
        if (window != "Notice2")
            return;
        const auto label = texts.controls.find("Label1");
        if (label != texts.controls.end())
            messages_.push_back(label->second.text);
    }

    void Shot(const CaseLine& line, const std::string& name) {
        // Without a folder for pictures the step does nothing and cannot fail, so the same case
        // runs with and without them.
        if (settings_.shotsDir.empty())
            return;
        // The picture shows the display as it stands at that moment, so the windows must have
        // finished painting first.
        const RunResult idle = PressHelper(line, {"idle"});
        if (!idle.finished || idle.exitCode != 0)
            Fail("dialogs", line.number, "windows to paint", HelperReport(idle.output));
        const std::string file = settings_.shotsDir + "/" + name + ".png";
        // The root window is the whole display, so a notice and the window behind it are both in
        // the picture.
        const RunResult shot =
            RunProgram({"import", "-display", settings_.display, "-window", "root", file},
                       session_.Environment(), kHelperTimeout);
        if (!shot.finished || shot.exitCode != 0)
            Fail("dialogs", line.number, "a screenshot " + file, "import failed");
    }

    void AwaitEnd() {
        std::optional<int> code;
        const auto deadline = std::chrono::steady_clock::now() + kEndTimeout;
        while (!code.has_value() && !StopRequested() &&
               std::chrono::steady_clock::now() < deadline)
            code = parent_.Wait(100ms);
        // Tested before the missing code, so that a stop is not reported as an uninstaller that
        // hung for the full time.
        if (StopRequested())
            Fail("cmd", 1, "the case to run to its end", "the runner was asked to stop");
        // A missing end is put down to the last dialog step, after which the program should have
        // closed, or to the command line when the case has no dialogs.
        const std::string file = dialogs_.empty() ? "cmd" : "dialogs";
        const int lineNumber = dialogs_.empty() ? 1 : dialogs_.back().number;
        if (!code.has_value()) {
            // The open windows go into the message, so it shows which dialog the uninstaller may
            // be waiting at.
            const RunResult windows =
                session_.Run({Helper("ombrix-press.exe"), "windows"}, kHelperTimeout);
            Fail(file, lineNumber, "the uninstaller to end",
                 "still running after " + std::to_string(kEndTimeout.count()) +
                     " s: " + HelperReport(windows.output));
        }
        // The uninstaller's code arrives as a line such as "exit 3" in the parent helper's output;
        // the helper's own code is used only in the failure text. Other lines are passed over, and
        // of several exit lines the last counts.
        std::stringstream stream(parent_.Output());
        std::string lineText;
        while (std::getline(stream, lineText)) {
            const std::vector<std::string> words = SplitWords(WithoutCr(lineText)).words;
            if (words.size() == 2 && words[0] == "exit")
                exitCode_ = std::stoi(words[1]);
        }
        if (!exitCode_.has_value())
            Fail(file, lineNumber, "the uninstaller's exit code",
                 "the parent helper ended with " + std::to_string(*code));
        // Locks and running programs end here, before the checks, so that a restart played by the
        // expect file finds the files free, as a real restart would.
        for (Subprocess& helper : helpers_)
            helper.Kill();
    }

    // A restart or run-once line closes the group before it, because it changes what the checks
    // look at. The lines exit, gone, after-restart, gone are handled as a group of two, the
    // restart and a group of one. The pointers stay valid because expect_ is not changed after
    // LoadFiles.
    void Check() {
        std::vector<const CaseLine*> group;
        for (const CaseLine& line : expect_) {
            if (line.words[0] == "after-restart") {
                CheckGroup(group);
                group.clear();
                if (!session_.Restart())
                    Fail("expect", line.number, "the restart (wineboot -r)", "it failed");
                continue;
            }
            if (line.words[0] == "run-once" && line.words.size() == 2) {
                CheckGroup(group);
                group.clear();
                RunOnce(line, line.words[1]);
                continue;
            }
            group.push_back(&line);
        }
        CheckGroup(group);
    }

    // Starts the command of the current user's run-once value NAME as the next logon would
    // (Wine never runs those): the value is removed first, then the command runs to its end.
    // "exit" lines after it check that run's code.
    void RunOnce(const CaseLine& line, const std::string& name) {
        std::vector<std::string> answers;
        // Both commands go into one probe call, and the read must come first: after the removal
        // the command line would be lost.
        const std::vector<std::string> commands = {
            "reg\t" + ProbeField(kRunOnceKey) + "\t" + ProbeField(name),
            "reg-delete\t" + ProbeField(kRunOnceKey) + "\t" + ProbeField(name)};
        if (!session_.Probe(Helper("ombrix-probe.exe"), commands, answers))
            Fail("expect", line.number, "the probe helper to run", "it failed");
        const std::vector<std::string> fields = SplitTabs(answers[0]);
        // A value is answered with three fields, the word value, its type and its data; the data
        // is the command line to run.
        if (fields[0] != "value" || fields.size() < 3)
            Fail("expect", line.number, "a run-once value " + name, fields[0]);
        const std::string commandLine = Unescape(fields[2]);
        if (answers[1] != "ok")
            Fail("expect", line.number, "the run-once value " + name + " removed", answers[1]);
        const std::string commandFile = session_.Environment().at("HOME") + "/run-once.txt";
        if (!WriteWholeFile(commandFile, commandLine))
            Fail("expect", line.number, "the run-once command written", "cannot write it");
        const RunResult run =
            session_.Run({Helper("ombrix-parent.exe"), "@" + ZPath(commandFile)}, kEndTimeout);
        if (!run.finished)
            Fail("expect", line.number, "the run-once command to end: " + commandLine,
                 "still running after " + std::to_string(kEndTimeout.count()) + " s");
        // Forgets the code of the run before, so an output without an exit line is reported
        // instead of being hidden by the old number.
        exitCode_.reset();
        std::stringstream stream(run.output);
        std::string text;
        while (std::getline(stream, text)) {
            const std::vector<std::string> words = SplitWords(WithoutCr(text)).words;
            if (words.size() == 2 && words[0] == "exit")
                exitCode_ = std::stoi(words[1]);
        }
        if (!exitCode_.has_value())
            Fail("expect", line.number, "the exit code of " + commandLine,
                 "the parent helper ended with " + std::to_string(run.exitCode));
    }

    // What is at the path (a pattern with * and ? takes its first match): "a file",
    // "a folder" or nothing.
    std::string PathState(const std::string& windowsPath) const {
        const std::vector<std::string> matches = session_.MatchingPaths(windowsPath);
        if (matches.empty())
            return "";
        std::error_code error;
        // Whatever is there and is not a folder, or cannot be examined, is called a file.
        return fs::is_directory(matches.front(), error) ? "a folder" : "a file";
    }

    std::optional<std::string> ReadText(const std::string& windowsPath) const {
        std::string bytes;
        if (!ReadWholeFile(session_.LinuxPath(windowsPath), bytes))
            return std::nullopt;
        // Decoded first: in UTF-16 a carriage return takes two bytes, and removing single bytes
        // before decoding would shift the rest.
        return WithoutCr(textcodec::DecodeByMark(bytes));
    }

    // Works in two passes. The first gathers the questions for the probe and notes where each
    // answer will be, the second checks the lines in file order. Lines such as exists or exit ask
    // nothing and get an empty answer.
    void CheckGroup(const std::vector<const CaseLine*>& group) {
        // Everything the probe must read, in one Wine call.
        std::vector<std::string> commands;
        std::map<const CaseLine*, std::size_t> probeAt;
        std::optional<std::size_t> pendingAt;
        for (const CaseLine* line : group) {
            const std::vector<std::string>& w = line->words;
            const std::string& what = w[0];
            std::string command;
            if (what == "reg" && w.size() == 5)
                command = "reg\t" + ProbeField(w[1]) + "\t" + ProbeField(w[2]);
            else if (what == "reg-gone" && w.size() == 2)
                command = "regkey-exists\t" + ProbeField(w[1]);
            else if (what == "reg-gone" && w.size() == 3)
                command = "reg\t" + ProbeField(w[1]) + "\t" + ProbeField(w[2]);
            else if (what == "runonce" && w.size() == 3)
                command = "reg\t" + ProbeField(kRunOnceKey) + "\t" + ProbeField(w[1]);
            else if (what == "attrib" && w.size() >= 3)
                command = "attrib\t" + ProbeField(w[1]);
            else if ((what == "pending-delete" || what == "pending-replace") && !pendingAt) {
                // Asked once for the group however many pending lines it has: once pendingAt is
                // set, the test above is false for the others.
                pendingAt = commands.size();
                commands.push_back("reg\t" + ProbeField(kPendingKey) +
                                   "\tPendingFileRenameOperations");
            }
            if (!command.empty()) {
                probeAt[line] = commands.size();
                commands.push_back(command);
            }
        }
        std::vector<std::string> answers;
        if (!session_.Probe(Helper("ombrix-probe.exe"), commands, answers))
            Fail("expect", group.empty() ? 0 : group.front()->number, "the probe helper to run",
                 "it failed");
        std::vector<PendingOperation> pending;
        if (pendingAt) {
            const std::vector<std::string> fields = SplitTabs(answers[*pendingAt]);
            if (fields[0] == "value" && fields.size() > 2) {
                std::vector<std::string> entries;
                std::stringstream stream(Unescape(fields[2]));
                std::string entry;
                while (std::getline(stream, entry))
                    entries.push_back(entry);
                for (std::size_t i = 0; i < entries.size(); i += 2)
                    pending.push_back(
                        {WithoutNtPrefix(entries[i]),
                         i + 1 < entries.size() ? WithoutNtPrefix(entries[i + 1]) : ""});
            }
        }
        for (const CaseLine* line : group) {
            const auto probe = probeAt.find(line);
            CheckLine(*line, probe == probeAt.end() ? "" : answers[probe->second], pending);
        }
    }

    // Checks one line against the disk, the gathered results or its own probe answer. A line
    // without a question gets an empty answer, which still splits into one field, so fields[0] can
    // be read. As in PlayDialogs, a wrong number of words leads to the last branch.
    void CheckLine(const CaseLine& line, const std::string& answer,
                   const std::vector<PendingOperation>& pending) {
        const std::vector<std::string>& w = line.words;
        const std::string& what = w[0];
        const int n = line.number;
        const std::vector<std::string> fields = SplitTabs(answer);
        if (what == "exit" && w.size() == 2) {
            // The code is set by now, since AwaitEnd and RunOnce fail without one. It is compared
            // as text: with a code of 0 the line "exit 0" passes and "exit 00" does not.
            if (std::to_string(*exitCode_) != w[1])
                Fail("expect", n, "exit " + w[1], "exit " + std::to_string(*exitCode_));
        } else if (what == "exists" && w.size() == 2) {
            if (PathState(w[1]).empty())
                Fail("expect", n, w[1] + " exists", "it does not");
        } else if (what == "gone" && w.size() == 2) {
            const std::string state = PathState(w[1]);
            if (!state.empty())
                Fail("expect", n, w[1] + " gone", "there is " + state);
        } else if (what == "content" && w.size() == 3) {
            const std::optional<std::string> text = ReadText(w[1]);
            const std::string expected = WithLineBreaks(w[2]);
            if (!text.has_value())
                Fail("expect", n, w[1] + " holds " + Quoted(expected), "no such file");
            if (*text != expected)
                Fail("expect", n, w[1] + " holds " + Quoted(expected),
                     "it holds " + Quoted(*text));
        } else if (what == "file-lines" && w.size() >= 2) {
            const std::optional<std::string> text = ReadText(w[1]);
            // Each word after the path is one line of the file; with none, the file must have no
            // lines.
            const std::vector<std::string> expected(w.begin() + 2, w.end());
            if (!text.has_value())
                Fail("expect", n, w[1] + " with lines " + Joined(expected), "no such file");
            const std::vector<std::string> lines = TextLines(*text);
            if (lines != expected)
                Fail("expect", n, w[1] + " with lines " + Joined(expected),
                     "lines " + Joined(lines));
        } else if (what == "message" && w.size() == 2) {
            const std::string expected = WithLineBreaks(w[1]);
            // An equal text anywhere among those seen is enough; the order of the notices and how
            // often one came do not matter.
            if (std::find(messages_.begin(), messages_.end(), expected) == messages_.end()) {
                std::string shown;
                for (const std::string& message : messages_)
                    shown += (shown.empty() ? "" : ", ") + Quoted(message);
                Fail("expect", n, "a notice " + Quoted(expected),
                     shown.empty() ? "no notice was seen" : "notices seen: " + shown);
            }
        } else if (what == "reg" && w.size() == 5) {
            const std::string expected = w[3] + " " + Quoted(w[4]);
            if (fields[0] != "value")
                Fail("expect", n, w[1] + " " + w[2] + " = " + expected, fields[0]);
            std::string data = Unescape(fields[2]);
            bool same = fields[1] == w[3] && data == w[4];
            if (fields[1] == "dword" && w[3] == "dword") {
                try {
                    // Base 0 lets a case write 0x10 for 16, but also makes 010 the octal 8; the
                    // probe's data is read as decimal. Text that does not begin with a number
                    // throws and counts as different.
                    same = std::stoul(w[4], nullptr, 0) == std::stoul(data);
                } catch (const std::exception&) {
                    same = false;
                }
            }
            if (!same)
                Fail("expect", n, w[1] + " " + w[2] + " = " + expected,
                     fields[1] + " " + Quoted(data));
        } else if (what == "reg-gone" && (w.size() == 2 || w.size() == 3)) {
            // With two words the key itself must be absent. With three only the value must be, and
            // an answer of another kind than value counts as gone.
            const bool gone = w.size() == 2 ? answer == "key\tno" : fields[0] != "value";
            if (!gone)
                Fail("expect", n, w[1] + (w.size() == 3 ? " " + w[2] : "") + " gone",
                     "it is there");
        } else if (what == "runonce" && w.size() == 3) {
            // Only the data is compared; the type of the value does not matter here.
            const std::string data = fields[0] == "value" ? Unescape(fields[2]) : "";
            if (fields[0] != "value" || data != w[2])
                Fail("expect", n, "run-once " + w[1] + " = " + Quoted(w[2]),
                     fields[0] == "value" ? Quoted(data) : "no such value");
        } else if (what == "attrib" && w.size() >= 3) {
            if (fields[0] != "attrib")
                Fail("expect", n, Joined(w), "no such file (" + answer + ")");
            const unsigned long attributes = std::stoul(fields[1]);
            // Only the attributes that the line names are tested. With attributes 3, readonly 1
            // and hidden 2 together, +hidden passes and -readonly fails with "it is readonly".
            for (std::size_t i = 2; i < w.size(); ++i) {
                const std::string name = w[i].substr(1);
                const unsigned long bit = name == "hidden"     ? 0x2
                                          : name == "readonly" ? 0x1
                                          : name == "system"   ? 0x4
                                                               : 0;
                // A bit of 0 means that the name is none of the three. It is reported as a mistake
                // in the line and not as a file with the wrong attributes.
                if (bit == 0 || (w[i][0] != '+' && w[i][0] != '-'))
                    Fail("expect", n, "+/- hidden, readonly or system", w[i]);
                const bool has = (attributes & bit) != 0;
                if (has != (w[i][0] == '+'))
                    Fail("expect", n, w[1] + " " + w[i],
                         std::string(has ? "it is " : "it is not ") + name);
            }
        } else if (what == "pending-delete" && w.size() == 2) {
            // An operation with a target moves the file, so it does not count as a deletion even
            // when the source fits.
            const bool found = std::any_of(pending.begin(), pending.end(), [&](const auto& op) {
                return op.to.empty() && PathMatches(w[1], op.from);
            });
            if (!found)
                Fail("expect", n, "delete of " + w[1] + " at restart", DescribePending(pending));
        } else if (what == "pending-replace" && w.size() == 3) {
            // Both names have to fit the same operation. The line gives the new file first and the
            // one it replaces second.
            const bool found = std::any_of(pending.begin(), pending.end(), [&](const auto& op) {
                return PathMatches(w[1], op.from) && PathMatches(w[2], op.to);
            });
            if (!found)
                Fail("expect", n, "replace of " + w[2] + " by " + w[1] + " at restart",
                     DescribePending(pending));
        } else {
            Fail("expect", n, "a check", Joined(w));
        }
    }

    const RunnerSettings& settings_;
    std::string caseDir_;
    std::string work_;
    WineSession session_;
    std::vector<CaseLine> setup_;
    std::vector<CaseLine> expect_;
    std::vector<CaseLine> dialogs_;
    // The definition file's Windows path, empty when the setup has no definition line.
    std::string definition_;
    std::string exeWindowsPath_;
    std::vector<Subprocess> helpers_;
    Subprocess parent_;
    // Empty until AwaitEnd has read the code. RunOnce replaces it, so an exit line refers to the
    // latest run before it.
    std::optional<int> exitCode_;
    // Texts of notices and message boxes in the order they were played. The list is not cleared,
    // so message lines after a restart still find them.
    std::vector<std::string> messages_;
};

} // namespace

// The index gives a case its own folder, case-3 for 3, so cases that run at the same time need
// different numbers.
CaseOutcome CaseRunner::Run(const std::string& caseDir, int index) const {
    // Made outside the try block, so that Cleanup can still reach it after a failure.
    OneCase one(settings_, caseDir, settings_.workDir + "/case-" + std::to_string(index));
    CaseOutcome outcome;
    try {
        one.Run();
        outcome.passed = true;
    } catch (const CaseFailed& failed) {
        const Failure& f = failed.failure();
        const std::string text =
            f.file + ":" + std::to_string(f.line) + ": " + f.expected + "; " + f.there;
        // One line per case: line breaks of texts show as \n.
        for (char c : text) {
            if (c == '\n')
                outcome.failure += "\\n";
            else if (c != '\r')
                outcome.failure += c;
        }
    } catch (const std::exception& error) {
        // An error thrown by the library, such as a folder that cannot be created or a number that
        // cannot be read, has no case line of its own and is put under setup:0 whichever stage it
        // came from.
        outcome.failure = "setup:0: the case to run; " + std::string(error.what());
    }
    one.Cleanup();
    return outcome;
}
