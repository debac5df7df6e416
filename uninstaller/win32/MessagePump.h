#pragma once

#include "win32/WindowsHeaders.h"

namespace ombrix::win32 {

// Waits for the object (or only for the time, with no object) while the program's windows keep
// working: messages that arrive meanwhile are dispatched.
void WaitPumping(HANDLE object, DWORD milliseconds);

// Waits until the object is signalled, however long that takes, while the program's windows
// keep working. Once a quit message has come (it stays queued for the loop that ends on it) the
// rest of the wait dispatches nothing.
void WaitPumpingUntilSignalled(HANDLE object);

// Dispatches the messages that are waiting, and returns at once when there are none. A quit
// message stays queued for the loop that ends on it; false when one came.
bool PumpPendingMessages();

// Dispatches one message, letting the window of its dialog handle keyboard navigation.
void DispatchWithNavigation(MSG& message);

} // namespace ombrix::win32
