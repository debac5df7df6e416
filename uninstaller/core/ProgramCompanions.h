#pragma once

#include "core/EngineOnlyCompanions.h"

namespace ombrix {

// The companions the program composes with the removal engine: the remaining-files question,
// the completion window and the restart. Processes, task items, rights, backups and the
// after-restart mode join here as they are built; until then they do nothing.
class ProgramCompanions : public EngineOnlyCompanions {
public:
    explicit ProgramCompanions(WindowsSystem& os) : EngineOnlyCompanions(os), os_(os) {}

    bool AskRemoveRemainingFiles(UninstallerState& state,
                                 const std::vector<std::u16string>& paths) override;
    void ShowCompletion(UninstallerState& state) override;
    void RestartComputer(UninstallerState& state) override;

private:
    WindowsSystem& os_;
};

} // namespace ombrix
