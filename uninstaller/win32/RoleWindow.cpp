#include "win32/RoleWindow.h"

namespace ombrix::win32 {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

} // namespace

RoleWindow::RoleWindow(HINSTANCE instance, const wchar_t* role, WindowLook look)
    : instance_(instance), role_(role), look_(look) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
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
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = role;
    RegisterClassExW(&windowClass);
}

RoleWindow::~RoleWindow() {
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool RoleWindow::Create(const std::wstring& title, int clientWidth, int clientHeight, HWND owner,
                        InTaskbar taskbar) {
    const DWORD extended = WS_EX_CONTROLPARENT | (taskbar == InTaskbar::Yes ? WS_EX_APPWINDOW : 0);
    RECT frame{0, 0, Px(clientWidth), Px(clientHeight)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, extended);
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
    HWND label = CreateWindowExW(
        0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
        Px(at.left), Px(at.top), Px(at.width), Px(at.height), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SetPropW(label, L"OmbrixOnBand", reinterpret_cast<HANDLE>(band == OnBand::Yes ? 1 : 0));
    return label;
}

HWND RoleWindow::AddButton(int id, const std::wstring& text, const TwipsRect& at) {
    return CreateWindowExW(0, L"BUTTON", text.c_str(),
                           WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, Px(at.left),
                           Px(at.top), Px(at.width), Px(at.height), window_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
}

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

void RoleWindow::SetOuterHeight(int twips) {
    RECT frame{};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, Px(twips),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RoleWindow::CentreOnScreen() {
    RECT frame{};
    GetWindowRect(window_, &frame);
    RECT work{};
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
        if (Modern() && GetPropW(control, L"OmbrixOnBand") != nullptr) {
            SetBkColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(white_);
        }
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(item->CtlID) != pictureId_ || picture_ == nullptr)
            break;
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
        if (HIWORD(wParam) == BN_CLICKED) {
            const int id = LOWORD(wParam);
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
        if (wParam != FALSE)
            OnEndSession();
        return 0;
    case WM_DESTROY:
        window_ = nullptr;
        OnDestroyed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace ombrix::win32
