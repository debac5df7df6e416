#pragma once

#include "core/LocalDateTime.h"
#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix {

struct WindowsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t platformId = 0; // 2 = Windows NT

    bool operator==(const WindowsVersion&) const = default;
};

// InternetGetConnectedState: whether it reports a connection, and its flags (0x01 modem, 0x02
// LAN, 0x04 proxy, 0x20 offline mode ...).
struct InternetState {
    bool connected = false;
    std::uint32_t flags = 0;
};

struct FontSmoothingSetting {
    bool enabled = false;   // SPI_GETFONTSMOOTHING
    std::uint32_t type = 0; // SPI_GETFONTSMOOTHINGTYPE: 2 = ClearType
};

// Facts about the machine and the running program. One area of WindowsSystem.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    virtual std::u16string CommandLine() = 0;            // GetCommandLineW
    virtual Result<std::u16string> ModuleFileName() = 0; // GetModuleFileNameW, 4096 chars
    // SHGetSpecialFolderLocation + SHGetPathFromIDListW (2048 chars); csidl as in shlobj.h.
    virtual Result<std::u16string> ShellFolder(int csidl) = 0;
    virtual Result<std::u16string> TempPath() = 0;             // GetTempPathW
    virtual Result<std::u16string> WindowsDirectory() = 0;     // GetWindowsDirectoryW
    virtual Result<std::u16string> SystemDirectory() = 0;      // GetSystemDirectoryW
    virtual Result<std::u16string> SystemWow64Directory() = 0; // GetSystemWow64DirectoryW
    virtual Result<std::u16string> CurrentDirectory() = 0;     // GetCurrentDirectoryW

    virtual Result<WindowsVersion> Version() = 0; // GetVersionExA
    virtual Result<bool> IsWow64() = 0;           // IsWow64Process
    // The process token's groups contain the Administrators alias (S-1-5-32-544).
    virtual Result<bool> IsAdministratorsMember() = 0;
    // The shell's administrator test (shell32 export 680); fails when it cannot be called.
    virtual Result<bool> ShellIsUserAnAdmin() = 0;

    virtual std::uint16_t SystemDefaultLangId() = 0;          // GetSystemDefaultLangID
    virtual Result<FontSmoothingSetting> FontSmoothing() = 0; // SystemParametersInfoA
    // A face is available when a font object created with it keeps the requested face name.
    virtual bool FontAvailable(const std::u16string& face) = 0;
    // Bytes in the system ANSI code page to text (MultiByteToWideChar, CP_ACP).
    virtual Result<std::u16string> DecodeAnsi(std::span<const std::uint8_t> bytes) = 0;
    // Text to bytes of the system ANSI code page (WideCharToMultiByte, CP_ACP).
    virtual Result<std::vector<std::uint8_t>> EncodeAnsi(std::u16string_view text) = 0;

    virtual std::uint32_t TickCount() = 0; // GetTickCount: seeds random draws
    virtual LocalDateTime LocalTime() = 0; // GetLocalTime
    // The user's short-date order (GetLocaleInfoW LOCALE_IDATE): how dates are read.
    virtual DateOrder ShortDateOrder() = 0;
    // Unpredictable bytes from the system's generator (BCryptGenRandom or RtlGenRandom): the
    // name of the launcher's private folder for its working copy.
    virtual Result<std::vector<std::uint8_t>> SecureRandomBytes(std::size_t count) = 0;

    // InternetGetConnectedState (wininet); no connection when it cannot be asked.
    virtual InternetState InternetConnectedState() = 0;
    // IsNetworkAlive (sensapi): its flags (1 LAN, 2 WAN, 4 AOL); fails when no network is alive
    // or it cannot be asked.
    virtual Result<std::uint32_t> NetworkAliveFlags() = 0;
};

} // namespace ombrix
