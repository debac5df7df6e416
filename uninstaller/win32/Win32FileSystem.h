/*
 * Declares the Windows implementation of the core's FileSystem interface. Its only state is the
 * redirection cookie inside redirection_; files are opened and closed within a single call.
 * Failures come back as values holding a Win32 error code.
 */
#pragma once

#include "core/FileSystem.h"
#include "win32/ThreadRedirection.h"
#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// Files and folders of the real Windows, each call on the calling thread (redirection is that
// thread's too).
class Win32FileSystem final : public FileSystem {
public:
    Result<std::uint32_t> GetAttributes(const std::u16string& path) override;
    Status SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    Status CopyFile(const std::u16string& from, const std::u16string& to,
                    Overwrite overwrite) override;
    Status DeleteFile(const std::u16string& path) override;
    Status CreateDirectory(const std::u16string& path) override;
    // Unlike CreateDirectory, sets the folder's access list itself instead of inheriting it.
    Status CreatePrivateDirectory(const std::u16string& path, FolderAccess access) override;
    Status RemoveDirectory(const std::u16string& path) override;
    // Fails when the file holds more than maxBytes, rather than cutting it short.
    Result<std::vector<std::uint8_t>> ReadFileBytes(const std::u16string& path,
                                                    std::size_t maxBytes) override;
    Status WriteFileBytes(const std::u16string& path,
                          std::span<const std::uint8_t> bytes) override;
    // Fails when the name is taken, where WriteFileBytes would replace the file.
    Status CreateNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    Result<std::u16string> FullPathName(const std::u16string& path) override;
    // Applies to the whole process, not just the calling thread.
    Status SetCurrentDirectory(const std::u16string& path) override;
    Status ScheduleDeleteAtRestart(const std::u16string& path) override;
    Status ScheduleReplaceAtRestart(const std::u16string& from, const std::u16string& to) override;
    Result<std::u16string> ShortPathName(const std::u16string& path) override;
    Result<std::vector<FolderEntry>> ListFolder(const std::u16string& folder) override;
    Status SetRedirection(Redirection redirection) override;

private:
    // Keeps the cookie between the Off and On calls, which must therefore go through the same
    // object.
    ThreadRedirection redirection_;
};

} // namespace ombrix::win32
