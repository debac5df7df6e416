/*
 * Shows messages over a host widget one at a time, and runs the wait indicator of the same host.
 * MessageOk and MessageYesNo both put an entry in queue_; showNext moves the oldest into current_,
 * fills the single reused box and fits it to the host. A button press ends in pressed, which
 * closes the box, runs the chosen follow-up and then goes on with the queue. showing_ tells
 * whether current_ is on screen, and the title, text and button queries answer from it. An event
 * filter on the host keeps box and indicator in place when the host is resized.
 */
#include "MessageDlg.h"

#include "Theme.h"
#include "TopBar.h"
#include "WaitOverlay.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// These captions are also what buttons() reports and what answer() compares with, so a changed
// caption changes both.
const QString okText = QStringLiteral("Ok");
const QString simText = QStringLiteral("Sim");
const QString naoText = QStringLiteral("Não");

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The corner radius of 20 in the style is half of this height, which gives the buttons round
    // ends.
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(11, true));
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#D9620A;border:1px solid white;border-radius:20px;"
        "padding:0 18px;}"
        "QPushButton:pressed{background:#FFE2C7;}"));
    return button;
}
} // namespace

MessageDlg::MessageDlg(QWidget* host) : QWidget(host), host_(host) {
    setObjectName(QStringLiteral("ISMessageDlg"));
    hide();
    // The indicator is a child of the host, not of this widget, so it can be seen while no message
    // is shown.
    wait_ = new WaitOverlay(host);
    // The box is made for the first message: most screens open without one, and the login
    // screen's first frame does not wait for it.
    host_->installEventFilter(this);
}

// Runs once, from showNext, when box_ is still null. Later messages reuse the same widgets and
// change only texts, visibility and sizes.
void MessageDlg::buildBox() {
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("CaixaMensagem"));
    box_->setAttribute(Qt::WA_StyledBackground, true);
    box_->setStyleSheet(QStringLiteral("#CaixaMensagem{background:#F27A1A;border:1px solid "
                                       "#D9620A;border-radius:18px;}"));
    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    title_ = new QLabel(box_);
    title_->setObjectName(QStringLiteral("LblTituloMensagem"));
    title_->setFont(Theme::font(13, true));
    title_->setStyleSheet(QStringLiteral("color:white;"));
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    text_ = new QLabel(box_);
    text_->setObjectName(QStringLiteral("LblMensagem"));
    text_->setFont(Theme::font(11));
    text_->setStyleSheet(QStringLiteral("color:white;"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setTextFormat(Qt::PlainText);
    // A long announcement scrolls inside the box: the buttons always stay on screen.
    textScroll_ = new QScrollArea(box_);
    textScroll_->setObjectName(QStringLiteral("RolagemMensagem"));
    textScroll_->setFrameShape(QFrame::NoFrame);
    textScroll_->setWidgetResizable(true);
    textScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textScroll_->setStyleSheet(QStringLiteral(
        "QScrollArea,#RolagemMensagem>QWidget>QWidget{background:transparent;}"
        "QScrollBar:vertical{width:6px;background:transparent;}"
        "QScrollBar::handle:vertical{background:rgba(255,255,255,150);border-radius:3px;}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"));
    textScroll_->viewport()->setAutoFillBackground(false);
    text_->setAutoFillBackground(false);
    // The scroll area becomes the label's parent here; text_ stays valid as long as the scroll
    // area lives.
    textScroll_->setWidget(text_);
    layout->addWidget(textScroll_);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(14);
    // All three buttons are made at once, and showNext hides those that the message does not use.
    // The order of adding gives the order on screen: Não at the left of Sim.
    nao_ = makeButton(QStringLiteral("BtnNao"), naoText, box_);
    ok_ = makeButton(QStringLiteral("BtnOk"), okText, box_);
    sim_ = makeButton(QStringLiteral("BtnSim"), simText, box_);
    buttons->addWidget(nao_);
    buttons->addWidget(ok_);
    buttons->addWidget(sim_);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Ok and Sim both report the first button, so the follow-up of a plain message and the yes
    // branch of a question share the same slot of Pending.
    connect(ok_, &QPushButton::clicked, this, [this] { pressed(true); });
    connect(sim_, &QPushButton::clicked, this, [this] { pressed(true); });
    connect(nao_, &QPushButton::clicked, this, [this] { pressed(false); });
}

MessageDlg::~MessageDlg() = default;

void MessageDlg::MessageOk(const QString& title, const QString& text,
                           std::function<void()> after) {
    enqueue(Pending{title, text, false, std::move(after), nullptr});
}

void MessageDlg::MessageYesNo(const QString& title, const QString& text,
                              std::function<void()> procYes, std::function<void()> procNo) {
    enqueue(Pending{title, text, true, std::move(procYes), std::move(procNo)});
}

// A message that arrives while another is shown only waits its turn. One sent from a follow-up
// joins the end as well: if A is closed while B waits and A's follow-up sends C, B is shown next
// and C after it.
void MessageDlg::enqueue(Pending message) {
    queue_.push_back(std::move(message));
    if (!showing_) {
        showNext();
    }
}

void MessageDlg::showNext() {
    if (queue_.empty()) {
        showing_ = false;
        hide();
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    showing_ = true;
    if (box_ == nullptr) {
        buildBox();
    }
    title_->setText(current_.title);
    text_->setText(current_.text);
    // The visibility has to be set before fitToHost, because the layout leaves hidden buttons out
    // of the size it reports.
    ok_->setVisible(!current_.yesNo);
    sim_->setVisible(current_.yesNo);
    nao_->setVisible(current_.yesNo);
    fitToHost();
    show();
    // Brings the message above sibling widgets that were added to the host after it.
    raise();
}

void MessageDlg::pressed(bool firstButton) {
    if (!showing_) {
        return;
    }
    // The follow-up is copied out first because current_ is cleared before it runs, and the
    // follow-up may itself show a message that fills current_ anew.
    std::function<void()> then = firstButton ? current_.first : current_.second;
    current_ = Pending{};
    showing_ = false;
    hide();
    // The follow-up may close the screen (and so destroy this box later); it runs after the box
    // closed, and the next queued message shows only if the screen is still there.
    QPointer<MessageDlg> self(this);
    if (then) {
        then();
    }
    // When the follow-up sent a message, enqueue has already shown the next one and showing_ is
    // true again; calling showNext then would replace it unanswered.
    if (!self.isNull() && !showing_) {
        showNext();
    }
}

QString MessageDlg::title() const {
    return showing_ ? current_.title : QString();
}
QString MessageDlg::text() const {
    return showing_ ? current_.text : QString();
}

QStringList MessageDlg::buttons() const {
    if (!showing_) {
        return {};
    }
    return current_.yesNo ? QStringList{naoText, simText} : QStringList{okText};
}

bool MessageDlg::isWaiting() const {
    return wait_->isVisible();
}

// Answers through the button's own click, so the same path runs as for a tap. Returns false, and
// changes nothing, when no message is shown or the current one has no such button: "Sim" is
// refused by a plain Ok message.
bool MessageDlg::answer(const QString& button) {
    if (!showing_) {
        return false;
    }
    if (!current_.yesNo && button == okText) {
        ok_->click();
        return true;
    }
    if (current_.yesNo && button == simText) {
        sim_->click();
        return true;
    }
    if (current_.yesNo && button == naoText) {
        nao_->click();
        return true;
    }
    return false;
}

QRect MessageDlg::waitArea() const {
    // Below the top bar: the back button stays usable while a list loads.
    QRect area = host_->rect();
    // The limit keeps the area at least one pixel high when the host is no taller than the top
    // bar.
    area.setTop(qMin(area.bottom(), TopBar::Height));
    return area;
}

void MessageDlg::ShowWait() {
    wait_->setGeometry(waitArea());
    wait_->start();
    if (showing_) {
        // A message already on screen is put back in front, so that the indicator does not cover
        // its buttons.
        raise();
    }
}

void MessageDlg::HideWait() {
    wait_->stop();
}

// Sizes the box for the current texts and centres it. In a host 360 wide the box is 310 wide, and
// its margins of 20 on each side leave 270 for the text. Needs box_, so it is called only for a
// message being shown.
void MessageDlg::fitToHost() {
    setGeometry(host_->rect());
    const int width = qMin(310, host_->width() - 30);
    box_->setFixedWidth(width);
    QLayout* layout = box_->layout();
    const QMargins margins = layout->contentsMargins();
    const int textWidth = width - margins.left() - margins.right();
    const int available = qMax(0, this->height() - 20);
    // Wrapped texts need the height for this width, not the one-line size hint.
    int textHeight = text_->heightForWidth(textWidth);
    textScroll_->setFixedHeight(textHeight);
    layout->invalidate();
    // The text's height is fixed above, so the box's own hint is its height.
    const auto boxHeight = [layout, width] {
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                           : layout->totalSizeHint().height();
    };
    int height = boxHeight();
    if (height > available) {
        // Too long for the screen: the text gets the room the title and buttons leave, and
        // scrolls; the scroll bar takes a little of its width.
        textHeight = text_->heightForWidth(textWidth - 8);
        // The text gives up the height that the box has too much: with 620 available, a box of 700
        // whose text needs 600 leaves the text 520. It keeps at least 24, and the limit below
        // holds the box itself within the available height.
        textScroll_->setFixedHeight(qMax(24, textHeight - (height - available)));
        layout->invalidate();
        height = qMin(available, boxHeight());
    }
    // The scroll area is reused, so a long message scrolled down earlier would otherwise leave the
    // next one starting part of the way down.
    textScroll_->verticalScrollBar()->setValue(0);
    box_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void MessageDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at an alpha of 90 out of 255 darkens the screen by about a third and leaves it visible
    // behind the box.
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

// Follows the host's size, since neither widget is in a layout of the host. The indicator is moved
// even while idle; the box is fitted only while a message is shown, as it may not have been built
// before that. The event is only observed and still reaches the host.
bool MessageDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) {
        wait_->setGeometry(waitArea());
        if (showing_) {
            fitToHost();
        }
    }
    return QWidget::eventFilter(watched, event);
}
