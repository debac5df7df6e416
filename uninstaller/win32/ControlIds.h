#pragma once

// Control ids of the uninstaller's windows, by control name (the white band of the modern look is
// painted by its window and has no id). A name that occurs in several windows
// (Label1, Picture1, Command1 ...) has the same id everywhere. The case runner and its helper
// programs include this list too, so a case names a button the way the window code does.
//
// One line per control: X(name, id).
#define OMBRIX_CONTROL_IDS(X)                                                                     \
    X(Picture1, 1001)                                                                             \
    X(Label1, 1003)                                                                               \
    X(Label2, 1004)                                                                               \
    X(lblUninstallTitle, 1010)                                                                    \
    X(cmdUninstallYes, 1011)                                                                      \
    X(cmdUninstallNo, 1012)                                                                       \
    X(cmdBtn1, 1021)                                                                              \
    X(cmdBtn2, 1022)                                                                              \
    X(cmdBtn3, 1023)                                                                              \
    X(cmdRestore, 1031)                                                                           \
    X(cmdNoRestore, 1032)                                                                         \
    X(lblRemainingTitle, 1041)                                                                    \
    X(TextBoxW1, 1042)                                                                            \
    X(lblRemainDeleteQuestion, 1043)                                                              \
    X(Command1, 1051)                                                                             \
    X(Command2, 1052)                                                                             \
    X(lblProgramUninstalled, 1053)                                                                \
    X(lblReboot, 1054)

namespace ControlIds {
#define OMBRIX_CONTROL_ID_CONSTANT(name, id) inline constexpr int name = id;
OMBRIX_CONTROL_IDS(OMBRIX_CONTROL_ID_CONSTANT)
#undef OMBRIX_CONTROL_ID_CONSTANT

struct NamedId {
    const char* name;
    int id;
};

#define OMBRIX_CONTROL_ID_ENTRY(name, id) NamedId{#name, id},
inline constexpr NamedId kAll[] = {OMBRIX_CONTROL_IDS(OMBRIX_CONTROL_ID_ENTRY)};
#undef OMBRIX_CONTROL_ID_ENTRY

// The id of a control name, or 0 when the name is unknown.
[[nodiscard]] constexpr int IdOf(const char* name) {
    for (const NamedId& entry : kAll) {
        const char* a = entry.name;
        const char* b = name;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0')
            return entry.id;
    }
    return 0;
}
} // namespace ControlIds
