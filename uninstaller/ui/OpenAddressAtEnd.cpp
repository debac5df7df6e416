/*
 * Opens the definition file's web address at the end of an uninstall if it is not blank and the
 * computer is online. OpenAddressAtEnd writes a tiny page to the temp folder only to learn which
 * program opens such pages, then starts that program with the address quoted by AddressArgument.
 * If the page or the program cannot be had, the shell opens the address itself. The caller is not
 * told of any failure.
 */
#include "ui/OpenAddressAtEnd.h"

#include "core/Text.h"

#include <array>

namespace ombrix {

namespace {

// InternetGetConnectedState's flags.
constexpr std::uint32_t kConnectionModem = 0x01;
constexpr std::uint32_t kConnectionLan = 0x02;
constexpr std::uint32_t kConnectionProxy = 0x04;
constexpr std::uint32_t kConnectionOffline = 0x20;
// IsNetworkAlive's flags.
constexpr std::uint32_t kNetworkLan = 0x1;
constexpr std::uint32_t kNetworkWan = 0x2;
constexpr std::uint32_t kNetworkAol = 0x4;

} // namespace

bool ComputerIsOnline(WindowsSystem& os) {
    const InternetState internet = os.system.InternetConnectedState();
    // Offline mode outranks everything else: the answer is no even if a connection is reported as
    // well.
    if ((internet.flags & kConnectionOffline) != 0) {
        return false;
    }
    if (internet.connected &&
        (internet.flags & (kConnectionModem | kConnectionLan | kConnectionProxy)) != 0) {
        return true;
    }
    // Also reached when a connection is reported without any of the three kinds. A failed query
    // counts as offline.
    const Result<std::uint32_t> network = os.system.NetworkAliveFlags();
    return network.ok() && (network.value() & (kNetworkLan | kNetworkWan | kNetworkAol)) != 0;
}

std::u16string AddressArgument(std::u16string_view address) {
    std::u16string argument = u"\"";
    for (char16_t c : address) {
        if (c == u'"') {
            argument += u"%22";
        } else {
            argument += c;
        }
    }
    // Under the usual Windows command-line rules a backslash before the closing quote would escape
    // it. The trailing run is therefore written twice: one backslash at the end becomes two, while
    // those further inside stay single.
    std::size_t trailing = 0;
    while (trailing < address.size() && address[address.size() - 1 - trailing] == u'\\') {
        ++trailing;
    }
    argument.append(trailing, u'\\');
    argument += u'"';
    return argument;
}

void OpenAddressAtEnd(WindowsSystem& os, const UninstallerState& state) {
    const std::u16string address = Trim(state.model.misc.openUrlUninstall);
    if (address.empty()) {
        return;
    }
    if (!ComputerIsOnline(os)) {
        return;
    }
    const std::u16string page = state.folders.temp + u"\\" + kBrowserProbePage;
    static constexpr std::array<std::uint8_t, 6> kPage{'<', 'H', 'T', 'M', 'L', '>'};
    // Starts as a failure, so a page that cannot be written leads to the shell branch below.
    Result<std::u16string> browser = Result<std::u16string>::Failure(kErrorFileNotFound);
    if (os.files.WriteFileBytes(page, kPage).ok()) {
        browser = os.processes.AssociatedProgram(page);
        (void)os.files.DeleteFile(page);
    }
    ProcessLaunch launch;
    launch.wait = WaitMode::NoWait;
    if (browser.ok() && !browser.value().empty()) {
        launch.program = browser.value();
        launch.arguments = AddressArgument(address);
        launch.verb = LaunchVerb::CreateProcess;
    } else {
        launch.program = address;
        launch.verb = LaunchVerb::Open;
    }
    (void)os.processes.StartProcess(launch);
}

} // namespace ombrix
