#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class WaitOverlay;

// The overlay message box of a screen: an orange box with rounded corners over a dimmed screen,
// with a title, a text and one ("Ok") or two ("Não" left, "Sim" right) buttons. Never blocking:
// the call returns at once and the follow-up closure runs after the answer. A message asked for
// while another is shown waits its turn. ShowWait/HideWait cover the screen with an animated
// wait indicator without text.
class MessageDlg : public QWidget {
    Q_OBJECT
public:
    explicit MessageDlg(QWidget* host);
    ~MessageDlg() override;

    void MessageOk(const QString& title, const QString& text,
                   std::function<void()> after = nullptr);
    void MessageYesNo(const QString& title, const QString& text, std::function<void()> procYes,
                      std::function<void()> procNo = nullptr);
    void ShowWait();
    void HideWait();

    // What is shown right now (test seam and accessibility).
    bool isShowingMessage() const { return showing_; }
    QString title() const;
    QString text() const;
    QStringList buttons() const; // "Ok", or "Não", "Sim"
    bool isWaiting() const;
    int queuedMessages() const { return static_cast<int>(queue_.size()); }
    // Presses a button of the shown message by its text; false when there is no such button.
    [[nodiscard]] bool answer(const QString& button);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        QString title;
        QString text;
        bool yesNo = false;
        std::function<void()> first;  // Ok / Sim
        std::function<void()> second; // Não
    };
    // The box with its title, text and buttons, made for the first message shown.
    void buildBox();
    void enqueue(Pending message);
    void showNext();
    void pressed(bool firstButton);
    void fitToHost();
    QRect waitArea() const;

    QWidget* host_;
    QWidget* box_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QScrollArea* textScroll_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* nao_ = nullptr;
    QPushButton* sim_ = nullptr;
    WaitOverlay* wait_ = nullptr;
    std::deque<Pending> queue_;
    Pending current_;
    bool showing_ = false;
};
