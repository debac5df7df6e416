/*
 * Starts, lists and ends processes, runs a library's entry function on a thread of its own, and
 * reads the program's resources, file associations and privileges. StartProcess, CallLibraryEntry
 * and Wait all do their waiting through WaitPumping. Failures carry Windows error codes, except
 * that CallLibraryEntry can pass on an HRESULT and AssociatedProgram the small number
 * FindExecutableW returns.
 */
#include "win32/Win32ProcessControl.h"

#include "win32/MessagePump.h"
#include "win32/UniqueHandle.h"
#include "win32/Win32Calls.h"

#include <memory>
#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

namespace ombrix::win32 {

Result<MutexHandle> Win32ProcessControl::CreateOwnedMutex(const std::u16string& name) {
    std::string ansi;
    // Each 16-bit unit outside ASCII becomes an underscore, so "Añb" names the mutex "A_b".
    for (char16_t c : name)
        ansi += static_cast<char>(c < 0x80 ? c : '_');
    HANDLE mutex = CreateMutexA(nullptr, TRUE, ansi.c_str());
    if (mutex == nullptr)
        return Result<MutexHandle>::Failure(GetLastError());
    return reinterpret_cast<MutexHandle>(mutex);
}

// Windows lets only the owning thread release a mutex, so this belongs on the thread that created
// it. A null handle is ignored.
void Win32ProcessControl::ReleaseOwnedMutex(MutexHandle mutex) {
    auto* handle = reinterpret_cast<HANDLE>(mutex);
    if (handle == nullptr)
        return;
    ReleaseMutex(handle);
    CloseHandle(handle);
}

Result<LaunchOutcome> Win32ProcessControl::StartProcess(const ProcessLaunch& launch) {
    const std::wstring program = Wide(launch.program);
    const std::wstring arguments = Wide(launch.arguments);
    const std::wstring folder = Wide(launch.workingFolder);
    const int show = launch.window == WindowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL;
    UniqueHandle process;
    if (launch.verb == LaunchVerb::CreateProcess) {
        // The quotes keep a path with spaces in one piece: C:\My App\a.exe with the arguments /s
        // becomes "C:\My App\a.exe" /s.
        std::wstring commandLine = L"\"" + program + L"\"";
        if (!arguments.empty())
            commandLine += L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(show);
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line, so it gets a local, changeable string.
        // The FALSE keeps this process's handles from being inherited, and a null folder means the
        // current one.
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info))
            return Result<LaunchOutcome>::Failure(GetLastError());
        // Both handles in info belong to the caller; the thread's is not needed, the process's is
        // kept for the wait.
        CloseHandle(info.hThread);
        process.Reset(info.hProcess);
    } else {
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        // The first flag makes the shell hand back a process handle to wait on; the second makes
        // it finish its work before the call returns.
        execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
        execute.hwnd = owner_.Get();
        execute.lpVerb = launch.verb == LaunchVerb::RunAs ? L"runas" : L"open";
        execute.lpFile = program.c_str();
        execute.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
        execute.lpDirectory = folder.empty() ? nullptr : folder.c_str();
        execute.nShow = show;
        if (!ShellExecuteExW(&execute))
            return Result<LaunchOutcome>::Failure(GetLastError());
        // The handle can be null even on success, for instance when a running program takes over
        // the document; then there is nothing to wait for.
        process.Reset(execute.hProcess);
    }
    // The exit code is filled in only after a wait; otherwise it keeps its default.
    LaunchOutcome outcome;
    if (launch.wait == WaitMode::WaitForExit && process.Valid()) {
        WaitPumping(process.Get(), INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.Get(), &code))
            outcome.exitCode = code;
    }
    return outcome;
}

namespace {

// What the registration thread needs and leaves behind. Shared with the thread, which may
// outlive the wait when the entry never returns.
struct LibraryEntryCall {
    std::wstring library;
    std::string entry;
    HRESULT result = E_FAIL;
};

DWORD WINAPI RunLibraryEntry(void* parameter) {
    // Takes its own reference before the heap copy is deleted, so the data lives as long as this
    // thread even when the caller has given up waiting.
    std::shared_ptr<LibraryEntryCall> call(
        *static_cast<std::shared_ptr<LibraryEntryCall>*>(parameter));
    delete static_cast<std::shared_ptr<LibraryEntryCall>*>(parameter);
    // Registration code commonly uses COM, so the thread enters an apartment first. Only a
    // successful start is matched by CoUninitialize below.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The library's own dependencies come from its folder, as the system's regsvr32 finds them.
    HMODULE module = LoadLibraryExW(call->library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        call->result = HRESULT_FROM_WIN32(GetLastError());
    } else {
        using Entry = HRESULT(STDAPICALLTYPE*)();
        auto function = reinterpret_cast<Entry>(
            reinterpret_cast<void*>(GetProcAddress(module, call->entry.c_str())));
        // The result is taken before FreeLibrary, as function points into the module.
        call->result = function != nullptr ? function() : HRESULT_FROM_WIN32(GetLastError());
        FreeLibrary(module);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}

} // namespace

Status Win32ProcessControl::CallLibraryEntry(const std::u16string& library, const char* entry,
                                             std::uint32_t timeoutMs) {
    auto call = std::make_shared<LibraryEntryCall>();
    call->library = Wide(library);
    call->entry = entry;
    // A thread receives only a raw pointer, so the shared pointer itself goes on the heap. The
    // thread deletes it; if no thread starts, it is deleted here.
    auto* handOver = new std::shared_ptr<LibraryEntryCall>(call);
    UniqueHandle thread(CreateThread(nullptr, 0, RunLibraryEntry, handOver, 0, nullptr));
    if (!thread.Valid()) {
        delete handOver;
        return LastError();
    }
    WaitPumping(thread.Get(), timeoutMs);
    // A zero timeout only asks whether the thread has ended. The result may be read only after
    // that, because the thread writes it without a lock.
    if (WaitForSingleObject(thread.Get(), 0) != WAIT_OBJECT_0)
        return Status::Failure(ERROR_TIMEOUT); // left running; the process ends it at exit
    // The HRESULT becomes the status code unchanged, so E_FAIL arrives as 0x80004005.
    if (FAILED(call->result))
        return Status::Failure(static_cast<std::uint32_t>(call->result));
    return Status::Success();
}

Result<std::vector<RunningProcess>> Win32ProcessControl::ListProcesses() {
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid())
        return LastError();
    std::vector<RunningProcess> processes;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        RunningProcess process;
        process.id = entry.th32ProcessID;
        // This is only the file name. It stays as the path when the process cannot be opened or
        // asked for its full path, so callers must expect both forms.
        process.path = Utf16(entry.szExeFile);
        UniqueHandle opened(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.id));
        if (opened.Valid()) {
            wchar_t path[32768];
            // Goes in as the buffer's capacity and comes back as the length without the closing
            // null.
            DWORD size = 32768;
            if (QueryFullProcessImageNameW(opened.Get(), 0, path, &size))
                process.path = Utf16(std::wstring_view(path, size));
        }
        DWORD session = 0;
        if (ProcessIdToSessionId(process.id, &session))
            process.sessionId = session;
        processes.push_back(std::move(process));
    }
    return processes;
}

// The shell packs a signature into the low word and a Windows version into the high word.
// 0x00004550 has version 0 and is a console program, 0x06004550 has version 0x0600 and is a
// windowed one, and plain 0 means not executable.
ExecutableKind Win32ProcessControl::ExecutableType(const std::u16string& path) {
    SHFILEINFOW info{};
    const DWORD_PTR type = SHGetFileInfoW(WidePtr(path), 0, &info, sizeof(info), SHGFI_EXETYPE);
    const WORD signature = LOWORD(type);
    const WORD version = HIWORD(type);
    if (signature == 0x4550 /* "PE" */ && version == 0)
        return ExecutableKind::Console;
    if (signature == 0x5A4D /* "MZ" */ && version == 0)
        return ExecutableKind::Dos;
    return type == 0 ? ExecutableKind::NotExecutable : ExecutableKind::Windows;
}

Status Win32ProcessControl::TerminateProcessById(std::uint32_t id, std::uint32_t exitCode) {
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    if (!process.Valid())
        return LastError();
    // Termination is only started here; the process may still exist for a moment after the call
    // succeeds.
    return FromBool(TerminateProcess(process.Get(), exitCode));
}

Result<std::vector<std::uint8_t>> Win32ProcessControl::ReadDataResource(int id) {
    HRSRC resource = FindResourceW(instance_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    if (resource == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    HGLOBAL loaded = LoadResource(instance_, resource);
    const DWORD size = SizeofResource(instance_, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The locked data belongs to the module and is never freed, so the caller gets a copy.
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void Win32ProcessControl::Wait(std::uint32_t milliseconds) {
    WaitPumping(nullptr, milliseconds);
}

Result<std::u16string> Win32ProcessControl::AssociatedProgram(const std::u16string& document) {
    wchar_t program[MAX_PATH] = {};
    const auto found =
        reinterpret_cast<INT_PTR>(FindExecutableW(WidePtr(document), nullptr, program));
    // The value is a number dressed as a handle: above 32 is success, anything lower is the error,
    // such as 2 for a file not found.
    if (found <= 32)
        return Result<std::u16string>::Failure(static_cast<std::uint32_t>(found));
    return Utf16(program);
}

Status Win32ProcessControl::AdjustPrivilege(const std::u16string& name, PrivilegeChange change) {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken))
        return LastError();
    UniqueHandle token(rawToken);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    if (!LookupPrivilegeValueW(nullptr, WidePtr(name), &privileges.Privileges[0].Luid))
        return LastError();
    // Zero switches the privilege off but leaves it in the token, so it can be enabled again
    // later.
    privileges.Privileges[0].Attributes =
        change == PrivilegeChange::Enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!AdjustTokenPrivileges(token.Get(), FALSE, &privileges, sizeof(privileges), nullptr,
                               nullptr))
        return LastError();
    // Success with ERROR_NOT_ALL_ASSIGNED: the account does not hold the privilege.
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? Status::Success() : Status::Failure(error);
}

// Windows refuses this unless the shutdown privilege is enabled first, which AdjustPrivilege can
// do. Success means the restart has begun, so the program keeps running for a while.
Status Win32ProcessControl::RestartSystem() {
    return FromBool(ExitWindowsEx(EWX_REBOOT, 0));
}

// The leading :: selects the system's function; without it the method would call itself.
void Win32ProcessControl::ExitProcess(std::uint32_t code) {
    ::ExitProcess(code);
}

} // namespace ombrix::win32
