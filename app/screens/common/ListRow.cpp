/*
 * Draws one list row and holds the labels placed on it. The main picture and main text are made on
 * first use and laid out together, while the other labels are found again by object name, so a
 * second call with the same name changes the label instead of adding one. The row paints its own
 * background and bottom line under the labels. A left-button release inside the row is turned into
 * the tapped signal, which carries the row's index and the name of the label that was hit.
 */
#include "ListRow.h"

#include "Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

ListRow::ListRow(int index, int height, QWidget* parent)
    : QWidget(parent), index_(index), background_(Qt::white) {
    setObjectName(QString::number(index));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    // The row paints all of itself (its background and its bottom line), so the list under it
    // is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(Theme::font(TextPointSize));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Theme::Text);
    setPalette(pal);
}

void ListRow::setImage(const QPixmap& picture, QSize size) {
    if (image_ == nullptr) {
        image_ = new QLabel(this);
        image_->setObjectName(QStringLiteral("Image"));
        image_->setAlignment(Qt::AlignCenter);
    }
    // Centres the picture vertically: in a row 54 high, a picture box 50 high starts at 2. A box
    // taller than the row starts at 0.
    const int top = qMax(0, (height() - size.height()) / 2);
    image_->setGeometry(QRect(QPoint(8, top), size));
    image_->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image_->show();
    placeMainText();
}

// Runs after a change of picture, text or row size, so setImage and setText may come in either
// order. With the default 58 wide picture at x 8, right() is 65 and the text starts at 77; without
// a picture it starts at 14. The text keeps a width of at least 40 even in a very narrow row.
void ListRow::placeMainText() {
    if (text_ == nullptr) {
        return;
    }
    const int left = image_ != nullptr ? image_->geometry().right() + 12 : 14;
    text_->setGeometry(left, 0, qMax(40, width() - left - 10), height());
}

void ListRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMainText();
}

void ListRow::setText(const QString& text) {
    if (text_ == nullptr) {
        text_ = new QLabel(this);
        text_->setObjectName(QStringLiteral("Text"));
        text_->setFont(Theme::font(12));
        QPalette pal = text_->palette();
        pal.setColor(QPalette::WindowText, Theme::Text);
        text_->setPalette(pal);
        // Plain text keeps characters such as < and & in a name from being read as markup.
        text_->setTextFormat(Qt::PlainText);
    }
    text_->setText(text);
    placeMainText();
    text_->show();
}

QString ListRow::text() const {
    return text_ != nullptr ? text_->text() : QString();
}

QLabel* ListRow::addText(const QString& name, const QString& text, const QRect& place,
                         const QColor& color, int pointSize, bool bold) {
    QLabel* label = object(name);
    if (label == nullptr) {
        label = new QLabel(this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
    }
    label->setGeometry(place);
    // A text in the row's own font and colour inherits them (most do: setting them on every
    // object is a good part of making a row).
    if (pointSize != TextPointSize || bold) {
        label->setFont(Theme::font(pointSize, bold));
    } else if (label->testAttribute(Qt::WA_SetFont)) {
        // The label is being reused and an earlier call gave it a font of its own; an empty QFont
        // makes it inherit the row's font again. The palette below is reset in the same way.
        label->setFont(QFont());
    }
    if (color != Theme::Text) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    } else if (label->testAttribute(Qt::WA_SetPalette)) {
        label->setPalette(QPalette());
    }
    label->setText(text);
    label->show();
    return label;
}

QLabel* ListRow::addImage(const QString& name, const QPixmap& picture, const QRect& place) {
    QLabel* label = object(name);
    if (label == nullptr) {
        label = new QLabel(this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
    }
    label->setGeometry(place);
    // An empty picture leaves the place empty (a photo still being decoded goes there).
    label->setPixmap(picture.isNull() ? picture
                                      : picture.scaled(place.size(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
    label->show();
    return label;
}

QLabel* ListRow::object(const QString& name) const {
    // Only direct children are searched, so a name needs to be unique within this row, not across
    // the list.
    return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

QStringList ListRow::texts() const {
    QStringList all;
    if (text_ != nullptr) {
        all << text_->text();
    }
    for (QObject* child : children()) {
        auto* label = qobject_cast<QLabel*>(child);
        // The main text was added first and is skipped here, as are labels that show a picture.
        if (label == nullptr || label == text_ || label == image_ || !label->pixmap().isNull()) {
            continue;
        }
        all << label->text();
    }
    return all;
}

void ListRow::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void ListRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released outside it does not count as a tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    QWidget* hit = childAt(event->position().toPoint());
    // childAt returns null where no label lies under the point, and the name is then empty.
    emit tapped(index_, hit != nullptr ? hit->objectName() : QString());
}

void ListRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    p.fillRect(QRect(0, height() - 1, width(), 1), Theme::Line);
}
