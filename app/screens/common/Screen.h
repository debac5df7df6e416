#pragma once

// How a screen of the club app is built
// -------------------------------------
// The app is one phone-shaped window (PhoneWindow, 360 x 543) holding a stack of screens. Every
// screen derives from Screen and declares Q_OBJECT (its class name is what flows see in
// `expect-screen`):
//
//     class TFrmClube : public Screen {
//         Q_OBJECT
//     public:
//         explicit TFrmClube(Screen* opener);
//     protected:
//         void onShow() override;      // once, when the screen is first shown
//         void onActivate() override;  // on opening and whenever the screen above it closes
//     };
//
// The constructor builds the content inside content() (white area under the top bar), sets the
// title and icon with topBar()->setTitle("Clubes") / setIcon(...), and gives every control a
// flow or a test reaches its objectName ("BtnEntrar", "EdtCodigo", "Lista").
//
// Opening: `openScreen<TFrmClube>(this);` (or openScreenByName(this, "TFrmClube") for screens of
// other folders, see ScreenRegistry.h). The opener owns the new screen and hands it to the window
// it sits in (the `opens` signal); the app never waits for a screen to close.
//
// Closing: close() runs FechandoFormulario: the screen is hidden at once and says so (`closing`);
// the window makes the screen beneath the top and activates it again (queued), and destroys the
// closed screen after the current event handling. BtnSair calls close() by default.
//
// Messages: messages().MessageOk(title, text, [this] { close(); }); MessageYesNo(title, text,
// procYes, procNo); ShowWait()/HideWait(). Never blocking: what must happen after the answer goes
// into the closure. Closures run only while the screen exists.
//
// Delayed list load (`listar`): startDelayedLoad(Lista, [this] { loadStep(); }) clears the list,
// shows the wait overlay and runs the step 900 ms later on the GUI thread; the timer dies with
// the screen, so a screen closed within the delay is never touched. The step closes its query,
// sets parameters, opens it; on failure it calls HideWait and shows its message; otherwise it
// fills the list between Lista->beginUpdate()/endUpdate(), calls HideWait and focuses the list.
//
// Lists bound to a query: BoundList (BoundList.h). Photos: Photos.h. Date texts: DateTexts.h.
// Mails to the device's mail program: SendMail.h.

#include "MessageDlg.h"
#include "TopBar.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class BoundList;

class Screen : public QWidget {
    Q_OBJECT
public:
    // The opener owns the screen: destroying the opener destroys the screens it opened that are
    // still alive. The login screen is the only screen without an opener. The window a screen is
    // pushed on becomes its parent.
    explicit Screen(Screen* opener);
    ~Screen() override;

    // The class the flows and the registry know the screen by: its C++ class name.
    QString screenClass() const;

    TopBar* topBar() const { return topBar_; }
    QWidget* content() const { return content_; }
    MessageDlg& messages() { return *messages_; }
    Screen* opener() const { return opener_; }

    // FechandoFormulario: hide now, activate the screen beneath, destroy later (queued).
    void close();
    bool isClosing() const { return closing_; }

    // Puts a screen this one created on top of the window this one sits in.
    void open(Screen* screen);

    // Runs `step` after `delayMs` on the GUI thread, unless the screen is closed or destroyed by
    // then. Used for the delayed list load.
    void startExecute(std::function<void()> step, int delayMs = 900);
    // Runs `step` on a later turn of the event loop, after the window has painted what was
    // waiting to be painted, unless the screen is closed or destroyed by then. A long list adds
    // its later rows this way, so its first screenful is on the glass before they are made.
    void startAfterPaint(std::function<void()> step);
    // The `listar` pattern: clear the list, ShowWait, then run the load step after 900 ms.
    void startDelayedLoad(BoundList* list, std::function<void()> step);
    // Delayed steps (and steps after paint) not yet run (flows wait for zero).
    int pendingDelayedSteps() const { return pendingSteps_; }

    // Called by PhoneWindow.
    void notifyShown();
    void notifyActivated();

signals:
    // Asks the window to put `screen` on top.
    void opens(Screen* screen);
    // The screen leaves the window: closed (hidden now, to be destroyed after the current event
    // handling) or destroyed without having been closed.
    void closing(Screen* screen);

protected:
    virtual void onShow() {}
    virtual void onActivate() {}
    // Last word before the screen disappears (the login screen ends the program here).
    virtual void onClosing() {}
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FechandoFormulario();

    QPointer<Screen> opener_;
    std::vector<QPointer<Screen>> owned_;
    TopBar* topBar_ = nullptr;
    QWidget* content_ = nullptr;
    MessageDlg* messages_ = nullptr;
    bool shown_ = false;
    bool closing_ = false;
    int pendingSteps_ = 0;
};

// Creates a screen of class T owned by `opener`, puts it on top of the opener's window, shows and
// activates it.
template <class T, class... Args> T* openScreen(Screen* opener, Args&&... args) {
    auto* screen = new T(opener, std::forward<Args>(args)...);
    opener->open(screen);
    return screen;
}
