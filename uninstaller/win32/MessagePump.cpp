/*
 * Keeps the thread's windows responsive during a wait: each wake-up by input drains the queue,
 * offering messages to dialog navigation before normal dispatch. A quit message stops the
 * draining, upon which the timed wait returns early and the other blocks without dispatching.
 */
#include "win32/MessagePump.h"

namespace ombrix::win32 {

void DispatchWithNavigation(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // True means the message has been processed already; dispatching it again would handle it
    // twice.
    if (root != nullptr && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool PumpPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The peek removed the quit message, so it is posted again with its exit code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        DispatchWithNavigation(message);
    }
    return true;
}

void WaitPumping(HANDLE object, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD remaining = INFINITE;
        if (milliseconds != INFINITE) {
            // Unsigned subtraction survives the counter's wrap: start 0xFFFFFFF0 and now 0x10 give
            // 32.
            const DWORD elapsed = GetTickCount() - start;
            if (elapsed >= milliseconds)
                return;
            remaining = milliseconds - elapsed;
        }
        const DWORD count = object != nullptr ? 1 : 0;
        const DWORD woke = MsgWaitForMultipleObjects(count, object != nullptr ? &object : nullptr,
                                                     FALSE, remaining, QS_ALLINPUT);
        // Without an object the count is 0, and WAIT_OBJECT_0 means input arrived instead.
        if (object != nullptr && woke == WAIT_OBJECT_0)
            return;
        if (woke == WAIT_FAILED)
            return;
        if (!PumpPendingMessages())
            return;
    }
}

void WaitPumpingUntilSignalled(HANDLE object) {
    bool dispatching = true;
    while (dispatching) {
        // Messages already queued (seen by an earlier peek but left there) wake it too.
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &object, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0)
            return;
        dispatching = woke != WAIT_FAILED && PumpPendingMessages();
    }
    WaitForSingleObject(object, INFINITE);
}

} // namespace ombrix::win32
