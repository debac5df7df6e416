#pragma once

// The uninstaller's own version. Plain macros so that the .rc version block can use them too.
#define OMBRIX_VERSION_MAJOR 10
#define OMBRIX_VERSION_MINOR 2
#define OMBRIX_VERSION_TEXT "10.2.0.0"
