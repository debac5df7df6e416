#pragma once

// <windows.h> for the uninstaller's Windows layer, without the A/W macros that would rename the
// core's own methods of the same names (CopyFile, MessageBox ...). This layer calls the W
// functions by their full names.
#include <windows.h>

#undef AddFontResource
#undef CopyFile
#undef CreateDirectory
#undef CreateProcess
#undef DeleteFile
#undef MessageBox
#undef RemoveDirectory
#undef SetCurrentDirectory
#undef GetCurrentDirectory
#undef RemoveFontResource
