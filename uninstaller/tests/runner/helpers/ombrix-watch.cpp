// ombrix-watch WINDOW [CONTROL]: watches one of the uninstaller's windows from outside while it
// works, for the responsiveness benchmark. It waits for the window, measures how fast an idle
// window answers, presses CONTROL when given, and then, until the window is hidden or gone,
// every 50 ms: sends it a message and times the answer, asks it to repaint and times the
// painting, and moves it by one pixel and back (the time Windows takes to have the window's
// thread move it). A second thread reads the position of its progress bar every 20 ms, so that
// the bar's moves are timed as closely as the window's thread answers, not only as often as the
// other probes come round. It prints one "name<TAB>value" line per figure:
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

// The bar's moves, as a thread of their own sees them.
struct BarWatch {
    HWND window = nullptr;
    bool verbose = false;
    double start = 0;
    volatile LONG stop = 0;
    std::vector<int> positions;
    int backward = 0;
    double firstMove = -1;
    double stillMax = 0;
};

DWORD WINAPI WatchBar(void* data) {
    auto* watch = static_cast<BarWatch*>(data);
    int lastPosition = -1;
    double lastMove = -1;
    while (InterlockedCompareExchange(&watch->stop, 0, 0) == 0) {
        if (HWND bar = ProgressBarOf(watch->window)) {
            DWORD_PTR position = 0;
            if (SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 10000, &position) &&
                IsWindowVisible(watch->window)) {
                const int now = static_cast<int>(position);
                if (lastPosition < 0) {
                    // Where the bar starts is no move of it.
                    watch->positions.push_back(now);
                    lastPosition = now;
                } else if (now != lastPosition) {
                    if (now < lastPosition)
                        ++watch->backward;
                    const double at = NowMs();
                    if (lastMove >= 0)
                        watch->stillMax = std::max(watch->stillMax, at - lastMove);
                    if (watch->firstMove < 0)
                        watch->firstMove = at;
                    lastMove = at;
                    if (watch->verbose)
                        helper::Err(std::to_wstring(static_cast<long long>(at - watch->start)) +
                                    L" bar " + std::to_wstring(now));
                    watch->positions.push_back(now);
                    lastPosition = now;
                }
            }
        }
        Sleep(20);
    }
    return 0;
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
    const double start = NowMs();
    BarWatch bar;
    bar.window = window;
    bar.verbose = verbose;
    bar.start = start;
    HANDLE barThread = CreateThread(nullptr, 0, WatchBar, &bar, 0, nullptr);
    if (barThread == nullptr) {
        helper::Err(L"ombrix-watch: no thread for the bar");
        return 1;
    }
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
                        std::to_wstring(static_cast<long long>(move)));
        Sleep(50);
    }
    InterlockedExchange(&bar.stop, 1);
    WaitForSingleObject(barThread, INFINITE);
    CloseHandle(barThread);
    std::vector<int>& positions = bar.positions;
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
    Print(L"bar-backward", bar.backward);
    Print(L"bar-first-move-ms", bar.firstMove < 0 ? -1 : bar.firstMove - start);
    Print(L"bar-still-max-ms", bar.stillMax);
    return 0;
}
