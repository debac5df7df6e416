/*
 * Gives the engine tests a fake machine with an installed application and runs the real start-up
 * code and engine steps on it. A test adds files and registry values, writes the definition with
 * Define and calls Run, which builds the command line and turns the thrown process end into an
 * exit code. The engine's calls to its companions land in a recorder, so a test can see what was
 * asked and how the run ended without those parts doing their work. The fake is shared by all of
 * this and must outlive the recorder, which is built from it.
 */
#pragma once

#include "FakeWindows.h"
#include "TestSupport.h"
#include "core/EngineOnlyCompanions.h"
#include "core/EngineSteps.h"
#include "core/StartUninstaller.h"

#include <gtest/gtest.h>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace ombrix::test {

// The companions' calls as the engine makes them, with a scripted remaining-files answer.
class RecordingCompanions : public EngineOnlyCompanions {
public:
    using EngineOnlyCompanions::EngineOnlyCompanions;

    // Records the paths of every request and gives the scripted answer, which is false unless a
    // test sets it, so remaining files are not released for deletion by default.
    bool AskRemoveRemainingFiles(UninstallerState&,
                                 const std::vector<std::u16string>& paths) override {
        asked.push_back(paths);
        return removeRemaining;
    }
    void ShowCompletion(UninstallerState& state) override {
        completionShown = true;
        // The state is copied out here because it belongs to the run and is not within a test's
        // reach afterwards. RestartComputer writes the same field, so it holds the value of
        // whichever call came last.
        rebootAtCompletion = state.rebootState;
    }
    void RestartComputer(UninstallerState& state) override {
        restarted = true;
        rebootAtCompletion = state.rebootState;
    }
    // This and the overrides below only log a name, so the order of the entries in calls is the
    // order in which the engine reached them.
    void CloseConflictingProcesses(UninstallerState&) override { calls.push_back("processes"); }
    void RunTaskItems(UninstallerState&) override { calls.push_back("tasks"); }
    void ApplyAclLines(UninstallerState&) override { calls.push_back("acl"); }
    void ApplyRightsItems(UninstallerState&) override { calls.push_back("rights"); }
    void RestoreOverwrittenFiles(UninstallerState&) override { calls.push_back("overwritten"); }
    void HandleSystemFileBackups(UninstallerState&) override { calls.push_back("system files"); }

    bool removeRemaining = false;
    std::vector<std::vector<std::u16string>> asked;
    bool completionShown = false;
    bool restarted = false;
    int rebootAtCompletion = 0;
    std::vector<std::string> calls;
};

inline RegistryValue Dword(std::uint32_t number) {
    return {RegistryType::Dword, number};
}
inline RegistryValue Text(std::u16string text, RegistryType type = RegistryType::String) {
    return {type, std::move(text)};
}

// An installed application in C:\App (definition file C:\App\ombrixun.dat) uninstalled by the
// working copy in its private temporary folder.
class EngineTest : public ::testing::Test {
protected:
    static constexpr char16_t kDefinition[] = u"C:\\App\\ombrixun.dat";
    static constexpr char16_t kCopy[] =
        u"C:\\Users\\Ann\\AppData\\Local\\Temp\\OmbrixUn-0011223344556677\\OmbrixUn.exe";

    EngineTest() { Prepare(); }

    // A fresh machine for the next case of a table. The fake is made anew where it stands, so
    // the companions' view of it stays valid.
    void Reinstall() {
        // The old object must be destroyed before the new one is built in the same storage. The
        // recorder is not rebuilt, so its lists and flags are reset by hand; removeRemaining and
        // rebootAtCompletion keep their values from the case before.
        os.~FakeWindows();
        new (&os) FakeWindows();
        companions.asked.clear();
        companions.calls.clear();
        companions.restarted = false;
        companions.completionShown = false;
        Prepare();
    }
    // The least that a run needs: the translation table as a resource, the working copy both as
    // the running module and as a file on disk, and the standard folders. The definition file is
    // not part of it, so each case has to call Define.
    void Prepare() {
        os.resources[20] = TranslationResource();
        os.moduleFileName = kCopy;
        os.AddFile(kCopy, {'M', 'Z'});
        os.AddFolder(u"C:\\Program Files");
        os.AddFolder(u"C:\\Windows\\Fonts");
    }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << os.Dump();
        }
    }

    // The definition file: <PROGRAMINFO> lines, the file entries and whatever other sections.
    void Define(const std::vector<std::u16string>& info, const std::vector<std::u16string>& files,
                const std::u16string& rest = u"") {
        // Name and version are fixed, and the extra information lines follow them in the same
        // section. The text in rest comes after the closed file section, so it has to bring its
        // own section tags.
        std::u16string text = u"<PROGRAMINFO>\r\nNAME:My App\r\nVERSION:2.0\r\n";
        for (const auto& line : info) {
            text += line + u"\r\n";
        }
        text += u"</PROGRAMINFO>\r\n<UNINSTALLFILES>\r\n";
        for (const auto& line : files) {
            text += line + u"\r\n";
        }
        text += u"</UNINSTALLFILES>\r\n" + rest;
        os.AddTextFile(kDefinition, text);
        (void)os.SetAttributes(kDefinition, kAttrHidden | kAttrReadOnly);
    }
    // 64-bit Windows: the files and the registry have their two views.
    void Wow64() {
        // Both flags belong together: with only one of them set, files and registry would disagree
        // about the kind of Windows.
        os.wow64 = true;
        os.registry.wow64 = true;
    }
    void SetRegistryValue(RegistryRoot root, const std::u16string& path,
                          const std::u16string& name, const RegistryValue& value,
                          RegistryAccessView view = RegistryAccessView::View32) {
        (void)os.registry.SetValue({root, path, view}, name, value);
    }
    std::optional<RegistryValue>
    RegistryValueOf(RegistryRoot root, const std::u16string& path, const std::u16string& name,
                    RegistryAccessView view = RegistryAccessView::View32) {
        return os.registry.Value({root, path, view}, name);
    }
    bool KeyExists(RegistryRoot root, const std::u16string& path,
                   RegistryAccessView view = RegistryAccessView::View32) {
        return os.registry.KeyExists({root, path, view});
    }
    void AddFiles(std::initializer_list<const char16_t*> paths) {
        for (auto path : paths) {
            os.AddFile(path, {'x'});
        }
    }
    // Runs the working copy silently (or as the question's Yes) with the switches.
    int Run(const std::u16string& switches = u"/SILENT") {
        // With the default switches this gives the quoted copy, then C:\App\ombrixun.dat /SILENT
        // /PP /RUNFROMUN. The definition path contains no space and can stand without quotes.
        os.commandLine = u"\"" + std::u16string(kCopy) + u"\" " + kDefinition + u" " + switches +
                         u" /PP /RUNFROMUN";
        // Without the silent switch the question window would wait for a press, so a Yes is
        // scripted. The search is for this exact spelling in capitals.
        if (switches.find(u"/SILENT") == std::u16string::npos) {
            os.questionActions = {FakeWindows::QuestionAction::Yes};
        }
        EngineSteps steps(os.Os(), companions);
        try {
            (void)StartUninstaller(os.Os(), steps);
            // Reached only when the start-up returns instead of ending the process; -1 keeps that
            // apart from the expected exit code 0.
            return -1;
        } catch (const FakeExit& exit) {
            return static_cast<int>(exit.code);
        }
    }

    // Must stay declared before the recorder, because members are initialised in this order and
    // the recorder takes its view from the finished fake.
    FakeWindows os;
    RecordingCompanions companions{os.Os()};
};

} // namespace ombrix::test
