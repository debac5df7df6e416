#pragma once

#include <QString>

// A password for a login the tests create: 24 letters and digits from the system's random source
// (nothing to quote in SQL or on a command line).
QString randomPassword();
