// Any bytes as an uninstall definition file: reader, sections, every key of every section.
#include "core/CommandLine.h"
#include "core/DefinitionFile.h"
#include "core/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = ombrix::ParseTextFile(std::span<const std::uint8_t>(data, size));
    ombrix::UninstallModel model;
    ombrix::SplitDefinitionLines(file.lines, model); // copies: file.lines is used below
    if (ombrix::FindSections(model)) {
        double draw = 0.5;
        (void)ombrix::ParseDefinitionKeys(model, [&draw] { return draw; });
    }
    if (!file.lines.empty()) {
        (void)ombrix::ParseSwitches(file.lines.front());
        (void)ombrix::ReadArguments(file.lines.front(), u"OmbrixUn");
    }
    return 0;
}
