/*
 * Carries out the core's file operations with Win32 calls and reports failures as Win32 error
 * codes. Most paths pass through FilePath first, which gives long ones the form the system needs.
 * The error code must be read before another system call can replace it, so FromBool wraps the
 * call directly and clean-up comes after the result is stored. Folder listings and file reads give
 * either the complete result or a failure, never a part.
 */
#include "win32/Win32FileSystem.h"

#include "win32/UniqueHandle.h"
#include "win32/Win32Calls.h"

#include <algorithm>
#include <sddl.h>
#include <vector>

namespace ombrix::win32 {

namespace {

// The process's user as a security identifier string ("S-1-5-21-...").
Result<std::wstring> ProcessUserSid() {
    HANDLE rawToken = nullptr;
    // TOKEN_QUERY is all that reading the user from the token needs.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return Result<std::wstring>::Failure(GetLastError());
    UniqueHandle token(rawToken);
    DWORD size = 0;
    // Asks for the size only. This call is expected to fail for want of a buffer, so its result is
    // ignored and a size still at 0 marks a real failure.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return Result<std::wstring>::Failure(GetLastError());
    std::vector<std::uint8_t> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return Result<std::wstring>::Failure(GetLastError());
    LPWSTR text = nullptr;
    // The Sid pointer in TOKEN_USER points into buffer, which must live until the conversion is
    // done.
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid,
                                &text))
        return Result<std::wstring>::Failure(GetLastError());
    std::wstring sid(text);
    // The system allocated the string; it is freed once sid holds a copy.
    LocalFree(text);
    return sid;
}

// The folder's whole access list, protected from what the folder above would pass down, each
// entry passed on to files and folders inside. 0x1200A9 is read and execute (list, traverse,
// read attributes and the security descriptor, synchronize); S-1-3-4 stands for whoever owns
// an object and takes away the owner's implicit right to rewrite the list.
std::wstring PrivateFolderSddl(FolderAccess access, const std::wstring& user) {
    // Full access for the system (SY) and the administrators (BA) is common to both kinds of
    // folder; only the user's share differs.
    std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    if (access == FolderAccess::User)
        return sddl + L"(A;OICI;FA;;;" + user + L")";
    return sddl + L"(A;OICI;0x1200a9;;;" + user + L")(A;OICI;0x1200a9;;;S-1-3-4)";
}

// Writes in pieces of at most 1 MiB, so that the length fits a DWORD whatever the span's size:
// 2,500,000 bytes go out as 1,048,576 twice and then 402,848. An empty span succeeds without a
// write.
Status WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const auto chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return LastError();
        // Advances by what was really written, so a short write is continued from where it
        // stopped.
        done += written;
    }
    return Status::Success();
}

// Paths of MAX_PATH characters or more go to the system in their long form ("\\?\" in front, or
// "\\?\UNC\" in place of a network path's leading "\\"). The core hands full, normalised paths,
// as that form requires.
std::wstring FilePath(const std::u16string& path) {
    std::wstring wide = Wide(path);
    // A path already in the long form must not get the prefix twice. This test also has to come
    // before the one for a network path, as both forms start with two backslashes.
    if (wide.size() < MAX_PATH || wide.starts_with(L"\\\\?\\"))
        return wide;
    // The network path's own two backslashes are dropped: \\server\share\a becomes
    // \\?\UNC\server\share\a.
    if (wide.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

} // namespace

Result<std::uint32_t> Win32FileSystem::GetAttributes(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(FilePath(path).c_str());
    // INVALID_FILE_ATTRIBUTES is the call's only sign of failure, and a missing file ends up here
    // as well.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Result<std::uint32_t>::Failure(GetLastError());
    return static_cast<std::uint32_t>(attributes);
}

Status Win32FileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    return FromBool(SetFileAttributesW(FilePath(path).c_str(), attributes));
}

// CopyFileW's last argument means "fail if the target exists", hence the comparison with No.
Status Win32FileSystem::CopyFile(const std::u16string& from, const std::u16string& to,
                                 Overwrite overwrite) {
    return FromBool(
        CopyFileW(FilePath(from).c_str(), FilePath(to).c_str(), overwrite == Overwrite::No));
}

Status Win32FileSystem::DeleteFile(const std::u16string& path) {
    return FromBool(DeleteFileW(FilePath(path).c_str()));
}

Status Win32FileSystem::CreateDirectory(const std::u16string& path) {
    return FromBool(CreateDirectoryW(FilePath(path).c_str(), nullptr));
}

// The access list is given at creation, so the folder never exists with the rights it would
// inherit. A folder already there makes the call fail and keeps its own list.
Status Win32FileSystem::CreatePrivateDirectory(const std::u16string& path, FolderAccess access) {
    auto user = ProcessUserSid();
    if (!user.ok())
        return user.status();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            PrivateFolderSddl(access, user.value()).c_str(), SDDL_REVISION_1, &descriptor,
            nullptr))
        return LastError();
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    // Stored before LocalFree, which could change the last error. The descriptor is freed whether
    // or not the folder was made.
    const Status made = FromBool(CreateDirectoryW(WidePtr(path), &attributes));
    LocalFree(descriptor);
    return made;
}

Status Win32FileSystem::RemoveDirectory(const std::u16string& path) {
    return FromBool(RemoveDirectoryW(FilePath(path).c_str()));
}

Result<std::vector<std::uint8_t>> Win32FileSystem::ReadFileBytes(const std::u16string& path,
                                                                 std::size_t maxBytes) {
    using Bytes = Result<std::vector<std::uint8_t>>;
    UniqueHandle file(CreateFileW(FilePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Bytes::Failure(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return Bytes::Failure(GetLastError());
    // Turns away a file that is too large before anything is allocated for it.
    if (size.QuadPart < 0 || static_cast<ULONGLONG>(size.QuadPart) > maxBytes)
        return Bytes::Failure(ERROR_FILE_TOO_LARGE);
    // Read to the end, never past maxBytes, however the file grows meanwhile.
    std::vector<std::uint8_t> bytes;
    // The extra byte leaves room beyond the size reported.
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
    for (;;) {
        if (bytes.size() > maxBytes)
            return Bytes::Failure(ERROR_FILE_TOO_LARGE);
        const std::size_t done = bytes.size();
        // Asks for one byte more than is allowed, to tell a file of exactly maxBytes from a longer
        // one. With maxBytes 4, a file that has grown to 6 yields 5 bytes, and the check above
        // then fails it. That check also keeps the subtraction from wrapping.
        const std::size_t want = std::min<std::size_t>(maxBytes - done + 1, 1u << 20);
        bytes.resize(done + want);
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(want), &read, nullptr))
            return Bytes::Failure(GetLastError());
        // Cuts the buffer back to the bytes received; at the end of the file that removes the
        // whole last piece.
        bytes.resize(done + read);
        if (read == 0)
            break;
    }
    return bytes;
}

Status Win32FileSystem::WriteFileBytes(const std::u16string& path,
                                       std::span<const std::uint8_t> bytes) {
    // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others from opening it during
    // the write.
    UniqueHandle file(CreateFileW(FilePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return LastError();
    return WriteAll(file.Get(), bytes);
}

Status Win32FileSystem::CreateNewFile(const std::u16string& path,
                                      std::span<const std::uint8_t> bytes) {
    // With FILE_FLAG_OPEN_REPARSE_POINT a link at the name is the name itself: CREATE_NEW then
    // fails on it instead of creating or opening whatever it points to.
    UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid())
        return LastError();
    const Status written = WriteAll(file.Get(), bytes);
    if (!written.ok()) {
        // A half-written file is not left behind under the name.
        FILE_DISPOSITION_INFO dispose{TRUE};
        // Deletes through the open handle, so it is this very file that goes, when the handle
        // closes. This is what the DELETE right was asked for. The caller still gets the write's
        // error, not this call's.
        SetFileInformationByHandle(file.Get(), FileDispositionInfo, &dispose, sizeof(dispose));
    }
    return written;
}

Result<std::u16string> Win32FileSystem::FullPathName(const std::u16string& path) {
    // GetFullPathNameW returns the needed size when the buffer is too small, which is what
    // ReadText grows it by. A relative path is resolved against the process's current directory.
    return ReadText([&path](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(WidePtr(path), size, buffer, nullptr);
    });
}

Status Win32FileSystem::SetCurrentDirectory(const std::u16string& path) {
    return FromBool(SetCurrentDirectoryW(FilePath(path).c_str()));
}

Status Win32FileSystem::ScheduleDeleteAtRestart(const std::u16string& path) {
    // A null target means deletion. Success says only that the request is recorded; the file stays
    // until the restart.
    return FromBool(MoveFileExW(FilePath(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
}

Status Win32FileSystem::ScheduleReplaceAtRestart(const std::u16string& from,
                                                 const std::u16string& to) {
    return FromBool(MoveFileExW(FilePath(from).c_str(), FilePath(to).c_str(),
                                MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
}

Result<std::vector<FolderEntry>> Win32FileSystem::ListFolder(const std::u16string& folder) {
    std::u16string pattern = folder;
    if (!pattern.empty() && pattern.back() != u'\\')
        pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW found{};
    // Basic information (no short names) in large batches: listings run to many thousands.
    HANDLE search = FindFirstFileExW(FilePath(pattern).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return Result<std::vector<FolderEntry>>::Failure(GetLastError());
    std::vector<FolderEntry> entries;
    do {
        const wchar_t* name = found.cFileName;
        // Skips exactly "." and ".."; a name such as ".x" is kept. The continue still runs the
        // loop's condition, so the search moves on.
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
            continue;
        entries.push_back({Utf16(name), found.dwFileAttributes});
    } while (FindNextFileW(search, &found));
    // Read before FindClose can replace it. Any end but ERROR_NO_MORE_FILES drops the entries
    // gathered so far, so that a partial list is not taken for the whole folder.
    const DWORD ended = GetLastError();
    FindClose(search);
    if (ended != ERROR_NO_MORE_FILES)
        return Result<std::vector<FolderEntry>>::Failure(ended);
    return entries;
}

Result<std::u16string> Win32FileSystem::ShortPathName(const std::u16string& path) {
    wchar_t buffer[520];
    const DWORD length = GetShortPathNameW(FilePath(path).c_str(), buffer, 520);
    if (length == 0)
        return LastError();
    // A result that fits excludes the terminating null, so 519 is the longest; 520 or more is the
    // size needed.
    if (length >= 520)
        return Status::Failure(ERROR_INSUFFICIENT_BUFFER);
    return Utf16(std::wstring_view(buffer, length));
}

Status Win32FileSystem::SetRedirection(Redirection redirection) {
    return redirection_.Set(redirection);
}

} // namespace ombrix::win32
