#pragma once

#include "core/EngineContext.h"

#include <string>

namespace ombrix {

// What stands in the way of removing this patch now.
struct PatchOrderAnswer {
    bool allowed = true;
    // Who blocks: a patch's name and version (message 20), empty (message 21), or "*": the patch
    // can no longer be removed at all (message 22).
    std::u16string blocking;
};

inline constexpr char16_t kPatchCannotBeRemoved[] = u"*";

// CanRemovePatchNow: this patch may go when the parent's <RUNPROGRAMS> block starts with its
// own uninstall (it is the most recently added patch). A patch that can never go any more
// loses its uninstall entry, so that it leaves the system's list.
PatchOrderAnswer CanRemovePatchNow(WindowsSystem& os, const UninstallerState& state,
                                   const std::u16string& parentDefinition);

// The refusal notice's text for an answer that does not allow the removal.
std::u16string PatchRefusalText(const UninstallerState& state, const PatchOrderAnswer& answer);

// The patch list (ombrixpatch.dat beside the definition file) without this patch and the
// patches it includes; removed when nothing is left.
void UpdatePatchList(EngineContext& ctx);

// The parent definition file without this patch's line in its <RUNPROGRAMS> block, written in
// its own encoding, with its attributes kept.
void UpdateParentDefinition(EngineContext& ctx);

} // namespace ombrix
