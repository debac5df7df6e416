#include "PhoneWindow.h"

#include "Screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>

namespace {
PhoneWindow* theWindow = nullptr;

// A window the system never exposes (nothing to paint on) still runs its work after this long.
constexpr int unexposedWindowMs = 250;
} // namespace

PhoneWindow::PhoneWindow() : QWidget(nullptr) {
    setObjectName(QStringLiteral("PhoneWindow"));
    setWindowTitle(QStringLiteral("Vorelia"));
    setFixedSize(Width, Height);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // A window covered by its screens gets no paint of its own: a paint of any of its widgets
    // is its frame.
    QCoreApplication::instance()->installEventFilter(this);
}

PhoneWindow::~PhoneWindow() {
    // Screens still inside are destroyed with the window's children, when this object is no
    // window any more: they must not report back to it.
    for (Screen* screen : findChildren<Screen*>(Qt::FindDirectChildrenOnly)) {
        disconnect(screen, nullptr, this, nullptr);
    }
}

PhoneWindow* PhoneWindow::instance() {
    if (theWindow == nullptr) {
        theWindow = new PhoneWindow();
    }
    return theWindow;
}

PhoneWindow* PhoneWindow::existing() {
    return theWindow;
}

void PhoneWindow::destroyInstance() {
    PhoneWindow* window = theWindow;
    if (window == nullptr) {
        return;
    }
    // Screens are destroyed top first, so an opener outlives what it opened.
    QVector<QPointer<Screen>> screens = window->stack_;
    window->stack_.clear();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        delete it->data();
    }
    theWindow = nullptr;
    delete window;
}

void PhoneWindow::push(Screen* screen) {
    if (Screen* previous = top(); previous != nullptr) {
        previous->hide();
    }
    screen->setParent(this);
    connect(screen, &Screen::opens, this, &PhoneWindow::push, Qt::UniqueConnection);
    connect(screen, &Screen::closing, this, &PhoneWindow::screenClosing, Qt::UniqueConnection);
    stack_.push_back(screen);
    screen->setGeometry(rect());
    screen->show();
    screen->raise();
    screen->notifyShown();
    activateTopLater();
}

void PhoneWindow::screenClosing(Screen* screen) {
    remove(screen);
    // Destroyed after the current event handling: never inside the screen's own handler. A
    // screen reporting from its destructor is gone by then.
    QPointer<Screen> closed(screen);
    QMetaObject::invokeMethod(
        this, [closed] { delete closed.data(); }, Qt::QueuedConnection);
}

void PhoneWindow::remove(Screen* screen) {
    const bool wasTop = top() == screen;
    stack_.removeIf([screen](const QPointer<Screen>& entry) {
        return entry.isNull() || entry.data() == screen;
    });
    if (!wasTop) {
        return;
    }
    if (Screen* uncovered = top(); uncovered != nullptr) {
        uncovered->setGeometry(rect());
        uncovered->show();
        uncovered->raise();
        activateTopLater();
    }
}

void PhoneWindow::activateTopLater() {
    QPointer<Screen> target(top());
    // Activation comes after the current event handling, as a window activation would, and
    // after the first frame: a screen's activation may ask the server.
    afterFirstFrame([this, target] {
        if (!target.isNull() && top() == target.data()) {
            target->notifyActivated();
        }
    });
}

void PhoneWindow::afterFirstFrame(std::function<void()> work) {
    // A window that is not shown has no frame to wait for.
    if (framePainted_ || !isVisible()) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        return;
    }
    beforeFirstFrame_.push_back(std::move(work));
    if (beforeFirstFrame_.size() == 1) {
        QTimer::singleShot(unexposedWindowMs, this, [this] { runAfterFirstFrame(); });
    }
}

bool PhoneWindow::eventFilter(QObject* watched, QEvent* event) {
    if (!framePainted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        // The frame is painted and flushed when the current event handling returns.
        QMetaObject::invokeMethod(
            this, [this] { runAfterFirstFrame(); }, Qt::QueuedConnection);
    }
    return false;
}

void PhoneWindow::runAfterFirstFrame() {
    if (framePainted_) {
        return;
    }
    framePainted_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<std::function<void()>> work;
    work.swap(beforeFirstFrame_);
    for (std::function<void()>& step : work) {
        QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
    }
}

Screen* PhoneWindow::top() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (!it->isNull()) {
            return it->data();
        }
    }
    return nullptr;
}

Screen* PhoneWindow::bottom() const {
    for (const QPointer<Screen>& screen : stack_) {
        if (!screen.isNull()) {
            return screen.data();
        }
    }
    return nullptr;
}

QVector<Screen*> PhoneWindow::stack() const {
    QVector<Screen*> screens;
    for (const QPointer<Screen>& screen : stack_) {
        if (!screen.isNull()) {
            screens.push_back(screen.data());
        }
    }
    return screens;
}

void PhoneWindow::closeEvent(QCloseEvent* event) {
    // The window's own close button ends the program the one way it ends: closing the login.
    event->ignore();
    if (Screen* root = bottom(); root != nullptr) {
        root->close();
    }
}

void PhoneWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const QPointer<Screen>& screen : stack_) {
        if (!screen.isNull()) {
            screen->setGeometry(rect());
        }
    }
}
