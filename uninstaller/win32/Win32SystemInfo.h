/*
 * Declares the SystemInfo implementation that asks Windows itself. Its signatures use only
 * standard and core types, so callers can work through the base interface without Windows headers
 * of their own.
 */
#pragma once

#include "core/SystemInfo.h"

namespace ombrix::win32 {

// Facts about the machine and the running program, from the real Windows.
class Win32SystemInfo final : public SystemInfo {
public:
    std::u16string CommandLine() override;
    Result<std::u16string> ModuleFileName() override;
    // Takes a CSIDL number and follows the impersonated user, so the same number can give
    // different paths on different threads.
    Result<std::u16string> ShellFolder(int csidl) override;
    Result<std::u16string> TempPath() override;
    Result<std::u16string> WindowsDirectory() override;
    Result<std::u16string> SystemDirectory() override;
    Result<std::u16string> SystemWow64Directory() override;
    Result<std::u16string> CurrentDirectory() override;
    Result<WindowsVersion> Version() override;
    Result<bool> IsWow64() override;
    Result<bool> IsAdministratorsMember() override;
    Result<bool> ShellIsUserAnAdmin() override;
    std::uint16_t SystemDefaultLangId() override;
    Result<FontSmoothingSetting> FontSmoothing() override;
    // Gives a plain bool, so a font that could not be created looks the same as one that is
    // absent.
    bool FontAvailable(const std::u16string& face) override;
    Result<std::u16string> DecodeAnsi(std::span<const std::uint8_t> bytes) override;
    Result<std::vector<std::uint8_t>> EncodeAnsi(std::u16string_view text) override;
    std::uint32_t TickCount() override;
    LocalDateTime LocalTime() override;
    DateOrder ShortDateOrder() override;
    Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count) override;
    InternetState InternetConnectedState() override;
    Result<std::uint32_t> NetworkAliveFlags() override;
};

} // namespace ombrix::win32
