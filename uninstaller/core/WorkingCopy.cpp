#include "core/WorkingCopy.h"

#include "core/Text.h"
#include "core/WellKnownFolders.h"

namespace ombrix {

namespace {

constexpr int kFolderAttempts = 16;

std::u16string Hex(std::uint64_t value) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string out(16, u'0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::uint64_t FolderToken(WindowsSystem& os, int attempt) {
    auto bytes = os.system.SecureRandomBytes(8);
    if (bytes.ok() && bytes.value().size() == 8) {
        std::uint64_t value = 0;
        for (auto b : bytes.value()) {
            value = (value << 8) | b;
        }
        return value;
    }
    // Without the system's generator the name is guessable, but CreateDirectory still only
    // succeeds on a folder that did not exist, so the folder is ours alone.
    const std::uint64_t tick = os.system.TickCount();
    return (tick << 20) ^ (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15ull);
}

} // namespace

std::optional<std::u16string> MakeWorkingCopy(WindowsSystem& os, const WellKnownFolders& folders,
                                              const std::u16string& runningProgram,
                                              FolderAccess access) {
    std::u16string folder;
    for (int attempt = 0; attempt < kFolderAttempts && folder.empty(); ++attempt) {
        const std::u16string candidate =
            folders.temp + u"\\" + kCopyFolderPrefix + Hex(FolderToken(os, attempt));
        const Status made = os.files.CreatePrivateDirectory(candidate, access);
        if (made.ok()) {
            folder = candidate;
        } else if (made.error() != kErrorAlreadyExists) {
            return std::nullopt;
        }
    }
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::u16string copy = folder + u"\\" + folders.exeName + u".exe";
    (void)os.files.CopyFile(runningProgram, copy, Overwrite::Yes);
    if (!FileExists(os.files, copy)) {
        (void)os.files.RemoveDirectory(folder);
        return std::nullopt;
    }
    return copy;
}

FolderAccess WorkingCopyAccess(WindowsSystem& os, const WindowsVersion& version) {
    // The shell's test is true only while the Administrators group is enabled in the token,
    // that is exactly when the folder's administrators entry lets this process write the copy.
    if (version.major >= 6 && os.system.ShellIsUserAnAdmin().valueOr(false)) {
        return FolderAccess::Administrators;
    }
    return FolderAccess::User;
}

bool IsWorkingCopyFolder(const WellKnownFolders& folders, std::u16string_view folder) {
    return EqualsNoCase(FolderOf(folder), folders.temp) &&
           StartsWithNoCase(FileNameOf(folder), kCopyFolderPrefix);
}

void ScheduleRunningProgramRemoval(WindowsSystem& os, const WellKnownFolders& folders) {
    (void)os.files.ScheduleDeleteAtRestart(RunningProgramPath(folders));
    if (IsWorkingCopyFolder(folders, folders.exeFolder)) {
        // Restart-time operations run in order: the file first, then its emptied folder.
        (void)os.files.ScheduleDeleteAtRestart(folders.exeFolder);
    }
}

void RemoveWorkingCopy(WindowsSystem& os, const std::u16string& copy) {
    if (copy.empty()) {
        return;
    }
    (void)os.files.SetAttributes(copy, kAttrNormal);
    (void)os.files.DeleteFile(copy);
    (void)os.files.RemoveDirectory(FolderOf(copy));
}

} // namespace ombrix
