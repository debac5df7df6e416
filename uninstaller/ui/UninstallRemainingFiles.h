#pragma once

#include "core/RemainingFilesWindowEvents.h"
#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"
#include "ui/RemainingFilesWindowModel.h"

#include <string>
#include <vector>

namespace ombrix {

// The list box holds at most about this many characters; the rest of the list is summed up in
// one note (the files are deleted all the same).
inline constexpr std::size_t kRemainingListLimit = 2'000'000;
inline constexpr char16_t kRemainingListSample[] =
    u"C:\\My Folder\\My Subfolder is really fairly long\\My 2nd subfolder is almost as long\\"
    u"My file.exe";
inline constexpr int kRemainingListSampleLines = 30;
inline constexpr char16_t kRemainingListMoreNote[] =
    u"<IMPORTANT: There are more files and/or folders that cannot be shown in this window due to "
    u"reaching max memory available. They will still be deleted as well though if you choose to "
    u"delete these files.>";

enum class SampleLines { No, Yes };

// The text of the list: (with samples, the sample path 30 times, to try the window out) every
// non-blank path, each followed by CR LF. Once the text passes the limit it stops after the
// current path, and an empty line and the note follow.
std::u16string RemainingFilesList(const std::vector<std::u16string>& paths, SampleLines samples);

RemainingFilesWindowModel BuildRemainingFilesWindow(const UninstallerState& state,
                                                    const std::vector<std::u16string>& paths);

// The remaining-files window's Yes button: are you sure (message 14, Yes/No, No right-most)?
class UninstallRemainingFiles : public RemainingFilesWindowEvents {
public:
    UninstallRemainingFiles(WindowsSystem& os, const UninstallerState& state)
        : os_(os), state_(state) {}

    bool ConfirmDelete() override;

private:
    WindowsSystem& os_;
    const UninstallerState& state_;
};

// Shows the remaining files and asks whether to delete them (RemoveFiles): only Yes followed
// by Yes in the confirmation says so; No and the close box keep them. "REM" among the
// diagnostic words puts the sample lines first.
[[nodiscard]] bool AskRemoveRemainingFiles(WindowsSystem& os, const UninstallerState& state,
                                           const std::vector<std::u16string>& paths);

} // namespace ombrix
