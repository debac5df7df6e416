#pragma once

#include "FakeWindows.h"
#include "core/StartUninstaller.h"
#include "core/Text.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace ombrix::test {

// The translation resource exactly as the build makes it for the .rc.
inline std::vector<std::uint8_t> TranslationResource() {
    std::ifstream in(OMBRIX_TRANSLATION_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program over the fake; the exit code, or -1 when it returned without exiting.
inline int RunUninstaller(FakeWindows& os) {
    try {
        (void)StartUninstaller(os.Os());
        return -1;
    } catch (const FakeExit& exit) {
        return static_cast<int>(exit.code);
    }
}

inline std::vector<std::u16string> Lines(std::initializer_list<const char16_t*> lines) {
    return {lines.begin(), lines.end()};
}

} // namespace ombrix::test
