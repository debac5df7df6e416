#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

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

    void push(Screen* screen);
    // Takes the screen off the stack (it is closing) and activates the new top (queued).
    void remove(Screen* screen);
    Screen* top() const;
    Screen* bottom() const;
    QVector<Screen*> stack() const;

    // Called when the bottom screen has ended the program.
    void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PhoneWindow();
    void activateTopLater();

    QVector<QPointer<Screen>> stack_;
    std::function<void()> onEnd_;
};
