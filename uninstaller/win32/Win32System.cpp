/*
 * Carries out the core's requests to Windows: system facts, files, processes, resources and
 * dialogs. Text crosses the boundary as UTF-16 strings, which Path, Wide and Utf16 turn into the
 * wchar_t form of the API and back. Failures of the API mostly return as the GetLastError code
 * inside a Result or Status. RunQuestionWindow stores its window in questionWindow_ while it runs,
 * and message boxes, notices and shell launches started meanwhile take that window as their owner.
 */
#include "win32/Win32System.h"

#include "win32/CoTaskMemory.h"
#include "win32/MessagePump.h"
#include "win32/NoticeWindow.h"
#include "win32/QuestionWindow.h"
#include "win32/UniqueHandle.h"
#include "win32/WideText.h"
#include "win32/WindowsHeaders.h"

#include <algorithm>
#include <commctrl.h>
#include <cwctype>
#include <shellapi.h>
#include <shlobj.h>

namespace ombrix::win32 {

namespace {

// Has to run directly after the failed call, since another API call in between may overwrite the
// thread's error code.
Status LastError() {
    return Status::Failure(GetLastError());
}

Status FromBool(BOOL ok) {
    return ok ? Status::Success() : LastError();
}

// The cast works because wchar_t is 16 bits wide on Windows. The pointer holds only while the
// string lives unchanged.
const wchar_t* Path(const std::u16string& path) {
    return reinterpret_cast<const wchar_t*>(path.c_str());
}

// Calls a "fill this buffer" function, growing the buffer when the text does not fit.
template <typename Fill> Result<std::u16string> ReadText(Fill fill, DWORD initial = MAX_PATH + 1) {
    std::wstring buffer(initial, L'\0');
    // The text can grow between two calls, for example when the current directory changes, so one
    // retry may not do. The limit keeps the loop from running on.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return Result<std::u16string>::Failure(GetLastError());
        // On success these functions return the length without the zero, and on a short buffer the
        // size they need with it. A path of 300 characters in the first buffer of 261 returns 301;
        // the next buffer has 302, the call returns 300, and the text is cut to that.
        if (length < buffer.size()) {
            buffer.resize(length);
            return Utf16(buffer);
        }
        buffer.assign(length + 1, L'\0');
    }
    return Result<std::u16string>::Failure(ERROR_INSUFFICIENT_BUFFER);
}

// Lets FontAvailable compare face names without regard to case.
std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

} // namespace

std::u16string Win32System::CommandLine() {
    return Utf16(GetCommandLineW());
}

Result<std::u16string> Win32System::ModuleFileName() {
    std::wstring buffer(4096, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), 4096);
    // GetModuleFileNameW doesn't say how much room it needs: a cut path returns the buffer size,
    // 4096. The longest path accepted is therefore 4095 characters.
    if (length == 0 || length >= 4096)
        return Result<std::u16string>::Failure(length == 0 ? GetLastError()
                                                           : ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(length);
    return Utf16(buffer);
}

Result<std::u16string> Win32System::ShellFolder(int csidl) {
    CoTaskMemory<ITEMIDLIST> list;
    const HRESULT located = SHGetSpecialFolderLocation(nullptr, csidl, list.Out());
    if (FAILED(located) || list.Get() == nullptr)
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    // Room for long paths beyond MAX_PATH where the shell gives them.
    std::wstring buffer(2048, L'\0');
    // Fails for virtual folders, which have no path in the file system.
    if (!SHGetPathFromIDListW(list.Get(), buffer.data()))
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    // The buffer is longer than the path, so the string is cut at the first zero; otherwise the
    // padding would become part of the result.
    buffer.resize(wcslen(buffer.c_str()));
    if (buffer.empty())
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    return Utf16(buffer);
}

// Unlike the folders below, this path ends in a backslash, as GetTempPathW returns it.
Result<std::u16string> Win32System::TempPath() {
    return ReadText([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); });
}

Result<std::u16string> Win32System::WindowsDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); });
}

Result<std::u16string> Win32System::SystemDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); });
}

// Fails on 32-bit Windows, which has no such folder.
Result<std::u16string> Win32System::SystemWow64Directory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetSystemWow64DirectoryW(b, n); });
}

Result<std::u16string> Win32System::CurrentDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); });
}

Result<WindowsVersion> Win32System::Version() {
    OSVERSIONINFOA info{};
    // The size must be set before the call, which tells the structure's version by it. From
    // Windows 8.1 on, the answer depends on which Windows versions the program's manifest names.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return Result<WindowsVersion>::Failure(GetLastError());
    return WindowsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId};
}

// True only for a 32-bit process on 64-bit Windows; a 64-bit process gets false there.
Result<bool> Win32System::IsWow64() {
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64))
        return Result<bool>::Failure(GetLastError());
    return wow64 != FALSE;
}

Result<bool> Win32System::IsAdministratorsMember() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return Result<bool>::Failure(GetLastError());
    UniqueHandle token(rawToken);
    DWORD size = 0;
    // This call is expected to fail: with no buffer it only reports the size that the group list
    // needs.
    GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size);
    if (size == 0)
        return Result<bool>::Failure(GetLastError());
    std::vector<std::uint8_t> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size))
        return Result<bool>::Failure(GetLastError());
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // Builds the well-known SID of the local Administrators group, S-1-5-32-544. It doesn't depend
    // on the display language, as the group's name does.
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &administrators))
        return Result<bool>::Failure(GetLastError());
    // Deny-only entries count too: a filtered token of an administrator still lists the group;
    // whether the process is elevated is asked separately.
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    bool member = false;
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i)
        member = EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
    // AllocateAndInitializeSid memory must go back through FreeSid. No return lies between the
    // two, so a new early exit there would have to free it as well.
    FreeSid(administrators);
    return member;
}

Result<bool> Win32System::ShellIsUserAnAdmin() {
    // GetModuleHandleW finds only a library that is already loaded and takes no reference, so
    // there is nothing to free.
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell == nullptr)
        return Result<bool>::Failure(GetLastError());
    // Export 680 of shell32 (IsUserAnAdmin), asked by number as older systems only had that.
    using AdminTest = BOOL(WINAPI*)();
    auto test = reinterpret_cast<AdminTest>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(680))));
    if (test == nullptr)
        return Result<bool>::Failure(GetLastError());
    return test() != FALSE;
}

std::uint16_t Win32System::SystemDefaultLangId() {
    return GetSystemDefaultLangID();
}

Result<FontSmoothingSetting> Win32System::FontSmoothing() {
    BOOL enabled = FALSE;
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &enabled, 0))
        return Result<FontSmoothingSetting>::Failure(GetLastError());
    UINT type = 0;
    // The type is extra detail: when Windows can't tell it, the result still succeeds with type 0.
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0))
        type = 0;
    return FontSmoothingSetting{enabled != FALSE, type};
}

// GDI never refuses an unknown face but quietly picks a similar font. The method therefore creates
// the font, selects it into the screen's device context and asks which face was really taken. Only
// a match with the requested name means that the font is installed.
bool Win32System::FontAvailable(const std::u16string& face) {
    // LF_FACESIZE is 32 with the zero, so a name of 32 characters or more can't be asked for.
    if (face.empty() || face.size() >= LF_FACESIZE)
        return false;
    LOGFONTW font{};
    font.lfHeight = -13;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most 31 characters; the last one stays zero from the initialization above and ends
    // the name.
    wcsncpy(font.lfFaceName, Path(face), LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectW(&font);
    if (handle == nullptr)
        return false;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, actual);
    // The old font goes back first, because a font must not be deleted while a device context has
    // it selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(handle);
    return Upper(actual) == Upper(Wide(face));
}

Result<std::u16string> Win32System::DecodeAnsi(std::span<const std::uint8_t> bytes) {
    // MultiByteToWideChar treats a count of 0 as an error, so empty input is answered here.
    if (bytes.empty())
        return std::u16string();
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const int count = static_cast<int>(bytes.size());
    // Measures first, then converts. As the byte count is given, no zero is added: the two bytes
    // of "AB" give size 2 and a string of exactly two characters.
    const int size = MultiByteToWideChar(CP_ACP, 0, data, count, nullptr, 0);
    if (size == 0)
        return Result<std::u16string>::Failure(GetLastError());
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, data, count, text.data(), size);
    return Utf16(text);
}

// Starts again at 0 after about 49.7 days of uptime. Unsigned subtraction of two readings still
// gives the right span across one such wrap.
std::uint32_t Win32System::TickCount() {
    return GetTickCount();
}

Result<std::vector<std::uint8_t>> Win32System::SecureRandomBytes(std::size_t count) {
    // RtlGenRandom (advapi32's SystemFunction036): the system's generator, from a library that
    // is loaded anyway, so nothing is looked up beside the program.
    using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
    auto generate = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(
        advapi != nullptr ? GetProcAddress(advapi, "SystemFunction036") : nullptr));
    if (generate == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_PROC_NOT_FOUND);
    std::vector<std::uint8_t> bytes(count);
    if (!generate(bytes.data(), static_cast<ULONG>(count)))
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_GEN_FAILURE);
    return bytes;
}

Result<std::uint32_t> Win32System::GetAttributes(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Path(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Result<std::uint32_t>::Failure(GetLastError());
    return static_cast<std::uint32_t>(attributes);
}

Status Win32System::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    return FromBool(SetFileAttributesW(Path(path), attributes));
}

Status Win32System::CopyFile(const std::u16string& from, const std::u16string& to,
                             Overwrite overwrite) {
    // The last argument means "fail if the target exists", hence the test for No.
    return FromBool(CopyFileW(Path(from), Path(to), overwrite == Overwrite::No));
}

Status Win32System::DeleteFile(const std::u16string& path) {
    return FromBool(DeleteFileW(Path(path)));
}

// Creates only the last folder of the path: the parent must exist, and an existing folder is a
// failure with ERROR_ALREADY_EXISTS.
Status Win32System::CreateDirectory(const std::u16string& path) {
    return FromBool(CreateDirectoryW(Path(path), nullptr));
}

// Removes only an empty folder, so its contents have to be deleted first.
Status Win32System::RemoveDirectory(const std::u16string& path) {
    return FromBool(RemoveDirectoryW(Path(path)));
}

Result<std::vector<std::uint8_t>> Win32System::ReadFileBytes(const std::u16string& path) {
    UniqueHandle file(CreateFileW(Path(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    // Keeps the size within what the DWORD casts in the loop can hold; a larger file is refused
    // before any memory is taken.
    if (size.QuadPart > 0x7FFFFFFF)
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_NOT_ENOUGH_MEMORY);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                      &read, nullptr))
            return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
        // The file may have shrunk since its size was taken, as others may write to it while it is
        // open. End of file stops the loop, and the resize below drops the unread rest.
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

Status Win32System::WriteFileBytes(const std::u16string& path,
                                   std::span<const std::uint8_t> bytes) {
    // CREATE_ALWAYS empties an existing file at once, so an error in the loop leaves a partly
    // written file and not the old content. Share mode 0 keeps others from opening it meanwhile.
    UniqueHandle file(CreateFileW(Path(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return LastError();
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr))
            return LastError();
        done += written;
    }
    return Status::Success();
}

Status Win32System::SetCurrentDirectory(const std::u16string& path) {
    return FromBool(SetCurrentDirectoryW(Path(path)));
}

Status Win32System::ScheduleDeleteAtRestart(const std::u16string& path) {
    // A null target together with this flag means deletion at the next start of Windows. The
    // request is recorded in the machine's registry, which takes administrator rights.
    return FromBool(MoveFileExW(Path(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
}

Result<MutexHandle> Win32System::CreateOwnedMutex(const std::u16string& name) {
    std::string ansi;
    // The name goes to the ANSI call, so UTF-16 units from 0x80 up become '_' and the result
    // doesn't depend on the code page: "Aé" turns into "A_".
    for (char16_t c : name)
        ansi += static_cast<char>(c < 0x80 ? c : '_');
    HANDLE mutex = CreateMutexA(nullptr, TRUE, ansi.c_str());
    if (mutex == nullptr)
        return Result<MutexHandle>::Failure(GetLastError());
    return reinterpret_cast<MutexHandle>(mutex);
}

void Win32System::ReleaseOwnedMutex(MutexHandle mutex) {
    auto* handle = reinterpret_cast<HANDLE>(mutex);
    if (handle == nullptr)
        return;
    // Only the thread that owns the mutex can release it, and that must happen before the handle
    // is closed.
    ReleaseMutex(handle);
    CloseHandle(handle);
}

// CreateProcess starts the program directly, while the other verbs go through the shell, where
// "runas" asks for elevation. Both ways leave the process handle in one UniqueHandle for the wait
// that follows.
Result<LaunchOutcome> Win32System::StartProcess(const ProcessLaunch& launch) {
    const std::wstring program = Wide(launch.program);
    const std::wstring arguments = Wide(launch.arguments);
    const std::wstring folder = Wide(launch.workingFolder);
    const int show = launch.window == WindowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL;
    UniqueHandle process;
    if (launch.verb == LaunchVerb::CreateProcess) {
        // The quotes keep a path with spaces together as the first argument: C:\My App\a.exe with
        // /x becomes "C:\My App\a.exe" /x. CreateProcessW may write into this text, so it has to
        // be a string of its own that can be changed.
        std::wstring commandLine = L"\"" + program + L"\"";
        if (!arguments.empty())
            commandLine += L" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(show);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &info))
            return Result<LaunchOutcome>::Failure(GetLastError());
        // Both handles in info belong to the caller; the thread's isn't needed, the process's
        // moves into the UniqueHandle.
        CloseHandle(info.hThread);
        process.Reset(info.hProcess);
    } else {
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        // Without SEE_MASK_NOCLOSEPROCESS the shell returns no process handle, and there would be
        // nothing to wait for. SEE_MASK_NOASYNC makes the call finish its work before it returns.
        execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
        execute.hwnd = questionWindow_;
        execute.lpVerb = launch.verb == LaunchVerb::RunAs ? L"runas" : L"open";
        execute.lpFile = program.c_str();
        execute.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
        execute.lpDirectory = folder.empty() ? nullptr : folder.c_str();
        execute.nShow = show;
        if (!ShellExecuteExW(&execute))
            return Result<LaunchOutcome>::Failure(GetLastError());
        process.Reset(execute.hProcess);
    }
    LaunchOutcome outcome;
    // The shell can succeed without a new process, for example when a running program takes the
    // request. The handle is then empty, and exitCode keeps its initial value.
    if (launch.wait == WaitMode::WaitForExit && process.Valid()) {
        WaitPumping(process.Get(), INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.Get(), &code))
            outcome.exitCode = code;
    }
    return outcome;
}

Result<std::vector<std::uint8_t>> Win32System::ReadDataResource(int id) {
    HRSRC resource = FindResourceW(instance_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    if (resource == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    HGLOBAL loaded = LoadResource(instance_, resource);
    const DWORD size = SizeofResource(instance_, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // LockResource points into the loaded module, so the bytes are copied for the caller.
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void Win32System::Wait(std::uint32_t milliseconds) {
    WaitPumping(nullptr, milliseconds);
}

// The leading :: picks the Windows function; without it the method would call itself.
void Win32System::ExitProcess(std::uint32_t code) {
    ::ExitProcess(code);
}

void Win32System::InitCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
}

void Win32System::DisableWindowGhosting() {
    DisableProcessWindowsGhosting();
}

int Win32System::MessageBox(const std::u16string& text, const std::u16string& title,
                            std::uint32_t flags) {
    // The box structure holds plain pointers, so both copies must live until MessageBoxIndirectW
    // returns.
    const std::wstring wideText = Wide(text);
    const std::wstring wideTitle = Wide(title);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof(box);
    box.hwndOwner = questionWindow_;
    box.hInstance = instance_;
    box.lpszText = wideText.c_str();
    box.lpszCaption = wideTitle.c_str();
    // Without an owner the box could open behind other windows, so it asks for the foreground.
    box.dwStyle = flags | (questionWindow_ == nullptr ? MB_SETFOREGROUND : 0);
    return MessageBoxIndirectW(&box);
}

int Win32System::ShowNotice(const NoticeModel& notice) {
    NoticeWindow window(instance_, notice);
    return window.ShowModal(questionWindow_);
}

void Win32System::RunQuestionWindow(const QuestionWindowModel& model,
                                    QuestionWindowEvents& events) {
    QuestionWindow window(instance_, model, events);
    // Run hands the window's handle to this callback, so events handled while it runs can open
    // dialogs that belong to it.
    window.Run([this](HWND handle) { questionWindow_ = handle; });
    // The handle is of no use after Run, and a later dialog would otherwise name a window that is
    // gone as its owner.
    questionWindow_ = nullptr;
}

} // namespace ombrix::win32
