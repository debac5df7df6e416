#pragma once

#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ombrix {

inline constexpr std::uint32_t kAttrReadOnly = 0x1;
inline constexpr std::uint32_t kAttrHidden = 0x2;
inline constexpr std::uint32_t kAttrSystem = 0x4;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;
// A junction, symbolic link or other reparse point: never followed by the uninstaller.
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;

enum class Overwrite { No, Yes };

// File-system redirection of this 32-bit process on 64-bit Windows (the system folder seen as
// the 32-bit one while it is on).
enum class Redirection { On, Off };

// One entry of a folder listing.
struct FolderEntry {
    std::u16string name; // without the folder
    std::uint32_t attributes = 0;
    bool operator==(const FolderEntry&) const = default;
};

// Who may change a folder made by CreatePrivateDirectory. Its access list is its own (nothing is
// inherited from the folder above) and passes to what is created inside it.
enum class FolderAccess {
    // The process's user, administrators and the system have full control; nobody else has any.
    User,
    // Administrators and the system have full control; the process's user and the folder's
    // owner may only read and run what is inside. For an elevated process: no program of the
    // same user running without elevation can change or add a file there.
    Administrators,
};

// Files and folders, by full Windows path (relative paths are relative to the current
// folder). One area of WindowsSystem.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // GetFileAttributesW; fails with 2 or 3 when nothing is there.
    virtual Result<std::uint32_t> GetAttributes(const std::u16string& path) = 0;
    virtual Status SetAttributes(const std::u16string& path, std::uint32_t attributes) = 0;
    virtual Status CopyFile(const std::u16string& from, const std::u16string& to,
                            Overwrite overwrite) = 0;               // CopyFileW
    virtual Status DeleteFile(const std::u16string& path) = 0;      // DeleteFileW
    virtual Status CreateDirectory(const std::u16string& path) = 0; // CreateDirectoryW
    // CreateDirectoryW with an explicit, protected access list; fails with 183 when something
    // is already there.
    virtual Status CreatePrivateDirectory(const std::u16string& path, FolderAccess access) = 0;
    virtual Status RemoveDirectory(const std::u16string& path) = 0; // RemoveDirectoryW
    // The whole file; fails with kErrorFileTooLarge, without reading, when it holds more than
    // maxBytes.
    virtual Result<std::vector<std::uint8_t>> ReadFileBytes(const std::u16string& path,
                                                            std::size_t maxBytes) = 0;
    // Creates the file or replaces its content.
    virtual Status WriteFileBytes(const std::u16string& path,
                                  std::span<const std::uint8_t> bytes) = 0;
    // Creates the file only when nothing at all is at the path (CREATE_NEW, and a reparse point
    // there is taken as it is, never followed): fails with 80 on an existing file, folder or
    // link, so nothing is ever written through a name someone else put there.
    virtual Status CreateNewFile(const std::u16string& path,
                                 std::span<const std::uint8_t> bytes) = 0;
    // GetFullPathNameW: the path made full against the current folder ("." and ".." resolved).
    virtual Result<std::u16string> FullPathName(const std::u16string& path) = 0;
    virtual Status SetCurrentDirectory(const std::u16string& path) = 0; // SetCurrentDirectoryW
    // MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT).
    virtual Status ScheduleDeleteAtRestart(const std::u16string& path) = 0;
    // MoveFileExW(from, to, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING).
    virtual Status ScheduleReplaceAtRestart(const std::u16string& from,
                                            const std::u16string& to) = 0;
    // GetShortPathNameW (520 characters); fails for a path that does not exist.
    virtual Result<std::u16string> ShortPathName(const std::u16string& path) = 0;
    // The entries of a folder, not below it ("." and ".." left out; links listed as themselves).
    virtual Result<std::vector<FolderEntry>> ListFolder(const std::u16string& folder) = 0;
    // Wow64DisableWow64FsRedirection / Wow64RevertWow64FsRedirection for this thread.
    virtual Status SetRedirection(Redirection redirection) = 0;
};

// A file (not a folder) exists at the path.
inline bool FileExists(FileSystem& fs, const std::u16string& path) {
    auto attributes = fs.GetAttributes(path);
    return attributes.ok() && (attributes.value() & kAttrDirectory) == 0;
}

inline bool FolderExists(FileSystem& fs, const std::u16string& path) {
    auto attributes = fs.GetAttributes(path);
    return attributes.ok() && (attributes.value() & kAttrDirectory) != 0;
}

} // namespace ombrix
