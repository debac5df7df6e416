#include "Screen.h"

#include "BoundList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A step of the screen posted behind the window's paint.
class AfterPaintStep : public QEvent {
public:
    explicit AfterPaintStep(std::function<void()> run) : QEvent(kind()), step(std::move(run)) {}

    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    std::function<void()> step;
};

} // namespace

Screen::Screen(Screen* opener) : QWidget(nullptr), opener_(opener) {
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    topBar_ = new TopBar(this);
    layout->addWidget(topBar_);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Conteudo"));
    layout->addWidget(content_, 1);
    messages_ = new MessageDlg(this);

    connect(topBar_->backButton(), &QToolButton::clicked, this, [this] { close(); });
    if (opener != nullptr) {
        opener->owned_.push_back(this);
    }
}

Screen::~Screen() {
    // Screens this one opened and that are still alive go with it (the opener owns them).
    for (const QPointer<Screen>& child : owned_) {
        // The pointer is null for a screen already destroyed, and deleting null does nothing.
        delete child.data();
    }
    // A screen that went through close() has already sent this signal, so it is not sent twice.
    if (!closing_) {
        emit closing(this);
    }
}

QString Screen::screenClass() const {
    return QString::fromLatin1(metaObject()->className());
}

void Screen::close() {
    if (closing_) {
        return;
    }
    FechandoFormulario();
}

void Screen::FechandoFormulario() {
    // Set before onClosing(), so a close() called from there returns at once instead of recursing.
    closing_ = true;
    onClosing();
    hide();
    emit closing(this);
}

void Screen::open(Screen* screen) {
    emit opens(screen);
}

void Screen::startExecute(std::function<void()> step, int delayMs) {
    ++pendingSteps_;
    // The screen is the timer's context: a destroyed screen never gets the step.
    QTimer::singleShot(delayMs, this, [this, step = std::move(step)] {
        // Counted down even when the step is then dropped, or a flow waiting for zero would wait
        // on a closed screen.
        --pendingSteps_;
        if (closing_) {
            return;
        }
        step();
    });
}

void Screen::startAfterPaint(std::function<void()> step) {
    ++pendingSteps_;
    // The window's paint is posted at low priority, and posted events of one priority are
    // delivered in the order they were posted: a step posted at that priority after the rows
    // were added comes after the paint they asked for. A queued call or a zero timer would run
    // first and hold the paint back. A destroyed screen's posted events are dropped with it.
    QCoreApplication::postEvent(this, new AfterPaintStep(std::move(step)), Qt::LowEventPriority);
}

bool Screen::event(QEvent* event) {
    if (event->type() != AfterPaintStep::kind()) {
        return QWidget::event(event);
    }
    --pendingSteps_;
    if (!closing_) {
        static_cast<AfterPaintStep*>(event)->step();
    }
    return true;
}

void Screen::startDelayedLoad(BoundList* list, std::function<void()> step) {
    if (list != nullptr) {
        list->clear();
    }
    messages_->ShowWait();
    startExecute(std::move(step));
}

void Screen::notifyShown() {
    if (shown_) {
        return;
    }
    shown_ = true;
    onShow();
}

void Screen::notifyActivated() {
    if (closing_) {
        return;
    }
    onActivate();
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The message overlay is not in the layout, so it has to follow the screen's size by hand.
    messages_->setGeometry(rect());
}
