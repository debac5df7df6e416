#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrix {

// Stands for "no condition" in a SETKEYVALUE instruction.
inline constexpr char16_t kNoCondition[] = u"9P9P9P9P9P9P9P9P9P9P9P9P9P9P9P9PLLLLKJGB";

// 0: the default view of the instruction's context; 32 / 64: the [32BIT] / [64BIT] prefix.
enum class RegistryView : int { Default = 0, View32 = 32, View64 = 64 };

struct DeleteKeyItem {
    std::u16string key;
    RegistryView view = RegistryView::Default;
    bool operator==(const DeleteKeyItem&) const = default;
};

struct DeleteValueItem {
    std::u16string key;
    std::u16string name;
    RegistryView view = RegistryView::Default;
    bool operator==(const DeleteValueItem&) const = default;
};

struct CreateKeyItem {
    std::u16string key;
    RegistryView view = RegistryView::Default;
    bool operator==(const CreateKeyItem&) const = default;
};

struct SetKeyValueItem {
    std::u16string key;
    std::u16string name; // empty: the key's default value
    std::u16string data;
    std::u16string type = u"STRING";
    std::u16string condition = kNoCondition;
    std::u16string usingFile;
    std::int16_t usingLine = 1;
    RegistryView view = RegistryView::Default;
    bool operator==(const SetKeyValueItem&) const = default;
};

struct RunProgramItem {
    std::u16string commandLine;
    bool wait = true;               // false with <NOWAIT>
    bool runAsLoggedOnUser = false; // <NARUNASNA>
    bool operator==(const RunProgramItem&) const = default;
};

// Whose uninstall carries out a task item ("APPLIESTO:").
enum class TaskAppliesTo { All = 0, AdministratorsOnly = 1, NonAdministratorsOnly = 2 };
// As whom a task item is carried out ("NADOWHERE:").
enum class TaskActAs { NotSet = 0, Administrator = 1, LoggedOnUser = 2 };

struct TaskItem {
    std::u16string name;
    std::u16string lines; // each line trimmed and preceded by CR LF
    TaskAppliesTo appliesTo = TaskAppliesTo::All;
    TaskActAs actAs = TaskActAs::NotSet;
    bool operator==(const TaskItem&) const = default;
};

struct RightsItem {
    std::u16string account; // a name or an "S-1-" security identifier
    bool add = false;
    std::u16string right;
    bool operator==(const RightsItem&) const = default;
};

struct AclLineItem {
    std::u16string line;
    bool important = false; // <IMP>
    bool operator==(const AclLineItem&) const = default;
};

struct ProgramInfo {
    std::u16string name;
    std::u16string version; // " 2.0": a non-blank version gets one leading blank
    bool isPatch = false;
    bool oldRemovedSameFolder = false;
    bool removeProgramFolder = true;
    bool adminRequired = false;
    bool adminThreadRequired = false;
    std::int16_t usedInstallMode = 0; // 1 current user, 2 all users
    std::int16_t bitMode = 0;         // 64BITMODE: 0, 1 or 2
    std::u16string loggedOnUserAccount;
    std::u16string installedUnderUser;
    std::u16string installedPath;
};

struct MiscellaneousSettings {
    std::int16_t language = 0;
    std::u16string languageName;
    std::u16string languageForce;
    std::u16string patchesIncluded;
    std::int16_t autoKeepExtraFiles = 0;
    std::u16string uninstDiag;
    std::int16_t overwriteFolderNumber = 0;
    std::int16_t systemBackupFolderNumber = 0;
    std::u16string addedAutorunUninstallTo;
    std::int16_t uninstallShellRefresh = 0;
    std::int16_t displayVersion = 1;
    std::int16_t processCloseMode = 1;
    bool noVirtualStoreProcess = false;
    std::u16string openUrlUninstall;
    bool importantAclLine = false; // some ACLCUSTOMLINE carries <IMP>
};

// General-line numbers (from 1) of a section's tags; 0 when absent.
struct SectionTags {
    std::size_t open = 0;
    std::size_t close = 0;
    bool operator==(const SectionTags&) const = default;
};

struct SectionPositions {
    SectionTags programInfo;
    SectionTags registry;
    SectionTags miscellaneous;
    SectionTags removeProgramFolders;
    SectionTags runPrograms;
    bool operator==(const SectionPositions&) const = default;
};

// The parsed uninstall definition file.
struct UninstallModel {
    std::vector<std::u16string> generalLines; // freed after parsing
    std::vector<std::u16string> fileList;
    std::vector<std::u16string> keepList;
    std::uint32_t codePage = 0; // encoding of the definition file

    SectionPositions sections;
    ProgramInfo program;
    std::vector<DeleteKeyItem> deleteKeys;
    std::vector<DeleteValueItem> deleteValues;
    std::vector<CreateKeyItem> createKeys;
    std::vector<SetKeyValueItem> setKeyValues;
    MiscellaneousSettings misc;
    std::vector<RunProgramItem> runPrograms;
    std::vector<std::u16string> removeFolders;
    std::vector<TaskItem> tasks;
    std::vector<RightsItem> rights;
    std::vector<AclLineItem> aclLines;
};

} // namespace ombrix
