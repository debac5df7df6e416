// ombrix-parent COMMAND-LINE | @FILE: starts the command line (the uninstaller's launcher), or the
// one held by FILE (UTF-8, passed through byte for byte), inside a job object and waits until
// every process of that tree has ended. It prints "launcher N" with the launcher's exit code and
// "exit N" with the exit code of the launcher's first child (the working copy) or, when the
// launcher started none, the launcher's own; it exits with that same code.
#include "HelperIo.h"

#include <map>
#include <string>
#include <tlhelp32.h>
#include <vector>
#include <windows.h>

namespace {

struct Tracked {
    HANDLE process = nullptr;
    DWORD parent = 0;
};

DWORD ParentOf(DWORD pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

// The file name (without folder) of a process' program.
std::wstring ImageFile(HANDLE process) {
    if (process == nullptr)
        return {};
    wchar_t path[4096] = {};
    DWORD size = 4096;
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    std::wstring file(path, size);
    const size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? file : file.substr(slash + 1);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The command line after this program's own name.
std::wstring ArgumentsAfterProgram() {
    const wchar_t* line = GetCommandLineW();
    bool quoted = false;
    while (*line != L'\0') {
        if (*line == L'"')
            quoted = !quoted;
        else if (!quoted && (*line == L' ' || *line == L'\t'))
            break;
        ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// The folder of the command line's program (its first word, quoted or not).
std::wstring ProgramFolder(const std::wstring& command) {
    std::wstring program;
    if (!command.empty() && command[0] == L'"')
        program = command.substr(1, command.find(L'"', 1) - 1);
    else
        program = command.substr(0, command.find(L' '));
    const size_t slash = program.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

std::wstring CommandFromFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.pop_back();
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    return text;
}

} // namespace

int wmain() {
    std::wstring command = ArgumentsAfterProgram();
    if (!command.empty() && command[0] == L'@')
        command = CommandFromFile(command.substr(1));
    if (command.empty()) {
        helper::Err(L"usage: ombrix-parent COMMAND-LINE");
        return 120;
    }
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    HANDLE port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
    association.CompletionKey = job;
    association.CompletionPort = port;
    if (job == nullptr || port == nullptr ||
        !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association,
                                 sizeof(association))) {
        helper::Err(L"ombrix-parent: no job object: " + std::to_wstring(GetLastError()));
        return 121;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // The launcher starts in its own folder, as from a shortcut.
    const std::wstring folder = ProgramFolder(command);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        helper::Err(L"ombrix-parent: cannot start: " + std::to_wstring(GetLastError()));
        return 122;
    }
    if (!AssignProcessToJobObject(job, info.hProcess)) {
        helper::Err(L"ombrix-parent: cannot assign: " + std::to_wstring(GetLastError()));
        TerminateProcess(info.hProcess, 123);
        return 123;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);

    const DWORD root = info.dwProcessId;
    const std::wstring rootFile = ImageFile(info.hProcess);
    std::map<DWORD, Tracked> tracked;
    std::vector<DWORD> order; // as the processes were started
    for (;;) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        LPOVERLAPPED data = nullptr;
        if (!GetQueuedCompletionStatus(port, &message, &key, &data, INFINITE))
            break;
        const auto pid = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(data));
        if (message == JOB_OBJECT_MSG_NEW_PROCESS && pid != root && tracked.count(pid) == 0) {
            Tracked entry;
            entry.process =
                OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
            entry.parent = ParentOf(pid);
            tracked[pid] = entry;
            order.push_back(pid);
        }
        if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
            break;
    }
    // The file name is asked only now: right after its start a process may not show it yet.
    DWORD firstChild = 0;
    for (DWORD pid : order) {
        const Tracked& entry = tracked[pid];
        const std::wstring file = ImageFile(entry.process);
        if (GetEnvironmentVariableW(L"OMBRIX_PARENT_TRACE", nullptr, 0) > 0)
            helper::Err(L"process " + std::to_wstring(pid) + L" parent " +
                        std::to_wstring(entry.parent) + L" " + file);
        if (entry.parent == root && SameName(file, rootFile)) {
            firstChild = pid;
            break;
        }
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD launcherCode = 0;
    GetExitCodeProcess(info.hProcess, &launcherCode);
    DWORD code = launcherCode;
    if (firstChild != 0 && tracked[firstChild].process != nullptr) {
        WaitForSingleObject(tracked[firstChild].process, INFINITE);
        GetExitCodeProcess(tracked[firstChild].process, &code);
    }
    helper::Out(L"launcher " + std::to_wstring(launcherCode));
    helper::Out(L"exit " + std::to_wstring(code));
    return static_cast<int>(code);
}
