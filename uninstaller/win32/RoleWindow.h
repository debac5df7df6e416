#pragma once

#include "ui/NoticeModel.h"
#include "win32/PngPicture.h"
#include "win32/WindowsHeaders.h"

#include <memory>
#include <string>

namespace ombrix::win32 {

// Design sizes and positions are twips laid out at 96 dots per inch.
[[nodiscard]] inline int Px(int twips) {
    return MulDiv(twips, 96, 1440);
}
[[nodiscard]] inline int Twips(int pixels) {
    return MulDiv(pixels, 1440, 96);
}

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class OnBand { No, Yes };
enum class InTaskbar { No, Yes };

// A top-level window of the uninstaller: its registered class name is its role name (Notice2,
// UninstQuestion ...), it has a fixed single border without minimise and maximise boxes, the
// program's icon, and in the modern look a white band behind its text and picture.
class RoleWindow {
public:
    RoleWindow(HINSTANCE instance, const wchar_t* role, WindowLook look);
    RoleWindow(const RoleWindow&) = delete;
    RoleWindow& operator=(const RoleWindow&) = delete;
    virtual ~RoleWindow();

    [[nodiscard]] HWND Handle() const { return window_; }

protected:
    // Creates the window with this client size (twips), hidden.
    [[nodiscard]] bool Create(const std::wstring& title, int clientWidth, int clientHeight,
                              HWND owner, InTaskbar taskbar);
    HWND AddLabel(int id, const std::wstring& text, const TwipsRect& at, OnBand band);
    HWND AddButton(int id, const std::wstring& text, const TwipsRect& at);
    void SetPicture(const wchar_t* type, int resourceId, int controlId, const TwipsRect& at);
    void SetBand(const TwipsRect& band) { band_ = band; }
    void SetDefaultButton(int id) { defaultButton_ = id; }
    void SetOuterHeight(int twips);
    void CentreOnScreen();
    void Move(HWND control, const TwipsRect& at);

    virtual void OnCommand(int id) = 0;
    virtual void OnCloseBox() = 0;
    // Windows ends the session.
    virtual void OnEndSession() {}
    virtual void OnDestroyed() {}

    HINSTANCE instance_;
    HWND window_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    [[nodiscard]] bool Modern() const { return look_ == WindowLook::Modern; }

    const wchar_t* role_;
    WindowLook look_;
    TwipsRect band_;
    int defaultButton_ = 0;
    int pictureId_ = 0;
    std::unique_ptr<PngPicture> picture_;
    HBRUSH white_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
};

} // namespace ombrix::win32
