/*
 * Drives a Restart Manager session: start it, register files, ask how many programs hold them,
 * shut those down, end it. The session number from StartSession ties the calls together. The
 * functions of rstrtmgr.dll are looked up by name through SystemFunction at first use, so the
 * program doesn't need the library in order to load. A function that isn't found gives
 * ERROR_PROC_NOT_FOUND, except in EndSession, which then does nothing.
 */
#include "win32/Win32RestartManager.h"

#include "win32/SystemLibrary.h"
#include "win32/Win32Calls.h"

#include <restartmanager.h>
#include <vector>

namespace ombrix::win32 {

namespace {

constexpr wchar_t kLibrary[] = L"rstrtmgr.dll";

using StartSessionCall = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RegisterCall = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT,
                                    LPCWSTR*);
using GetListCall = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
using ShutdownCall = DWORD(WINAPI*)(DWORD, ULONG, RM_WRITE_STATUS_CALLBACK);
using EndSessionCall = DWORD(WINAPI*)(DWORD);

Status FromCode(DWORD code) {
    return code == ERROR_SUCCESS ? Status::Success() : Status::Failure(code);
}

} // namespace

Result<RestartManagerSession> Win32RestartManager::StartSession() {
    // The static keeps the result of the first lookup, a null one included, so a failed lookup
    // isn't tried again.
    static const auto start = SystemFunction<StartSessionCall>(kLibrary, "RmStartSession");
    if (start == nullptr)
        return Result<RestartManagerSession>::Failure(ERROR_PROC_NOT_FOUND);
    DWORD session = 0;
    // RmStartSession writes the session key as text here and needs room for CCH_RM_SESSION_KEY
    // characters and the zero. Later calls use the number only.
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    const DWORD code = start(&session, 0, key);
    if (code != ERROR_SUCCESS)
        return Result<RestartManagerSession>::Failure(code);
    return static_cast<RestartManagerSession>(session);
}

Status Win32RestartManager::RegisterFiles(RestartManagerSession session,
                                          std::span<const std::u16string> files) {
    static const auto add = SystemFunction<RegisterCall>(kLibrary, "RmRegisterResources");
    if (add == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    std::vector<LPCWSTR> names;
    names.reserve(files.size());
    for (const std::u16string& file : files)
        names.push_back(WidePtr(file));
    return FromCode(
        add(session, static_cast<UINT>(names.size()), names.data(), 0, nullptr, 0, nullptr));
}

Result<AffectedPrograms> Win32RestartManager::ListAffected(RestartManagerSession session) {
    static const auto list = SystemFunction<GetListCall>(kLibrary, "RmGetList");
    if (list == nullptr)
        return Result<AffectedPrograms>::Failure(ERROR_PROC_NOT_FOUND);
    // Asked for the count only: ERROR_MORE_DATA then says how many there are.
    UINT needed = 0;
    UINT count = 0;
    DWORD reasons = 0;
    // With three affected programs and count 0, the call returns ERROR_MORE_DATA and needed is 3.
    // With none it returns ERROR_SUCCESS and needed is 0, so both codes are good answers.
    const DWORD code = list(session, &needed, &count, nullptr, &reasons);
    if (code != ERROR_SUCCESS && code != ERROR_MORE_DATA)
        return Result<AffectedPrograms>::Failure(code);
    return AffectedPrograms{needed, reasons};
}

Status Win32RestartManager::ShutDownAffected(RestartManagerSession session) {
    static const auto shutDown = SystemFunction<ShutdownCall>(kLibrary, "RmShutdown");
    if (shutDown == nullptr)
        return Status::Failure(ERROR_PROC_NOT_FOUND);
    // RmForceShutdown also ends programs that don't respond to the request to close, so their
    // unsaved work can be lost.
    return FromCode(shutDown(session, RmForceShutdown, nullptr));
}

void Win32RestartManager::EndSession(RestartManagerSession session) {
    static const auto end = SystemFunction<EndSessionCall>(kLibrary, "RmEndSession");
    if (end != nullptr)
        end(session);
}

} // namespace ombrix::win32
