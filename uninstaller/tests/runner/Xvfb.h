#pragma once

#include "Subprocess.h"

#include <string>

// A private X server for the dialogs of one run. Xvfb picks a free display number itself
// (-displayfd); the server is ended by its PID when this object goes.
class Xvfb {
public:
    [[nodiscard]] bool Start();
    const std::string& Display() const { return display_; }
    ~Xvfb() { server_.Kill(); }

private:
    Subprocess server_;
    std::string display_;
};
