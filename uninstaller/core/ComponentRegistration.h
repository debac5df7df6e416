#pragma once

#include "core/UninstallerState.h"
#include "core/WindowsSystem.h"

#include <string>

namespace ombrix {

enum class ComponentAction { Register, Unregister };
enum class ComponentBits { Bits32, Bits64 };

// How long an in-process registration entry may take before it counts as failed.
inline constexpr std::uint32_t kRegistrationTimeoutMs = 10000;

// Registers or unregisters a component: a 64-bit one through the system's regsvr32.exe
// ("/s" or "/u /s" and the quoted path, hidden, waited for; success is exit code 0) with
// redirection off, a 32-bit one in-process through its DllRegisterServer / DllUnregisterServer
// with redirection on, given at most ten seconds. Redirection is put back afterwards.
[[nodiscard]] bool RegisterComponent(WindowsSystem& os, UninstallerState& state,
                                     const std::u16string& path, ComponentBits bits,
                                     ComponentAction action);

} // namespace ombrix
