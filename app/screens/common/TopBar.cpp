/*
 * Lays out the bar as one horizontal row: back button, icon, stretched title, then whatever the
 * screen adds. The constructor builds the fixed part; the other methods fill it or append to the
 * same layout, so the order of calls decides the order on screen. Clicks on the back button are
 * not handled here: the owner reaches it through backButton().
 */
#include "TopBar.h"

#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <resources/Pictures.h>

TopBar::TopBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TopBar"));
    setFixedHeight(Height);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 0, 8, 0);
    layout_->setSpacing(6);

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("BtnSair"));
    back_->setIcon(Pictures::pixmap(Pictures::Kind::Back, 28));
    back_->setIconSize(QSize(28, 28));
    back_->setFixedSize(44, 44);
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setToolTip(QStringLiteral("Voltar"));
    back_->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"
                                        "QToolButton:pressed{background:rgba(0,0,0,40);"
                                        "border-radius:22px;}"));
    layout_->addWidget(back_);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("ImgIcone"));
    icon_->setFixedSize(34, 34);
    // A hidden widget takes no room in the layout, so the title moves left until setIcon shows a
    // picture.
    icon_->hide();
    layout_->addWidget(icon_);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LblTitulo"));
    // Some titles carry names from the database (a court's): never read as markup.
    title_->setTextFormat(Qt::PlainText);
    QFont f = Theme::font(14, true);
    f.setCapitalization(QFont::AllUppercase);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    title_->setFont(f);
    title_->setStyleSheet(QStringLiteral("color:white;"));
    // The title is given the spare width, which pushes widgets added later to the right edge.
    layout_->addWidget(title_, 1);
    rightIndex_ = layout_->count();
}

void TopBar::setTitle(const QString& title) {
    title_->setText(title);
}

void TopBar::setIcon(const QPixmap& icon) {
    // Scaling keeps the proportions within the fixed 34 by 34 label, so a non-square picture
    // leaves a margin.
    icon_->setPixmap(icon.scaled(icon_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon_->show();
}

QToolButton* TopBar::addRightButton(const QString& objectName, const QPixmap& icon,
                                    const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(30, 30));
    button->setFixedSize(42, 42);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"
                                         "QToolButton:pressed{background:rgba(0,0,0,40);"
                                         "border-radius:21px;}"));
    addRightWidget(button);
    return button;
}

void TopBar::addRightWidget(QWidget* widget) {
    layout_->addWidget(widget);
}

void TopBar::addAfterTitle(QWidget* widget) {
    // The index is looked up at each call, so it stays right after other widgets move; of two
    // widgets added this way, the later one stands nearer the title.
    layout_->insertWidget(layout_->indexOf(title_) + 1, widget);
}

void TopBar::useExitCross() {
    // Taking the button out and adding it again moves it to the end of the row. Widgets appended
    // after this call would stand to its right.
    layout_->removeWidget(back_);
    back_->setIcon(Pictures::pixmap(Pictures::Kind::Close, 26));
    back_->setToolTip(QStringLiteral("Sair"));
    layout_->addWidget(back_);
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::Orange);
    // a soft shadow line under the bar
    p.fillRect(QRect(0, height() - 2, width(), 2), Theme::OrangeDark);
}
