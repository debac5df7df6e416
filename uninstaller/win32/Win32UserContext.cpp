#include "win32/Win32UserContext.h"

#include "win32/Dispatch.h"
#include "win32/MessagePump.h"
#include "win32/SystemLibrary.h"
#include "win32/UniqueHandle.h"
#include "win32/Win32Calls.h"

#include <lm.h>
#include <ntsecapi.h>
#include <sddl.h>
#include <vector>

namespace ombrix::win32 {

namespace {

constexpr DWORD kNetSuccess = 0;
constexpr DWORD kWindowsNameSamCompatible = 2; // EXTENDED_NAME_FORMAT NameSamCompatible
constexpr DWORD kRefreshForce = 1;             // RP_FORCE

using GetUserNameExFunction = BOOLEAN(WINAPI*)(int, LPWSTR, PULONG);
using NetUserGetInfoFunction = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*);
using NetApiBufferFreeFunction = DWORD(WINAPI*)(LPVOID);
using ExpandForUserFunction = BOOL(WINAPI*)(HANDLE, LPCWSTR, LPWSTR, DWORD);
using RefreshPolicyExFunction = BOOL(WINAPI*)(BOOL, DWORD);
using RefreshPolicyFunction = BOOL(WINAPI*)(BOOL);

// The interface carries a token as an integer, with 0 for none; this is the way back to the
// Windows handle. Ownership does not change.
HANDLE TokenOf(TokenHandle token) {
    return reinterpret_cast<HANDLE>(token);
}

// The LSA functions return their result as an NTSTATUS and do not report through GetLastError, so
// the value itself is translated to a Win32 code.
Status FromNtStatus(NTSTATUS status) {
    return status == 0 ? Status::Success() : Status::Failure(LsaNtStatusToWinError(status));
}

// Wraps the text without copying it: the string must outlive the result and keep its size. Lengths
// count bytes, not characters, and Length leaves out the terminator: 19 characters give Length 38
// and MaximumLength 40.
LSA_UNICODE_STRING LsaText(std::wstring& text) {
    LSA_UNICODE_STRING lsa;
    lsa.Buffer = text.data();
    lsa.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
    lsa.MaximumLength = static_cast<USHORT>(lsa.Length + sizeof(wchar_t));
    return lsa;
}

// On input the size includes room for the terminator, on success it is the length without it. A
// failure gives an empty name, which AccountPrivilegeLevel then finds equal to no named domain.
std::wstring ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

} // namespace

Result<std::u16string> Win32UserContext::ProcessAccountName() {
    auto getName = SystemFunction<GetUserNameExFunction>(L"secur32.dll", "GetUserNameExW");
    if (getName == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    ULONG size = 512;
    std::wstring buffer(size, L'\0');
    if (!getName(static_cast<int>(kWindowsNameSamCompatible), buffer.data(), &size)) {
        // Only a buffer that is too small is worth a second try; the failed call has by then put
        // the needed size into size.
        if (GetLastError() != ERROR_MORE_DATA)
            return LastError();
        buffer.assign(size + 1, L'\0');
        if (!getName(static_cast<int>(kWindowsNameSamCompatible), buffer.data(), &size))
            return LastError();
    }
    buffer.resize(size);
    return Utf16(buffer);
}

Result<std::u16string> Win32UserContext::EnvironmentVariable(const std::u16string& name) {
    const std::wstring wide = Wide(name);
    return ReadText(
        [&wide](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(wide.c_str(), b, n); });
}

// Asks WMI for the computer's entry and reads its UserName. Success with an empty text is a
// possible answer, so callers must not take ok() as proof that somebody is logged on.
Result<std::u16string> Win32UserContext::ConsoleUserName() {
    auto services = DispatchObject::FromMoniker(
        L"winmgmts:{impersonationLevel=impersonate}!\\\\.\\root\\cimv2");
    if (!services.ok())
        return services.status();
    std::vector<Variant> query;
    query.push_back(Variant::Text(u"Select * from Win32_ComputerSystem"));
    auto results = services.value().CallObject(L"ExecQuery", std::move(query));
    if (!results.ok())
        return results.status();
    auto enumerator = results.value().GetProperty(L"_NewEnum");
    if (!enumerator.ok())
        return enumerator.status();
    // The enumerator may arrive as either interface kind. The pointer is borrowed from the
    // variant; QueryInterface adds a reference of its own, which is released once the first item
    // is fetched.
    VARIANT& value = enumerator.value().Get();
    IUnknown* unknown = value.vt == VT_UNKNOWN    ? value.punkVal
                        : value.vt == VT_DISPATCH ? value.pdispVal
                                                  : nullptr;
    IEnumVARIANT* items = nullptr;
    if (unknown == nullptr ||
        FAILED(unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&items))))
        return Status::Failure(static_cast<std::uint32_t>(E_NOINTERFACE));
    Variant first;
    ULONG fetched = 0;
    const HRESULT next = items->Next(1, &first.Get(), &fetched);
    items->Release();
    if (next != S_OK || fetched != 1)
        return std::u16string(); // the query worked and found no computer entry
    auto computer = DispatchObject::FromVariant(first);
    if (!computer.ok())
        return computer.status();
    auto userName = computer.value().GetProperty(L"UserName");
    if (!userName.ok())
        return userName.status();
    return userName.value().AsText();
}

Result<std::uint32_t> Win32UserContext::AccountPrivilegeLevel(const std::u16string& domain,
                                                              const std::u16string& user) {
    auto getInfo = SystemFunction<NetUserGetInfoFunction>(L"netapi32.dll", "NetUserGetInfo");
    // Looked up before the query is made, because the buffer that NetUserGetInfo allocates can be
    // given back only through this function.
    auto freeBuffer =
        SystemFunction<NetApiBufferFreeFunction>(L"netapi32.dll", "NetApiBufferFree");
    if (getInfo == nullptr || freeBuffer == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    // A local account is asked of this machine; another domain of its server by that name.
    const std::wstring server = Wide(domain);
    // Compared without regard to case. On a machine named PC1, an empty domain or "pc1" passes a
    // null server, while "CORP" is asked as \\CORP.
    const bool local =
        server.empty() ||
        CompareStringOrdinal(server.c_str(), -1, ComputerName().c_str(), -1, TRUE) == CSTR_EQUAL;
    const std::wstring serverPath = L"\\\\" + server;
    LPBYTE buffer = nullptr;
    const DWORD status =
        getInfo(local ? nullptr : serverPath.c_str(), Wide(user).c_str(), 2, &buffer);
    if (status != kNetSuccess || buffer == nullptr)
        return Status::Failure(status != kNetSuccess ? status : ERROR_INVALID_DATA);
    // Level 2 in the call above is what makes the buffer a USER_INFO_2. The privilege is 0 for
    // guest, 1 for user and 2 for administrator, and has to be copied out before the buffer is
    // freed.
    const DWORD privilege = reinterpret_cast<const USER_INFO_2*>(buffer)->usri2_priv;
    freeBuffer(buffer);
    return static_cast<std::uint32_t>(privilege);
}

// Windows returns 0xFFFFFFFF while no session is attached to the console, for example during a
// switch of users.
std::uint32_t Win32UserContext::ActiveConsoleSessionId() {
    return WTSGetActiveConsoleSessionId();
}

// Gives a primary token copied from the process's own, along with its integrity level. The caller
// owns the handle and must pass it to CloseToken.
Result<UserToken> Win32UserContext::DuplicateProcessToken(std::uint32_t processId) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process.Valid())
        return LastError();
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process.Get(),
                          TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_IMPERSONATE,
                          &raw))
        return LastError();
    UniqueHandle token(raw);
    UserToken result;
    DWORD size = 0;
    // This call is expected to fail; it only reports the size of the label. If the level can't be
    // read, integrityLevel keeps its default and the token is still returned.
    GetTokenInformation(token.Get(), TokenIntegrityLevel, nullptr, 0, &size);
    if (size > 0) {
        std::vector<std::uint8_t> label(size);
        if (GetTokenInformation(token.Get(), TokenIntegrityLevel, label.data(), size, &size)) {
            PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(label.data())->Label.Sid;
            // The level is the last part of the label's SID: S-1-16-8192 has one sub-authority, so
            // index 0 gives 8192, medium integrity.
            const UCHAR count = *GetSidSubAuthorityCount(sid);
            if (count > 0)
                result.integrityLevel = *GetSidSubAuthority(sid, count - 1u);
        }
    }
    HANDLE duplicate = nullptr;
    // CreateProcessWithTokenW needs a primary token; ImpersonateLoggedOnUser accepts one too.
    if (!DuplicateTokenEx(token.Get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                          TokenPrimary, &duplicate))
        return LastError();
    result.handle = reinterpret_cast<TokenHandle>(duplicate);
    return result;
}

void Win32UserContext::CloseToken(TokenHandle token) {
    if (token != 0)
        CloseHandle(TokenOf(token));
}

Result<std::u16string> Win32UserContext::ExpandForUser(TokenHandle token,
                                                       const std::u16string& text) {
    auto expand =
        SystemFunction<ExpandForUserFunction>(L"userenv.dll", "ExpandEnvironmentStringsForUserW");
    if (expand == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    const std::wstring source = Wide(text);
    // Room for the longest expansion Windows allows, 32767 characters and the terminator. The call
    // reports only success or failure, so the length is measured afterwards.
    std::wstring buffer(32768, L'\0');
    if (!expand(TokenOf(token), source.c_str(), buffer.data(), static_cast<DWORD>(buffer.size())))
        return LastError();
    buffer.resize(wcslen(buffer.c_str()));
    return Utf16(buffer);
}

Status Win32UserContext::Impersonate(TokenHandle token) {
    if (!ImpersonateLoggedOnUser(TokenOf(token)))
        return LastError();
    // The files the core reaches for the user are reached by the worker.
    const Status worker = files_.ImpersonateOnWorker(TokenOf(token));
    if (!worker.ok())
        ::RevertToSelf();
    return worker;
}

void Win32UserContext::RevertToSelf() {
    files_.RevertOnWorker();
    ::RevertToSelf();
}

Result<LaunchOutcome> Win32UserContext::StartProcessAsUser(TokenHandle token,
                                                           const ProcessLaunch& launch) {
    const std::wstring program = Wide(launch.program);
    const std::wstring folder = Wide(launch.workingFolder);
    // The quotes keep a path with spaces together as the first argument: C:\My App\a.exe with /s
    // becomes "C:\My App\a.exe" /s. The string is not const because the call takes a writable
    // command line.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!launch.arguments.empty())
        commandLine += L" " + Wide(launch.arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow =
        static_cast<WORD>(launch.window == WindowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION info{};
    if (!CreateProcessWithTokenW(TokenOf(token), LOGON_WITH_PROFILE, program.c_str(),
                                 commandLine.data(), 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return LastError();
    CloseHandle(info.hThread);
    UniqueHandle process(info.hProcess);
    // The exit code is filled in only after a wait; otherwise it keeps its default, and the
    // process runs on after its handle is closed.
    LaunchOutcome outcome;
    if (launch.wait == WaitMode::WaitForExit) {
        WaitPumping(process.Get(), INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.Get(), &code))
            outcome.exitCode = code;
    }
    return outcome;
}

// Turns a SID in text form into DOMAIN\name; on an English system S-1-5-32-544 gives
// BUILTIN\Administrators.
Result<std::u16string> Win32UserContext::AccountNameOfSid(const std::u16string& sid) {
    PSID binary = nullptr;
    if (!ConvertStringSidToSidW(WidePtr(sid), &binary))
        return LastError();
    wchar_t name[256];
    wchar_t domain[256];
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use;
    const BOOL found =
        LookupAccountSidW(nullptr, binary, name, &nameSize, domain, &domainSize, &use);
    // Saved before LocalFree, which could replace the last error. The SID was allocated by the
    // conversion and is freed whether or not the lookup succeeds.
    const DWORD error = GetLastError();
    LocalFree(binary);
    if (!found)
        return Status::Failure(error);
    return Utf16(std::wstring(domain, domainSize) + L"\\" + std::wstring(name, nameSize));
}

Status Win32UserContext::ChangeAccountRight(const std::u16string& account,
                                            const std::u16string& right, RightChange change) {
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    // Called without buffers to learn both sizes. If the SID size stays 0 the lookup itself
    // failed, for instance on an unknown account.
    LookupAccountNameW(nullptr, WidePtr(account), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0)
        return LastError();
    std::vector<std::uint8_t> sid(sidSize);
    // The domain isn't used afterwards, but the lookup must have somewhere to write it to succeed.
    std::wstring domain(domainSize + 1, L'\0');
    if (!LookupAccountNameW(nullptr, WidePtr(account), sid.data(), &sidSize, domain.data(),
                            &domainSize, &use))
        return LastError();

    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    const Status opened =
        FromNtStatus(LsaOpenPolicy(nullptr, &attributes, POLICY_ALL_ACCESS, &policy));
    if (!opened.ok())
        return opened;
    std::wstring rightName = Wide(right);
    // Points into rightName, which therefore has to stay alive until the LSA call returns.
    LSA_UNICODE_STRING lsaRight = LsaText(rightName);
    // FALSE limits the removal to the named right; TRUE would strip the account of all its rights.
    const NTSTATUS changed = change == RightChange::Add
                                 ? LsaAddAccountRights(policy, sid.data(), &lsaRight, 1)
                                 : LsaRemoveAccountRights(policy, sid.data(), FALSE, &lsaRight, 1);
    LsaClose(policy);
    return FromNtStatus(changed);
}

// Success means the refresh was started; Windows applies the policy in the background. Forced
// reapplies settings even where nothing changed, which only RefreshPolicyEx can ask for.
Status Win32UserContext::RefreshGroupPolicy(PolicyScope scope, PolicyRefresh how) {
    const BOOL machine = scope == PolicyScope::Computer;
    if (how == PolicyRefresh::Forced) {
        auto refresh = SystemFunction<RefreshPolicyExFunction>(L"userenv.dll", "RefreshPolicyEx");
        if (refresh == nullptr)
            return Status::Failure(ERROR_PROC_NOT_FOUND);
        return FromBool(refresh(machine, kRefreshForce));
    }
    auto refresh = SystemFunction<RefreshPolicyFunction>(L"userenv.dll", "RefreshPolicy");
    if (refresh == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    return FromBool(refresh(machine));
}

} // namespace ombrix::win32
