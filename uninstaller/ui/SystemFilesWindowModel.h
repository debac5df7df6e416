#pragma once

#include "ui/FontChoice.h"

#include <string>

namespace ombrix {

// What the system-file question SysBackupFiles shows.
struct SystemFilesWindowModel {
    std::u16string title;         // message 1, %1 = NAME
    std::u16string explanation;   // Label1: message 9
    std::u16string question;      // Label2 (bold): message 10
    std::u16string restoreText;   // cmdRestore: message 3
    std::u16string noRestoreText; // cmdNoRestore (bold): message 4
    FontChoice labelFont;
    FontChoice buttonFont;
};

} // namespace ombrix
