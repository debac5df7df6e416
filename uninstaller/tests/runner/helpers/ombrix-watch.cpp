// ombrix-watch WINDOW [CONTROL]: watches one of the uninstaller's windows from outside while it
// works, for the responsiveness benchmark. It waits for the window, measures how fast an idle
// window answers, presses CONTROL when given, and then, until the window is hidden or gone,
// every 50 ms: sends it a message and times the answer, asks it to repaint and times the
// painting, moves it by one pixel and back (the time Windows takes to have the window's thread
// move it), and reads the position of its progress bar. It prints one "name<TAB>value" line per
// figure:
//   samples, idle-answer-ms (median of 20 before the press), answer-max-ms, answer-p99-ms,
//   repaint-max-ms, move-max-ms, watched-ms, bar-positions (distinct), bar-backward,
//   bar-first-move-ms (from the press to the bar's first move), bar-still-max-ms (longest time
//   the bar did not move between its first and its last move)
#include "HelperIo.h"
#include "win32/ControlIds.h"

#include <algorithm>
#include <commctrl.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

LARGE_INTEGER Frequency() {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f;
}

double NowMs() {
    static const LARGE_INTEGER frequency = Frequency();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Found {
    const wchar_t* className;
    HWND window = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (IsWindowVisible(window) && wcscmp(name, found->className) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitFor(const wchar_t* className, DWORD timeout) {
    const DWORD start = GetTickCount();
    for (;;) {
        Found found{className};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&found));
        if (found.window != nullptr)
            return found.window;
        if (GetTickCount() - start > timeout)
            return nullptr;
        Sleep(20);
    }
}

HWND ProgressBarOf(HWND window) {
    return FindWindowExW(window, nullptr, PROGRESS_CLASSW, nullptr);
}

// Round trip of a message through the window's queue; negative when it did not answer in 10 s.
double Answer(HWND window) {
    const double start = NowMs();
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored))
        return -1;
    return NowMs() - start;
}

double Repaint(HWND window) {
    const double start = NowMs();
    InvalidateRect(window, nullptr, TRUE);
    RECT update{};
    while (GetUpdateRect(window, &update, FALSE)) {
        if (NowMs() - start > 10000)
            return -1;
        Sleep(1);
    }
    return NowMs() - start;
}

double Move(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    const double start = NowMs();
    SetWindowPos(window, nullptr, frame.left + 1, frame.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, frame.left, frame.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return NowMs() - start;
}

void Print(const wchar_t* name, double value) {
    helper::Out(std::wstring(name) + L"\t" + std::to_wstring(static_cast<long long>(value + 0.5)));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3) {
        helper::Err(L"usage: ombrix-watch WINDOW [CONTROL]");
        return 2;
    }
    wchar_t verboseFlag[8] = {};
    const bool verbose = GetEnvironmentVariableW(L"OMBRIX_WATCH_VERBOSE", verboseFlag, 8) > 0;
    HWND window = WaitFor(argv[1], 60000);
    if (window == nullptr) {
        helper::Err(L"ombrix-watch: no window");
        return 1;
    }
    std::vector<double> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(Answer(window));
        Sleep(10);
    }
    std::sort(idle.begin(), idle.end());
    if (argc == 3) {
        std::string name;
        for (const wchar_t* c = argv[2]; *c != L'\0'; ++c)
            name += static_cast<char>(*c);
        const int id = ControlIds::IdOf(name.c_str());
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    }

    std::vector<double> answers;
    double repaintMax = 0;
    double moveMax = 0;
    std::vector<int> positions;
    int backward = 0;
    int lastPosition = -1;
    double firstMove = -1;
    double lastMove = -1;
    double stillMax = 0;
    const double start = NowMs();
    while (IsWindow(window) && IsWindowVisible(window)) {
        const double answer = Answer(window);
        if (answer < 0 || !IsWindowVisible(window))
            break;
        answers.push_back(answer);
        const double repaint = Repaint(window);
        const double move = Move(window);
        // Hidden meanwhile (the completion window takes over): that time is the hiding's, which
        // without a window manager can take the X11 driver seconds, not the window thread's.
        if (!IsWindowVisible(window))
            break;
        repaintMax = std::max(repaintMax, repaint);
        moveMax = std::max(moveMax, move);
        if (verbose)
            helper::Err(std::to_wstring(static_cast<long long>(NowMs() - start)) + L" answer " +
                        std::to_wstring(static_cast<long long>(answer)) + L" repaint " +
                        std::to_wstring(static_cast<long long>(repaint)) + L" move " +
                        std::to_wstring(static_cast<long long>(move)) + L" bar " +
                        std::to_wstring(lastPosition));
        if (HWND bar = ProgressBarOf(window)) {
            DWORD_PTR position = 0;
            SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &position);
            const int now = static_cast<int>(position);
            if (lastPosition < 0) {
                // Where the bar starts is no move of it.
                positions.push_back(now);
                lastPosition = now;
            } else if (now != lastPosition) {
                if (now < lastPosition)
                    ++backward;
                const double at = NowMs();
                if (lastMove >= 0)
                    stillMax = std::max(stillMax, at - lastMove);
                if (firstMove < 0)
                    firstMove = at;
                lastMove = at;
                positions.push_back(now);
                lastPosition = now;
            }
        }
        Sleep(50);
    }
    std::sort(answers.begin(), answers.end());
    const auto percentile = [&answers](double p) {
        return answers.empty() ? 0.0 : answers[static_cast<std::size_t>(p * (answers.size() - 1))];
    };
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    Print(L"samples", static_cast<double>(answers.size()));
    Print(L"idle-answer-ms", idle[idle.size() / 2]);
    Print(L"answer-max-ms", answers.empty() ? 0 : answers.back());
    Print(L"answer-p99-ms", percentile(0.99));
    Print(L"repaint-max-ms", repaintMax);
    Print(L"move-max-ms", moveMax);
    Print(L"watched-ms", NowMs() - start);
    Print(L"bar-positions", static_cast<double>(positions.size()));
    Print(L"bar-backward", backward);
    Print(L"bar-first-move-ms", firstMove < 0 ? -1 : firstMove - start);
    Print(L"bar-still-max-ms", stillMax);
    return 0;
}
