#include "win32/Win32FileSystem.h"

#include "win32/UniqueHandle.h"
#include "win32/Win32Calls.h"

namespace ombrix::win32 {

Result<std::uint32_t> Win32FileSystem::GetAttributes(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(WidePtr(path));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Result<std::uint32_t>::Failure(GetLastError());
    return static_cast<std::uint32_t>(attributes);
}

Status Win32FileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
    return FromBool(SetFileAttributesW(WidePtr(path), attributes));
}

Status Win32FileSystem::CopyFile(const std::u16string& from, const std::u16string& to,
                                 Overwrite overwrite) {
    return FromBool(CopyFileW(WidePtr(from), WidePtr(to), overwrite == Overwrite::No));
}

Status Win32FileSystem::DeleteFile(const std::u16string& path) {
    return FromBool(DeleteFileW(WidePtr(path)));
}

Status Win32FileSystem::CreateDirectory(const std::u16string& path) {
    return FromBool(CreateDirectoryW(WidePtr(path), nullptr));
}

Status Win32FileSystem::RemoveDirectory(const std::u16string& path) {
    return FromBool(RemoveDirectoryW(WidePtr(path)));
}

Result<std::vector<std::uint8_t>> Win32FileSystem::ReadFileBytes(const std::u16string& path) {
    UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
    if (size.QuadPart > 0x7FFFFFFF)
        return Result<std::vector<std::uint8_t>>::Failure(ERROR_NOT_ENOUGH_MEMORY);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                      &read, nullptr))
            return Result<std::vector<std::uint8_t>>::Failure(GetLastError());
        if (read == 0)
            break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

Status Win32FileSystem::WriteFileBytes(const std::u16string& path,
                                       std::span<const std::uint8_t> bytes) {
    UniqueHandle file(CreateFileW(WidePtr(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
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

Status Win32FileSystem::SetCurrentDirectory(const std::u16string& path) {
    return FromBool(SetCurrentDirectoryW(WidePtr(path)));
}

Status Win32FileSystem::ScheduleDeleteAtRestart(const std::u16string& path) {
    return FromBool(MoveFileExW(WidePtr(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
}

} // namespace ombrix::win32
