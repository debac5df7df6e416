#pragma once

#include "ui/FontChoice.h"
#include "ui/NoticeModel.h"
#include "win32/PngPicture.h"
#include "win32/WindowFont.h"
#include "win32/WindowsHeaders.h"

#include <memory>
#include <string>
#include <vector>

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
    // The modal window shown last that is still up, or none: the owner of whatever the program
    // shows next.
    [[nodiscard]] static HWND TopModal() { return topModal_; }

protected:
    // Creates the window with this client size (twips), hidden.
    [[nodiscard]] bool Create(const std::wstring& title, int clientWidth, int clientHeight,
                              HWND owner, InTaskbar taskbar);
    HWND AddLabel(int id, const std::wstring& text, const TwipsRect& at, OnBand band);
    HWND AddButton(int id, const std::wstring& text, const TwipsRect& at);
    // A multi-line text box with both scroll bars, read-only once it holds the text.
    HWND AddReadOnlyTextBox(int id, const std::wstring& text, const TwipsRect& at);
    void SetPicture(const wchar_t* type, int resourceId, int controlId, const TwipsRect& at);
    void SetBand(const TwipsRect& band) { band_ = band; }
    // Enter presses this button; it is drawn as the default one.
    void SetDefaultButton(HWND button);
    // The language's font for the control (ApplyFont); the window keeps the font object.
    void SetFont(HWND control, const FontChoice& font, FontWeight weight = FontWeight::Normal);
    void SetOuterHeight(int twips);
    void SetClientHeight(int twips);
    void CentreOnScreen();
    void CentreOn(HWND owner);
    void Move(HWND control, const TwipsRect& at);
    // Height in twips that the control's text takes with its font, wrapped at its width.
    [[nodiscard]] int TextHeight(HWND control, int widthTwips) const;

    // Shows the window over its owner, which takes no input meanwhile, and works messages off
    // until EndModal; then the window is destroyed and the owner comes back to the front. An
    // owner-less window gets a hidden owner, so that it has no taskbar button of its own.
    // focus: the control that has the keyboard first.
    void RunModal(HWND owner, HWND focus);
    void EndModal() { modalDone_ = true; }
    // The window RunModal will show over: the owner, or a hidden one made for the purpose.
    [[nodiscard]] HWND ModalOwner(HWND owner);
    virtual void OnCommand(int id) = 0;
    virtual void OnCloseBox() = 0;
    // Windows ends the session.
    virtual void OnEndSession() {}
    virtual void OnDestroyed() { EndModal(); }

    HINSTANCE instance_;
    HWND window_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    [[nodiscard]] bool Modern() const { return look_ == WindowLook::Modern; }

    static inline HWND topModal_ = nullptr; // the window thread is the only one with windows

    const wchar_t* role_;
    WindowLook look_;
    TwipsRect band_;
    int defaultButton_ = 0;
    int pictureId_ = 0;
    bool modalDone_ = false;
    HWND hiddenOwner_ = nullptr;
    std::unique_ptr<PngPicture> picture_;
    std::vector<std::unique_ptr<WindowFont>> fonts_;
    HBRUSH white_ = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
};

} // namespace ombrix::win32
