#include "Xvfb.h"

#include <chrono>
#include <cstdlib>

bool Xvfb::Start() {
    Subprocess::Environment env;
    if (const char* path = std::getenv("PATH"))
        env["PATH"] = path;
    // Display number written to standard output (fd 1) once the server accepts clients.
    if (!server_.Start(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, env))
        return false;
    const auto line = server_.WaitForLine(std::chrono::seconds(30));
    if (!line.has_value() || line->empty())
        return false;
    display_ = ":" + *line;
    return true;
}
