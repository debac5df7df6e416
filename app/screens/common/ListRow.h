#pragma once

#include "Theme.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;

// One row of a BoundList. Its objectName is its index ("0", "1", ...), so flows can address
// `Lista/3/Text5`. A row has an optional main picture and main text (children "Image" and
// "Text") and any number of named drawn objects placed at fixed positions, as the screen wants.
class ListRow : public QWidget {
    Q_OBJECT
public:
    // The point size of a text object unless told otherwise; the row holds it (and the text
    // colour, Theme::Text), so its objects inherit both.
    static constexpr int TextPointSize = 10;

    ListRow(int index, int height, QWidget* parent);

    int index() const { return index_; }

    // Main picture at the left (size as given) and main text beside it.
    void setImage(const QPixmap& picture, QSize size = QSize(58, 50));
    void setText(const QString& text);
    QString text() const;

    // A named text object at a fixed place in the row; calling again with the same name changes
    // it. The defaults are the row's own font and colour.
    QLabel* addText(const QString& name, const QString& text, const QRect& place,
                    const QColor& color = Theme::Text, int pointSize = TextPointSize,
                    bool bold = false);
    QLabel* addImage(const QString& name, const QPixmap& picture, const QRect& place);
    QLabel* object(const QString& name) const;
    // Every text shown in the row (main text first, then the drawn text objects in order).
    QStringList texts() const;
    void setBackground(const QColor& color);

signals:
    // objectName of the drawn object under the tap ("" for the row itself).
    void tapped(int index, const QString& objectName);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMainText();

    int index_;
    QColor background_;
    QLabel* image_ = nullptr;
    QLabel* text_ = nullptr;
};
