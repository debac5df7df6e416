// ombrix-press: finds the uninstaller's windows from outside and works their controls, for the
// case runner's dialog steps. Windows are found by their registered class name (the window's
// role name), controls by their names from the uninstaller's control-id header.
//
//   ombrix-press press WINDOW CONTROL   wait for the window, print its texts, press the button
//   ombrix-press title WINDOW           wait for the window, print its texts
//   ombrix-press close WINDOW           wait for the window, print its texts, send it the
//                                       system close command (its close box)
//   ombrix-press box TITLE BUTTON       wait for a system message box, print its texts, press
//                                       OK, Yes, No or Cancel
//   ombrix-press idle [WINDOW]          wait until the window (or every visible window) has
//                                       painted, before a screenshot
//   ombrix-press answers WINDOW         wait for the window (shown, taking input or not), then
//                                       have it answer a message, repaint, and move by a pixel
//                                       and back; prints "answer", "repaint" and "move" lines
//                                       with the milliseconds each took, and fails when one of
//                                       them has not happened after 10 s
//   ombrix-press windows                list the visible top-level windows
//
// Texts are printed as "title<TAB>text" and
// "control<TAB>name<TAB>visible|hidden<TAB>enabled|disabled<TAB>class<TAB>text" lines (escaped).
// Waits end after OMBRIX_PRESS_TIMEOUT_MS (default 20000) with exit code 1 and the list of
// windows.
#include "HelperIo.h"
#include "win32/ControlIds.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

using helper::OutField;

std::wstring Widen(const char* text) {
    std::wstring out;
    while (*text != '\0')
        out += static_cast<wchar_t>(*text++);
    return out;
}

std::wstring TextOf(HWND window) {
    // WM_GETTEXT by message works across processes (GetWindowTextW does not for controls).
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

DWORD Timeout() {
    wchar_t value[32] = {};
    if (GetEnvironmentVariableW(L"OMBRIX_PRESS_TIMEOUT_MS", value, 32) > 0)
        return static_cast<DWORD>(_wtol(value));
    return 20000;
}

struct WindowQuery {
    std::wstring className;
    std::wstring title; // empty: any title
    HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<WindowQuery*>(data);
    if (!IsWindowVisible(window) || ClassOf(window) != query->className)
        return TRUE;
    if (!query->title.empty() && TextOf(window) != query->title)
        return TRUE;
    query->found = window;
    return FALSE;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window))
        helper::Out(L"window\t" + helper::Escape(ClassOf(window)) + L"\t" +
                    helper::Escape(TextOf(window)));
    return TRUE;
}

void ListWindows() {
    EnumWindows(ListWindow, 0);
}

enum class Needs { Visible, Enabled };

// Polls for the window until it shows (and takes input, when asked) or the time is up.
HWND WaitForWindow(const std::wstring& className, const std::wstring& title,
                   Needs needs = Needs::Enabled) {
    const DWORD start = GetTickCount();
    for (;;) {
        WindowQuery query{className, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
        if (query.found != nullptr && (needs == Needs::Visible || IsWindowEnabled(query.found)))
            return query.found;
        if (GetTickCount() - start > Timeout())
            return nullptr;
        Sleep(25);
    }
}

// Waits until the window's thread has worked off its queue, painting included.
void WaitIdle(HWND window) {
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        RECT update{};
        bool pending = GetUpdateRect(window, &update, FALSE) != FALSE;
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr && !pending;
             child = GetWindow(child, GW_HWNDNEXT))
            pending = IsWindowVisible(child) && GetUpdateRect(child, &update, FALSE) != FALSE;
        if (!pending || GetTickCount() - start > Timeout())
            return;
        Sleep(25);
    }
}

BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
    if (IsWindowVisible(window))
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK IdleWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window))
        WaitIdle(window);
    return TRUE;
}

std::wstring NameOfId(int id) {
    for (const ControlIds::NamedId& entry : ControlIds::kAll)
        if (entry.id == id)
            return Widen(entry.name);
    return std::to_wstring(id);
}

void PrintTexts(HWND window) {
    OutField(L"title", TextOf(window));
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const std::wstring visible = IsWindowVisible(child) ? L"visible" : L"hidden";
        const std::wstring enabled = IsWindowEnabled(child) ? L"enabled" : L"disabled";
        helper::Out(L"control\t" + NameOfId(id) + L"\t" + visible + L"\t" + enabled + L"\t" +
                    helper::Escape(ClassOf(child)) + L"\t" + helper::Escape(TextOf(child)));
    }
}

int Fail(const std::wstring& what) {
    helper::Out(L"error\t" + helper::Escape(what));
    ListWindows();
    return 1;
}

void Click(HWND window, HWND button, int id) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

int Press(const std::wstring& className, const std::string& controlName) {
    const int id = ControlIds::IdOf(controlName.c_str());
    if (id == 0)
        return Fail(L"no control named " + Widen(controlName.c_str()));
    HWND window = WaitForWindow(className, L"");
    if (window == nullptr)
        return Fail(L"no window " + className);
    const DWORD start = GetTickCount();
    HWND button = GetDlgItem(window, id);
    while (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) {
        if (GetTickCount() - start > Timeout())
            return Fail(L"no visible button " + Widen(controlName.c_str()) + L" in " + className);
        Sleep(25);
        button = GetDlgItem(window, id);
    }
    WaitIdle(window);
    PrintTexts(window);
    Click(window, button, id);
    return 0;
}

constexpr DWORD kAnswerLimitMs = 10000;

// Asks the window's thread to move it (without waiting for that thread) and waits until it has.
bool MovedTo(HWND window, int left, int top) {
    SetWindowPos(window, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    const DWORD start = GetTickCount();
    for (;;) {
        RECT now{};
        GetWindowRect(window, &now);
        if (now.left == left && now.top == top)
            return true;
        if (GetTickCount() - start > kAnswerLimitMs)
            return false;
        Sleep(5);
    }
}

// What a person sees of a window whose thread works: it answers, it paints, it moves.
int Answers(const std::wstring& className) {
    HWND window = WaitForWindow(className, L"", Needs::Visible);
    if (window == nullptr)
        return Fail(L"no window " + className);
    DWORD start = GetTickCount();
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerLimitMs, &ignored))
        return Fail(L"no answer to a message in 10 s");
    helper::Out(L"answer\t" + std::to_wstring(GetTickCount() - start));
    start = GetTickCount();
    InvalidateRect(window, nullptr, TRUE);
    RECT update{};
    while (GetUpdateRect(window, &update, FALSE)) {
        if (GetTickCount() - start > kAnswerLimitMs)
            return Fail(L"not repainted in 10 s");
        Sleep(5);
    }
    helper::Out(L"repaint\t" + std::to_wstring(GetTickCount() - start));
    start = GetTickCount();
    RECT frame{};
    GetWindowRect(window, &frame);
    if (!MovedTo(window, frame.left + 1, frame.top) || !MovedTo(window, frame.left, frame.top))
        return Fail(L"not moved in 10 s");
    helper::Out(L"move\t" + std::to_wstring(GetTickCount() - start));
    return 0;
}

// The close box as a person uses it: the system close command, which the window handles as it
// would a click on the box (a window may refuse it).
int Close(const std::wstring& className) {
    HWND window = WaitForWindow(className, L"");
    if (window == nullptr)
        return Fail(L"no window " + className);
    WaitIdle(window);
    PrintTexts(window);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

int PressBox(const std::wstring& title, const std::wstring& buttonName) {
    int id = 0;
    if (buttonName == L"OK")
        id = IDOK;
    else if (buttonName == L"Cancel")
        id = IDCANCEL;
    else if (buttonName == L"Yes")
        id = IDYES;
    else if (buttonName == L"No")
        id = IDNO;
    if (id == 0)
        return Fail(L"no message-box button " + buttonName);
    HWND box = WaitForWindow(L"#32770", title);
    if (box == nullptr)
        return Fail(L"no message box titled " + title);
    HWND button = GetDlgItem(box, id);
    if (button == nullptr)
        return Fail(L"the message box has no button " + buttonName);
    WaitIdle(box);
    PrintTexts(box);
    Click(box, button, id);
    return 0;
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    while (*text != L'\0')
        out += static_cast<char>(*text++);
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"press" && argc == 4)
        return Press(argv[2], Narrow(argv[3]));
    if (command == L"close" && argc == 3)
        return Close(argv[2]);
    if (command == L"box" && argc == 4)
        return PressBox(argv[2], argv[3]);
    if ((command == L"title" || command == L"idle") && argc == 3) {
        // Reading texts works on a window that waits behind a notice too.
        HWND window = WaitForWindow(argv[2], L"", Needs::Visible);
        if (window == nullptr)
            return Fail(std::wstring(L"no window ") + argv[2]);
        WaitIdle(window);
        PrintTexts(window);
        return 0;
    }
    if (command == L"idle" && argc == 2) {
        // A screenshot wants something to show: wait for a first window.
        const DWORD start = GetTickCount();
        int visible = 0;
        while (visible == 0 && GetTickCount() - start < Timeout()) {
            EnumWindows(CountVisible, reinterpret_cast<LPARAM>(&visible));
            if (visible == 0)
                Sleep(25);
        }
        EnumWindows(IdleWindow, 0);
        return 0;
    }
    if (command == L"answers" && argc == 3)
        return Answers(argv[2]);
    if (command == L"windows") {
        ListWindows();
        return 0;
    }
    helper::Err(L"usage: ombrix-press press WINDOW CONTROL | title WINDOW | close WINDOW | "
                L"box TITLE BUTTON | idle WINDOW | answers WINDOW | windows");
    return 2;
}
