/*
 * Provides the common base of the fixed-size windows: class registration, controls, layout in
 * twips, painting and a modal loop. A derived class calls Create first, adds and measures its
 * controls, and then runs a loop of its own or RunModal. Procedure finds the object through the
 * pointer stored in the window and passes messages to Handle, which turns them into the virtual
 * calls OnCommand, OnCloseBox, OnEndSession and OnDestroyed. window_ is set only while the window
 * is usable, and much of the code relies on it being null before and after.
 */
#include "win32/RoleWindow.h"

#include "ui/FontSelection.h"
#include "win32/MessagePump.h"

namespace ombrix::win32 {

namespace {

// WS_VISIBLE is left out so that the layout can be finished before anything shows. WS_CLIPCHILDREN
// keeps the background painting off the controls.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

} // namespace

RoleWindow::RoleWindow(HINSTANCE instance, const wchar_t* role, WindowLook look)
    : instance_(instance), role_(role), look_(look) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A class is registered once per role; a second window of the same role finds it here and uses
    // it as it is.
    if (GetClassInfoExW(instance, role, &windowClass))
        return;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINSETUP");
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINSETUP", IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a class brush as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = role;
    RegisterClassExW(&windowClass);
}

// The window goes before the hidden owner that may own it. Both go before the members fonts_ and
// picture_, so no control outlives the font or picture it uses.
RoleWindow::~RoleWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (hiddenOwner_ != nullptr)
        DestroyWindow(hiddenOwner_);
}

bool RoleWindow::Create(const std::wstring& title, int clientWidth, int clientHeight, HWND owner,
                        InTaskbar taskbar) {
    const DWORD extended = WS_EX_CONTROLPARENT | (taskbar == InTaskbar::Yes ? WS_EX_APPWINDOW : 0);
    RECT frame{0, 0, Px(clientWidth), Px(clientHeight)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, extended);
    // A pop-up window does not support CW_USEDEFAULT and starts at 0,0, so callers centre it
    // afterwards. The last argument hands this object to Procedure with WM_NCCREATE.
    window_ = CreateWindowExW(extended, role_, title.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                              instance_, this);
    if (window_ == nullptr)
        return false;
    // The title as Unicode text of the window itself.
    SetWindowTextW(window_, title.c_str());
    return true;
}

HWND RoleWindow::AddLabel(int id, const std::wstring& text, const TwipsRect& at, OnBand band) {
    // A label never paints over a button it touches: buttons stay above labels.
    HWND label = CreateWindowExW(
        0, L"STATIC", text.c_str(),
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
        Px(at.left), Px(at.top), Px(at.width), Px(at.height), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SetWindowPos(label, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A stored 0 reads back from GetPropW just like a missing property, so Handle needs only a
    // test for null.
    SetPropW(label, L"OmbrixOnBand", reinterpret_cast<HANDLE>(band == OnBand::Yes ? 1 : 0));
    return label;
}

// Buttons are created hidden, so the caller has to show them once their font and place are final.
// Until then Handle ignores their clicks.
HWND RoleWindow::AddButton(int id, const std::wstring& text, const TwipsRect& at) {
    return CreateWindowExW(0, L"BUTTON", text.c_str(),
                           WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, Px(at.left),
                           Px(at.top), Px(at.width), Px(at.height), window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
}

HWND RoleWindow::AddReadOnlyTextBox(int id, const std::wstring& text, const TwipsRect& at) {
    HWND box =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                            ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                        Px(at.left), Px(at.top), Px(at.width), Px(at.height), window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    // No limit below what the list can hold (the default is 32,767 characters).
    SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(box, text.c_str());
    // Once read-only, the box asks for its colours with WM_CTLCOLORSTATIC instead of
    // WM_CTLCOLOREDIT, which is why Handle looks for the EDIT class there.
    SendMessageW(box, EM_SETREADONLY, TRUE, 0);
    return box;
}

// There is one picture per window. The owner-drawn control holds no image; it sends WM_DRAWITEM,
// and Handle draws picture_ when the control's id equals pictureId_.
void RoleWindow::SetPicture(const wchar_t* type, int resourceId, int controlId,
                            const TwipsRect& at) {
    picture_ = std::make_unique<PngPicture>(instance_, type, resourceId);
    pictureId_ = controlId;
    HWND picture = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW,
                                   Px(at.left), Px(at.top), Px(at.width), Px(at.height), window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                   instance_, nullptr);
    SetPropW(picture, L"OmbrixOnBand", reinterpret_cast<HANDLE>(1));
}

void RoleWindow::SetDefaultButton(HWND button) {
    // This is not a dialog window, so the id is kept here for Handle to answer DM_GETDEFID with.
    defaultButton_ = GetDlgCtrlID(button);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Set the font before calling TextHeight, which measures with whatever font the control has at
// that moment.
void RoleWindow::SetFont(HWND control, const FontChoice& font, FontWeight weight) {
    auto target = std::make_unique<WindowFont>(control, weight);
    ApplyFont(*target, font);
    fonts_.push_back(std::move(target));
}

void RoleWindow::SetOuterHeight(int twips) {
    RECT frame{};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, Px(twips),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RoleWindow::SetClientHeight(int twips) {
    RECT client{0, 0, 0, Px(twips)};
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    // Passing the height on as twips loses nothing: a pixel is exactly 15 twips, so 300 pixels
    // become 4500 and then 300 again.
    SetOuterHeight(Twips(client.bottom - client.top));
}

void RoleWindow::CentreOn(HWND owner) {
    RECT over{};
    // With no owner, a hidden one or one whose rectangle can't be read, the window is centred on
    // the screen instead.
    if (owner == nullptr || !IsWindowVisible(owner) || !GetWindowRect(owner, &over)) {
        CentreOnScreen();
        return;
    }
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // An owner from 100 to 700 and a window 400 wide give 100 + (600 - 400) / 2 = 200. A window
    // wider than its owner stands out equally on both sides.
    SetWindowPos(window_, nullptr, over.left + (over.right - over.left - width) / 2,
                 over.top + (over.bottom - over.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int RoleWindow::TextHeight(HWND control, int widthTwips) const {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The buffer has room for the terminating null; the resize cuts it back to the characters
    // really copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT box{0, 0, Px(widthTwips), 0};
    // DT_CALCRECT draws nothing and only extends the bottom of the box. The other flags match the
    // label styles SS_NOPREFIX and SS_EDITCONTROL, so the measured lines break as the shown ones
    // do.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return Twips(box.bottom - box.top);
}

// Call this before Create, which needs the owner. The hidden window is made once, used again on
// later calls and destroyed with this object.
HWND RoleWindow::ModalOwner(HWND owner) {
    if (owner != nullptr)
        return owner;
    if (hiddenOwner_ == nullptr)
        hiddenOwner_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0,
                                       nullptr, nullptr, instance_, nullptr);
    return hiddenOwner_;
}

void RoleWindow::RunModal(HWND owner, HWND focus) {
    if (window_ == nullptr)
        return;
    // Only an owner that is enabled now is disabled and later enabled again, so one that was
    // already disabled by someone else stays that way.
    const bool disableOwner = owner != nullptr && owner != hiddenOwner_ && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    // IsWindowVisible also looks at the parents, so this test can succeed only after the window
    // itself has been shown.
    if (focus != nullptr && IsWindowVisible(focus))
        SetFocus(focus);

    modalDone_ = false;
    // Modal loops can nest: each keeps the window below it in a local variable and puts it back on
    // leaving, so topModal_ works as a stack.
    HWND below = topModal_;
    topModal_ = window_;
    MSG message;
    while (!modalDone_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // This loop has swallowed WM_QUIT, so it is posted again for the loop outside to end
            // as well.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        DispatchWithNavigation(message);
    }
    topModal_ = below;
    // The owner takes input again before this window goes, so that Windows hands it the focus.
    if (disableOwner)
        EnableWindow(owner, TRUE);
    if (window_ != nullptr) {
        HWND closing = window_;
        // Clearing window_ first makes Procedure send the closing messages to DefWindowProcW, so
        // OnDestroyed is not called on this path.
        window_ = nullptr;
        DestroyWindow(closing);
    }
    if (owner != nullptr && owner != hiddenOwner_ && IsWindowVisible(owner))
        SetForegroundWindow(owner);
}

void RoleWindow::CentreOnScreen() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    RECT work{};
    // The work area leaves out the taskbar and belongs to the primary monitor.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RoleWindow::Move(HWND control, const TwipsRect& at) {
    MoveWindow(control, Px(at.left), Px(at.top), Px(at.width), Px(at.height), TRUE);
}

void RoleWindow::Paint(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!Modern())
        return;
    // If SetBand was not called, band_ is empty and nothing is painted white.
    RECT band{Px(band_.left), Px(band_.top), Px(band_.left + band_.width),
              Px(band_.top + band_.height)};
    FillRect(dc, &band, white_);
}

LRESULT CALLBACK RoleWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<RoleWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is still null while CreateWindowExW runs, and null again from WM_DESTROY on.
    // Messages at those times get the default handling and never reach a half-built or finished
    // window.
    if (self == nullptr || self->window_ == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT RoleWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        Paint(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_CTLCOLORSTATIC: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        auto* control = reinterpret_cast<HWND>(lParam);
        // The text background colour and the returned brush have to match, or the text would stand
        // in a box of another colour. The brushes used here are stock or system ones, so nothing
        // has to be freed.
        if (Modern() && GetPropW(control, L"OmbrixOnBand") != nullptr) {
            SetBkColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(white_);
        }
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        if (CompareStringOrdinal(className, -1, L"EDIT", -1, TRUE) == CSTR_EQUAL) {
            // A read-only text box keeps the look of a text box: its list stays easy to read.
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(item->CtlID) != pictureId_ || picture_ == nullptr)
            break;
        // The picture takes only a centred square, so the whole item is filled first. In an item
        // of 48 by 40 the side is 40 and the square starts 4 from the left.
        FillRect(item->hDC, &item->rcItem, Modern() ? white_ : GetSysColorBrush(COLOR_BTNFACE));
        const int width = item->rcItem.right - item->rcItem.left;
        const int height = item->rcItem.bottom - item->rcItem.top;
        const int side = width < height ? width : height;
        picture_->Draw(item->hDC, item->rcItem.left + (width - side) / 2,
                       item->rcItem.top + (height - side) / 2, side, side);
        return TRUE;
    }
    case DM_GETDEFID:
        if (defaultButton_ != 0)
            return MAKELRESULT(defaultButton_, DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        // BN_CLICKED is 0, so the commands that keyboard navigation sends for Enter and Esc pass
        // this test like real clicks.
        if (HIWORD(wParam) == BN_CLICKED) {
            const int id = LOWORD(wParam);
            // Esc is handled before the button lookup because it has to work without any control
            // of that id.
            if (id == IDCANCEL) { // Esc
                OnCloseBox();
                return 0;
            }
            HWND button = GetDlgItem(window_, id);
            // Enter reaches the default button only when it can be pressed.
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                OnCommand(id);
            return 0;
        }
        break;
    case WM_CLOSE:
        OnCloseBox();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // A zero wParam means that the shutdown was called off after WM_QUERYENDSESSION, so the
        // window stays.
        if (wParam != FALSE)
            OnEndSession();
        return 0;
    case WM_DESTROY:
        // window_ is cleared before OnDestroyed so that code called from there already sees the
        // window as gone.
        window_ = nullptr;
        OnDestroyed();
        return 0;
    default:
        break;
    }
    // Only paths that have called no virtual handler get here, so window_ still names the window
    // that received the message.
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace ombrix::win32
