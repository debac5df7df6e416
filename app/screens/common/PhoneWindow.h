#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <vector>

class Screen;

// The app's one top-level window, 360 x 543, portrait. Screens are stacked inside it: the top
// one is visible and active; closing the top one uncovers and activates the one beneath. Closing
// the window itself closes the bottom screen (the login screen), which ends the program.
class PhoneWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 360;
    static constexpr int Height = 543;

    static PhoneWindow* instance();
    // The window if it exists (never creates one).
    static PhoneWindow* existing();
    // Destroys the window and every screen in it (program end, and between flow files).
    static void destroyInstance();

    // Puts the screen on top: the window becomes its parent, shows it, activates it (queued) and
    // from then on follows what it opens and when it closes.
    void push(Screen* screen);
    Screen* top() const;
    Screen* bottom() const;
    QVector<Screen*> stack() const;

    // Runs `work` after the current event handling, but never before the window has painted its
    // first frame: what asks the server (the connect, the club's query) follows the first frame
    // instead of delaying it. Work queued this way runs in order.
    void afterFirstFrame(std::function<void()> work);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PhoneWindow();
    ~PhoneWindow() override;
    // A screen left: off the stack, the new top uncovered and activated (queued), and a closed
    // screen destroyed after the current event handling.
    void screenClosing(Screen* screen);
    void remove(Screen* screen);
    void activateTopLater();

    void runAfterFirstFrame();

    QVector<QPointer<Screen>> stack_;
    bool framePainted_ = false;
    std::vector<std::function<void()>> beforeFirstFrame_;
};
