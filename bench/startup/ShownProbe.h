#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>

// What "shown" means for both programs the startup benchmark times: the top-level window is
// exposed and has painted its first frame, and `ready` holds. Events are processed in a tight
// loop (no sleeps), so the moment is seen within microseconds of happening, the same way for both.
class ShownProbe : public QObject {
public:
    // Watches every event of the application for the first paint of a top-level window.
    ShownProbe() { QCoreApplication::instance()->installEventFilter(this); }

    // `window` gives the top-level window to wait for (it may not exist yet).
    [[nodiscard]] bool wait(const std::function<QWidget*()>& window,
                            const std::function<bool()>& ready, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!shown(window()) || !ready()) {
            if (deadline.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    [[nodiscard]] bool shown(const QWidget* window) const {
        return window != nullptr && painted_.contains(window) &&
               window->windowHandle() != nullptr && window->windowHandle()->isExposed();
    }

    // The line the benchmark waits for on the child's standard output.
    static void report(bool shown) {
        std::fputs(shown ? "shown\n" : "not shown\n", stdout);
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window fully covered by its children gets no paint of its own: a paint of any
        // widget counts for its window. The whole frame is painted and flushed before the wait
        // loop looks again.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            painted_.insert(static_cast<QWidget*>(watched)->window());
        }
        return false;
    }

private:
    QSet<const QObject*> painted_;
};
