/*
 * Exercises the uninstaller's work that depends on how 32-bit and 64-bit Windows see the system
 * folder: scheduling files for the next restart, switching file redirection, and registering
 * components. The fixture pairs a fake Windows with an uninstaller state, and the code under test
 * takes both, so the tests compare what the fake recorded with what the state remembers.
 * Redirection is held in both places and has to agree. Steps within a test build on each other,
 * because the recorded lists and the redirection setting carry over.
 */
#include "TestSupport.h"
#include "core/ComponentRegistration.h"
#include "core/FileRedirection.h"
#include "core/RestartOperations.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// A 32-bit uninstall on 64-bit Windows 7.
class RestartWork : public ::testing::Test {
protected:
    RestartWork() {
        os.wow64 = true;
        state.platform = {{6, 1, 2}, true, false};
        state.folders.system = u"C:\\Windows\\system32";
        state.folders.wow64System = u"C:\\Windows\\SysWOW64";
        os.AddFolder(u"C:\\Windows\\SysWOW64");
        os.AddFile(u"C:\\Windows\\system32\\regsvr32.exe", {'M', 'Z'});
        os.AddFile(u"C:\\Windows\\system32\\backup.dll", {1});
        os.AddFile(u"C:\\Program Files\\App\\Long Name.dll", {1});
        // The key is in upper case although the tests pass the path in mixed case; the lookup has
        // to succeed regardless of case.
        os.shortNames[u"C:\\PROGRAM FILES\\APP\\LONG NAME.DLL"] =
            u"C:\\PROGRA~1\\App\\LONGNA~1.DLL";
    }
    // Runs after the test body, so a failed expectation comes with the fake's whole final state.
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }
    FakeWindows os;
    UninstallerState state;
};

TEST_F(RestartWork, RestartOperationsUseShortSourcesAndTheRealSystemFolder) {
    ScheduleAtRestart(os.Os(), state, u"C:\\Program Files\\App\\Long Name.dll");
    ScheduleAtRestart(os.Os(), state, u"C:\\Windows\\system32\\backup.dll",
                      u"C:\\Windows\\System32\\shared.dll");
    EXPECT_EQ(os.pendingDeletes, Lines({u"C:\\PROGRA~1\\App\\LONGNA~1.DLL"}));
    ASSERT_EQ(os.pendingReplaces.size(), 1u);
    // Redirection is on: the 32-bit process's system folder is SysWOW64 at restart.
    EXPECT_EQ(os.pendingReplaces[0].second, u"C:\\Windows\\SysWOW64\\shared.dll");

    // The same target as above now keeps System32, so the path written depends on the redirection
    // setting at the time of the call.
    ASSERT_TRUE(SetFileRedirection(os.Os(), state, Redirection::Off));
    ScheduleAtRestart(os.Os(), state, u"C:\\Windows\\system32\\backup.dll",
                      u"C:\\Windows\\System32\\shared.dll");
    EXPECT_EQ(os.pendingReplaces.at(1).second, u"C:\\Windows\\System32\\shared.dll");

    state.platform.version = {4, 10, 1}; // Windows 9x: nothing
    ScheduleAtRestart(os.Os(), state, u"C:\\Windows\\system32\\backup.dll");
    // Still the one entry from the first call of this test.
    EXPECT_EQ(os.pendingDeletes.size(), 1u);

    // The lower value comes second on purpose: the state may rise but not fall, so 2 stays.
    RaiseRebootState(state, 2);
    RaiseRebootState(state, 1);
    EXPECT_EQ(state.rebootState, 2);
    // Win32 codes: 32 is a sharing violation and 5 is access denied, while 2, file not found, does
    // not count as an access error.
    EXPECT_TRUE(IsAccessError(Status::Failure(32)));
    EXPECT_TRUE(IsAccessError(Status::Failure(5)));
    EXPECT_FALSE(IsAccessError(Status::Failure(2)));
}

TEST_F(RestartWork, RedirectionScopesPutTheStateBack) {
    {
        RedirectionScope off(os.Os(), state, Redirection::Off);
        EXPECT_TRUE(os.redirectionOff);
        EXPECT_TRUE(state.redirectionOff);
        {
            // Nested scopes return to the setting they found, not to a fixed default, so leaving
            // this one turns redirection off again.
            RedirectionScope on(os.Os(), state, Redirection::On);
            EXPECT_FALSE(os.redirectionOff);
        }
        EXPECT_TRUE(os.redirectionOff);
    }
    EXPECT_FALSE(os.redirectionOff);
    EXPECT_FALSE(state.redirectionOff);

    os.Fail(FakeWindows::Call::SetRedirection, 5);
    EXPECT_FALSE(SetFileRedirection(os.Os(), state, Redirection::Off));
    // A failed switch must leave the remembered setting alone, or state and system would disagree.
    EXPECT_FALSE(state.redirectionOff);

    state.platform.is64BitWindows = false; // nothing to switch on 32-bit Windows
    EXPECT_TRUE(SetFileRedirection(os.Os(), state, Redirection::Off));
}

TEST_F(RestartWork, ComponentsRegisterByTheirBitness) {
    const std::u16string dll = u"C:\\Program Files\\App\\Long Name.dll";
    EXPECT_TRUE(RegisterComponent(os.Os(), state, dll, ComponentBits::Bits64,
                                  ComponentAction::Unregister));
    ASSERT_EQ(os.launches.size(), 1u);
    EXPECT_EQ(os.launches[0],
              (ProcessLaunch{u"C:\\Windows\\system32\\regsvr32.exe", u"/u /s \"" + dll + u"\"",
                             u"C:\\Windows\\system32", LaunchVerb::CreateProcess,
                             WaitMode::WaitForExit, WindowMode::Hidden}));
    // The program starts, but its nonzero exit code makes the registration a failure.
    os.launchExitCode = 3;
    EXPECT_FALSE(
        RegisterComponent(os.Os(), state, dll, ComponentBits::Bits64, ComponentAction::Register));
    EXPECT_EQ(os.launches.at(1).arguments, u"/s \"" + dll + u"\"");
    EXPECT_FALSE(os.redirectionOff); // put back after the 64-bit registration

    // Starting with redirection off shows that a 32-bit registration turns it on for the library
    // call and then puts the caller's setting back.
    ASSERT_TRUE(SetFileRedirection(os.Os(), state, Redirection::Off));
    EXPECT_TRUE(
        RegisterComponent(os.Os(), state, dll, ComponentBits::Bits32, ComponentAction::Register));
    ASSERT_EQ(os.libraryCalls.size(), 1u);
    EXPECT_EQ(os.libraryCalls[0].entry, "DllRegisterServer");
    EXPECT_FALSE(os.libraryCalls[0].redirectionOff); // 32-bit entries see the 32-bit system
    EXPECT_TRUE(os.redirectionOff);

    // The file exists but its entry point hangs, which has to end as a failure; below, a missing
    // file fails as well.
    os.hangingLibraries.insert(u"C:\\PROGRAM FILES\\APP\\LONG NAME.DLL");
    EXPECT_FALSE(RegisterComponent(os.Os(), state, dll, ComponentBits::Bits32,
                                   ComponentAction::Unregister));
    EXPECT_FALSE(RegisterComponent(os.Os(), state, u"C:\\gone.dll", ComponentBits::Bits32,
                                   ComponentAction::Register));
}

} // namespace
} // namespace ombrix::test
