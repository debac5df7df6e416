#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The orange bar, 57 points high, at the top of every screen: the back button `BtnSair` at the
// left, the screen's icon and its title in white capitals; extra icons go at the right.
class TopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 57;

    explicit TopBar(QWidget* parent);

    QToolButton* backButton() const { return back_; }
    QLabel* iconLabel() const { return icon_; }
    QLabel* titleLabel() const { return title_; }

    // The title text as given ("Clubes"); it is drawn in capitals.
    void setTitle(const QString& title);
    void setIcon(const QPixmap& icon);
    // An icon button at the right side of the bar (named, with a hint), rightmost last.
    QToolButton* addRightButton(const QString& objectName, const QPixmap& icon,
                                const QString& hint);
    // Any widget at the right side (e.g. the member's name in the main menu).
    void addRightWidget(QWidget* widget);
    // Puts a widget between the icon and the title area's stretch (e.g. a label instead of title).
    void addAfterTitle(QWidget* widget);
    // The login screen's bar: no back arrow at the left; BtnSair is a cross at the right.
    void useExitCross();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* layout_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    int rightIndex_ = 0;
};
