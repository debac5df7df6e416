/*
 * Answers questions about the running process, its user and the Windows beneath it by calling the
 * Win32 API directly. The methods share no state, so they can be called in any order. Text comes
 * from the wide API as wchar_t and is turned into UTF-16 on the way out. Most failures travel as a
 * Result with a Windows error code, while a few methods fall back to a plain default answer. Some
 * system functions are looked up at run time, so a missing one gives a failure or an empty answer.
 */
#include "win32/Win32SystemInfo.h"

#include "win32/CoTaskMemory.h"
#include "win32/SystemLibrary.h"
#include "win32/UniqueHandle.h"
#include "win32/Win32Calls.h"

#include <algorithm>
#include <cwctype>
#include <shlobj.h>

namespace ombrix::win32 {

namespace {

// Maps each wchar_t to exactly one wchar_t, so the length never changes; FontAvailable uses it to
// compare face names regardless of case.
std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return text;
}

} // namespace

std::u16string Win32SystemInfo::CommandLine() {
    return Utf16(GetCommandLineW());
}

Result<std::u16string> Win32SystemInfo::ModuleFileName() {
    std::wstring buffer(4096, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), 4096);
    // A path cut to fit returns the full buffer size, so 4096 means truncated and 4095 characters
    // is the longest path accepted.
    if (length == 0 || length >= 4096)
        return Result<std::u16string>::Failure(length == 0 ? GetLastError()
                                                           : ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(length);
    return Utf16(buffer);
}

Result<std::u16string> Win32SystemInfo::ShellFolder(int csidl) {
    // While the thread impersonates the logged-on user, per-user folders are that user's.
    HANDLE token = nullptr;
    // TRUE checks access as the process rather than as the impersonated user. Failure is normal
    // for a thread that does not impersonate, and a null token then selects the current user's
    // folders.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_IMPERSONATE, TRUE, &token))
        token = nullptr;
    const UniqueHandle userToken(token);
    CoTaskMemory<ITEMIDLIST> list;
    const HRESULT located = SHGetFolderLocation(nullptr, csidl, token, 0, list.Out());
    if (FAILED(located) || list.Get() == nullptr)
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    // Room for long paths beyond MAX_PATH where the shell gives them.
    std::wstring buffer(2048, L'\0');
    // Virtual folders such as the printers folder have an ID list but no file system path, so they
    // fail here.
    if (!SHGetPathFromIDListW(list.Get(), buffer.data()))
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    // The call does not report a length, so the text is cut at its terminator.
    buffer.resize(wcslen(buffer.c_str()));
    if (buffer.empty())
        return Result<std::u16string>::Failure(ERROR_FILE_NOT_FOUND);
    return Utf16(buffer);
}

Result<std::u16string> Win32SystemInfo::TempPath() {
    // GetTempPathW, like GetCurrentDirectoryW, takes the size before the buffer, so the lambda
    // puts the arguments in that order.
    return ReadText([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); });
}

Result<std::u16string> Win32SystemInfo::WindowsDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetWindowsDirectoryW(b, n); });
}

Result<std::u16string> Win32SystemInfo::SystemDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetSystemDirectoryW(b, n); });
}

Result<std::u16string> Win32SystemInfo::SystemWow64Directory() {
    // On 32-bit Windows this directory does not exist and the call fails.
    return ReadText([](wchar_t* b, DWORD n) { return GetSystemWow64DirectoryW(b, n); });
}

Result<std::u16string> Win32SystemInfo::CurrentDirectory() {
    return ReadText([](wchar_t* b, DWORD n) { return GetCurrentDirectoryW(n, b); });
}

Result<WindowsVersion> Win32SystemInfo::Version() {
    OSVERSIONINFOA info{};
    // The size must be set before the call, as it tells Windows which structure it was given.
    // Since Windows 8.1 the version reported depends on what the program's manifest declares.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return Result<WindowsVersion>::Failure(GetLastError());
    return WindowsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId};
}

Result<bool> Win32SystemInfo::IsWow64() {
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64))
        return Result<bool>::Failure(GetLastError());
    // True only for a 32-bit process on 64-bit Windows; a native 64-bit process also gets false,
    // so false does not prove a 32-bit system.
    return wow64 != FALSE;
}

Result<bool> Win32SystemInfo::IsAdministratorsMember() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return Result<bool>::Failure(GetLastError());
    UniqueHandle token(rawToken);
    DWORD size = 0;
    // This call is expected to fail and only fetches the needed size; a size still at zero is the
    // real error.
    GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size);
    if (size == 0)
        return Result<bool>::Failure(GetLastError());
    std::vector<std::uint8_t> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size))
        return Result<bool>::Failure(GetLastError());
    // Builds the well-known SID S-1-5-32-544, the same on every machine whatever the group's local
    // name is.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &administrators))
        return Result<bool>::Failure(GetLastError());
    // Deny-only entries count too: a filtered token of an administrator still lists the group;
    // whether the process is elevated is asked separately.
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    bool member = false;
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i)
        member = EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
    // No return stands between the allocation and this line, so the SID is freed whether or not a
    // match was found.
    FreeSid(administrators);
    return member;
}

Result<bool> Win32SystemInfo::ShellIsUserAnAdmin() {
    // Finds shell32 only if it is already loaded and adds no reference, so the handle must not be
    // freed.
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell == nullptr)
        return Result<bool>::Failure(GetLastError());
    // Export 680 of shell32 (IsUserAnAdmin), asked by number as older systems only had that.
    using AdminTest = BOOL(WINAPI*)();
    auto test = reinterpret_cast<AdminTest>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(680))));
    if (test == nullptr)
        return Result<bool>::Failure(GetLastError());
    // Counts only an enabled group, so an administrator's filtered token gives false here while
    // IsAdministratorsMember gives true.
    return test() != FALSE;
}

std::uint16_t Win32SystemInfo::SystemDefaultLangId() {
    return GetSystemDefaultLangID();
}

Result<FontSmoothingSetting> Win32SystemInfo::FontSmoothing() {
    BOOL enabled = FALSE;
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &enabled, 0))
        return Result<FontSmoothingSetting>::Failure(GetLastError());
    // The type is optional: if it cannot be read, the on/off answer still goes out with type 0.
    UINT type = 0;
    if (!SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0))
        type = 0;
    return FontSmoothingSetting{enabled != FALSE, type};
}

// Windows creates a font even for an unknown face by substituting another. So the font is selected
// into a screen DC and the face really chosen is compared with the one asked for.
bool Win32SystemInfo::FontAvailable(const std::u16string& face) {
    // LF_FACESIZE is 32 with the terminator, so a face of 31 characters fits and one of 32 is
    // refused rather than cut.
    if (face.empty() || face.size() >= LF_FACESIZE)
        return false;
    LOGFONTW font{};
    font.lfHeight = -13;
    font.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(font.lfFaceName, WidePtr(face), LF_FACESIZE - 1);
    HFONT handle = CreateFontIndirectW(&font);
    if (handle == nullptr)
        return false;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, actual);
    // The font must leave the DC before DeleteObject, which fails on an object that is still
    // selected.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(handle);
    return Upper(actual) == Upper(Wide(face));
}

Result<std::u16string> Win32SystemInfo::DecodeAnsi(std::span<const std::uint8_t> bytes) {
    // The API treats a length of zero as an error, so empty input is answered before the call.
    if (bytes.empty())
        return std::u16string();
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const int count = static_cast<int>(bytes.size());
    // The first call only measures. With an explicit count no terminator is needed or added, and
    // zero bytes inside the data are kept.
    const int size = MultiByteToWideChar(CP_ACP, 0, data, count, nullptr, 0);
    if (size == 0)
        return Result<std::u16string>::Failure(GetLastError());
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, data, count, text.data(), size);
    return Utf16(text);
}

// Milliseconds since start, wrapping to 0 after about 49.7 days. Unsigned subtraction survives the
// wrap: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms.
std::uint32_t Win32SystemInfo::TickCount() {
    return GetTickCount();
}

Result<std::vector<std::uint8_t>> Win32SystemInfo::SecureRandomBytes(std::size_t count) {
    // RtlGenRandom (advapi32's SystemFunction036): the system's generator, from a library that
    // is loaded anyway, so nothing is looked up beside the program.
    using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
    // An unloaded library and a missing export both leave this null and end in the same error.
    auto generate = reinterpret_cast<GenRandom>(reinterpret_cast<void*>(
        advapi != nullptr ? GetProcAddress(advapi, "SystemFunction036") : nullptr));
    if (generate == nullptr)
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_PROC_NOT_FOUND);
    std::vector<std::uint8_t> bytes(count);
    if (!generate(bytes.data(), static_cast<ULONG>(count)))
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_GEN_FAILURE);
    return bytes;
}

InternetState Win32SystemInfo::InternetConnectedState() {
    using ConnectedState = BOOL(WINAPI*)(DWORD*, DWORD);
    // Looked up on the first call and kept for the life of the process, including a null result.
    static const auto ask =
        SystemFunction<ConnectedState>(L"wininet.dll", "InternetGetConnectedState");
    if (ask == nullptr)
        return {};
    DWORD flags = 0;
    const bool connected = ask(&flags, 0) != FALSE;
    return {connected, flags};
}

Result<std::uint32_t> Win32SystemInfo::NetworkAliveFlags() {
    using NetworkAlive = BOOL(WINAPI*)(DWORD*);
    static const auto ask = SystemFunction<NetworkAlive>(L"sensapi.dll", "IsNetworkAlive");
    if (ask == nullptr)
        return Result<std::uint32_t>::Failure(ERROR_PROC_NOT_FOUND);
    DWORD flags = 0;
    if (!ask(&flags))
        return Result<std::uint32_t>::Failure(GetLastError());
    return static_cast<std::uint32_t>(flags);
}

Result<std::vector<std::uint8_t>> Win32SystemInfo::EncodeAnsi(std::u16string_view text) {
    if (text.empty())
        return std::vector<std::uint8_t>{};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // Measures first, as DecodeAnsi does. Characters the ANSI code page lacks become its default
    // character, and the null last argument means this goes unreported.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return LastError();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (WideCharToMultiByte(CP_ACP, 0, wide, length, reinterpret_cast<char*>(bytes.data()), size,
                            nullptr, nullptr) != size)
        return LastError();
    return bytes;
}

LocalDateTime Win32SystemInfo::LocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

DateOrder Win32SystemInfo::ShortDateOrder() {
    wchar_t order[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, 4) == 0)
        return DateOrder::YearMonthDay;
    // LOCALE_IDATE is a single digit as text, so "1" gives DayMonthYear. "2" reaches the default,
    // which shares year-first order with a failed query.
    switch (order[0]) {
    case L'0':
        return DateOrder::MonthDayYear;
    case L'1':
        return DateOrder::DayMonthYear;
    default:
        return DateOrder::YearMonthDay;
    }
}

} // namespace ombrix::win32
